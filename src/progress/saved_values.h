#pragma once
// Saved values that feed the race's physics, indices and counts, read with the range the game
// can use. The store holds whatever a damaged or hand-edited file gave it: a star grade of
// 2147483647, a NaN top speed. Such a value counts as missing (the reader's default, as a key
// that was never written), and the log says so in one line naming the key, so a player's bug
// report shows it. This is the one place that decides what is in range; callers name a range
// from the list below rather than checking values themselves.

#include <string>
#include <string_view>

namespace engine {
class Log;
class PrefStore;
}  // namespace engine

namespace vortelo::saved {

// Whole numbers from `min` to `max`, both included.
struct IntRange {
  int min;  // smallest usable value
  int max;  // largest usable value
};

// Finite numbers from `min` to `max`; `above_min` leaves `min` itself out (speeds above 0).
struct FloatRange {
  float min;       // lower end
  float max;       // upper end, included
  bool above_min;  // true: the value must be greater than `min`, not equal to it
};

// Star and crown grades of a level ("S_level" + L, "C_level" + L).
inline constexpr IntRange kGrade{0, 3};
// The unlock frontier "levels": 0 before the level selection first wrote it, at most the
// number of levels.
inline constexpr IntRange kFrontier{0, 21};
// A level number ("currentLevelis").
inline constexpr IntRange kLevel{1, 21};
// A car's lock ("LockCar" + k): 1 locked, 0 unlocked.
inline constexpr IntRange kLock{0, 1};
// A car index ("car_counter_is").
inline constexpr IntRange kCar{0, 7};
// Upgrade steps bought for one stat of one car ("SpeedUpgradeCounter" + k, ...).
inline constexpr IntRange kUpgradeSteps{0, 3};
// A car's maximum velocity (m/s), acceleration (m/s^2) or steering speed (per second), as the
// garage saves and publishes them: above 0, and far below 100 for every car with every upgrade
// (the fastest reaches about 32 m/s), so 100 only keeps out what no garage wrote.
inline constexpr FloatRange kCarValue{0.0f, 100.0f, true};

// The int under `key` when it is stored as an int within `range`; otherwise `def`, with one
// log line when the key exists (out of range, or stored as a float or a text): one per key and
// stored value in the log's life, however often it is read.
int read_int(const engine::PrefStore& store, std::string_view key, IntRange range, engine::Log& log, int def = 0);
// The same for a float: NaN, infinities and values outside `range` count as missing.
float read_float(const engine::PrefStore& store, std::string_view key, FloatRange range, engine::Log& log,
                 float def = 0.0f);

// Logs one line when `key` exists but holds a float or a text, since the int write that
// follows replaces it: what a read-modify-write of a balance calls before it reads.
void warn_if_not_int(const engine::PrefStore& store, std::string_view key, engine::Log& log);

// Whether car `car` is locked ("LockCar" + car is 1). A missing key leaves the car open, as the
// first start writes the key of every car but the first; a stored value that is no lock (a
// text, a 2) keeps the car locked, with one log line.
bool car_locked(const engine::PrefStore& store, int car, engine::Log& log);

// The sum of the star grades "S_level" + n, or of the crown grades "C_level" + n, over the 21
// levels, each read as a grade (0..3): at most 63, whatever the store holds.
int star_total(const engine::PrefStore& store, engine::Log& log);
int crown_total(const engine::PrefStore& store, engine::Log& log);

// What a stored value is, for log lines: "the int 7", "the float nan", "the text \"abc\"".
std::string describe(const engine::PrefStore& store, std::string_view key);

}  // namespace vortelo::saved
