/*
 * Saved numbers change here by reading, computing and writing back in one call. The arithmetic
 * sits in a function that touches no store, so balances held in memory stop at the same limits.
 */
#include "progress/balance.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/pref_store.h"
#include "progress/saved_values.h"

namespace vortelo {

int add_saturating(int balance, int amount, std::string_view what, engine::Log& log) {
  // Summed in 64 bits, because 2147483647 + 1 would overflow an int. Here it gives 2147483648, the
  // clamp returns 2147483647, and the difference triggers the warning.
  const std::int64_t sum = std::int64_t{balance} + amount;
  const int result = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
  if (result != sum) {
    log.warning("\"" + std::string(what) + "\" " + std::to_string(balance) + (amount < 0 ? " - " : " + ") +
                std::to_string(amount < 0 ? -std::int64_t{amount} : std::int64_t{amount}) +
                " is beyond what a balance can hold; it stops at " + std::to_string(result));
  }
  return result;
}

int add_to_balance(engine::PrefStore& store, std::string_view key, int amount, engine::Log& log) {
  saved::warn_if_not_int(store, key, log);
  const int balance = add_saturating(store.get_int(key, 0), amount, key, log);
  store.set_int(key, balance);
  return balance;
}

bool save_best_grade(engine::PrefStore& store, std::string_view key, int grade, engine::Log& log) {
  // An equal grade is written again, so true does not prove an improvement.
  if (grade < saved::read_int(store, key, saved::kGrade, log)) return false;
  store.set_int(key, grade);
  return true;
}

}  // namespace vortelo
