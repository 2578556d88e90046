// UTF-8 text in a UTF-8 terminal with the bundled keys: characters typed, deleted, moved
// over, filled and searched as whole characters, and stray bytes kept as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

class Utf8Text : public BundledSession {
protected:
    // Starts the editor again on notes.txt in a terminal and locale that are not UTF-8,
    // where it recovers the session lost before.
    void recover_under_the_c_locale() {
        PtyOptions options;
        options.program = VORN_BINARY;
        options.arguments = {"notes.txt"};
        options.environment = {std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt", "LANG=C"};
        options.working_directory = work.path().string();
        options.utf8 = false;
        session.emplace(options);
        ASSERT_TRUE(session->wait_quiet());
        EXPECT_TRUE(session->was_shown("Recovering"));
    }
};

// The characters of the tests and the cells each takes.
struct Sample {
    std::string bytes;
    int cells;
};
const std::vector<Sample> samples = {
    {"\xC3\xA9", 1},          // é
    {"\xE2\x82\xAC", 1},      // €
    {"\xE6\x97\xA5", 2},      // 日
    {"\xF0\x9F\x98\x80", 2},  // 😀
    {"\xE2\x80\x94", 1},      // —
};

std::string all_samples() {
    std::string text;
    for (const Sample& s : samples) text += s.bytes;
    return text;
}

// The samples as a screen row reads them: the right half of a wide character is blank.
std::string samples_on_screen() {
    std::string text;
    for (const Sample& s : samples) text += s.bytes + std::string(static_cast<std::size_t>(s.cells - 1), ' ');
    return text;
}

TEST_F(Utf8Text, TypedCharactersAreSavedAsTheirBytes) {
    start({"new.txt"});
    int column = 1;
    for (const Sample& s : samples) {
        type(s.bytes);
        column += s.cells;
        EXPECT_EQ(session->cursor_column(), column) << s.bytes;
    }
    EXPECT_EQ(session->row(12), samples_on_screen());
    EXPECT_EQ(session->row(24), "") << "no byte was taken for a key";
    type("<C-s>");
    EXPECT_EQ(work.read("new.txt"), all_samples());
}

TEST_F(Utf8Text, BackspaceAndDeleteTakeOneWholeCharacter) {
    start_on(all_samples() + "\n");
    std::string left = all_samples();
    type("<End>");
    for (auto s = samples.rbegin(); s != samples.rend(); ++s) {
        type("<BS><C-s>");
        left.resize(left.size() - s->bytes.size());
        EXPECT_EQ(work.read("notes.txt"), left + "\n") << "after the backspace over " << s->bytes;
    }
    work.write("notes.txt", all_samples() + "\n");
    start({"notes.txt"});
    left = all_samples();
    for (const Sample& s : samples) {
        type("<Del><C-s>");
        left.erase(0, s.bytes.size());
        EXPECT_EQ(work.read("notes.txt"), left + "\n") << "after the delete of " << s.bytes;
    }
}

TEST_F(Utf8Text, TheCursorStandsOnTheCellOfEachCharacter) {
    start_on("a" + all_samples() + "z\n");
    int column = 2;
    type("<Right>");
    for (const Sample& s : samples) {
        EXPECT_EQ(session->cursor_column(), column) << "on " << s.bytes;
        type("<Right>");
        column += s.cells;
    }
    EXPECT_EQ(session->cursor_column(), column) << "on z";
    type("<Down><Up>");
    EXPECT_EQ(session->cursor_column(), column) << "the column is kept over the line";
}

TEST_F(Utf8Text, WordMovesPassAccentedWords) {
    start_on("caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e \xD0\xB4\xD0\xB0 \xE6\x97\xA5\xE6\x9c\xAC!\n");
    const std::vector<int> word_starts = {6, 12, 19, 22, 26};  // crème, brûlée, да, 日本, !
    for (const int column : word_starts) {
        type("<C-n>");
        EXPECT_EQ(session->cursor_column(), column);
    }
    type("<C-p><C-p>");
    EXPECT_EQ(session->cursor_column(), 19);
}

TEST_F(Utf8Text, FillBreaksLinesByColumnsNotBytes) {
    std::string words;
    for (int i = 0; i < 20; ++i) words += "\xC3\xA9l\xC3\xA8ve ";  // six cells, eight bytes
    start_on(words + "\n");
    type("<F12><C-s>");
    std::string first;
    for (int i = 0; i < 13; ++i) first += "\xC3\xA9l\xC3\xA8ve ";  // the 14th would end in column 83
    std::string second;
    for (int i = 0; i < 7; ++i) second += "\xC3\xA9l\xC3\xA8ve ";
    EXPECT_EQ(work.read("notes.txt"), first + "\n" + second + "\n");
}

TEST_F(Utf8Text, SearchFoldsTheCaseOfEveryCharacter) {
    start_on("the caf\xC3\xA9 and \xD0\xB4\xD0\xB0\n");
    type("<C-f>CAF\xC3\x89<Enter>");
    EXPECT_EQ(session->cursor_column(), 5);
    type("<C-f>\xD0\x94\xD0\x90<Enter>");  // ДА
    EXPECT_EQ(session->cursor_column(), 14);
    type("<F1><Home><C-f>caf\xC3\xA9<BS>e<Enter>");
    EXPECT_EQ(session->row(24), "End of buffer reached") << "a Backspace takes é whole: \"cafe\" is not there";
}

TEST_F(Utf8Text, StrayBytesAreShownAndSavedUnchanged) {
    const std::string text = std::string("bad \xE9\xFF \xC3 ok\x80\n") + "\xED\xA0\x80 \xC0\xAF\n";
    start_on(text);
    EXPECT_EQ(session->row(12), "bad <233><255> <195> ok<128>");
    type("<End>x<BS><Down><End>y<BS><C-s>");
    EXPECT_EQ(work.read("notes.txt"), text);
}

// Case changes whose other forms take fewer or more bytes: ı and ſ to I and S, the Kelvin
// sign to k, ɐ to Ɐ. The cursor keeps its cell, the text after it its place.
TEST_F(Utf8Text, CaseChangesGiveTheOtherFormsWhateverTheirLength) {
    start_on("x \u0131\u017f \u212a \u0250 \u00e9t\u00e9 end\n");
    type("<Right><Right><Esc><Esc>:CC10@C<Enter>");
    EXPECT_EQ(session->row(12), "x IS k \u2c6f \u00c9T\u00c9 end");
    EXPECT_EQ(session->cursor_column(), 3);
    type("<End><Esc><Esc>:CU-@W<Enter>");
    EXPECT_EQ(session->row(12), "x IS k \u2c6f \u00c9T\u00c9 END");
    type("<C-s>");
    EXPECT_EQ(work.read("notes.txt"), "x IS k \u2c6f \u00c9T\u00c9 END\n");
    type("<C-z><C-z><C-s>");
    EXPECT_EQ(work.read("notes.txt"), "x \u0131\u017f \u212a \u0250 \u00e9t\u00e9 end\n");
}

// The journal says the text was UTF-8, so a replay under the C locale deletes, moves and
// types whole characters as the lost session did.
TEST_F(Utf8Text, ASessionRecoveredUnderTheCLocaleGivesTheSameFile) {
    const std::string text = "caf\xC3\xA9 \xE6\x97\xA5\n";
    work.write("notes.txt", text);
    start({"notes.txt"});
    type("<End><BS><BS>" + all_samples() + "<C-n><C-p><Left><Del>!<Home><Right><Right><Right>\xC3\xBC");
    const std::string typed = "caf\xC3\xBC\xC3\xA9" + all_samples().substr(0, 12) + "!\n";
    session->kill();
    EXPECT_EQ(work.read("notes.txt"), text);
    recover_under_the_c_locale();
    type("<C-s>");
    EXPECT_EQ(work.read("notes.txt"), typed);
}

// A replay under the C locale makes the same case changes, lengths and all.
TEST_F(Utf8Text, CaseChangesRecoveredUnderTheCLocaleGiveTheSameFile) {
    const std::string text = "\u0131\u017f\u212a \u0250 ok\n";
    work.write("notes.txt", text);
    start({"notes.txt"});
    type("<Esc><Esc>:CC6@C<Enter><End>!");
    EXPECT_EQ(session->row(12), "ISk \u2c6f ok!");
    session->kill();
    EXPECT_EQ(work.read("notes.txt"), text);
    recover_under_the_c_locale();
    type("<C-s>");
    EXPECT_EQ(work.read("notes.txt"), "ISk \u2c6f ok!\n");
}

}  // namespace
}  // namespace vorn::testing
