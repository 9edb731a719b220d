#pragma once
// Number-to-text forms that player-visible texts use: the loading percentage, the coin
// counter, the daily countdown.

#include <string>

namespace engine {

// A float in the general form of single-precision values, as the loading text and the coin
// counter show it: at most 7 significant digits, no trailing zeros, no decimal point for
// whole numbers ("90", "0.125", "0.3333333"). Exponent form only when the decimal exponent
// is -5 or below, or at least 7: "1.234568E+07", "1E-05", "1E-06" (uppercase E, a sign, at
// least two exponent digits); 0.0001 is still "0.0001". That is where the general number form
// (C's %g and the usual general format) switches. Zero prints "0", also negative zero, since a player never expects
// "-0". Not-a-number prints "NaN" and infinities "Infinity" / "-Infinity".
std::string format_general(float v);

// The same general form for a double, with at most 15 significant digits and exponent form
// for a decimal exponent of -5 or below or of 15 and up: for values already rounded to a few decimals, such as
// round_half_even(p, 2) of the race's loading text ("12.35", "90").
std::string format_general(double v);

// v rounded to the nearest whole number, an exact half to the even neighbour:
// 12.5 -> 12, 13.5 -> 14, 37.5 -> 38, -2.5 -> -2. Not-a-number and infinities come back as
// they are.
double round_half_even(double v);

// v rounded to `decimals` places (0 to 15; outside that range 0 or 15 is used), an exact
// half to the even neighbour. Works by scaling with 10^decimals, rounding and scaling back,
// so a decimal half that binary cannot hold exactly (1.005 is 1.00499999...) rounds by the
// value actually stored. Values of 1e16 and more, which have no decimals, come back as they
// are.
double round_half_even(double v, int decimals);

// round_half_even(v) as an int, limited to the int range; not-a-number gives 0.
int round_half_even_to_int(double v);

// v in decimal with at least two digits, zero-padded: 5 -> "05", 12 -> "12". Longer values
// keep all their digits (123 -> "123"); a negative value gets a minus sign before its padded
// digits (-5 -> "-05"). This is the hours, minutes and seconds field of the daily countdown.
std::string two_digits(int v);

// A whole number with its thousands grouped by commas, as a balance shows it: "2,147,483,647",
// "-1,000", "950".
std::string grouped(long long v);

}  // namespace engine
