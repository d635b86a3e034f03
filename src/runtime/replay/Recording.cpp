/*
 * Turns a recording into the bytes of a file and back without losing a frame's input. encode
 * writes a plain header under its own checksum, then a body packed by zlib with a checksum of the
 * unpacked bytes; decode takes the same path backwards and throws FormatError where a length,
 * count or value cannot be right. In the body a frame holds just what differs from the frame
 * before it, so frames can only be read in order from the first. Out and In mirror each other call
 * for call: a change to what one writes needs the same change in what the other reads, and for
 * files already written a test of the format version.
 */
#include "runtime/replay/Recording.h"
#include "runtime/store/RegularFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace haul::replay {

// Compares times and axes by value, not by bits: 0 and -0 are equal, and a NaN makes a frame
// differ even from itself. Lists must match in order too. Both ends of both event lists go to
// std::equal, so lists of different length are unequal instead of being read past the end.
bool Frame::operator==(const Frame& o) const {
    auto same = [](const DriverEvent& a, const DriverEvent& b) {
        return a.kind == b.kind && a.subject == b.subject && a.detail == b.detail;
    };
    return seconds == o.seconds && held == o.held && down == o.down && up == o.up && axes == o.axes &&
           mouseX == o.mouseX && mouseY == o.mouseY && scroll == o.scroll && reachability == o.reachability &&
           std::equal(events.begin(), events.end(), o.events.begin(), o.events.end(), same);
}

// Rounds a frame's real time to whole ticks and carries what was cut or added into the next call,
// so the rounded times do not drift from the real ones. With frames of 1.4 ticks it gives 1, then
// 2 (1.4 + 0.4 = 1.8), then 1 (1.4 - 0.2 = 1.2). When the sum is not above 0 the frame gets 0 and
// the whole sum stays in the carry.
double FrameClock::next(double realSeconds) {
    const double want = realSeconds + carry_;
    const double ticks = want > 0 ? std::floor(want * kTicksPerSecond + 0.5) : 0;
    const double seconds = ticks / kTicksPerSecond;
    carry_ = want - seconds;
    return seconds;
}

