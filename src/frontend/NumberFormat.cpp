/*
 * Turns floats and ints into the whole numbers and texts the screens display. The roundings work
 * in double and share one clamp before converting to int. SetFormat00 is the per-frame path and
 * rebuilds its text through Format00 only outside 0 to 99.
 */
#include "frontend/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace haul::numfmt {

namespace {
int clampToInt(double v) {
    // Converting NaN or an out-of-range double to int is undefined, so all three tests come before
    // the cast; NaN needs its own because it fails every comparison.
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}
}  // namespace

int RoundHalfEven(float value) {
    double v = value;
    double r = std::floor(v + 0.5);
    // 12.5 floors to 13, exactly 0.5 above and odd, so it drops to 12; 13.5 gives 14, which is
    // even and stays.
    if (r - v == 0.5 && std::fmod(r, 2.0) != 0) r -= 1;  // exactly halfway: take the even one
    return clampToInt(r);
}

int FloorToInt(float value) { return clampToInt(std::floor(double(value))); }

std::string Format00(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    double r = std::round(double(value));  // halves away from zero
    // Negative zero passes this test too, so -0.4 reads "00" without a minus sign.
    if (r >= 0 && r < 100) {
        // The timers' two digits, every frame.
        const int n = int(r);
        return std::string{char('0' + n / 10), char('0' + n % 10)};
    }
    char buf[64];
    std::string digits;
    if (std::fabs(r) < 1e15) {
        // A whole number this small is exact as an integer: the same digits, without printf
        // (the timers format every frame).
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(std::fabs(r)));
        digits.assign(buf, end);
    } else {
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(r));
        digits = buf;
    }
    // Only -1 to -9 still need padding here: -5 has the digits "5", becomes "05", then "-05".
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return r < 0 ? "-" + digits : digits;
}

void SetFormat00(std::string& text, float value) {
    const double r = std::round(double(value));
    if (r >= 0 && r < 100) {
        const int n = int(r);
        const char digits[2] = {char('0' + n / 10), char('0' + n % 10)};
        if (text.size() != 2 || text[0] != digits[0] || text[1] != digits[1]) text.assign(digits, 2);
        return;
    }
    text = Format00(value);
}

std::string Format0(int value) { return std::to_string(value); }

std::string FloatText(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the length must come from res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

float LoadFraction(float platformProgress) { return std::clamp(platformProgress / 0.9f, 0.0f, 1.0f); }

}  // namespace haul::numfmt
