// The runner's contract as a user sees it: exit status, messages, printing, persistence.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/headless/Runner.h"
#include "support/Shell.h"

namespace {

// What one run of the runner gave back, with the temporary script's path already reduced to S, so
// the tests can compare whole outputs with fixed strings.
struct Result {
    // The cases below tie 0 to a script that ran through, 1 to an expect that did not hold, and 2
    // to a line that could not be read or run.
    int status;
    std::string out;  // standard output and error together
};

// Runs the script in a process of its own, so no scene, log or frame count carries over from one
// call to the next. The options go into the shell command unquoted, which lets one string hold
// several words, such as an option and its value.
Result runScript(const std::string& script, const std::string& options = "") {
    // Counts the calls in this process. Together with the process id it keeps file names apart,
    // both between calls and between test processes running at once: process 4242 writes
    // haul-runner-4242-0.sim, then haul-runner-4242-1.sim.
    static int n = 0;
    auto file = std::filesystem::temp_directory_path() /
                ("haul-runner-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".sim");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner opens it. A named stream could still hold the text in its buffer at
    // that point. Writing a std::string also carries NUL bytes through, which some tests depend
    // on.
    std::ofstream(file) << script;
    // The redirection sends standard error into the same stream as standard output, so a test can
    // check printed values and the message that follows them as one text.
    haul::ShellResult shell =
        haul::runShell(std::string(HAUL_BINARY) + " sim " + options + " " + file.string() + " 2>&1");
    Result r{shell.status, std::move(shell.out)};
    // Messages name the script as given; strip the directory for comparisons.
    auto dir = file.parent_path().string() + "/";
    // Each erase shortens the text, so the loop ends once no occurrence is left. With the name
    // replaced next, /tmp/haul-runner-4242-0.sim:4: becomes haul-runner-4242-0.sim:4: and then
    // S:4:.
    for (std::size_t at; (at = r.out.find(dir)) != std::string::npos;) r.out.erase(at, dir.size());
    auto name = file.filename().string();
    // The replacement does not contain the name searched for, so searching again from the start
    // cannot go on forever.
    for (std::size_t at; (at = r.out.find(name)) != std::string::npos;) r.out.replace(at, name.size(), "S");
    std::filesystem::remove(file);
    return r;
}

}  // namespace

// Each case is a full run, checked for its exit status and its exact output, including the final
// newline and the absence of anything else.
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
        {"load RuntimeTest\nexpect log lacks \"probe awake Probe\"\n", 1,
         "S:2: expected log lacks probe awake Probe, got [\"probe awake Probe\",\"probe awake Player\"]\n"},
        {"fly away\n", 2, "S:1: unknown command 'fly'\n"},
        {"load RuntimeTest\nexpect Nope.x == 1\n", 2, "S:2: unknown component 'Nope'\n"},
        {"load RuntimeTest\nexpect RuntimeProbe.nope == 1\n", 2, "S:2: unknown field 'nope' of RuntimeProbe\n"},
        {"load RuntimeTest\ncall RuntimeProbe.nope\n", 2, "S:2: unknown operation 'nope' of RuntimeProbe\n"},
        {"load RuntimeTest\ncall RuntimeProbe.ping 3\n", 2, "S:2: ping takes no argument, got the int 3\n"},
        {"print \"unterminated\n", 2, "S:1: unterminated quoted text\n"},
        {"load NoSuchScene\n", 2, "S:1: Scene 'NoSuchScene' couldn't be loaded because it is not in the build\n"},
        {"frames -1\n", 2, "S:1: frames takes a whole number, got '-1'\n"},
        {"load RuntimeTest\npress Q\n", 2,
         "S:2: unknown key 'Q' (keys: a to z, 0 to 9, f1 to f12, space, escape, return, up, down, left, right)\n"},
        {"axis Throttle 1\n", 2,
         "S:1: unknown axis 'Throttle' (axes: Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel, Tilt, "
         "Joystick X, Joystick Y)\n"},
        // Durations that would run nothing, or more than a run can hold.
        {"advance 1e300\n", 2, "S:1: advance 1e300 would run too many frames; at most 100000000 at a time\n"},
        // An advance runs at least one frame, however short.
        {"load RuntimeTest\nprint frame\nadvance 0\nprint frame\nadvance 1e-300\nprint frame\n", 0, "0\n1\n2\n"},
        {"advance -1\n", 2, "S:1: advance takes a finite number of seconds, not negative\n"},
        // The store's floats follow call's rule for a 32-bit float.
        {"prefs set_float k nan\n", 2, "S:1: set_float's value is not a finite number, got 'nan'\n"},
        {"prefs set_float k -inf\n", 2, "S:1: set_float's value is not a finite number, got '-inf'\n"},
        {"prefs set_float k 1e300\n", 2, "S:1: set_float's value does not fit a 32-bit float, got '1e300'\n"},
        {"prefs set_float k \"1\"\n", 2, "S:1: set_float's value is a number, got the text \"1\"\n"},
        {"prefs set_float k 3.4e38\nprint prefs.float.k\n", 0, "3.4e+38\n"},
        // A pointer event on a button that does not hear it would do nothing: it is refused.
        {"load RuntimeTest\npointer Canvas/PingButton down\n", 2,
         "S:2: the button at 'Canvas/PingButton' has no onPointerDown binding: pointer down would do nothing\n"},
        {"load RuntimeTest\npointer Canvas/PingButton up\n", 2,
         "S:2: the button at 'Canvas/PingButton' has no onPointerUp binding: pointer up would do nothing\n"},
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

// Checks that bytes which would upset a terminal come out as escapes, and that a huge word is cut
// while the message still tells how long it was.
TEST(Runner, ErrorTextsQuoteAFewHundredPrintableBytesOfTheInput) {
    struct Case {
        // A std::string and not a C string, because the scripts here hold NUL bytes, at which a C
        // string would end.
        std::string script;
        std::string output;  // the whole output, or its start when `cut`
        // Defaults to false so that a case with a short message can leave it out and be compared
        // in full.
        bool cut = false;
    };
    // The explicit lengths keep what follows the embedded NUL; without them the constructor would
    // stop there. The last script is one word of 52428803 bytes: fly and 50 << 20 letters.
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
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that does not scan the rest.
        EXPECT_EQ(r.out.rfind(c.output, 0), 0u) << r.out.substr(0, 100);
        EXPECT_LT(r.out.size(), 600u);
        // The count covers the uncut message without its S:1: prefix: 17 bytes up to and including
        // the opening quote, 52428803 of the word and 1 closing quote make 52428821.
        EXPECT_NE(r.out.find("... (52428821 bytes in all)\n"), std::string::npos) << r.out.substr(r.out.size() - 100);
    }
}

