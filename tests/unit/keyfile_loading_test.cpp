// The key definition file: the definitions it lays into the PAD, every message of a bad
// line, the fatal end without a file, where the file is looked for, and the bundled file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "files/files.h"
#include "interpreter_fixture.h"

namespace vorn::command_test {
namespace {

// Writes small key definition files, loads them, and checks three results: the stored definition
// of each key, the message line with the abort flag, and the text laid into the PAD. A line is a
// table name (A, GA, F or GF), exactly three digits and then the definition, which begins right
// after the digits, so a leading colon belongs to it. The last tests cover files that cannot be
// loaded, which end the program, and the choice of file through VORNKEYS or the bundled default.
// That variable belongs to the whole process, so it is cleared after each test.
class KeyFile : public CommandTest {
protected:
    static void write(const std::string& name, std::string_view bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the loader opens the file.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static void load(std::string_view bytes) {
        write("keys.txt", bytes);
        load_key_definitions("keys.txt");
    }
    static std::string definition(KeyTable table, std::int16_t index) {
        return stored_text(key_entry(table, index));
    }
    void TearDown() override {
        ::unsetenv("VORNKEYS");
        CommandTest::TearDown();
    }
};

TEST_F(KeyFile, LaysTheDefinitionsIntoThePadInFileOrder) {
    load("A013:NL.\nF030+@C.\nF045:D\nGA073:I/?'Text: '/.\nGF048-@W.\n");
    EXPECT_EQ(definition(KeyTable::a, 13), ":NL.");
    EXPECT_EQ(definition(KeyTable::f, 30), "+@C.");
    EXPECT_EQ(definition(KeyTable::f, 45), ":D");
    EXPECT_EQ(definition(KeyTable::ga, 73), ":I/?'Text: '/.");
    EXPECT_EQ(definition(KeyTable::gf, 48), "-@W.");
    // Positions in the PAD count from 1: ":NL." fills 1 to 4, so the next definition starts at 5.
    EXPECT_EQ(key_entry(KeyTable::a, 13).position, 1);
    EXPECT_EQ(key_entry(KeyTable::f, 30).position, 5);
    EXPECT_EQ(text_of(pad_buffer), ":NL.+@C.:D:I/?'Text: '/.-@W.");
    EXPECT_EQ(message_line(), "");
    EXPECT_FALSE(editor.aborted);
}

TEST_F(KeyFile, ReadsTheLastLineWithoutALineEnd) {
    load("A013:NL.\nA009:TAB.");
    EXPECT_EQ(definition(KeyTable::a, 9), ":TAB.");
}

TEST_F(KeyFile, TakesCarriageReturnLineFeedAsALineEnd) {
    load("A013:NL.\r\nA009:TAB.\r\n");
    EXPECT_EQ(definition(KeyTable::a, 13), ":NL.");
    EXPECT_EQ(definition(KeyTable::a, 9), ":TAB.");
    EXPECT_EQ(message_line(), "");
}

TEST_F(KeyFile, StopsAtControlZ) {
    // The literal is split because "\x1a" followed directly by "A009" would be read as one longer
    // hex escape.
    load("A013:NL.\n\x1a" "A009:TAB.\n");
    EXPECT_EQ(definition(KeyTable::a, 13), ":NL.");
    EXPECT_EQ(key_entry(KeyTable::a, 9).length, 0);
    EXPECT_FALSE(editor.aborted);
}

// A bare "A013" does not count as a definition, so the second line is no duplicate.
TEST_F(KeyFile, LeavesAKeyWithAnEmptyDefinitionFree) {
    load("A013\nA013:NL.\n");
    EXPECT_EQ(definition(KeyTable::a, 13), ":NL.");
    EXPECT_EQ(message_line(), "");
}

// 48 is the highest number the F and GF tables take; 049 is among the bad lines below.
TEST_F(KeyFile, AcceptsFunctionKey48) {
    load("F048:NL.\nGF048:OL.\n");
    EXPECT_EQ(definition(KeyTable::f, 48), ":NL.");
    EXPECT_EQ(definition(KeyTable::gf, 48), ":OL.");
    EXPECT_FALSE(editor.aborted);
}

struct BadLineCase {
    std::string_view file;
    std::string_view message;
};

// The message depends on how far the line gets. "A01" at the end of the file is too short for a
// number, while in "A01\n" the line end stands where the third digit belongs and is reported as a
// non-digit.
constexpr BadLineCase bad_line_cases[] = {
    {"\n", "Bad key definition"},
    {"GX065:NL.\n", "Bad key definition"},
    {"G\n", "Bad key definition"},
    {"G", "Bad key definition"},
    {"X013:NL.\n", "Bad key definition"},
    {"a013:NL.\n", "Bad key definition"},
    {" A013:NL.\n", "Bad key definition"},
    {"A\n", "Key number missing in key definition file"},
    {"A01", "Key number missing in key definition file"},
    {"GF4", "Key number missing in key definition file"},
    {"A01\n", "Non-digit in key number"},
    {"A0x3:NL.\n", "Non-digit in key number"},
    {"GA-01:NL.\n", "Non-digit in key number"},
    {"A128:NL.\n", "Bad key number"},
    {"GA999:NL.\n", "Bad key number"},
    {"F049:NL.\n", "Bad key number"},
    {"GF049:NL.\n", "Bad key number"},
    {"A013:NL.\nA013:OL.\n", "Key defined twice in key definition file"},
};

TEST_F(KeyFile, ReportsEachBadLineAndGoesOn) {
    for (const BadLineCase& c : bad_line_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.file)));
        // Each case defines A009 again, which would be a duplicate if the keys of the case before
        // were still there.
        fresh_editor();
        // A good line before the bad one and, unless the bad one must end the file, after it.
        std::string file = "A009:TAB.\n" + std::string(c.file);
        // Text added after a line without an end would join it: "A01" would become "A01A010:OL."
        // and give another message.
        const bool ends_with_line_end = c.file.ends_with('\n');
        if (ends_with_line_end) file += "A010:OL.\n";
        load(file);
        EXPECT_EQ(message_line(), c.message);
        EXPECT_TRUE(editor.aborted);  // still set when loading ends
        EXPECT_EQ(definition(KeyTable::a, 9), ":TAB.");
        if (ends_with_line_end) {
            EXPECT_EQ(definition(KeyTable::a, 10), ":OL.");
        }
    }
}

