// Recovery and runaway commands, case by case: what a session that was killed, ended by
// a signal or left running a command without end leaves, and what the next start makes
// of it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

class RecoveryCase : public BundledSession {
protected:
    // The names in the working directory that contain the text.
    std::vector<std::string> names_with(std::string_view text) const {
        std::vector<std::string> found;
        for (const std::string& name : work.names())
            if (name.find(text) != std::string::npos) found.push_back(name);
        return found;
    }

    // Waits until the editor has shown the text, for at most ten seconds.
    bool wait_shown(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!session->was_shown(text)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            session->wait_quiet();
        }
        return true;
    }
};

// A save killed part way leaves its temporary file, a killed session its spill files; the
// next session removes those whose owner is gone, and keeps one a live session holds.
TEST_F(RecoveryCase, StrayFilesOfADeadSessionGoAtTheNextStart) {
    work.write(".vorn-a1B2c3", "half a save");
    work.write("MAIN1.$$1", std::string(4096, 'x'));
    work.write("MAIN2.$$3", std::string(1024, 'u'));  // a history log's
    work.write("PAD.$$2", "spilled");
    work.write(".vorn-live00", "a live session's save");
    const int held = ::open(work.file_path(".vorn-live00").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
    work.write("notes.txt", "text\n");
    start({"notes.txt"});
    EXPECT_FALSE(work.exists(".vorn-a1B2c3"));
    EXPECT_FALSE(work.exists("MAIN1.$$1"));
    EXPECT_FALSE(work.exists("MAIN2.$$3"));
    EXPECT_FALSE(work.exists("PAD.$$2"));
    EXPECT_TRUE(work.exists(".vorn-live00"));
    ::close(held);
}

TEST_F(RecoveryCase, KeyFileThatIsADeviceEndsTheStartInsteadOfHanging) {
    work.write("notes.txt", "text\n");
    PtyOptions options;
    options.program = VORN_BINARY;
    options.arguments = {"notes.txt"};
    options.environment = {"VORNKEYS=/dev/zero"};
    options.working_directory = work.path().string();
    PtySession vorn(options);
    ASSERT_TRUE(vorn.wait_exit());
    EXPECT_TRUE(vorn.was_shown("Could not open key definition file"));
}

TEST_F(RecoveryCase, PrinterThatNeverReadsDoesNotStopEditing) {
    // More than a pipe holds.
    std::string text;
    for (int line = 0; line < 5000; ++line) text += std::string(40, 'p') + "\n";
    work.write("notes.txt", text);
    start({"notes.txt"}, {"VORNPRINT=exec sleep 30"});
    type("<Esc><Esc>:PR<Enter>");
    EXPECT_TRUE(wait_shown("Printing goes on in the background"));
    type("typed");
    EXPECT_EQ(session->row(12).substr(0, 6), "typedp");
}

}  // namespace
}  // namespace vorn::testing
