// The log file of `haul play`: every line with its time, rotation at the cap keeping two old
// files, and what reaches the terminal with and without --verbose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "GameLog.h"
#include "support/TempDir.h"

namespace {

// Writes through GameLog into temporary folders, then compares the files on disk with what was
// captured from standard error. Most checks read a file back through this helper, which yields an
// empty string when the file cannot be opened, so a missing log shows up as a failed search. The
// last test covers defaultLogFile, which picks the place of the log and moves an older one there,
// and it has to restore XDG_STATE_HOME for the rest of the process.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(GameLog, EveryLineGoesToTheFileAndTheTerminalGetsWarningsAndErrors) {
    for (bool verbose : {false, true}) {
        haul::TempDir dir("haul-log");
        const auto file = dir.path() / "data" / "haul.log";  // the folder is made
        testing::internal::CaptureStderr();
        {
            // The inner scope destroys the log before its file is read.
            haul::app::GameLog log(file, verbose);
            log.log("Initializing Ads");
            // This goes through log like the plain line above, yet is expected on the terminal
            // without verbose, so the level follows from the text and not just from the method
            // called.
            log.log("Prefs: cannot save progress");
            log.logError("Rewarded video failed");
            log.library("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default");
        }
        const std::string terminal = testing::internal::GetCapturedStderr();
        const std::string text = read(file);
        for (const char* line : {" log: Initializing Ads\n", " log: Prefs: cannot save progress\n",
                                 " error: Rewarded video failed\n", " library: ALSA lib pcm.c"})
            EXPECT_NE(text.find(line), std::string::npos) << line << " not in\n" << text;
        EXPECT_EQ(text.substr(0, 2), "20") << "a line starts with its time: " << text;
        EXPECT_NE(terminal.find("log: Prefs: cannot save progress\n"), std::string::npos) << terminal;
        EXPECT_NE(terminal.find("error: Rewarded video failed\n"), std::string::npos) << terminal;
        // Comparing with verbose checks both directions: the plain line must appear with it and
        // must be absent without it.
        EXPECT_EQ(terminal.find("Initializing Ads") != std::string::npos, verbose) << terminal;
        EXPECT_EQ(terminal.find("ALSA") != std::string::npos, verbose) << terminal;
    }
}

TEST(GameLog, RotatesAtTheCapKeepingTwoOldFiles) {
    haul::TempDir dir("haul-log");
    const auto file = dir.path() / "haul.log";
    const std::uintmax_t cap = 4096;
    const std::string line(100, 'x');
    {
        haul::app::GameLog log(file, false, cap);
        // 200 lines of over 100 characters make more than 20000 bytes, about five times the cap,
        // so a third old file would exist if rotation did not drop the oldest.
        for (int i = 0; i < 200; ++i) log.log(std::to_string(i) + " " + line);
    }
    for (const char* name : {"haul.log", "haul.log.1", "haul.log.2"}) {
        ASSERT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
        // The 200 bytes of slack allow for a line that carries a file past the cap.
        EXPECT_LE(std::filesystem::file_size(dir.path() / name), cap + 200) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "haul.log.3"));
    EXPECT_NE(read(file).find(" log: 199 "), std::string::npos);

    // A file already at its cap moves aside when the next game starts.
    std::filesystem::resize_file(file, cap);
    haul::app::GameLog again(file, false, cap);
    // Exactly 4096 bytes already counts as full, and opening the log writes nothing of its own.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "haul.log.1"), cap);
}

TEST(GameLog, AnUnwritableFileIsReportedAndLinesStillReachTheTerminal) {
    haul::TempDir dir("haul-log");
    // A regular file stands where the folder should be, so creating the log fails whatever the
    // user's permissions, even for root.
    std::ofstream(dir.path() / "file") << "not a folder";
    testing::internal::CaptureStderr();
    haul::app::GameLog log(dir.path() / "file" / "haul.log", false);
    log.logError("it went wrong");
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.problem().find("cannot write the log file"), std::string::npos) << log.problem();
    EXPECT_NE(terminal.find("error: it went wrong"), std::string::npos) << terminal;
}

TEST(GameLog, TheDefaultPlaceIsTheStateHomeAndAnOldLogMovesThereOnce) {
    namespace fs = std::filesystem;
    haul::TempDir dir("haul-log");
    const fs::path data = dir.path() / "data", state = dir.path() / "state";
    fs::create_directories(data);
    std::ofstream(data / "haul.log") << "old\n";
    std::ofstream(data / "haul.log.1") << "older\n";
    const char* saved = std::getenv("XDG_STATE_HOME");
    // The value is copied before setenv can invalidate the pointer; afterwards saved only tells
    // whether the variable was set.
    const std::string before = saved ? saved : "";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);

    // The call itself does the move, taking the rotated file along with the current one.
    const fs::path file = haul::app::defaultLogFile(data);
    EXPECT_EQ(file, state / "haul" / "haul.log");
    EXPECT_EQ(read(file), "old\n");
    EXPECT_EQ(read(state / "haul" / "haul.log.1"), "older\n");
    EXPECT_FALSE(fs::exists(data / "haul.log"));

    // Once there, a log left in the data folder again is not moved over it.
    std::ofstream(data / "haul.log") << "stray\n";
    EXPECT_EQ(haul::app::defaultLogFile(data), file);
    EXPECT_EQ(read(file), "old\n");
    EXPECT_TRUE(fs::exists(data / "haul.log"));

    // A variable that was unset must be removed again, since setting it to an empty string would
    // leave it defined.
    if (saved) ::setenv("XDG_STATE_HOME", before.c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
}
