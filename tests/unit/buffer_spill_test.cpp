// Spill files: their names and places, files of the same name left alone, and the
// fatal ends when a spill file cannot be made, read or written.
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "buffer_fixture.h"

namespace vorn::buffer_test {
namespace {

using SpillFiles = StoreTest;

TextBuffer& main1 = main_buffers[0];

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Spills b's writing pass at once and streams the whole text through it.
void spilled_pass(TextBuffer& b) {
    set_page_budget(budget_of_pages(0));
    insert_char(b, '!');
    seek(b, b.length + 1);
    rewind(b);
}

TEST_F(SpillFiles, CarryTheBufferNameAndLeaveNoFileWhenEmptied) {
    const std::string text = numbered_text(5000);
    load(pad_buffer, text);
    spilled_pass(pad_buffer);
    // The loading pass, in pages, flipped output_file: the second pass wrote the first file.
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{"PAD.$$1"});
    EXPECT_EQ(read_file("PAD.$$1").substr(0, 5001), "!" + text);
    EXPECT_EQ(std::filesystem::status("PAD.$$1").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    empty_buffer(pad_buffer);
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{});
    EXPECT_SOUND(pad_buffer);
}

// The end of the program: every spill file goes, also one in the private directory and
// a history log's, while the pages stay where they are for the system to take back.
TEST_F(SpillFiles, TheProgramsEndDeletesEverySpillFileAndLeavesThePages) {
    write_file("MAIN1.$$2", "a user's file");
    load(main1, numbered_text(3000));
    load(main_buffers[1], numbered_text(3000));
    spilled_pass(main1);
    spilled_pass(main_buffers[1]);
    set_page_budget(budget_of_pages(0));
    open_log(history_logs[0], "MAIN1.$$3");
    append_to_log(history_logs[0], reinterpret_cast<const std::uint8_t*>(numbered_text(3000).data()), 3000);
    set_page_budget(budget_of_pages(100));
    load(pad_buffer, numbered_text(20000));
    const std::int64_t in_use = page_pool_stats().in_use_bytes;
    ASSERT_GT(in_use, 0);
    ASSERT_GE(files_on_disk().size(), 4u);

    remove_all_spill_files();
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{"MAIN1.$$2"});
    EXPECT_EQ(read_file("MAIN1.$$2"), "a user's file");
    EXPECT_TRUE(std::filesystem::is_empty(tmpdir)) << "the private directory is gone";
    EXPECT_EQ(page_pool_stats().in_use_bytes, in_use);
    empty_all_buffers();
}

TEST_F(SpillFiles, FilesOfTheSameNameAreLeftUntouched) {
    write_file("MAIN1.$$1", "a user's first file");
    write_file("MAIN1.$$2", "a user's second file");
    const std::string text = numbered_text(4000);
    load(main1, text);  // in pages: the rewinds must not delete the files either
    spilled_pass(main1);
    spilled_pass(main1);
    const std::vector<std::string> files = files_on_disk();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "MAIN1.$$1");
    EXPECT_EQ(files[1], "MAIN1.$$2");
    EXPECT_TRUE(files[2].starts_with("tmp/vorn-") && files[2].ends_with("/MAIN1.$$2")) << files[2];
    EXPECT_SOUND(main1);
    EXPECT_EQ(contents(main1, main_buffers[1]), "!!" + text);

    empty_all_buffers();
    EXPECT_EQ(read_file("MAIN1.$$1"), "a user's first file");
    EXPECT_EQ(read_file("MAIN1.$$2"), "a user's second file");
    EXPECT_EQ(files_on_disk(), (std::vector<std::string>{"MAIN1.$$1", "MAIN1.$$2"}));
    EXPECT_TRUE(std::filesystem::is_empty(tmpdir)) << "the private directory is gone";
}

TEST_F(SpillFiles, GoToThePrivateDirectoryWhenTheCurrentOneCannotBeWritten) {
    // A directory removed under the editor's feet cannot be written, even by root.
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    std::filesystem::remove(directory / "gone");
    load(main1, numbered_text(3000));
    spilled_pass(main1);
    ASSERT_TRUE(main1.input_spilled);
    const std::string& path = main1.spill[main1.output_file == 0 ? 0 : 1].path;  // the input side's
    EXPECT_TRUE(path.starts_with(tmpdir.string() + "/vorn-")) << path;
    EXPECT_SOUND(main1);
    empty_all_buffers();
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{});
}

TEST_F(SpillFiles, NoPlaceForASpillFileIsFatal) {
    write_file("MAIN1.$$2", "taken");
    ::setenv("TMPDIR", (directory / "missing").c_str(), 1);
    set_page_budget(budget_of_pages(0));
    const std::string message = fatal_message([] { insert_text(main1, numbered_text(5000)); });
    EXPECT_PRED2(contains, message, "Fatal Vorn error: Error creating buffer file: Session aborted");
    empty_all_buffers();
    EXPECT_EQ(read_file("MAIN1.$$2"), "taken");
}

TEST_F(SpillFiles, ABlockMissingFromTheSpillFileIsFatal) {
    load(main1, numbered_text(6000));
    spilled_pass(main1);
    std::filesystem::resize_file(main1.spill[0].path, 4 * 1024 + 100);  // block 4 is cut short
    const std::string message = fatal_message([] { seek(main1, 5000); });
    EXPECT_PRED2(contains, message, "Fatal Vorn error: Error reading data from buffer: Session aborted");
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{}) << "the fatal end deletes the spill files";
}

TEST_F(SpillFiles, AFailedWriteIsFatal) {
    load(main1, numbered_text(6000));
    // The file size limit makes a write beyond 2 blocks fail as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 2 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = fatal_message([] { spilled_pass(main1); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);
    EXPECT_PRED2(contains, message, "Fatal Vorn error: Error writing data from buffer: Session aborted");
    EXPECT_EQ(files_on_disk(), std::vector<std::string>{}) << "the fatal end deletes the spill files";
}

}  // namespace
}  // namespace vorn::buffer_test
