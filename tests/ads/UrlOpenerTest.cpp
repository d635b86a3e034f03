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
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string url = "https://example.com/?a=1&b=$(touch " + (dir / "pwned").string() + ");c='x' \"y\"";
    pid_t pid = UrlOpener::spawn(opener.string(), url);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_EQ(UrlOpener::spawn((dir / "missing").string(), url), -1);
    std::filesystem::remove_all(dir);
}
