// The recording format: what encode() writes decode() reads back exactly, and every kind of
// bad file is refused with a message naming the problem.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/replay/Recording.h"
#include "runtime/replay/ReplayFolder.h"
#include "support/Shell.h"
#include "support/TempDir.h"

namespace haul::replay {
namespace {

// Checks the recording format from both sides: sample() builds a small recording that uses most
// kinds of input, and tests encode and decode it or damage its bytes first. split() and join() are
// a second, independent copy of the file layout, which lets a test alter one part and still get
// correct lengths and checksums around it. refusal() turns the decoder's exception into text to
// compare. The last tests cover the files themselves: numbering and pruning in ReplayFolder, and
// what writeAtomically() leaves behind when it is killed or fails.
Recording sample() {
    Recording r;
    r.build = "haul-test";
    r.host = "sim";
    r.label = "easy level 3";
    r.scene = "EasyModePlay";
    r.seed = 0x0123456789abcdefull;
    r.clock = {7, 0.5f, 0.01f, 0.02f, 1.5, 2.5, 0.013};
    // Four frames checked every second frame need the two checks set at the end.
    r.checkEvery = 2;
    r.end = {"complete", {{"time", 24.5}, {"coins", 150}, {"damages", 2}}, 77, 99, true};
    // The last saved value has to stay "EasyModePlay": the test of damaged files finds the start
    // of the first frame by looking for the end of that text in the body.
    r.store = {{"EasyMode", 0, "1"}, {"CompTime_Lev_4", 1, "83.2"}, {"QTZSceneToLoadName", 2, "EasyModePlay"}};
    // One Frame is changed and copied in four times, so whatever is not reset carries over to the
    // next frame, as a held key does in a real drive.
    Frame f;
    f.seconds = 1.0 / 60;
    f.reachability = 2;
    r.frames.push_back(f);
    f.held = {"space", "up"};
    f.down = {"space", "up"};
    f.axes = {{"Horizontal", 0.25f}, {"Joystick X", -1.0f}};
    f.events = {{DriverEvent::Kind::Click, "Canvas/HUD/PauseButton", ""}, {DriverEvent::Kind::Focus, "", "0"}};
    r.frames.push_back(f);
    // Space is let go here: it leaves held and appears in up, while the up arrow stays held.
    // Joystick X drops out of the axes altogether.
    f.down.clear();
    f.held = {"up"};
    f.up = {"space"};
    f.axes = {{"Horizontal", 0.5f}};
    f.events = {{DriverEvent::Kind::Host, "ad", "close"}};
    f.mouseX = 0.1f;
    f.scroll = -0.2f;
    f.seconds = 0.0171;
    f.reachability = 0;
    r.frames.push_back(f);
    // The last frame has no new events but still a held key and an axis value, so state that
    // merely continues is covered too.
    f.up.clear();
    f.events.clear();
    f.mouseX = f.scroll = 0;
    r.frames.push_back(f);
    r.checks = {0x12, 0x34};
    return r;
}

// The parts of a file (docs/replays.md), so that a test can damage one and mend the rest.
struct Parts {
    // The body is kept uncompressed. Lengths and checksums are not kept, because join() works them
    // out again.
    std::string header, body;
    // split() does not read the version from the file, so join() writes the current one unless a
    // test sets another.
    std::uint16_t version = kVersion;
};

// Low byte first: 01 02 00 00 gives 513. The cast to an unsigned byte matters where char is
// signed, as 0x80 would otherwise spread ones over the higher bits. The caller must make sure four
// bytes are there.
std::uint32_t le32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
    return v;
}
void put16(std::string& s, std::uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}

// Expects an intact file. The order is magic, version, header length, header, header checksum, the
// body's raw and packed lengths, the packed body and its checksum.
Parts split(const std::string& file) {
    Parts p;
    // The magic is 8 bytes and the version 2, so the header's length is at offset 10 and the
    // header itself at 14.
    std::size_t at = kMagic.size() + 2;
    std::uint32_t h = le32(file, at);
    p.header = file.substr(at + 4, h);
    // Steps over the length field, the header and its checksum.
    at += 4 + h + 4;
    std::uint32_t raw = le32(file, at), packed = le32(file, at + 4);
    std::string body(raw, '\0');
    uLongf n = raw;
    uncompress(reinterpret_cast<Bytef*>(body.data()), &n, reinterpret_cast<const Bytef*>(file.data() + at + 8), packed);
    p.body = body;
    return p;
}

std::string join(const Parts& p) {
    std::string f(kMagic);
    put16(f, p.version);
    put32(f, std::uint32_t(p.header.size()));
    f += p.header;
    // The checksum covers everything written so far, magic, version and length included, so it
    // must be taken before anything more is appended.
    put32(f, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(f.data()), uInt(f.size()))));
    // compressBound() gives the room for the worst case; compress() then sets n to the size really
    // used.
    uLongf n = compressBound(uLong(p.body.size()));
    std::string packed(n, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(p.body.data()),
             uLong(p.body.size()));
    // Without this the unused tail would be counted in the packed length and written to the file.
    packed.resize(n);
    put32(f, std::uint32_t(p.body.size()));
    put32(f, std::uint32_t(packed.size()));
    f += packed;
    // Taken over the uncompressed bytes, so it does not depend on how zlib happened to pack them.
    put32(f, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(p.body.data()), uInt(p.body.size()))));
    return f;
}

