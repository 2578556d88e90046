// Typing in the built editor, in a pseudo-terminal: an unprogrammed key reported in bold
// and erased by the next key, and a session killed while typing that the next start on
// the same file replays to the same screen.
#include <gtest/gtest.h>

#include <string>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

// Each call writes the key file afresh, so a second start in the same directory runs with the same
// keys as the first. The file to edit is left alone: a test that needs one writes it beforehand.
PtyOptions editor_on(const WorkDirectory& directory, const std::string& file) {
    directory.write("Vornkeys.Txt", "A013:NL.\n");
    PtyOptions options;
    options.program = VORN_BINARY;
    options.arguments = {file};
    options.environment = {"VORNKEYS=Vornkeys.Txt"};
    options.working_directory = directory.path().string();
    return options;
}

TEST(TypingEndToEnd, UnprogrammedKeyIsReportedInBoldUntilTheNextKey) {
    WorkDirectory directory;
    PtySession vorn(editor_on(directory, "new.txt"));
    ASSERT_TRUE(vorn.wait_quiet());
    vorn.send("ab" + key_bytes("<C-b>"));
    ASSERT_TRUE(vorn.wait_quiet());
    EXPECT_EQ(vorn.row(24), "Unprogrammed Key");
    // "Unprogrammed Key" is 16 characters long, and the lowest bit of a cell's rendition is bold.
    for (int column = 1; column <= 16; ++column) EXPECT_EQ(vorn.rendition(24, column) & 1, 1) << column;
    EXPECT_NE(vorn.output().find('\a'), std::string::npos);
    EXPECT_EQ(vorn.row(12), "ab");
    vorn.send("c");
    ASSERT_TRUE(vorn.wait_quiet());
    EXPECT_EQ(vorn.row(24), "");
    EXPECT_EQ(vorn.row(12), "abc");
    EXPECT_EQ(vorn.cursor_row(), 12);
    // "abc" fills columns 1 to 3; the unprogrammed key put nothing in the text.
    EXPECT_EQ(vorn.cursor_column(), 4);
}

TEST(TypingEndToEnd, AKilledSessionIsReplayedToTheSameText) {
    WorkDirectory directory;
    directory.write("in.txt", "old line\n");
    std::string typed_screen;
    {
        PtySession vorn(editor_on(directory, "in.txt"));
        ASSERT_TRUE(vorn.wait_quiet());
        // The count makes one x into three, typed in front of the old line's text.
        vorn.send(key_bytes("first<Enter>second <PF1>3x"));
        ASSERT_TRUE(vorn.wait_quiet());
        EXPECT_EQ(vorn.row(11), "first");
        EXPECT_EQ(vorn.row(12), "second xxxold line");
        // Taken before the kill and kept outside the block, for comparison once this session is
        // gone.
        typed_screen = vorn.row(1) + "\n" + vorn.row(11) + "\n" + vorn.row(12);
        vorn.kill();
    }
    // The typing never reached the file, so the text the next session shows can't have come from
    // there.
    EXPECT_EQ(directory.read("in.txt"), "old line\n");
    PtySession again(editor_on(directory, "in.txt"));
    ASSERT_TRUE(again.wait_quiet());
    EXPECT_TRUE(again.was_shown("Recovering"));
    EXPECT_EQ(again.row(1) + "\n" + again.row(11) + "\n" + again.row(12), typed_screen);
    EXPECT_EQ(again.cursor_row(), 12);
    // "second " is 7 characters and "xxx" 3, so the cursor stands on column 11, on the "o" of
    // "old".
    EXPECT_EQ(again.cursor_column(), 11);
}

}  // namespace
}  // namespace vorn::testing
