// The game killed with SIGKILL at random moments of a playthrough, round after round on one
// data directory: the store opens cleanly every time, and money, unlocks and best times never
// go back, nor behind what the game showed before the kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "common/PrefsKeys.h"
#include "platform/Log.h"
#include "runtime/store/PrefsStore.h"
#include "support/CapturedLog.h"

namespace haul::fault {
namespace {

namespace fs = std::filesystem;

// The progress that only moves forward in a playthrough: money (nothing is bought), the open
// level indices of both modes, and the best times (lower is better; 0 is no record).
struct Progress {
    long long money = 0;
    long long unlocked = 0;
    long long easyUnlocked = 0;
    std::array<double, keys::CompTimeCount> best{};
};

Progress saved(const PrefsStore& store) {
    Progress p;
    p.money = store.getInt(keys::totaleEarningsAre.name, keys::totaleEarningsAre.def);
    p.unlocked = store.getInt(keys::unLockLevels.name, keys::unLockLevels.def);
    p.easyUnlocked = store.getInt(keys::unLockEasyModeLevels.name, keys::unLockEasyModeLevels.def);
    for (int n = 1; n <= keys::CompTimeCount; ++n)
        p.best[n - 1] = store.getFloat(keys::CompTimeKey(n), keys::CompTimeDefault);
    return p;
}

// The queries that print a Progress, in the order parse() reads them.
std::vector<std::string> progressQueries() {
    std::vector<std::string> queries = {"prefs.int." + std::string(keys::totaleEarningsAre.name),
                                        "prefs.int." + std::string(keys::unLockLevels.name),
                                        "prefs.int." + std::string(keys::unLockEasyModeLevels.name)};
    for (int n = 1; n <= keys::CompTimeCount; ++n) queries.push_back("prefs.float." + keys::CompTimeKey(n));
    return queries;
}

Progress parse(const std::vector<std::string>& lines) {
    Progress p;
    p.money = std::stoll(lines.at(0));
    p.unlocked = std::stoll(lines.at(1));
    p.easyUnlocked = std::stoll(lines.at(2));
    for (std::size_t i = 0; i < p.best.size(); ++i) p.best[i] = std::stod(lines.at(3 + i));
    return p;
}

// Whether `now` has lost nothing of `before`.
testing::AssertionResult notBehind(const Progress& now, const Progress& before) {
    std::ostringstream lost;
    auto count = [&](const char* what, long long a, long long b) {
        if (a < b) lost << " " << what << " " << a << " < " << b << ";";
    };
    count("money", now.money, before.money);
    count("unLockLevels", now.unlocked, before.unlocked);
    count("unLockEasyModeLevels", now.easyUnlocked, before.easyUnlocked);
    for (std::size_t i = 0; i < now.best.size(); ++i)
        if (before.best[i] > 0 && !(now.best[i] > 0 && now.best[i] <= before.best[i]))
            lost << " " << keys::CompTimeKey(int(i) + 1) << " " << now.best[i] << " after " << before.best[i] << ";";
    if (lost.str().empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "lost:" << lost.str();
}

// The playthrough with a report of the progress at its start and after every line that runs
// frames: each frame ends with its commit, so what a report shows is in the file. At its start
// the game checks that opening the store logged nothing.
struct ReportingScript {
    std::string text;
    int reports = 0;
};

ReportingScript reportingScript(const fs::path& playthrough) {
    std::ifstream in(playthrough);
    if (!in) throw std::runtime_error("cannot read " + playthrough.string());
    std::string report;
    for (const std::string& query : progressQueries()) report += "print " + query + "\n";

    ReportingScript script;
    script.text = "expect errors lacks_prefix \"Prefs:\"\nexpect log lacks_prefix \"Prefs:\"\n" + report;
    script.reports = 1;
    std::string line;
    while (std::getline(in, line)) {
        script.text += line + "\n";
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "advance" || command == "frames") {
            script.text += report;
            ++script.reports;
        }
    }
    return script;
}

// The reports a game printed, as they come in; the last complete one.
class Reports {
public:
    void add(std::string line) {
        lines_.push_back(std::move(line));
        if (lines_.size() == kPerReport) {
            last = parse(lines_);
            lines_.clear();
            ++count;
        }
    }
    std::optional<Progress> last;
    int count = 0;

private:
    const std::size_t kPerReport = progressQueries().size();
    std::vector<std::string> lines_;
};

bool hasCorruptFile(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

TEST(KilledGame, KillsAtAnyMomentOfAPlaythroughNeverLoseProgress) {
    TempDir tmp("haul-fault");
    const fs::path data = tmp.path() / "data";
    const fs::path file = data / "prefs.db";
    const fs::path scriptFile = tmp.path() / "playthrough.sim";
    const ReportingScript script = reportingScript(fs::path(HAUL_SOURCE_DIR) / "bench" / "playthrough.sim");
    std::ofstream(scriptFile) << script.text;

    std::mt19937 rng(20250105);
    std::uniform_int_distribution<int> reportsToAwait(1, script.reports);
    std::uniform_int_distribution<int> sleepMicroseconds(0, 15000);
    Progress previous;

    constexpr int kRounds = 36;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // One round in five kills the game while it starts and opens the store; the others
        // after a random number of reports, and a random moment into the frames that follow.
        const int await = rng() % 5 == 0 ? 0 : reportsToAwait(rng);
        const auto pause = std::chrono::microseconds(sleepMicroseconds(rng));

        GameProcess game({data, scriptFile});
        Reports reports;
        while (reports.count < await) {
            std::optional<std::string> line = game.readLine();
            if (!line) break;  // the playthrough ended
            reports.add(std::move(*line));
        }
        std::this_thread::sleep_for(pause);
        game.kill();
        const int status = game.wait();
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ASSERT_TRUE(killed || finished) << describeStatus(status) << ": " << game.errorOutput();
        while (std::optional<std::string> line = game.readLine(std::chrono::milliseconds(0)))
            reports.add(std::move(*line));

        Progress now;
        {
            CapturedLog log;
            const auto store = PrefsStore::open(file);
            ASSERT_TRUE(log.lines.empty()) << log.lines.front();
            now = saved(*store);
        }
        ASSERT_FALSE(hasCorruptFile(data));
        ASSERT_TRUE(notBehind(now, previous)) << "against the previous round";
        if (reports.last)
            ASSERT_TRUE(notBehind(now, *reports.last))
                << "against the last report, " << reports.count << " of " << script.reports;
        previous = now;
    }

    // A last run, not killed, plays the whole game through on what the kills left.
    GameProcess game({data, scriptFile});
    const int status = game.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status) << ": " << game.errorOutput();
    CapturedLog log;
    const Progress end = saved(*PrefsStore::open(file));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(notBehind(end, previous));
    EXPECT_GE(end.unlocked, 20);
    EXPECT_GE(end.easyUnlocked, 20);
    for (std::size_t i = 0; i < end.best.size(); ++i) EXPECT_GT(end.best[i], 0) << keys::CompTimeKey(int(i) + 1);
}

}  // namespace
}  // namespace haul::fault
