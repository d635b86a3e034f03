#pragma once
// Number texts and roundings of the screens: the progress displays of the loaders, the "00"
// and "0" formats of the labels, and the default text of a float in log lines.
#include <string>

namespace haul::numfmt {

/// The nearest whole number, halves to the even neighbour (12.5 -> 12, 13.5 -> 14); what the
/// two loading screens show. Clamped to the int range; NaN gives 0.
int RoundHalfEven(float value);

/// The largest whole number not above the value (49.9 -> 49, -0.5 -> -1); what the
/// selection screens' own loader shows. Clamped to the int range; NaN gives 0.
int FloorToInt(float value);

/// The "00" format of a float: rounded to a whole number, halves away from zero, padded with
/// leading zeros to at least two digits, never cut: 5.4 -> "05", 15.5 -> "16", 100 -> "100",
/// -5 -> "-05". NaN and the infinities read "NaN", "Infinity", "-Infinity".
std::string Format00(float value);

/// Makes text read Format00(value), leaving it untouched when it already does (a timer's label
/// changes once a second but is set every frame).
void SetFormat00(std::string& text, float value);

/// The "0" format of an int: plain decimal digits, a minus sign when negative.
std::string Format0(int value);

/// A float in its default text form: the shortest decimal that reads back as the same float
/// ("0", "0.5", "1", "0.8888889").
std::string FloatText(float value);

/// The fraction of an asynchronous load shown by the loaders: the platform's progress
/// (0 to 0.9 while loading) divided by 0.9 and clamped to 0 to 1, in float arithmetic, so
/// that 0.45 gives exactly 0.5.
float LoadFraction(float platformProgress);

}  // namespace haul::numfmt