// Catches FormatError alone, so a decoder that throws another type fails the test instead of
// passing as a refusal.
std::string refusal(const std::string& bytes) {
    try {
        decode(bytes);
    } catch (const FormatError& e) { return e.what(); }
    return "(accepted)";
}

TEST(ReplayFormat, ReadsBackWhatItWrites) {
    const Recording r = sample();
    const std::string bytes = encode(r);
    EXPECT_EQ(decode(bytes), r);
    EXPECT_EQ(bytes.substr(0, 8), "HAULRPLY");
    EXPECT_EQ(split(bytes).header.size() + 0, split(join(split(bytes))).header.size());
    EXPECT_EQ(decode(join(split(bytes))), r);  // the layout the tests rebuild is the format's
}

TEST(ReplayFormat, AnEmptyAttemptAndBitExactFloats) {
    Recording r = sample();
    r.frames.clear();
    r.checks.clear();
    r.store.clear();
    EXPECT_EQ(decode(encode(r)), r);
    r = sample();
    // None of these fits the axis grid: a negative zero, two fractions that are no multiple of its
    // step, and a value beyond its range.
    r.frames[1].axes = {{"Horizontal", -0.0f}, {"Joystick X", 0.1f}, {"Joystick Y", 300000.0f}, {"Vertical", -1e-30f}};
    r.frames[2].seconds = 0.1 + 0.2;
    // Values on the grid after ones off it and after -0, and the ends of the grid's range.
    r.frames[2].axes = {{"Horizontal", 0.5f}, {"Joystick X", 0.25f}, {"Joystick Y", -1.0f}};
    // 8192 and -8192 are the last values on the grid; 8192.5 is a multiple of the step but out of
    // range, so it needs the full float.
    r.frames[3].axes = {
        {"Horizontal", -0.5f}, {"Joystick X", 8192.0f}, {"Joystick Y", -8192.0f}, {"Vertical", 8192.5f}};
    r.end.values = {{"time", 1e-300}};
    const Recording back = decode(encode(r));
    // Comparing floats treats -0 and 0 as equal, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(back.frames[1].axes[0].second));
    EXPECT_EQ(back.frames[1].axes, r.frames[1].axes) << "values off the grid keep their f32";
    EXPECT_EQ(back.frames[2].axes, r.frames[2].axes);
    EXPECT_EQ(back.frames[3].axes, r.frames[3].axes);
    EXPECT_EQ(back.frames[2].seconds, 0.1 + 0.2);
    EXPECT_EQ(back.end.values[0].second, 1e-300);
}

TEST(ReplayFormat, AxisValuesOnTheGridTakeAByteOrTwo) {
    // A stick's drive: a new value every frame, on the window's grid of 1/128.
    Recording r = sample();
    r.frames.resize(1);
    Frame f = r.frames[0];
    for (int i = 0; i < 600; ++i) {
        // The horizontal value runs over -128 to 128 in jumps: i = 0 gives -128 and i = 1 gives
        // -91, that is -1 and about -0.71. Neighbouring frames therefore never repeat a value,
        // which keeps the size measure honest.
        f.axes = {{"Horizontal", float((i * 37) % 257 - 128) / kAxisGrid}, {"Vertical", float(i % 129) / kAxisGrid}};
        r.frames.push_back(f);
    }
    // split() unpacks the body, so the sizes compared below are those of the encoding itself, not
    // of what zlib makes of it.
    const Parts onGrid = split(encode(r));
    EXPECT_EQ(decode(encode(r)), r);
    // The grid's step is 1/128, about 0.0078, so adding 0.001 puts each value between two steps.
    for (auto& frame : r.frames)
        for (auto& [name, value] : frame.axes) value += 1e-3f;  // the same, off the grid
    // There are 600 frames with 2 axes, or 1200 values. Each should save at least 3 bytes, 3600 in
    // all; the check asks for more than 2400.
    const Parts offGrid = split(encode(r));
    EXPECT_EQ(decode(encode(r)), r);
    // Per value: 1 or 2 bytes on the grid, against a marker byte and an f32.
    EXPECT_LT(onGrid.body.size() + 600 * 2 * 2, offGrid.body.size());
}

