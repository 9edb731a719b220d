/*
 * Changes saved values by reading them first, so both functions check what the key holds before
 * they write.
 */
#include "progress/balance.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/pref_store.h"
#include "progress/saved_values.h"

namespace vortelo {

int add_to_balance(engine::PrefStore& store, std::string_view key, int amount, engine::Log& log) {
  saved::warn_if_not_int(store, key, log);
  // Added in 64 bits so the sum cannot overflow before the clamp: 2147483600 + 100 is stored as
  // 2147483647.
  const std::int64_t sum = std::int64_t{store.get_int(key, 0)} + amount;
  const int balance = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
  store.set_int(key, balance);
  return balance;
}

bool save_best_grade(engine::PrefStore& store, std::string_view key, int grade, engine::Log& log) {
  // An equal grade is written again and returns true; 1 against a stored 2 returns false.
  if (grade < saved::read_int(store, key, saved::kGrade, log)) return false;
  store.set_int(key, grade);
  return true;
}

}  // namespace vortelo
