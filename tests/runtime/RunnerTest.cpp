// The runner's contract as a user sees it: exit status, messages, printing, persistence.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/Runner.h"

namespace {

struct Result {
    int status;
    std::string out;  // standard output and error together
};

Result runScript(const std::string& script, const std::string& options = "") {
    static int n = 0;
    auto file = std::filesystem::temp_directory_path() / ("haul-runner-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(n++) + ".sim");
    std::ofstream(file) << script;
    std::string cmd = std::string(HAUL_BINARY) + " sim " + options + " " + file.string() + " 2>&1";
    Result r{-1, {}};
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t k;
        while ((k = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, k);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    // Messages name the script as given; strip the directory for comparisons.
    auto dir = file.parent_path().string() + "/";
    for (std::size_t at; (at = r.out.find(dir)) != std::string::npos;) r.out.erase(at, dir.size());
    auto name = file.filename().string();
    for (std::size_t at; (at = r.out.find(name)) != std::string::npos;) r.out.replace(at, name.size(), "S");
    std::filesystem::remove(file);
    return r;
}

}  // namespace

TEST(Runner, ExitStatusAndMessageNameTheLine) {
    struct Case {
        const char* script;
        int status;
        const char* output;
    };
    const Case cases[] = {
        {"load RuntimeTest\nexpect scene == RuntimeTest\n", 0, ""},
        {"load RuntimeTest\n\n# a comment\nexpect RuntimeProbe.awakes == 2\n", 1,
         "S:4: expected RuntimeProbe.awakes == 2, got 1\n"},
        {"load RuntimeTest\nexpect log lacks \"probe awake Probe\"\n", 1, "S:2: expected log lacks probe awake Probe, got [\"probe awake Probe\",\"probe awake Player\"]\n"},
        {"fly away\n", 2, "S:1: unknown command 'fly'\n"},
        {"load RuntimeTest\nexpect Nope.x == 1\n", 2, "S:2: unknown component 'Nope'\n"},
        {"load RuntimeTest\nexpect RuntimeProbe.nope == 1\n", 2, "S:2: unknown field 'nope' of RuntimeProbe\n"},
        {"load RuntimeTest\ncall RuntimeProbe.nope\n", 2, "S:2: unknown operation 'nope' of RuntimeProbe\n"},
        {"load RuntimeTest\ncall RuntimeProbe.ping 3\n", 2, "S:2: ping takes no argument, got the int 3\n"},
        {"print \"unterminated\n", 2, "S:1: unterminated quoted text\n"},
        {"load NoSuchScene\n", 2, "S:1: Scene 'NoSuchScene' couldn't be loaded because it is not in the build\n"},
        {"frames -1\n", 2, "S:1: frames takes a whole number, got '-1'\n"},
        // Durations that would run nothing, or more than a run can hold.
        {"advance 1e300\n", 2, "S:1: advance 1e300 would run too many frames; at most 100000000 at a time\n"},
        {"advance 1e-300\n", 2, "S:1: advance 1e-300 is shorter than a frame and would run none\n"},
        {"frame_dt 1e-300\n", 2, "S:1: frame_dt must be from 0.000001 to 3600 seconds\n"},
        {"frame_dt 1e300\n", 2, "S:1: frame_dt must be from 0.000001 to 3600 seconds\n"},
        {"frames 200000000\n", 2, "S:1: frames 200000000 would run 200000000 frames; at most 100000000 at a time\n"},
        {"frame_dt 1\nadvance 1e9\n", 2, "S:2: advance 1e9 would run 1000000000 frames; at most 100000000 at a time\n"},
    };
    for (const Case& c : cases) {
        Result r = runScript(c.script);
        EXPECT_EQ(r.status, c.status) << c.script;
        EXPECT_EQ(r.out, c.output) << c.script;
    }
}

TEST(Runner, ErrorTextsQuoteAFewHundredPrintableBytesOfTheInput) {
    struct Case {
        std::string script;
        std::string output;  // the whole output, or its start when `cut`
        bool cut = false;
    };
    const Case cases[] = {
        {std::string("fly\0x\x1b\x7f away\n", 14), "S:1: unknown command 'fly\\0x\\x1b\\x7f'\n"},
        {std::string("capture \"a\0b.png\"\n", 18),
         "S:1: capture takes a relative file name ending in .png, got 'a\\0b.png'\n"},
        {"fly" + std::string(50 << 20, 'a') + "\n", "S:1: unknown command 'flyaaaa", true},
    };
    for (const Case& c : cases) {
        Result r = runScript(c.script);
        EXPECT_EQ(r.status, 2);
        if (!c.cut) {
            EXPECT_EQ(r.out, c.output);
            continue;
        }
        EXPECT_EQ(r.out.rfind(c.output, 0), 0u) << r.out.substr(0, 100);
        EXPECT_LT(r.out.size(), 600u);
        EXPECT_NE(r.out.find("... (52428821 bytes in all)\n"), std::string::npos) << r.out.substr(r.out.size() - 100);
    }
}

TEST(Runner, PrintWritesBareValuesAndListsOneEntryPerLine) {
    Result r = runScript(
        "load RuntimeTest\nprint scene\nprint RuntimeProbe.waitSeconds\nprint RuntimeProbe.panelShown\n"
        "print RuntimeProbe.label.text\nprint \"RuntimeProbe.label.text\"\nprint log\nprint log.count\n"
        "prefs set_string k \"a \\\"quoted\\\" \\\\ text\"\nprint prefs.string.k\nprefs set_float f 0.1\nprint prefs.float.f\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "RuntimeTest\n1\nfalse\nstart\nstart\nprobe awake Probe\nprobe awake Player\n2\n"
              "a \"quoted\" \\ text\n0.1\n");
}

TEST(Runner, ADataDirectoryKeepsTheStoreBetweenRuns) {
    auto dir = std::filesystem::temp_directory_path() / ("haul-runner-data-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string opt = "--data-dir " + dir.string();
    EXPECT_EQ(runScript("prefs set_int kept 5\nframes 1\n", opt).status, 0);
    Result again = runScript("expect prefs.int.kept == 5\n", opt);
    EXPECT_EQ(again.status, 0) << again.out;
    Result fresh = runScript("expect prefs.has.kept == false\n");
    EXPECT_EQ(fresh.status, 0) << fresh.out;
    std::filesystem::remove_all(dir);
}

TEST(Runner, EchoLogWritesTheGameLogToStandardError) {
    Result r = runScript("load RuntimeTest\n", "--echo-log");
    EXPECT_NE(r.out.find("log: probe awake Probe\n"), std::string::npos) << r.out;
    Result quiet = runScript("load RuntimeTest\n");
    EXPECT_EQ(quiet.out, "");

    // Lines of the start-up, before the first script line, are echoed too: here the store's,
    // whose file name is taken by a directory.
    auto dir = std::filesystem::temp_directory_path() / ("haul-runner-echo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefs.db");
    Result early = runScript("frames 1\n", "--echo-log --data-dir " + dir.string());
    EXPECT_NE(early.out.find("error: Prefs: progress cannot be read from or saved to"), std::string::npos) << early.out;
    std::filesystem::remove_all(dir);
}

TEST(Tokenize, QuotesEscapesAndComments) {
    auto t = haul::tokenize(R"(expect  log has "a \"b\" \\ c" # trailing)");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3].text, R"(a "b" \ c)");
    EXPECT_TRUE(t[3].quoted);
    EXPECT_TRUE(haul::tokenize("   # only a comment").empty());
    EXPECT_EQ(haul::tokenize(R"(print "# not a comment")")[1].text, "# not a comment");
    EXPECT_THROW(haul::tokenize(R"(print "bad \n escape")"), haul::ScriptError);
}

// Reading a line checks its syntax only: what the words name is looked up when it runs.
TEST(ParseScriptLine, ChecksTheFormOfEachCommandWithoutRunningIt) {
    struct Case {
        const char* line;
        const char* error;  // nullptr: the line reads
    };
    const Case cases[] = {
        {"  # a comment", nullptr},
        {"call Nope.op 3", nullptr},
        {"set Nope@/Missing.field[2] \"x\"", nullptr},
        {"expect Nope.x has \"a b\"", nullptr},
        {"http date \"Sun, 05 Jan 2025 23:30:00 GMT\"", nullptr},
        {"ads anything at all", nullptr},
        {"fly away", "unknown command 'fly'"},
        {"\"load\" RuntimeTest", "a line starts with a command, not a quoted text"},
        {"load", "usage: load SCENE"},
        {"frames 1.5", "frames takes a whole number, got '1.5'"},
        {"advance \"1\"", "advance must be a number, got '1'"},
        {"advance inf", "advance takes a positive number of seconds"},
        {"loading hold nan", "loading hold takes a progress from 0 to 0.9"},
        {"call NoDot", "expected TYPE.OP, got 'NoDot'"},
        {"set Nope@/Missing.field[x] 1", "bad index in 'Nope@/Missing.field[x]'"},
        {"set Nope@/Missing 1", "expected TYPE@PATH.FIELD, got 'Nope@/Missing'"},
        {"pointer /Nowhere sideways", "usage: pointer PATH down|up"},
        {"spawn X children=101", "children= takes 0 to 100"},
        {"prefs set_int k 2147483648", "set_int takes a 32-bit int"},
        {"loading hold 0.95", "loading hold takes a progress from 0 to 0.9"},
        {"http status 99", "http status takes a status code"},
        {"expect Nope.x ~= 1", "unknown comparison '~='"},
    };
    for (const Case& c : cases) {
        try {
            auto line = haul::parseScriptLine(c.line);
            EXPECT_EQ(c.error, nullptr) << c.line << " was read";
        } catch (const haul::ScriptError& e) {
            EXPECT_STREQ(e.what(), c.error ? c.error : "(read)") << c.line;
        }
    }
    auto line = haul::parseScriptLine("set Type.field \"a \\\"b\\\"\"  # set it");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->command, "set");
    ASSERT_EQ(line->args.size(), 2u);
    EXPECT_EQ(line->args[1].text, "a \"b\"");
    EXPECT_TRUE(line->args[1].quoted);
}