TEST(ReplayFormat, ReadsAVersion1File) {
    // A sim recording of the barrel drive made by a build that wrote version 1 (axis values
    // as f32): it reads, and writes again as the current version with the same frames.
    const auto file = std::filesystem::path(HAUL_SOURCE_DIR) / "tests/replay/data/version1-barrel.haulreplay";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The version follows the 8 bytes of magic, low byte first. The explicit length keeps the zero
    // byte, at which a plain C string would end.
    ASSERT_EQ(bytes.substr(8, 2), std::string("\x01\x00", 2));
    const Recording r = decode(bytes);
    EXPECT_EQ(r.label, "challenge level 0");
    EXPECT_EQ(r.frames.size(), 573u);
    // Makes sure the file holds axis values at all; without them the old way of storing them would
    // go untested.
    bool axes = false;
    for (auto& frame : r.frames) axes |= !frame.axes.empty();
    EXPECT_TRUE(axes);
    const std::string again = encode(r);
    EXPECT_EQ(std::uint8_t(again[8]), kVersion);
    EXPECT_EQ(decode(again), r);
}

TEST(ReplayFormat, RefusesABadFileNamingTheProblem) {
    const std::string good = encode(sample());
    Recording unknownKey = sample();
    unknownKey.frames[1].held = {"hyperspace"};
    Recording unknownHost = sample();
    unknownHost.host = "phone";
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Changes the unpacked body and joins it again with fitting lengths and checksums, so the
    // damage is met by the code that reads the records.
    auto withBody = [&](const std::function<void(std::string&)>& change) {
        Parts p = split(good);
        change(p.body);
        return join(p);
    };
    Parts otherVersion = split(good);
    otherVersion.version = kVersion + 1;
    Parts noVersion = split(good);
    noVersion.version = 0;
    std::string headerFlip = good;
    // The header starts at offset 14, so this byte lies inside it and only the header's checksum
    // can be relied on to notice.
    headerFlip[20] = char(headerFlip[20] ^ 0x40);
    std::string bodyFlip = good;
    // The last 4 bytes are the checksum, so this one is in the packed data. Either unpacking or
    // the checksum may fail first, which is why the case expects only "the body: ".
    bodyFlip[bodyFlip.size() - 10] = char(bodyFlip[bodyFlip.size() - 10] ^ 0x01);
    std::string crcFlip = good;
    // Here the body is whole and unpacks; the stored checksum is what is wrong.
    crcFlip.back() = char(crcFlip.back() ^ 0x01);
    // The first frame's record bits follow the three saved values; 0x200 is no known input.
    Parts p = split(good);
    std::size_t firstFrame = p.body.find("EasyModePlay") + std::string("EasyModePlay").size();
    // Seven bits go in each byte, low ones first, and 0x80 says that more follow: 0x80 0x04 reads
    // as 4 shifted left by 7, which is 0x200.
    std::string unknownBits = withBody([&](std::string& b) { b.replace(firstFrame, 1, "\x80\x04", 2); });
    // Each message needs to be only the beginning of the real one, so details that may shift, such
    // as which frame a cut body ends in, are left out.
    const Case cases[] = {
        {"empty", "", "the file: not a Haul recording (bad magic)"},
        {"bad magic", "HAULRPLZ" + good.substr(8), "the file: not a Haul recording (bad magic)"},
        {"newer version", join(otherVersion), "the header: format version 4, and this build reads versions 1 to 3"},
        {"version 0", join(noVersion), "the header: format version 0, and this build reads versions 1 to 3"},
        {"cut in the header", good.substr(0, 30), "the header: truncated (it ends inside a record)"},
        {"cut in the body", good.substr(0, good.size() - 20), "the body: truncated: it holds"},
        {"no last byte", good.substr(0, good.size() - 1), "the body: truncated: it holds"},
        {"header checksum", headerFlip, "the header: checksum mismatch"},
        {"body damaged", bodyFlip, "the body: "},
        {"body checksum", crcFlip, "the body: checksum mismatch"},
        {"trailing bytes", good + "x", "the body: bytes after the body"},
        {"unknown key", encode(unknownKey), "frame 2: an input this build does not know: the key 'hyperspace'"},
        {"unknown record", unknownBits, "frame 1: an input this build does not know (record bits 0x200)"},
        {"unknown host", encode(unknownHost), "the header: an unknown host 'phone'"},
        {"cut frames", withBody([](std::string& b) { b.resize(b.size() - 8); }), "frame "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(refusal(c.bytes).rfind(c.message, 0), 0u) << refusal(c.bytes);
    }
}

// Where the header keeps the frame count: after four texts (each shorter than 128 bytes here,
// so with a one-byte length), the seed, the clock and the state check interval.
std::size_t frameCountAt(const std::string& header) {
    std::size_t at = 0;
    for (int text = 0; text < 4; ++text) at += 1 + std::uint8_t(header[at]);
    // Adds 54: 8 for the seed, 44 for the clock (one 8-byte field, three floats and three doubles)
    // and 2 for the check interval.
    return at + 8 + 8 + 3 * 4 + 3 * 8 + 2;
}

// join() computes the header's checksum anew, so the count itself is what gets refused and not a
// damaged header.
std::string withFrameCount(const std::string& file, std::uint32_t count) {
    Parts p = split(file);
    const std::size_t at = frameCountAt(p.header);
    // Guards the offset: if the header's layout changes, this fails rather than letting the test
    // overwrite some other field.
    EXPECT_EQ(le32(p.header, at), sample().frames.size());
    for (int i = 0; i < 4; ++i) p.header[at + i] = char((count >> (8 * i)) & 0xff);
    return join(p);
}

TEST(ReplayFormat, AFrameCountTheFileCannotHoldIsRefusedBeforeAnyRoomIsMade) {
    const std::string good = encode(sample());
    // The first two counts are refused from the header alone. A million passes there and is
    // refused only once it is held against the size of the body.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0xFFFFFFFFu, "the header: implausible frame count 4294967295"},
        {500000000u, "the header: implausible frame count 500000000"},
        {1000000u, "the body: implausible frame count 1000000 for a body of "},
        // As many as the body has bytes: more than the frames' part of it holds.
        {std::uint32_t(split(good).body.size()), "the body: implausible frame count "},
    };
    for (const auto& [count, message] : cases) {
        SCOPED_TRACE(count);
        const std::string why = refusal(withFrameCount(good, count));
        EXPECT_EQ(why.rfind(message, 0), 0u) << why;
    }
    // The command says the file is not a valid recording: exit 2, not 1 ("differs").
    TempDir dir;
    const auto file = dir.path() / "huge.haulreplay";
    std::ofstream(file, std::ios::binary) << withFrameCount(good, 0xFFFFFFFFu);
    for (const char* how : {"--verify ", ""}) {
        // The timeout turns a command that hangs on the huge count into a failed status check, and
        // the empty standard input keeps it from waiting for keys.
        const ShellResult r =
            runShell("timeout 60 " + std::string(HAUL_BINARY) + " replay " + how + file.string() + " 2>&1 </dev/null");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find("implausible frame count 4294967295"), std::string::npos) << r.out;
    }
}

