#include "engine/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

namespace {

// The general form with `precision` significant digits, switching to exponent form when the
// decimal exponent is -5 or below, or at least `precision`.
std::string general(double v, int precision) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0.0) return "0";

  // to_chars rounds the exact binary value correctly to the requested digits, the same on
  // every platform; the rest is only rearranging its output.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "-1.234568e+07"

  const bool negative = sci.front() == '-';
  const size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(negative ? 1 : 0, e_pos - (negative ? 1 : 0)))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::string_view exp_text = sci.substr(e_pos + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

  std::string out = negative ? "-" : "";
  if (exponent < -4 || exponent >= precision) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole);
      out += '.';
      out.append(digits, whole);
    }
  }
  return out;
}

}  // namespace

std::string format_general(float v) { return general(static_cast<double>(v), 7); }

std::string format_general(double v) { return general(v, 15); }

double round_half_even(double v) {
  if (!std::isfinite(v)) return v;
  const double below = std::floor(v);
  const double diff = v - below;  // exact: both are within one unit of each other
  if (diff > 0.5) return below + 1.0;
  if (diff < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

double round_half_even(double v, int decimals) {
  if (decimals <= 0) return round_half_even(v);
  if (decimals > 15) decimals = 15;
  if (!std::isfinite(v) || std::fabs(v) >= 1e16) return v;
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  return round_half_even(v * scale) / scale;
}

int round_half_even_to_int(double v) {
  if (std::isnan(v)) return 0;
  const double r = round_half_even(v);
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

std::string two_digits(int v) {
  // Widened first so the smallest int has a magnitude too.
  const long long wide = v;
  std::string digits = std::to_string(wide < 0 ? -wide : wide);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return wide < 0 ? "-" + digits : digits;
}

std::string grouped(long long v) {
  // The magnitude as unsigned, so the smallest value has one too.
  const unsigned long long magnitude =
      v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  const std::string digits = std::to_string(magnitude);
  std::string out = v < 0 ? "-" : "";
  for (size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

}  // namespace engine
