// The desktop address opener: which schemes open, and the address reaching the opener as one
// argument, untouched by any shell.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/desktop/UrlOpener.h"

using haul::sdk::UrlOpener;

// Checks the address opener from its scheme filter down to the process it starts. isAllowed and
// webAddress are compared with tables of inputs and answers, while spawn and open run real shell
// scripts written into a temporary folder named after the process id. open reports only whether
// the opener started, so a later failure is picked up through takeFailures, which has to be
// emptied beforehand and then polled.
TEST(UrlOpener, OpensOnlyWebAndStoreAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=com.x", true},
        {"http://example.com/", true},
        {"HTTPS://example.com/", true},
        {"market://details?id=com.x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ms-windows-store://review", false},
        {"--help", false},
        {"/usr/bin/xterm", false},
        {"", false},
        {"https://example.com/\nsecond line", false},
        {"://nothing", false},
    };
    for (auto& [url, allowed] : cases) EXPECT_EQ(UrlOpener::isAllowed(url), allowed) << url;
}

TEST(UrlOpener, TheAddressIsTheOpenersOneArgumentWithoutAShell) {
    auto dir = std::filesystem::temp_directory_path() / ("haul-opener-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto opener = dir / "opener";
    auto out = dir / "args";
    // The script prints its argument count, then its first argument. The temporary stream closes
    // at the end of the statement, since Linux refuses to execute a file still open for writing.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // A shell would split this at the ampersand and the semicolon, strip the quotes and run touch,
    // so the pwned file would betray one.
    const std::string url = "https://example.com/?a=1&b=$(touch " + (dir / "pwned").string() + ");c='x' \"y\"";
    pid_t pid = UrlOpener::spawn(opener.string(), url);
    ASSERT_GT(pid, 0);
    int status = 0;
    // Waiting for the child guarantees that its output is complete before args is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // A program that cannot be started gives -1 at once, not the pid of a child that fails later.
    EXPECT_EQ(UrlOpener::spawn((dir / "missing").string(), url), -1);
    std::filesystem::remove_all(dir);
}

TEST(UrlOpener, AStoreAddressOpensTheStoresWebPageOfTheSameEntry) {
    const std::pair<const char*, const char*> cases[] = {
        {"market://details?id=com.x", "https://play.google.com/store/apps/details?id=com.x"},
        {"MARKET://details?id=com.x&hl=en", "https://play.google.com/store/apps/details?id=com.x&hl=en"},
        {"market://search?q=pub:Haul+Road+Games", "https://play.google.com/store/search?q=pub:Haul+Road+Games"},
        {"market://dev?id=123", "https://play.google.com/store/apps/dev?id=123"},
        {"market://apps", "https://play.google.com/store/apps"},
        {"https://example.com/market://x", "https://example.com/market://x"},
    };
    for (auto& [url, web] : cases) EXPECT_EQ(UrlOpener::webAddress(url), web) << url;
}

TEST(UrlOpener, AnAddressThatCannotOpenIsKeptForTheWindowToSaySo) {
    // An opener that fails, as xdg-open does without a browser ("no method available").
    auto dir = std::filesystem::temp_directory_path() / ("haul-opener-fails-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nexit 3\n";
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
    // Drops failures left by earlier calls in this process, so the count of one below holds.
    UrlOpener::takeFailures();
    EXPECT_TRUE(UrlOpener::open("market://details?id=com.x")) << "the opener starts";
    std::vector<std::string> failures;
    // Waits up to 200 times 10 ms, about two seconds, and stops at the first failure.
    for (int i = 0; i < 200 && failures.empty(); ++i) {
        ::usleep(10000);
        failures = UrlOpener::takeFailures();
    }
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0],
              "Could not open https://play.google.com/store/apps/details?id=com.x: the system has no program for it");
    // A refused scheme starts nothing, so its failure is there without polling.
    EXPECT_FALSE(UrlOpener::open("file:///etc/passwd"));
    failures = UrlOpener::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Refused"), std::string::npos);
    std::filesystem::remove_all(dir);
}
