#pragma once
// The two ways the game changes saved progress by reading it first: balances and best grades.

#include <string_view>

namespace engine {
class Log;
class PrefStore;
}  // namespace engine

namespace vortelo {

// Adds `amount` (negative to spend) to the int balance under `key` ("cash", "gems") and
// returns the new balance: "cash" <- "cash" + amount in one call, a missing key counting as 0.
// There is no upper bound and no check against going below 0 (the shops check prices first);
// a sum beyond the 32-bit range stops at the range's end instead of wrapping around, with one
// line in `log`. A key holding a float or a text counts as 0 and is replaced, with one line.
int add_to_balance(engine::PrefStore& store, std::string_view key, int amount, engine::Log& log);

// `balance` + `amount`, stopped at the end of the 32-bit range instead of wrapping around, with
// one line in `log` naming `what` when it stops: for balances and counters kept in memory
// before they are saved (the wheel's cash, a video counter).
int add_saturating(int balance, int amount, std::string_view what, engine::Log& log);

// The best-grade rule of "S_level" + L and "C_level" + L: writes `grade` only when it is not
// lower than the stored grade (a missing key counts as 0, and so does a stored value that is
// no grade 0..3, with one line in `log`). Returns whether it wrote.
bool save_best_grade(engine::PrefStore& store, std::string_view key, int grade, engine::Log& log);

}  // namespace vortelo
