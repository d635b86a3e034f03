// `capture NAME` writes under the data folder's screenshots/ only: a symbolic link there (to a
// folder or as the file) is not followed out of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Shell.h"
#include "support/TempDir.h"

namespace haul {
namespace {

namespace fs = std::filesystem;

TEST(CaptureLinks, ASymbolicLinkUnderScreenshotsIsNotFollowedOut) {
    struct Case {
        const char* what;
        const char* name;
        bool linkedFile;  // the file itself a link, in place of a linked folder
    };
    for (const Case& c : {Case{"a linked folder", "out/x.png", false}, Case{"a linked file", "x.png", true}}) {
        SCOPED_TRACE(c.what);
        TempDir tmp("haul-capture");
        const fs::path data = tmp.path() / "data", outside = tmp.path() / "outside";
        fs::create_directories(data / "screenshots");
        fs::create_directories(outside);
        if (c.linkedFile) fs::create_symlink(outside / "x.png", data / "screenshots" / "x.png");
        else fs::create_directory_symlink(outside, data / "screenshots" / "out");
        std::ofstream(tmp.path() / "s.sim") << "capture " << c.name << "\nframes 1\nprint errors\n";
        const ShellResult r = runShell("timeout 60 " + std::string(HAUL_BINARY) + " sim --data-dir " + data.string() +
                                       " " + (tmp.path() / "s.sim").string() + " 2>&1 </dev/null");
        EXPECT_TRUE(fs::is_empty(outside)) << r.out;
        EXPECT_NE(r.out.find("screen capture failed: " + std::string(c.name) + " leads out of"), std::string::npos)
            << r.out;
    }
}

}  // namespace
}  // namespace haul