// The label's text prints as start both times, so quoting a query does not turn it into literal
// text. The stored 0.1 comes back as 0.1, not as the longer decimal a 32-bit float shows once
// widened to 64 bits.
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

// Three processes: the first stores a value, the second finds it through the same directory, and
// the third, given no directory, must not see it.
TEST(Runner, ADataDirectoryKeepsTheStoreBetweenRuns) {
    auto dir = std::filesystem::temp_directory_path() / ("haul-runner-data-" + std::to_string(::getpid()));
    // Process ids are reused, so a directory left by an interrupted run could have this name, and
    // its old store could make the test pass or fail wrongly.
    std::filesystem::remove_all(dir);
    std::string opt = "--data-dir " + dir.string();
    EXPECT_EQ(runScript("prefs set_int kept 5\nframes 1\n", opt).status, 0);
    Result again = runScript("expect prefs.int.kept == 5\n", opt);
    EXPECT_EQ(again.status, 0) << again.out;
    Result fresh = runScript("expect prefs.has.kept == false\n");
    EXPECT_EQ(fresh.status, 0) << fresh.out;
    std::filesystem::remove_all(dir);
}

// Runs the same script with and without the option. The echoed line is searched for, as other
// lines may surround it, while the quiet run must give nothing at all.
TEST(Runner, EchoLogWritesTheGameLogToStandardError) {
    Result r = runScript("load RuntimeTest\n", "--echo-log");
    EXPECT_NE(r.out.find("log: probe awake Probe\n"), std::string::npos) << r.out;
    Result quiet = runScript("load RuntimeTest\n");
    EXPECT_EQ(quiet.out, "");

    // Lines of the start-up, before the first script line, are echoed too: here the store's,
    // whose file name is taken by a directory.
    auto dir = std::filesystem::temp_directory_path() / ("haul-runner-echo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefs.db");
    // The script itself prints nothing and loads no scene, so the error found below can only come
    // from outside the script's own output.
    Result early = runScript("frames 1\n", "--echo-log --data-dir " + dir.string());
    EXPECT_NE(early.out.find("error: Prefs: progress cannot be read from or saved to"), std::string::npos) << early.out;
    std::filesystem::remove_all(dir);
}

