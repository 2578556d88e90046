// The built editor with its bundled key layout, run in a pseudo-terminal in a fresh
// working directory of its own: the fixture of the end-to-end tests of everyday editing.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {

class BundledSession : public ::testing::Test {
protected:
    // Starts the editor with the arguments; the environment entries come on top of the
    // bundled key file's.
    PtySession& start(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        PtyOptions options;
        options.program = VORN_BINARY;
        options.arguments = std::move(arguments);
        options.environment = std::move(environment);
        options.environment.push_back(std::string("VORNKEYS=") + VORN_SOURCE_HOME + "/vornkeys.txt");
        options.working_directory = work.path().string();
        session.emplace(options);
        EXPECT_TRUE(session->wait_quiet());
        return *session;
    }

    // Starts the editor on notes.txt holding the text.
    PtySession& start_on(std::string_view text) {
        work.write("notes.txt", text);
        return start({"notes.txt"});
    }

    // Types the keys (written as pty_keys.h reads them) and waits for the answer.
    PtySession& type(std::string_view keys) {
        session->send(key_bytes(keys));
        EXPECT_TRUE(session->wait_quiet());
        return *session;
    }

    // Row 24 of an 80-column screen while a text prompt waits for its answer: the prompt,
    // and at the right end how to cancel it.
    static std::string prompt_row(std::string_view prompt) {
        constexpr std::string_view hint = "Esc Esc or ^C cancels";
        std::string row(prompt);
        row.resize(80 - hint.size(), ' ');
        return row + std::string(hint);
    }

    WorkDirectory work;
    std::optional<PtySession> session;
};

}  // namespace vorn::testing