// Names are matched exactly and in lower case: "a" and "f10" are known, "A" and "F10" are not.
// readBody refuses a recording with a key outside this set, so taking a name out makes recordings
// that use it unreadable.
bool isKnownKey(std::string_view k) {
    if (k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9'))) return true;
    static const std::array<std::string_view, 19> named{"space", "escape", "return", "up",  "down", "left", "right",
                                                        "f1",    "f2",     "f3",     "f4",  "f5",   "f6",   "f7",
                                                        "f8",    "f9",     "f10",    "f11", "f12"};
    return std::find(named.begin(), named.end(), k) != named.end();
}

namespace {

// What a frame record holds, one bit each; a set bit that is not one of these is an input this
// build does not know.
enum FrameBits : std::uint32_t {
    kTicks = 1,    // the frame's seconds differ, a whole number of ticks (a zigzag varint of the change follows)
    kHeld = 2,     // keys went down / up in the held set
    kDown = 4,     // keys down this frame
    kUp = 8,       // keys up this frame
    kAxes = 16,    // axis values changed
    kMouse = 32,   // mouse motion and wheel
    kEvents = 64,  // driver events before the frame
    // One byte follows, 0 to 2. The first frame has to carry it.
    kReachability = 128,
    kSeconds = 256,  // the frame's seconds differ, and are no whole number of ticks (an f64 follows)
    // The sum of all the bits above (1 + 2 + ... + 256). A new bit has to be added here as well,
    // or readBody refuses the frames that use it.
    kKnownBits = 511,
};

// The longest text, in bytes, that In::text accepts.
constexpr std::size_t kMaxText = 1 << 16;

// Folds the sign into the lowest bit so that small numbers of either sign make short varints: 0,
// -1, 1, -2 become 0, 1, 2, 3. v >> 63 is all ones for a negative number and 0 otherwise.
std::uint64_t zigzag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
std::int64_t unzigzag(std::uint64_t v) { return std::int64_t(v >> 1) ^ -std::int64_t(v & 1); }

/// The whole number of ticks a frame time is, or -1.
std::int64_t ticksOf(double seconds) {
    // The nearest tick counts only if dividing it back gives the very same double, since that
    // division is how the reader rebuilds the time. A NaN fails the comparisons and gives -1, and
    // the upper bound keeps the cast to an integer in range.
    const double t = std::floor(seconds * kTicksPerSecond + 0.5);
    return t >= 0 && t < 1e12 && t / kTicksPerSecond == seconds ? std::int64_t(t) : -1;
}
// 256 MiB, the limit for the unpacked body and also for the header's length.
constexpr std::uint32_t kMaxBody = 256u << 20;
/// The most frames a recording may hold: over 77 hours at 60 frames a second. Each frame takes
/// at least one byte of the body, so a count is also never above the body's length.
constexpr std::uint32_t kMaxFrames = 1u << 24;
/// zlib packs at most about 1032 to 1: a body said to unpack to more than that is not one.
constexpr std::uint64_t kMaxPackRatio = 1032;
/// The largest file a recording can be: its header and its packed body at their limits.
constexpr std::uintmax_t kMaxFile = 2 * std::uintmax_t(kMaxBody) + (1 << 20);

std::uint32_t crc(std::string_view bytes) {
    return std::uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// A growing byte buffer in the file's encoding. The table of words belongs to one Out, so
// references hold only inside the bytes of that object.
class Out {
public:
    std::string bytes;
    void u8(std::uint8_t v) { bytes.push_back(char(v)); }
    template <class T>
    void fixed(T v) {
        // Lowest byte first whatever the machine's own order: the 16-bit 0x0102 is written as 02
        // 01. Floats come here as their bits, so NaNs and -0 survive unchanged.
        for (std::size_t i = 0; i < sizeof(T); ++i) u8(std::uint8_t(std::uint64_t(v) >> (8 * i)));
    }
    void f32(float v) { fixed(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { fixed(std::bit_cast<std::uint64_t>(v)); }
    // Seven bits a byte, lowest first, with the top bit set on each byte but the last: 300 becomes
    // AC 02, and anything under 128 takes one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(std::uint8_t(v | 0x80));
            v >>= 7;
        }
        u8(std::uint8_t(v));
    }
    void text(std::string_view s) {
        varint(s.size());
        bytes.append(s);
    }
    /// A text of the body: a reference to one written before, or the text itself the first time.
    void word(std::string_view s) {
        // References count from 1 because 0 announces a new text. The words "a", "b", "a" are
        // written as 0 and "a", 0 and "b", then just 1.
        auto it = words_.find(s);
        if (it != words_.end()) {
            varint(it->second + 1);
            return;
        }
        varint(0);
        text(s);
        // The number is the table's size before the insertion, which is the index the reader's
        // push_back gives the same text.
        words_.emplace(std::string(s), words_.size());
    }

private:
    std::map<std::string, std::uint64_t, std::less<>> words_;
};

// Reads what Out writes, from bytes it does not own: they must outlive it and the views rest()
// returns. pos_ never passes the end, so the subtractions from the size cannot wrap around.
class In {
public:
    In(std::string_view bytes, std::string where) : bytes_(bytes), where_(std::move(where)) {}
    [[noreturn]] void fail(const std::string& what) const { throw FormatError(where_ + ": " + what); }
    void need(std::size_t n) const {
        // Compares with what is left instead of adding n to pos_, a sum that a huge n could
        // overflow.
        if (bytes_.size() - pos_ < n) fail("truncated (it ends inside a record)");
    }
    std::uint8_t u8() {
        need(1);
        return std::uint8_t(bytes_[pos_++]);
    }
    template <class T>
    T fixed() {
        need(sizeof(T));
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t(std::uint8_t(bytes_[pos_++])) << (8 * i);
        return T(v);
    }
    float f32() { return std::bit_cast<float>(fixed<std::uint32_t>()); }
    double f64() { return std::bit_cast<double>(fixed<std::uint64_t>()); }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most: the last shift is 63, and a tenth byte that still announces another
        // one is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = u8();
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number is too long");
    }
    // Reads a count of things that take at least one byte each, so a count well beyond the bytes
    // left is refused before a loop or an allocation trusts it.
    std::size_t count(std::size_t most, const char* what) {
        std::uint64_t n = varint();
        if (n > most || n > bytes_.size() - pos_ + 1) fail(std::string("implausible count of ") + what);
        return std::size_t(n);
    }
    std::string text() {
        std::uint64_t n = varint();
        // Tested on the 64-bit number, before it is narrowed to size_t.
        if (n > kMaxText) fail("a text is too long");
        need(std::size_t(n));
        std::string s(bytes_.substr(pos_, std::size_t(n)));
        pos_ += std::size_t(n);
        return s;
    }
    std::string word() {
        std::uint64_t ref = varint();
        if (ref == 0) {
            words_.push_back(text());
            return words_.back();
        }
        // Only texts already read can be referred to. With two in the table, 1 and 2 are valid and
        // 3 fails.
        if (ref > words_.size()) fail("a reference to a text not yet defined");
        return words_[std::size_t(ref - 1)];
    }
    std::string_view rest(std::size_t n) {
        need(n);
        std::string_view s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    bool atEnd() const { return pos_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - pos_; }
    std::size_t pos() const { return pos_; }
    // Changes the place that fail() names in its message; readBody moves it along from section to
    // section and frame to frame.
    void setWhere(std::string where) { where_ = std::move(where); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string where_;
    std::vector<std::string> words_;
};

// The order of these calls is the format: decode reads the same fields one by one, with no tags
// between them.
void writeHeader(Out& o, const Recording& r) {
    o.text(r.build);
    o.text(r.host);
    o.text(r.label);
    o.text(r.scene);
    o.fixed(r.seed);
    o.fixed(r.clock.frame);
    o.f32(r.clock.timeScale);
    o.f32(r.clock.deltaTime);
    o.f32(r.clock.unscaledDeltaTime);
    o.f64(r.clock.scaledTime);
    o.f64(r.clock.unscaledTime);
    o.f64(r.clock.physicsAccumulator);
    o.fixed(r.checkEvery);
    // Kept in the header, not in the body, so that decode can refuse an impossible count before it
    // unpacks anything.
    o.fixed(std::uint32_t(r.frames.size()));
    o.text(r.end.result);
    o.varint(r.end.values.size());
    for (auto& [name, value] : r.end.values) {
        o.text(name);
        o.f64(value);
    }
    o.fixed(r.end.pose);
    o.fixed(r.end.world);
    o.u8(r.end.inLastFrame ? 1 : 0);
    // Last, because headers before version 3 end without it.
    o.text(r.level);
}

void writeKeys(Out& o, const std::vector<std::string>& keys) {
    o.varint(keys.size());
    for (auto& k : keys) o.word(k);
}

/// Whole steps of the axis grid this far from 0 are exact floats and take at most 3 bytes.
constexpr std::int64_t kMaxAxisSteps = 1 << 20;

/// An axis value: a varint k, 0 when an f32 follows, else k - 1 is the zigzag of the value's
/// whole number of grid steps.
void writeAxis(Out& o, float v) {
    const float steps = v * kAxisGrid;
    // Only a value that lies exactly on the grid is written as steps: 3 steps become zigzag 6,
    // plus 1, so 7; -3 steps become 6. -0 goes out as an f32, since a step count of 0 would lose
    // its sign, and so do NaN and infinity, which fail the first comparison.
    if (std::abs(steps) <= float(kMaxAxisSteps) && std::round(steps) == steps && !(v == 0 && std::signbit(v))) {
        o.varint(zigzag(std::int64_t(steps)) + 1);
        return;
    }
    o.varint(0);
    o.f32(v);
}

float readAxis(In& in, std::uint16_t version) {
    // Version 1 holds each axis value as a bare f32, with no varint before it.
    if (version < 2) return in.f32();
    const std::uint64_t k = in.varint();
    if (k == 0) return in.f32();
    // zigzag(kMaxAxisSteps) is the largest code of the range: the negative limit has the code just
    // below it, so one comparison checks both ends.
    if (k - 1 > zigzag(kMaxAxisSteps)) in.fail("an axis value out of range");
    return float(unzigzag(k - 1)) / kAxisGrid;
}

// Writes the stored values, the frames as changes against prev, the state checks and the poses.
// prev has to go through the same states as cur in readBody, or every later difference is applied
// to the wrong base.
void writeBody(Out& o, const Recording& r) {
    o.varint(r.store.size());
    for (auto& v : r.store) {
        o.text(v.key);
        o.u8(v.kind);
        o.text(v.value);
    }
    Frame prev;
    // No real reachability is -1, so the first frame differs and writes its own, as readBody
    // demands.
    prev.reachability = -1;
    for (const Frame& f : r.frames) {
        std::vector<std::string> added, removed;
        // std::set_difference needs both held lists sorted; readBody keeps its own list sorted for
        // the same reason.
        std::set_difference(f.held.begin(), f.held.end(), prev.held.begin(), prev.held.end(),
                            std::back_inserter(added));
        std::set_difference(prev.held.begin(), prev.held.end(), f.held.begin(), f.held.end(),
                            std::back_inserter(removed));
        std::vector<std::pair<std::string, float>> axesChanged;
        std::vector<std::string> axesGone;
        for (auto& a : f.axes) {
            auto it = std::find_if(prev.axes.begin(), prev.axes.end(), [&](auto& p) { return p.first == a.first; });
            // Compared as bits: a change from 0 to -0 is recorded, and a NaN that stays the same
            // is not written again each frame.
            if (it == prev.axes.end() ||
                std::bit_cast<std::uint32_t>(it->second) != std::bit_cast<std::uint32_t>(a.second))
                axesChanged.push_back(a);
        }
        for (auto& a : prev.axes)
            if (std::none_of(f.axes.begin(), f.axes.end(), [&](auto& p) { return p.first == a.first; }))
                axesGone.push_back(a.first);
        std::uint32_t bits = 0;
        const std::int64_t ticks = ticksOf(f.seconds);
        // A time equal to the last one costs nothing; a changed one goes as ticks if it is a whole
        // number of them, else as a full f64.
        if (std::bit_cast<std::uint64_t>(f.seconds) != std::bit_cast<std::uint64_t>(prev.seconds))
            bits |= ticks >= 0 ? kTicks : kSeconds;
        if (!added.empty() || !removed.empty()) bits |= kHeld;
        if (!f.down.empty()) bits |= kDown;
        if (!f.up.empty()) bits |= kUp;
        if (!axesChanged.empty() || !axesGone.empty()) bits |= kAxes;
        if (f.mouseX != 0 || f.mouseY != 0 || f.scroll != 0) bits |= kMouse;
        if (!f.events.empty()) bits |= kEvents;
        if (f.reachability != prev.reachability) bits |= kReachability;
        o.varint(bits);
        if (bits & kSeconds) o.f64(f.seconds);
        // The change in ticks since the previous frame, where a previous time that is no whole
        // number of ticks counts as 0. From 2 ticks to 3 it writes zigzag(1) = 2; to 3 ticks after
        // such an odd time, zigzag(3) = 6.
        if (bits & kTicks) o.varint(zigzag(ticks - std::max<std::int64_t>(0, ticksOf(prev.seconds))));
        if (bits & kHeld) {
            writeKeys(o, added);
            writeKeys(o, removed);
        }
        // Down and up are written whole, not as changes, since the reader starts each frame with
        // both empty.
        if (bits & kDown) writeKeys(o, f.down);
        if (bits & kUp) writeKeys(o, f.up);
        if (bits & kAxes) {
            o.varint(axesChanged.size());
            for (auto& [name, value] : axesChanged) {
                o.word(name);
                writeAxis(o, value);
            }
            writeKeys(o, axesGone);
        }
        if (bits & kMouse) {
            o.f32(f.mouseX);
            o.f32(f.mouseY);
            o.f32(f.scroll);
        }
        if (bits & kEvents) {
            o.varint(f.events.size());
            for (auto& e : f.events) {
                o.u8(std::uint8_t(e.kind));
                o.word(e.subject);
                o.word(e.detail);
            }
        }
        if (bits & kReachability) o.u8(std::uint8_t(f.reachability));
        prev = f;
    }
    o.varint(r.checks.size());
    for (std::uint8_t c : r.checks) o.u8(c);
    o.varint(r.poses.size());
    std::int64_t last[4] = {0, 0, 0, 0};
    for (const Pose& p : r.poses) {
        // Rounds first and takes differences of the rounded numbers, so rounding errors do not add
        // up along the path. Positions keep hundredths and angles tenths: x going from 1.234 to
        // 1.25 is 123 then 125, a difference of 2.
        const std::int64_t now[4] = {std::llround(p.time * kTicksPerSecond), std::llround(double(p.x) * 100),
                                     std::llround(double(p.y) * 100), std::llround(double(p.angle) * 10)};
        for (int i = 0; i < 4; ++i) {
            o.varint(zigzag(now[i] - last[i]));
            last[i] = now[i];
        }
    }
}

// With `keys` false the words are axis names, which are not checked against the known keys.
std::vector<std::string> readKeys(In& in, bool keys) {
    std::size_t n = in.count(4096, "keys");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(in.word());
        if (keys && !isKnownKey(out.back())) in.fail("an input this build does not know: the key '" + out.back() + "'");
    }
    return out;
}

// cur lives across the whole loop: held keys, axes, time and reachability stay until a record
// changes them, while everything else is cleared for each frame.
void readBody(In& in, Recording& r, std::uint32_t frameCount, std::uint16_t version) {
    in.setWhere("the saved values");
    std::size_t stored = in.count(1 << 20, "saved values");
    for (std::size_t i = 0; i < stored; ++i) {
        StoredValue v;
        v.key = in.text();
        v.kind = in.u8();
        if (v.kind > 2) in.fail("the value of '" + v.key + "' has an unknown kind " + std::to_string(v.kind));
        v.value = in.text();
        r.store.push_back(std::move(v));
    }
    Frame cur;
    cur.reachability = -1;
    // Each frame takes a byte at least: a count the rest of the body cannot hold is refused
    // before any room is made for it.
    in.setWhere("the body");
    if (frameCount > in.left()) in.fail("implausible frame count " + std::to_string(frameCount));
    r.frames.reserve(frameCount);
    for (std::uint32_t i = 0; i < frameCount; ++i) {
        in.setWhere("frame " + std::to_string(i + 1));
        std::uint64_t bits = in.varint();
        // The size of an unknown bit's data is not known, so it cannot be skipped: reading on
        // would take its bytes for other fields.
        if (bits & ~std::uint64_t(kKnownBits)) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%llx",
                          static_cast<unsigned long long>(bits & ~std::uint64_t(kKnownBits)));
            in.fail(std::string("an input this build does not know (record bits ") + hex + ")");
        }
        cur.down.clear();
        cur.up.clear();
        cur.events.clear();
        cur.mouseX = cur.mouseY = cur.scroll = 0;
        if ((bits & kSeconds) && (bits & kTicks)) in.fail("a frame with two times");
        if (bits & kSeconds) cur.seconds = in.f64();
        if (bits & kTicks) {
            // The base has to be computed just as in writeBody, with 0 standing in for a time that
            // is no whole number of ticks.
            const std::int64_t t = std::max<std::int64_t>(0, ticksOf(cur.seconds)) + unzigzag(in.varint());
            if (t < 0 || t > std::int64_t(3600 * kTicksPerSecond)) in.fail("a frame time out of range");
            cur.seconds = double(t) / kTicksPerSecond;
        }
        // Written as a negation so that a NaN, for which every comparison is false, is refused
        // too.
        if (!(cur.seconds >= 0) || cur.seconds > 3600) in.fail("a frame time out of range");
        if (bits & kHeld) {
            for (auto& k : readKeys(in, true)) cur.held.push_back(k);
            for (auto& k : readKeys(in, true)) std::erase(cur.held, k);
            // Restores the sorted list without duplicates that set_difference relies on when the
            // recording is encoded again.
            std::sort(cur.held.begin(), cur.held.end());
            cur.held.erase(std::unique(cur.held.begin(), cur.held.end()), cur.held.end());
        }
        if (bits & kDown) cur.down = readKeys(in, true);
        if (bits & kUp) cur.up = readKeys(in, true);
        if (bits & kAxes) {
            std::size_t n = in.count(4096, "axes");
            for (std::size_t a = 0; a < n; ++a) {
                std::string name = in.word();
                float value = readAxis(in, version);
                auto it = std::find_if(cur.axes.begin(), cur.axes.end(), [&](auto& p) { return p.first == name; });
                if (it != cur.axes.end()) it->second = value;
                else cur.axes.emplace_back(std::move(name), value);
            }
            for (auto& gone : readKeys(in, false)) std::erase_if(cur.axes, [&](auto& p) { return p.first == gone; });
            std::sort(cur.axes.begin(), cur.axes.end());
        }
        if (bits & kMouse) {
            cur.mouseX = in.f32();
            cur.mouseY = in.f32();
            cur.scroll = in.f32();
        }
        if (bits & kEvents) {
            std::size_t n = in.count(4096, "events");
            for (std::size_t e = 0; e < n; ++e) {
                std::uint8_t kind = in.u8();
                if (kind < std::uint8_t(DriverEvent::Kind::Click) || kind > std::uint8_t(DriverEvent::Kind::Host))
                    in.fail("an input this build does not know (event kind " + std::to_string(kind) + ")");
                // Subject before detail, as written. Either may add to the table of words, so
                // skipping one or swapping them would shift what later references mean.
                DriverEvent ev{DriverEvent::Kind(kind), in.word(), {}};
                ev.detail = in.word();
                cur.events.push_back(std::move(ev));
            }
        }
        if (bits & kReachability) {
            cur.reachability = in.u8();
            if (cur.reachability > 2) in.fail("an unknown internet reachability " + std::to_string(cur.reachability));
        }
        // cur starts at -1 and a record can only set 0 to 2, so this can fail on the first frame
        // alone.
        if (cur.reachability < 0) in.fail("the first frame lacks the internet reachability");
        r.frames.push_back(cur);
    }
    in.setWhere("the state checks");
    std::size_t checks = in.count(frameCount, "state checks");
    // Whole intervals only: 100 frames checked every 30 allow 3 state checks.
    if (r.checkEvery && checks > frameCount / r.checkEvery) in.fail("more state checks than frames");
    for (std::size_t i = 0; i < checks; ++i) r.checks.push_back(in.u8());
    in.setWhere("the ghost's path");
    std::size_t poses = in.count(frameCount, "poses");
    std::int64_t at[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < poses; ++i) {
        // Running sums undo the differences: 123 and then 2 give 123 and 125, so 1.23 and 1.25.
        for (auto& v : at) v += unzigzag(in.varint());
        r.poses.push_back({double(at[0]) / kTicksPerSecond, float(double(at[1]) / 100), float(double(at[2]) / 100),
                           float(double(at[3]) / 10)});
    }
    if (!in.atEnd()) in.fail("bytes after the last record");
}

}  // namespace