TEST(Tokenize, QuotesEscapesAndComments) {
    // The raw string hands the backslashes to the tokenizer as written. Four tokens come out: the
    // double space adds no empty one and the trailing comment is dropped.
    auto t = haul::tokenize(R"(expect  log has "a \"b\" \\ c" # trailing)");
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3].text, R"(a "b" \ c)");
    // The quotes are gone from the text, so this flag is all that still tells a quoted "5" from a
    // bare 5, a difference that the argument checks rely on.
    EXPECT_TRUE(t[3].quoted);
    EXPECT_TRUE(haul::tokenize("   # only a comment").empty());
    EXPECT_EQ(haul::tokenize(R"(print "# not a comment")")[1].text, "# not a comment");
    // In a raw string this is a backslash followed by the letter n, not a line break. Only escapes
    // the tokenizer knows are taken; this one is refused, not passed through.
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
        {"advance inf", "advance takes a finite number of seconds, not negative"},
        {"prefs set_float k inf", "set_float's value is not a finite number, got 'inf'"},
        {"loading hold nan", "loading hold takes a progress from 0 to 0.9"},
        {"call NoDot", "expected TYPE.OP, got 'NoDot'"},
        {"set Nope@/Missing.field[x] 1", "bad index in 'Nope@/Missing.field[x]'"},
        {"set Nope@/Missing 1", "expected TYPE@PATH.FIELD, got 'Nope@/Missing'"},
        {"pointer /Nowhere sideways", "usage: pointer PATH down|up"},
        {"finger 2 down /Nowhere", nullptr},
        {"finger 1 up", nullptr},
        {"finger 11 down /A", "a finger is a number from 1 to 10, got '11'"},
        {"finger 1 up /A", "usage: finger N down PATH | finger N move PATH | finger N up"},
        {"finger 1 move", "usage: finger N down PATH | finger N move PATH | finger N up"},
        {"spawn X children=101", "children= takes 0 to 100"},
        {"prefs set_int k 2147483648", "set_int takes a 32-bit int"},
        {"loading hold 0.95", "loading hold takes a progress from 0 to 0.9"},
        {"http status 99", "http status takes a status code"},
        {"expect Nope.x ~= 1", "unknown comparison '~='"},
        {"press f1", nullptr},
        {"key 7 down", nullptr},
        {"axis Joystick\\ X 1", "usage: axis NAME VALUE"},
        {"axis \"Joystick X\" 1", nullptr},
        {"call Nope.op 1 \"two\" 3", nullptr},
        {"call", "usage: call TYPE.OP [ARG ...]"},
        {"press ESCAPE",
         "unknown key 'ESCAPE' (keys: a to z, 0 to 9, f1 to f12, space, escape, return, up, down, left, right)"},
        {"key ZZ down",
         "unknown key 'ZZ' (keys: a to z, 0 to 9, f1 to f12, space, escape, return, up, down, left, right)"},
        {"press f13",
         "unknown key 'f13' (keys: a to z, 0 to 9, f1 to f12, space, escape, return, up, down, left, right)"},
        {"press f0",
         "unknown key 'f0' (keys: a to z, 0 to 9, f1 to f12, space, escape, return, up, down, left, right)"},
    };
    for (const Case& c : cases) {
        try {
            auto line = haul::parseScriptLine(c.line);
            EXPECT_EQ(c.error, nullptr) << c.line << " was read";
        } catch (const haul::ScriptError& e) { EXPECT_STREQ(e.what(), c.error ? c.error : "(read)") << c.line; }
    }
    auto line = haul::parseScriptLine("set Type.field \"a \\\"b\\\"\"  # set it");
    // An ASSERT, not an EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->command, "set");
    // The command word is kept apart from the arguments, so set Type.field and a text gives two
    // arguments, not three.
    ASSERT_EQ(line->args.size(), 2u);
    EXPECT_EQ(line->args[1].text, "a \"b\"");
    EXPECT_TRUE(line->args[1].quoted);
}

