// The Debian package as a new machine gets it: built with cpack from this build, unpacked
// into a scratch root with dpkg -x, and the editor started from there finds its bundled
// keys and help; the manual page and the README come with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pty_keys.h"
#include "pty_session.h"
#include "pty_workdir.h"

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;

bool succeeds(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(Package, UnpackedIntoAScratchRootTheEditorRunsWithItsKeysAndHelp) {
    if (!succeeds("command -v dpkg-deb >/dev/null 2>&1")) GTEST_SKIP() << "dpkg-deb is missing: no package to try";
    WorkDirectory work;
    const fs::path packages = work.path() / "packages";
    const fs::path root = work.path() / "root";
    ASSERT_TRUE(succeeds("cd '" VORN_BUILD_DIR "' && '" VORN_CPACK "' -G DEB -B '" + packages.string() +
                         "' >'" + (work.path() / "cpack.log").string() + "' 2>&1"))
        << work.read("cpack.log").value_or("");
    fs::path deb;
    for (const fs::directory_entry& entry : fs::directory_iterator(packages))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << "no .deb made";
    ASSERT_TRUE(succeeds("dpkg-deb -x '" + deb.string() + "' '" + root.string() + "'"));
    EXPECT_TRUE(fs::exists(root / "usr/share/vorn/vornkeys.txt"));
    EXPECT_TRUE(fs::exists(root / "usr/share/vorn/vornhelp.txt"));
    EXPECT_TRUE(fs::exists(root / "usr/share/man/man1/vorn.1") || fs::exists(root / "usr/share/man/man1/vorn.1.gz"));
    EXPECT_TRUE(fs::exists(root / "usr/share/doc/vorn/README.md"));

    // No VORNKEYS, no key file of the user's: the keys and the help are the package's.
    work.write("notes.txt", "text\n");
    PtyOptions options;
    options.program = (root / "usr/bin/vorn").string();
    options.arguments = {"notes.txt"};
    options.environment = {"HOME=" + work.path().string(), "XDG_CONFIG_HOME=" + (work.path() / "config").string()};
    options.working_directory = work.path().string();
    PtySession session(options);
    ASSERT_TRUE(session.wait_quiet());
    EXPECT_NE(session.row(24).find("F2 shows help"), std::string::npos) << session.screen_text();
    session.send(key_bytes("<End>!<Home>>"));
    ASSERT_TRUE(session.wait_quiet());
    EXPECT_EQ(session.row(12), ">text!");
    session.send(key_bytes("<F2>"));
    ASSERT_TRUE(session.wait_quiet());
    EXPECT_TRUE(session.row(3).starts_with("VORN KEYS"));
    session.send(key_bytes("<C-c><C-x>"));
    EXPECT_TRUE(session.wait_exit());
    EXPECT_EQ(work.read("notes.txt"), ">text!\n");
}

}  // namespace
}  // namespace vorn::testing