TEST(ReplayFormat, WindowFrameTimesKeepUpWithRealTimeInWholeTicks) {
    FrameClock clock;
    // Ordinary frames with a long stall and a nearly empty frame among them.
    const double real[] = {0.0166712, 0.0166534, 0.0170021, 0.0163, 0.25, 0.0000301, 0.0166667};
    double realSum = 0, gameSum = 0;
    Recording r = sample();
    r.frames.resize(1);
    for (double s : real) {
        const double game = clock.next(s);
        realSum += s;
        gameSum += game;
        // The sums may differ by half a tick at most, however many frames have run. Rounding each
        // frame by itself could drift by that much per frame, up to 3.5 ticks over these seven.
        EXPECT_NEAR(gameSum, realSum, 0.5 / kTicksPerSecond + 1e-12);
        // Rounding to the nearest tick must give back the very same double; only then can a tick
        // count stand in for the time without loss.
        EXPECT_EQ(std::floor(game * kTicksPerSecond + 0.5) / kTicksPerSecond, game);
        r.frames.push_back(r.frames.back());
        r.frames.back().seconds = game;
    }
    const std::string bytes = encode(r);
    EXPECT_EQ(decode(bytes), r);
    // Ticks take two bytes a frame where the time itself would take eight.
    Recording raw = r;
    // A nanosecond more takes the times off the ticks, so they have to be stored in full.
    for (auto& f : raw.frames) f.seconds += 1e-9;
    // Two bytes in place of eight save 6 a frame. Six of the seven frames are counted, 36 bytes,
    // which leaves some slack.
    EXPECT_LE(split(bytes).body.size() + 6 * (std::size(real) - 1), split(encode(raw)).body.size());
}

