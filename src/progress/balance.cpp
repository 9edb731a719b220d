#include "progress/balance.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/pref_store.h"

namespace vortelo {

int add_to_balance(engine::PrefStore& store, std::string_view key, int amount) {
  const std::int64_t sum = std::int64_t{store.get_int(key, 0)} + amount;
  const int balance = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
  store.set_int(key, balance);
  return balance;
}

bool save_best_grade(engine::PrefStore& store, std::string_view key, int grade) {
  if (grade < store.get_int(key, 0)) return false;
  store.set_int(key, grade);
  return true;
}

}  // namespace vortelo
