/*
 * Reads single values from the store by first finding out what kind is held under the key, then
 * checking the value against the caller's range. read_int() and read_float() are the core; the
 * lock check and the grade totals go through read_int(), and describe() words the log lines.
 * Nothing is written back, so a bad value stays in the store until something else replaces it.
 */
#include "progress/saved_values.h"

#include <cmath>
#include <cstdio>

#include "engine/format.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "progress/keys.h"

namespace vortelo::saved {

namespace {

enum class Kind { Missing, Int, Float, Text };

// The store answers reads by kind only, so the kind is found by asking with two different
// defaults: a stored value of that kind gives the same answer to both.
Kind kind_of(const engine::PrefStore& store, std::string_view key) {
  // Asked first, since a missing key has no stored value for the two-default test to find.
  if (!store.has_key(key)) return Kind::Missing;
  // A stored 7 answers 7 to both calls; a float or a text answers 0 and then 1.
  if (store.get_int(key, 0) == store.get_int(key, 1)) return Kind::Int;
  // A stored NaN is unequal to itself and would fail the comparison, so it is tested for
  // separately.
  if (store.get_float(key, 0.0f) == store.get_float(key, 1.0f) || std::isnan(store.get_float(key, 0.0f))) {
    return Kind::Float;
  }
  return Kind::Text;
}

// A text as a log line can show it: control bytes escaped, long texts cut.
std::string shown_text(std::string_view text) {
  // Counts bytes of the input, not of the output: an escaped byte takes four characters, so the
  // result can be longer than 40.
  constexpr size_t kLongest = 40;
  std::string out;
  for (size_t i = 0; i < text.size() && i < kLongest; ++i) {
    // Plain char may be signed; bytes from 0x80 up would then be negative, pass as control bytes
    // and be escaped.
    const auto c = static_cast<unsigned char>(text[i]);
    // The quote is escaped because describe() puts the text in quotes, the backslash because it
    // begins an escape.
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kLongest) out += "...";
  return out;
}

std::string missing_as(int def) { return "; it counts as missing (" + std::to_string(def) + ")"; }
std::string missing_as(float def) { return "; it counts as missing (" + engine::format_general(def) + ")"; }

int total(const engine::PrefStore& store, engine::Log& log, std::string (*key)(int)) {
  int sum = 0;
  // A damaged grade adds read_int()'s default of 0, so it costs that level's grade and not the
  // whole sum.
  for (int level = 1; level <= kLevel.max; ++level) sum += read_int(store, key(level), kGrade, log);
  return sum;
}

}  // namespace

std::string describe(const engine::PrefStore& store, std::string_view key) {
  switch (kind_of(store, key)) {
    case Kind::Missing: return "nothing";
    case Kind::Int: return "the int " + std::to_string(store.get_int(key));
    case Kind::Float: return "the float " + engine::format_general(store.get_float(key));
    case Kind::Text: return "the text \"" + shown_text(store.get_string(key)) + "\"";
  }
  return "nothing";
}

int read_int(const engine::PrefStore& store, std::string_view key, IntRange range, engine::Log& log, int def) {
  const Kind kind = kind_of(store, key);
  if (kind == Kind::Missing) return def;
  // An int out of range falls through to the warning: 5 read as a grade logs "the int 5" and
  // returns `def`.
  if (kind == Kind::Int) {
    const int value = store.get_int(key);
    if (value >= range.min && value <= range.max) return value;
  }
  const std::string held = "saved value \"" + std::string(key) + "\" holds " + describe(store, key);
  // Asked with key and value together, so the same bad value is not logged again, while a
  // different one under that key is.
  if (log.first_time(held)) {
    log.warning(held + ", not a whole number from " + std::to_string(range.min) + " to " + std::to_string(range.max) +
                missing_as(def));
  }
  return def;
}

float read_float(const engine::PrefStore& store, std::string_view key, FloatRange range, engine::Log& log, float def) {
  const Kind kind = kind_of(store, key);
  if (kind == Kind::Missing) return def;
  // The kind must match: a whole number stored as an int is refused here even when it lies in the
  // range.
  if (kind == Kind::Float) {
    const float value = store.get_float(key);
    // With `above_min` set and `min` 0, a stored 0 is refused; without it, 0 passes.
    const bool above = range.above_min ? value > range.min : value >= range.min;
    if (std::isfinite(value) && above && value <= range.max) return value;
  }
  const std::string held = "saved value \"" + std::string(key) + "\" holds " + describe(store, key);
  if (log.first_time(held)) {
    log.warning(held + ", not a number " + (range.above_min ? "above " : "from ") + engine::format_general(range.min) +
                " to " + engine::format_general(range.max) + missing_as(def));
  }
  return def;
}

// Has to run before the new value is written, while the old one can still be described. Ints pass
// whatever their size, and repeated calls log again.
void warn_if_not_int(const engine::PrefStore& store, std::string_view key, engine::Log& log) {
  const Kind kind = kind_of(store, key);
  if (kind == Kind::Missing || kind == Kind::Int) return;
  log.warning("saved value \"" + std::string(key) + "\" holds " + describe(store, key) +
              ", not a whole number; it counts as 0 and is replaced by the new whole number");
}

bool car_locked(const engine::PrefStore& store, int car, engine::Log& log) {
  const std::string key = keys::LockCar(car);
  // The has_key() test cannot be dropped: the default of 1, which keeps a car with a damaged lock
  // closed, would also lock a car whose key is missing.
  return store.has_key(key) && read_int(store, key, kLock, log, 1) == 1;
}

int star_total(const engine::PrefStore& store, engine::Log& log) { return total(store, log, &keys::S_level); }

int crown_total(const engine::PrefStore& store, engine::Log& log) { return total(store, log, &keys::C_level); }

}  // namespace vortelo::saved