TEST(ReplayFormat, ReadFileNamesTheFile) {
    TempDir dir;
    auto file = dir.path() / "bad.haulreplay";
    std::ofstream(file) << "not a recording";
    try {
        readFile(file);
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ": the file: not a Haul recording (bad magic)");
    }
    // A file that cannot be read says why.
    const std::pair<std::filesystem::path, std::string> unreadable[] = {
        {dir.path() / "missing.haulreplay", ": cannot be read: No such file or directory"},
        {dir.path(), ": cannot be read: it is a folder"},
    };
    for (const auto& [path, why] : unreadable) {
        try {
            readFile(path);
            // Unlike FAIL(), this does not leave the test, so the other path is still tried.
            ADD_FAILURE() << path;
        } catch (const FormatError& e) { EXPECT_EQ(std::string(e.what()), path.string() + why); }
    }
}

TEST(ReplayFolder, NumbersSavesAndKeepsTheNewestUpToTheCap) {
    TempDir dir;
    ReplayFolder folder(ReplayFolder::of(dir.path()), 3);
    Recording r = sample();
    std::vector<std::filesystem::path> saved;
    // With a cap of 3, the fourth save drops number 1 and the fifth drops number 2. save() still
    // returned their paths, so the first name can be checked below although its file is gone.
    for (int i = 0; i < 5; ++i) {
        r.label = "easy level " + std::to_string(i);
        saved.push_back(folder.save(r));
    }
    EXPECT_EQ(saved[0].filename(), "000001-easy-level-0.haulreplay");
    EXPECT_EQ(saved[4].filename(), "000005-easy-level-4.haulreplay");
    EXPECT_EQ(folder.files(), (std::vector<std::filesystem::path>{saved[2], saved[3], saved[4]}));
    EXPECT_EQ(readFile(saved[4]).label, "easy level 4");
    // Only recordings count: other files in the folder are neither numbered nor pruned.
    std::ofstream(folder.dir() / "notes.txt") << "mine";
    std::ofstream(folder.dir() / "ghost-1.haulreplay") << "x";
    folder.save(r);
    EXPECT_TRUE(std::filesystem::exists(folder.dir() / "notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder.dir() / "ghost-1.haulreplay"));
    EXPECT_EQ(folder.files().size(), 3u);
    // Numbers go on from the highest and are not reused after pruning. The label is still that of
    // the loop's last round.
    EXPECT_EQ(folder.files().back().filename(), "000006-easy-level-4.haulreplay");
}

TEST(ReplayFolder, AWriterKilledWhileItWritesLeavesNoFileBehind) {
    TempDir dir;
    const auto file = dir.path() / "run.haulreplay";
    // One MiB is far over the 4096 bytes the child may write, so the signal comes before the write
    // can finish.
    const std::string bytes(1 << 20, 'x');
    // Killed in the middle of its write, deterministically: by the file size limit's signal.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the signal ignored, a setting a child inherits, the write would return an error
        // instead of killing the process.
        signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        writeAtomically(file, bytes);
        // Reached only if the write survived; the parent then sees a normal exit and fails.
        // _exit() also keeps the child from running the rest of the test program.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    // The killed child had no chance to tidy up, so an empty folder shows that its partial data
    // was not left under any name, temporary ones included.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ReplayFolder, AWriteThatFailsLeavesTheOldFile) {
    TempDir dir;
    auto file = dir.path() / "a.haulreplay";
    writeAtomically(file, "first");
    writeAtomically(file, "second");
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "second");
    // A directory where the temporary file would go: the write fails, the file stays.
    std::filesystem::create_directory(dir.path() / "a.haulreplay.tmp");
    EXPECT_THROW(writeAtomically(file, "third"), std::exception);
    std::ifstream again(file);
    std::stringstream t;
    t << again.rdbuf();
    EXPECT_EQ(t.str(), "second");
    // The old file and the blocking directory, and no other leftover.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace haul::replay