// Each argument of a call is read as the operation declares its parameter; what does not fit
// is a script error naming the line, not a value cut to fit.
TEST(Runner, CallReadsEachArgumentAsItsParameterDeclares) {
    struct Case {
        const char* line;
        int status;
        // With any other status it is the runner's whole output, final newline included.
        const char* output;  // with status 0: what print RuntimeProbe.note gives
    };
    // The declared type decides, not the look of the word: a bare 12 is a text for noteLabelled,
    // yet a quoted "5" is refused as its int. 1e300 fits the 64-bit float of noteSeconds but not
    // the 32-bit one of setTimeScale. 9223372036854775808 is one past the largest 64-bit int,
    // while its negative is the smallest and is accepted.
    const Case cases[] = {
        {"call RuntimeProbe.noteMillis 86399999123", 0, "86399999123 ms"},
        {"call RuntimeProbe.noteMillis -9223372036854775808", 0, "-9223372036854775808 ms"},
        {"call RuntimeProbe.noteSeconds 86399999", 0, "86399999 s"},
        {"call RuntimeProbe.noteSeconds 1e300", 0, "1e+300 s"},
        {"call RuntimeProbe.noteLabelled \"two words\" 7", 0, "two words 7"},
        {"call RuntimeProbe.noteLabelled 12 -3", 0, "12 -3"},
        {"call RuntimeProbe.noteSwitch true", 0, "on"},
        {"call RuntimeProbe.noteSwitch 0", 0, "off"},
        {"call RuntimeProbe.noteMillis 9223372036854775808", 2,
         "S:2: RuntimeProbe.noteMillis's argument 1 does not fit a 64-bit int, got '9223372036854775808'\n"},
        {"call RuntimeProbe.noteLabelled a 2147483648", 2,
         "S:2: RuntimeProbe.noteLabelled's argument 2 does not fit a 32-bit int, got '2147483648'\n"},
        {"call RuntimeProbe.noteLabelled a 1.5", 2,
         "S:2: RuntimeProbe.noteLabelled's argument 2 is an int, got '1.5'\n"},
        {"call RuntimeProbe.noteLabelled a \"5\"", 2,
         "S:2: RuntimeProbe.noteLabelled's argument 2 is an int, got the text \"5\"\n"},
        {"call RuntimeProbe.noteLabelled a", 2,
         "S:2: RuntimeProbe.noteLabelled takes 2 arguments (a text, an int), got 1\n"},
        {"call RuntimeProbe.setTimeScale 1e300", 2,
         "S:2: RuntimeProbe.setTimeScale's argument 1 does not fit a 32-bit float, got '1e300'\n"},
        {"call RuntimeProbe.noteSeconds 1e400", 2,
         "S:2: RuntimeProbe.noteSeconds's argument 1 does not fit a 64-bit float, got '1e400'\n"},
        {"call RuntimeProbe.noteSeconds inf", 2,
         "S:2: RuntimeProbe.noteSeconds's argument 1 is not a finite number, got 'inf'\n"},
        {"call RuntimeProbe.noteSwitch yes", 2,
         "S:2: RuntimeProbe.noteSwitch's argument 1 is true or false, got 'yes'\n"},
        {"call RuntimeProbe.ping 3 4", 2, "S:2: RuntimeProbe.ping takes 0 arguments, got 2\n"},
    };
    for (const Case& c : cases) {
        Result r = runScript(std::string("load RuntimeTest\n") + c.line + "\nprint RuntimeProbe.note\n");
        EXPECT_EQ(r.status, c.status) << c.line << "\n" << r.out;
        EXPECT_EQ(r.out, c.status == 0 ? std::string(c.output) + "\n" : std::string(c.output)) << c.line;
    }
}