// Header and body are built in buffers of their own because their lengths have to stand before
// them in the file.
std::string encode(const Recording& r) {
    Out header;
    writeHeader(header, r);
    Out body;
    writeBody(body, r);

    Out file;
    file.bytes.append(kMagic);
    file.fixed(kVersion);
    file.fixed(std::uint32_t(header.bytes.size()));
    file.bytes.append(header.bytes);
    // Covers everything so far, so the magic, the version and the header's length are protected
    // along with the header.
    file.fixed(crc(file.bytes));

    uLongf packedSize = compressBound(uLong(body.bytes.size()));
    // compressBound gives the worst case; compress2 then sets packedSize to the real length, to
    // which the string is cut.
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(body.bytes.data()), uLong(body.bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot compress a recording");
    packed.resize(packedSize);
    file.fixed(std::uint32_t(body.bytes.size()));
    file.fixed(std::uint32_t(packed.size()));
    file.bytes.append(packed);
    file.fixed(crc(body.bytes));
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // file would be copied.
    return std::move(file.bytes);
}

// Checks in order of cost: magic, version and header checksum first, then sizes against each
// other, and only then is room made for the body and the body unpacked.
Recording decode(std::string_view bytes) {
    In in(bytes, "the file");
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic)
        in.fail("not a Haul recording (bad magic)");
    in.rest(kMagic.size());
    in.setWhere("the header");
    const auto version = in.fixed<std::uint16_t>();
    if (version < kOldestVersion || version > kVersion)
        in.fail("format version " + std::to_string(version) + ", and this build reads versions " +
                std::to_string(kOldestVersion) + " to " + std::to_string(kVersion));
    const auto headerSize = in.fixed<std::uint32_t>();
    if (headerSize > kMaxBody) in.fail("implausible header length");
    std::string_view headerBytes = in.rest(headerSize);
    // Taken before the checksum is read, so it marks the end of exactly the bytes encode had
    // summed.
    const std::size_t checked = in.pos();
    const auto headerCrc = in.fixed<std::uint32_t>();
    if (headerCrc != crc(bytes.substr(0, checked))) in.fail("checksum mismatch");

    Recording r;
    In h(headerBytes, "the header");
    r.build = h.text();
    r.host = h.text();
    r.label = h.text();
    r.scene = h.text();
    r.seed = h.fixed<std::uint64_t>();
    r.clock.frame = h.fixed<std::uint64_t>();
    r.clock.timeScale = h.f32();
    r.clock.deltaTime = h.f32();
    r.clock.unscaledDeltaTime = h.f32();
    r.clock.scaledTime = h.f64();
    r.clock.unscaledTime = h.f64();
    r.clock.physicsAccumulator = h.f64();
    r.checkEvery = h.fixed<std::uint16_t>();
    // readBody divides the frame count by this.
    if (r.checkEvery == 0) h.fail("a state check interval of 0");
    const auto frameCount = h.fixed<std::uint32_t>();
    if (frameCount > kMaxFrames)
        h.fail("implausible frame count " + std::to_string(frameCount) + " (at most " + std::to_string(kMaxFrames) +
               ")");
    r.end.result = h.text();
    std::size_t values = h.count(1024, "end values");
    for (std::size_t i = 0; i < values; ++i) {
        std::string name = h.text();
        r.end.values.emplace_back(std::move(name), h.f64());
    }
    r.end.pose = h.fixed<std::uint64_t>();
    r.end.world = h.fixed<std::uint64_t>();
    r.end.inLastFrame = h.u8() != 0;
    if (version >= 3) r.level = h.text();
    if (!h.atEnd()) h.fail("bytes after the last field");
    if (r.host != "sim" && r.host != "play") h.fail("an unknown host '" + r.host + "'");

    in.setWhere("the body");
    const auto rawSize = in.fixed<std::uint32_t>();
    const auto packedSize = in.fixed<std::uint32_t>();
    // The product is computed in 64 bits, where it cannot overflow. 10 packed bytes may claim at
    // most 10 * 1032 + 64 = 10384.
    if (rawSize > kMaxBody || rawSize > std::uint64_t(packedSize) * kMaxPackRatio + 64)
        in.fail("implausible body length");
    if (frameCount > rawSize)
        in.fail("implausible frame count " + std::to_string(frameCount) + " for a body of " + std::to_string(rawSize) +
                " bytes");
    // The 4 is the body's checksum, which follows the packed bytes.
    if (bytes.size() - in.pos() < std::size_t(packedSize) + 4)
        in.fail("truncated: it holds " + std::to_string(bytes.size() - in.pos()) + " of " +
                std::to_string(std::size_t(packedSize) + 4) + " bytes");
    std::string_view packed = in.rest(packedSize);
    const auto bodyCrc = in.fixed<std::uint32_t>();
    if (!in.atEnd()) in.fail("bytes after the body");
    std::string body(rawSize, '\0');
    // Goes in as the room available and comes out as the length unpacked. A body longer than its
    // stated size makes uncompress fail, and a shorter one is caught by the comparison.
    uLongf bodySize = rawSize;
    if (uncompress(reinterpret_cast<Bytef*>(body.data()), &bodySize, reinterpret_cast<const Bytef*>(packed.data()),
                   uLong(packed.size())) != Z_OK ||
        bodySize != rawSize)
        in.fail("damaged (it does not unpack)");
    if (crc(body) != bodyCrc) in.fail("checksum mismatch");
    // Reads from the local body, which is gone after the return; the recording keeps its own
    // copies of the texts.
    In b(body, "the body");
    readBody(b, r, frameCount, version);
    return r;
}

Recording readFile(const std::filesystem::path& file) {
    // Only a regular file is read: a FIFO would wait for a writer, a device might not end.
    std::string bytes, why;
    if (!readRegularFile(file, bytes, why, kMaxFile)) {
        // 18 is the length of "cannot be opened: ". These tests match the wording of
        // readRegularFile's reasons, so the two have to change together.
        if (why.starts_with("cannot be opened: ")) why = "cannot be read: " + why.substr(18);
        else if (why == "is a folder, not a regular file") why = "cannot be read: it is a folder";
        else why = "cannot be read: it " + why;
        throw FormatError(file.string() + ": " + why);
    }
    try {
        // An error from decode names only the place inside the file; it is thrown again with the
        // path in front.
        return decode(bytes);
    } catch (const FormatError& e) { throw FormatError(file.string() + ": " + e.what()); }
}

}  // namespace haul::replay
