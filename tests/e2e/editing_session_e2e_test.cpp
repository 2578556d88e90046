// A person's session with the bundled key layout: open a file, move, type, delete, save,
// leave; the start line, the start-up command file, the command-entry key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundled_session.h"

namespace vorn::testing {
namespace {

// Plays whole editing sessions with the bundled keys and compares screen rows, files on disk and
// the way the editor ends. start() opens the session and type() sends keys, after which the rows
// are read: the current line in row 12, the file name in row 1, messages and questions in row 24.
// Sessions that leave the editor finish in expect_normal_end(), and files are compared after it,
// once the last save is surely done. This question is looked for both on the screen and in
// everything shown before.
constexpr std::string_view unsaved_question = "Unsaved data in buffers. Quit? <Y/N>:";

class EditingSession : public BundledSession {
protected:
    // Call it only after keys that make the editor leave, as it waits for the exit. A clean end
    // removes the journal and the spill files. A failed ASSERT returns from this helper alone, and
    // the caller's own checks still run.
    void expect_normal_end() {
        ASSERT_TRUE(session->wait_exit());
        EXPECT_EQ(session->exit_status(), 0);
        EXPECT_TRUE(session->terminal_modes_restored());
        for (const std::string& name : work.names()) {
            EXPECT_EQ(name.find(".JOU"), std::string::npos) << name;
            EXPECT_EQ(name.find(".$$"), std::string::npos) << name;
        }
    }
};

TEST_F(EditingSession, MovesTypesDeletesSavesAndLeaves) {
    work.write("notes.txt", "alpha\nbeta\ngamma\n");
    start({"notes.txt"});
    EXPECT_EQ(session->row(12), "alpha");
    // The current line keeps to row 12 and the text moves under it. Two steps right put the cursor
    // after "be", so "beta" becomes "beXYta".
    type("<Down><Right><Right>XY");
    EXPECT_EQ(session->row(12), "beXYta");
    // The first column shows a star while the buffer has unsaved changes and a blank after the
    // save; 16 characters cover the mark and the name.
    EXPECT_EQ(session->row(1).substr(0, 16), "*File: notes.txt");
    // Backspace takes the Y and Delete the t, leaving "beXa", which moves up to row 11 as the
    // cursor goes down.
    type("<BS><Del><Down><End>!");
    EXPECT_EQ(session->row(11), "beXa");
    EXPECT_EQ(session->row(12), "gamma!");
    type("<C-s>");
    EXPECT_EQ(work.read("notes.txt"), "alpha\nbeXa\ngamma!\n");
    EXPECT_EQ(work.read("notes.txt.BAK"), "alpha\nbeta\ngamma\n");
    EXPECT_EQ(session->row(1).substr(0, 16), " File: notes.txt");
    EXPECT_EQ(session->row(24), "Saved 3 lines");
    // The last > is typed as text, since it closes no key name.
    type("<Up><Home>>");
    session->send(key_bytes("<C-x>"));
    expect_normal_end();
    EXPECT_EQ(work.read("notes.txt"), "alpha\n>beXa\ngamma!\n");
    // Each save replaces the backup with the text it overwrites, so this is the first save's
    // result and no longer the original.
    EXPECT_EQ(work.read("notes.txt.BAK"), "alpha\nbeXa\ngamma!\n");
}

TEST_F(EditingSession, ANewFileIsSaidWithTheGreetingAndSavedWithItsLines) {
    start({"fresh.txt"});
    EXPECT_EQ(session->row(24), "New file. F2 shows help, ^S saves, ^X saves and leaves, ^Q leaves.");
    EXPECT_FALSE(session->was_shown("Could not open input file"));
    type("one<Enter>two<C-s>");
    EXPECT_EQ(session->row(24), "Saved 2 lines");
    // The second line counts as saved although no newline ends it, and the save adds none.
    EXPECT_EQ(work.read("fresh.txt"), "one\ntwo");
}

TEST_F(EditingSession, QuitLeavesAtOnceWhenNothingChanged) {
    work.write("notes.txt", "text\n");
    start({"notes.txt"});
    session->send(key_bytes("<C-q>"));
    expect_normal_end();
    EXPECT_FALSE(session->was_shown(unsaved_question));
    EXPECT_EQ(work.read("notes.txt"), "text\n");
}

TEST_F(EditingSession, QuitAsksAboutUnsavedChanges) {
    work.write("notes.txt", "text\n");
    start({"notes.txt"});
    type("more <C-q>");
    EXPECT_EQ(session->row(24).substr(0, unsaved_question.size()), unsaved_question);
    type("n");
    EXPECT_TRUE(session->running());
    // The y discards the typed text. Nothing was saved, so there is no backup either.
    type("<C-q>y");
    expect_normal_end();
    EXPECT_EQ(work.read("notes.txt"), "text\n");
    EXPECT_FALSE(work.exists("notes.txt.BAK"));
}

TEST_F(EditingSession, ExitAsksOnlyWhenAnotherBufferIsModified) {
    work.write("notes.txt", "text\n");
    start({"notes.txt"});
    // Leaving with ^X saves the current buffer itself, so its own change raises no question.
    type("a<C-x>");
    expect_normal_end();
    EXPECT_FALSE(session->was_shown(unsaved_question));
    EXPECT_EQ(work.read("notes.txt"), "atext\n");
}

TEST_F(EditingSession, ExitWithoutAFileNameSaysSoAndGoesOn) {
    start({});
    type("words<C-x>");
    EXPECT_EQ(session->row(24), "No file to save");
    // Tests a single rendition bit and leaves the others open.
    EXPECT_EQ(session->rendition(24, 1) & 1, 1);
    EXPECT_TRUE(session->running());
    // The failed exit kept the words unsaved, so quitting asks and needs the y.
    session->send(key_bytes("<C-q>y"));
    expect_normal_end();
}

TEST_F(EditingSession, StartsOnTheLineGivenOnTheCommandLine) {
    std::string text;
    // Each line carries its own number, so row 12 tells which line the cursor is on.
    for (int line = 1; line <= 20; ++line) text += "line " + std::to_string(line) + "\n";
    work.write("notes.txt", text);
    start({"-7", "notes.txt"});
    EXPECT_EQ(session->row(12), "line 7");
    EXPECT_NE(session->row(1).find("Line=7"), std::string::npos);
}

TEST_F(EditingSession, StartUpCommandFileRunsItsLinesUntilTheFirstError) {
    work.write("notes.txt", "text\n");
    // The second line fails (no mark 9 was set), so the third never runs.
    work.write("startup.vc", ":I/one /\n@M9.\n:I/three /\n");
    start({"notes.txt"}, {"VORNCOMMAND=startup.vc"});
    // The first insertion stays although the next line failed. Had the third line run, the row
    // would read "one three text".
    EXPECT_EQ(session->row(12), "one text");
}

TEST_F(EditingSession, AMissingKeyDefinitionFileIsFatal) {
    // Builds the session by hand, because VORNKEYS has to name a file that does not exist.
    PtyOptions options;
    options.program = VORN_BINARY;
    options.environment = {"VORNKEYS=no-such-keys.txt"};
    options.working_directory = work.path().string();
    PtySession fatal(options);
    ASSERT_TRUE(fatal.wait_exit());
    EXPECT_EQ(fatal.exit_status(), 1);
    EXPECT_TRUE(fatal.terminal_modes_restored());
    EXPECT_TRUE(fatal.was_shown("Fatal Vorn error: Could not open key definition file: Session aborted"));
}

TEST_F(EditingSession, TheCommandKeyRunsTypedCommandText) {
    work.write("notes.txt", "text\n");
    start({"notes.txt"});
    type("<Esc><Esc>");
    EXPECT_EQ(session->row(24), prompt_row("Command:"));
    type(":I/abc/<Enter>");
    EXPECT_EQ(session->row(12), "abctext");
    // 65 is the character code of A. It goes in at the cursor, which the first command left after
    // "abc", giving "abcAtext".
    type("<Esc><Esc>65:CH<Enter>");
    EXPECT_EQ(session->row(12), "abcAtext");
}

}  // namespace
}  // namespace vorn::testing