TEST(Runner, StaticGettersReadAsQueries) {
    Result r = runScript(
        "load RuntimeTest\nexpect RuntimeProbe.staticPingCount == 0\nclick Canvas/StaticButton\n"
        "expect RuntimeProbe.staticPingCount == 1\nprint RuntimeProbe.staticPing\n");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out, "S:5: 'RuntimeProbe.staticPing' is an operation that gives back nothing; call it\n");
}

// A load the script asks for wins over the loads the scene it leaves had queued.
TEST(Runner, AnExplicitLoadCancelsTheLoadsThePreviousSceneQueued) {
    // Two ways to leave a load pending: a plain request followed at once by the explicit load, and
    // an asynchronous one that gets a frame to run first.
    for (const char* queue :
         {"call RuntimeProbe.loadScene RuntimeTest2", "call RuntimeProbe.loadAsync RuntimeTest2\nframes 1"}) {
        // The ten frames give a queued load that was not cancelled time to take effect; the scene
        // would then be RuntimeTest2 and the expect would fail.
        Result r =
            runScript(std::string("load RuntimeTest\n") + queue +
                      "\nload RuntimeTest\nframes 10\nexpect scene == RuntimeTest\nexpect RuntimeProbe.awakes == 1\n");
        EXPECT_EQ(r.status, 0) << queue << "\n" << r.out;
    }
}

TEST(Runner, PrintAndExpectShowANulEscaped) {
    // The NUL is appended as a character because a literal "a\0b" would be cut to a on its way
    // into a std::string.
    const std::string withNul = std::string("a") + '\0' + "b";
    Result r = runScript("load RuntimeTest\nset RuntimeProbe.note \"" + withNul +
                         "\"\nprint RuntimeProbe.note\n"
                         "expect RuntimeProbe.note == a\n");
    // The comparison has to cover the whole value: one that stopped at the NUL would find a equal
    // to a and exit with 0.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "a\\0b\nS:4: expected RuntimeProbe.note == a, got a\\0b\n");
}

// Commands added to the table are read like the runner's own: their check runs when the line is
// read, and a two-word entry wins over the one-word entry of its first word.
TEST(ParseScriptLine, AddedCommandsShareTheTable) {
    // An entry holds a usage text, a check and the action. The check receives the words after the
    // command, so tabletest 3 passes it one argument. The entries are not removed here, so they
    // stay in the table for later tests in this process.
    haul::Runner::addCommand("tabletest", {"tabletest N",
                                           [](const std::vector<haul::Token>& a) {
                                               if (a.size() != 1) throw haul::ScriptError("usage: tabletest N");
                                           },
                                           [](haul::Runner&, const std::vector<haul::Token>&) { return 0; }});
    // The null check means that this entry accepts whatever words follow it.
    haul::Runner::addCommand("tabletest loud", {"tabletest loud", nullptr,
                                                [](haul::Runner&, const std::vector<haul::Token>&) { return 0; }});
    EXPECT_TRUE(haul::parseScriptLine("tabletest 3"));
    // This shows which entry was chosen: the one-word entry would see three arguments, loud, and,
    // clear, and its check would throw.
    EXPECT_TRUE(haul::parseScriptLine("tabletest loud and clear"));
    try {
        haul::parseScriptLine("tabletest");
        // Reached only if the line above did not throw; without it, a check that was skipped would
        // let the test pass unnoticed.
        ADD_FAILURE() << "a tabletest without N was read";
    } catch (const haul::ScriptError& e) { EXPECT_STREQ(e.what(), "usage: tabletest N"); }
    // The game's own commands (ScriptHooks) are in the same table.
    EXPECT_TRUE(haul::parseScriptLine("ads wp8 host on"));
}