TEST_F(KeyFile, KeepsTheFirstOfTwoDefinitions) {
    load("A013:NL.\nA013:OL.\n");
    EXPECT_EQ(definition(KeyTable::a, 13), ":NL.");
    // The refused definition leaves no text behind in the PAD either.
    EXPECT_EQ(text_of(pad_buffer), ":NL.");
}

TEST_F(KeyFile, ReadsALongLineInPieces) {
    // 127 characters with the line end make one piece; what follows is read as a line.
    const std::string definition_text(122, 'x');
    // The first line is 4 + 122 characters and its line end, exactly 127. The second has "A" as
    // its 127th character, so that letter ends the definition and "003:NL." is left over.
    load("A001" + definition_text + "\nA002" + definition_text + "A003:NL.\n");
    EXPECT_EQ(definition(KeyTable::a, 1), definition_text);
    EXPECT_EQ(definition(KeyTable::a, 2), definition_text + "A");
    EXPECT_EQ(message_line(), "Bad key definition");  // "003:NL." as a line of its own
}

TEST_F(KeyFile, EndsTheProgramWithoutAFile) {
    std::string written;
    try {
        load_key_definitions("no-such-keys.txt");
        // FAIL returns from the test, so the check after the catch block runs only when the exit
        // was thrown.
        FAIL() << "the editor went on without its keys";
    } catch (const fake_platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        written = fake_platform::take_output();
    }
    EXPECT_NE(written.find("Fatal Vorn error: Could not open key definition file: Session aborted"),
              std::string::npos);
}

TEST_F(KeyFile, EndsTheProgramForWhatIsNotARegularFile) {
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    // Reading /dev/zero never reaches an end, and a plain open of a pipe without a writer blocks,
    // so a loader that tried either would hang here.
    for (const char* name : {"folder", "/dev/zero", "pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(load_key_definitions(name), fake_platform::ProgramExit);
    }
}

TEST_F(KeyFile, IsNamedByVornkeysFirst) {
    ::setenv("VORNKEYS", "my-keys.txt", 1);
    EXPECT_EQ(key_definition_file_name(), "my-keys.txt");
}

TEST_F(KeyFile, IsTheBundledFileOtherwise) {
    ::unsetenv("VORNKEYS");
    // Compared as paths, not strings, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(key_definition_file_name()),
              std::filesystem::path(editor_home_directory()) / "vornkeys.txt");
}

TEST_F(KeyFile, BundledFileLoadsWithoutAMessage) {
    ::unsetenv("VORNKEYS");
    load_key_definitions(key_definition_file_name());
    EXPECT_EQ(message_line(), "");
    EXPECT_FALSE(editor.aborted);
    // The keys a newcomer reaches for first.
    EXPECT_EQ(definition(KeyTable::a, 13), ":NL.");
    EXPECT_EQ(definition(KeyTable::a, 9), ":TAB.");
    for (const std::int16_t arrow : {27, 28, 29, 30}) {
        // Only the presence of a definition is checked, so the bundled file may change what the
        // arrows do.
        EXPECT_NE(key_entry(KeyTable::f, arrow).length, 0) << "arrow " << arrow;
    }
    EXPECT_NE(key_entry(KeyTable::a, 127).length, 0);
}

}  // namespace
}  // namespace vorn::command_test
