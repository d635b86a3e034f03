// A damaged store met by `haul play`, in the real window under Xvfb: the game starts with what
// could be read from the file, and a panel over the game says what came over and where the
// damaged file is kept, until a key dismisses it. The next run, on the repaired store, shows
// no panel: the player is told once. A window closed cleanly leaves the store's file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <cstdlib>

#include "desktop/PlayRunner.h"
#include "runtime/render/Canvas.h"
#include "runtime/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

class DamagedStoreWindow : public PlayRunner {
protected:
    void SetUp() override {
        if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb, which bin/setup installs)";
        PlayRunner::SetUp();
    }
    std::string shot(const std::string& name) const { return (dir_ / name).string(); }
};

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The notice panel's own dark blue-grey (over the dimmed game) where no text is: points below
// its last line and beside it.
bool panelAt(const haul::Canvas& c) {
    for (const auto [x, y] : {std::pair{300, 540}, std::pair{160, 450}, std::pair{1120, 400}}) {
        const std::uint32_t p = c.pixel(x, y);
        const int r = int(p >> 24), g = int((p >> 16) & 0xff), b = int((p >> 8) & 0xff);
        if (std::abs(r - 20) > 6 || std::abs(g - 23) > 6 || std::abs(b - 31) > 6) return false;
    }
    return true;
}

TEST_F(DamagedStoreWindow, ThePlayerIsToldOnceWhatCameOverAndWhereTheDamagedFileIs) {
    const fs::path data = dir_ / "data";
    const fs::path file = data / "prefs.db";
    {
        auto store = haul::PrefsStore::open(file);
        for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
    }
    {
        // One page of rows in the middle of the file is overwritten.
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(3 * 4096);
        const std::string junk(4096, '\xab');
        bytes.write(junk.data(), std::streamsize(junk.size()));
    }

    const std::string script = "wait_scene MainMenu 30\nwait 0.5\nwindow_shot " + shot("told.png") +
                               "\npress Tab\nwait 0.5\nwindow_shot " + shot("dismissed.png") + "\nquit\n";
    PlayRun first = play(script, true);
    ASSERT_EQ(first.status, 0) << withoutGameLog(first.output);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().starts_with("prefs.db.corrupt-") &&
            !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // The line the panel shows, once, naming both files and what came over.
    EXPECT_EQ(count(first.output, file.string() + " was damaged"), 1) << first.output;
    EXPECT_EQ(count(first.output, "kept as " + aside[0].string()), 1) << first.output;
    EXPECT_EQ(count(first.output, "saved values read from it go on in a new store"), 1) << first.output;
    EXPECT_TRUE(panelAt(haul::Canvas::readPng(shot("told.png"))));
    EXPECT_FALSE(panelAt(haul::Canvas::readPng(shot("dismissed.png"))));
    EXPECT_GE(haul::PrefsStore::open(file)->entries().size(), 200u);

    PlayRun second = play("wait_scene MainMenu 30\nwait 0.5\nwindow_shot " + shot("again.png") + "\nquit\n", true);
    ASSERT_EQ(second.status, 0) << withoutGameLog(second.output);
    EXPECT_EQ(count(second.output, "was damaged"), 0) << second.output;
    EXPECT_FALSE(panelAt(haul::Canvas::readPng(shot("again.png"))));
    // The window closed cleanly: the store is its file alone.
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    EXPECT_FALSE(fs::exists(file.string() + "-shm"));
}

}  // namespace
