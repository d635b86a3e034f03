// A store killed with SIGKILL at arbitrary moments: every frame reported finished is in the
// file, no frame is half there, and the file always opens cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "runtime/store/PrefsStore.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace haul {
namespace {

namespace fs = std::filesystem;

constexpr int kFixedKeys = 4;  // "frame", "score", "distance", "label"

std::string frameKey(int frame) { return "f" + std::to_string(frame); }

// Frame f's writes: the fixed keys carry f, and one key of its own names it.
void writeFrame(PrefsStore& store, int frame) {
    store.setInt("frame", frame);
    store.setInt("score", frame * 7);
    store.setFloat("distance", float(frame) * 0.25f);
    store.setString("label", "frame " + std::to_string(frame));
    store.setInt(frameKey(frame), frame);
}

// The child: frames continue from what the file holds; each one is reported after its commit.
[[noreturn]] void runFrames(const fs::path& file, int reportFd) {
    auto store = PrefsStore::open(file);
    const int first = store->getInt("frame", -1) + 1;
    for (int frame = first; frame < first + 1000000; ++frame) {
        writeFrame(*store, frame);
        store->commitFrame();
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(3);
    }
    _exit(0);
}

bool readReport(int fd, int& frame) { return read(fd, &frame, sizeof frame) == sizeof frame; }

TEST(PrefsCrash, KilledAtAnyMomentKeepsEveryReportedFrameWhole) {
    const TempDir dir("haul-prefs-crash");
    const fs::path file = dir.path() / "prefs.db";

    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> reportsToAwait(1, 300);
    std::uniform_int_distribution<int> spinAfter(0, 50000);
    int committed = -1;  // the last frame found in the file

    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runFrames(file, fds[1]);
        }
        close(fds[1]);

        // Some rounds kill the child while it opens and recovers the file, the others after a
        // random number of frames; the spin shifts the moment within a frame.
        const int await = rng() % 4 == 0 ? 0 : reportsToAwait(rng);
        const int spin = spinAfter(rng);
        int reported = committed;
        int frame = 0;
        for (int n = 0; n < await && readReport(fds[0], frame); ++n) reported = frame;
        for (int i = 0; i < spin; ++i) asm volatile("" ::: "memory");
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        while (readReport(fds[0], frame)) reported = frame;
        close(fds[0]);

        CapturedLog log;
        const auto store = PrefsStore::open(file);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        const int stored = store->getInt("frame", -1);
        // The frame after the last report may have committed before the kill.
        ASSERT_GE(stored, reported);
        ASSERT_LE(stored, reported + 1);
        if (stored >= 0) {
            EXPECT_EQ(store->getInt("score"), stored * 7);
            EXPECT_EQ(store->getFloat("distance"), float(stored) * 0.25f);
            EXPECT_EQ(store->getString("label"), "frame " + std::to_string(stored));
        }
        for (int f = 0; f <= stored; ++f) ASSERT_EQ(store->getInt(frameKey(f), -1), f);
        EXPECT_EQ(store->entries().size(), std::size_t(stored >= 0 ? kFixedKeys + stored + 1 : 0));
        committed = stored;
    }
    // No round found the file unreadable.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace haul
