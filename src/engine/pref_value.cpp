#include "engine/pref_value.h"

#include <bit>

namespace engine {

bool same_pref_value(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

void PrefChanges::merge_older(PrefChanges older) {
  // A newer delete_all wiped everything the older changes said.
  if (clear_all) return;
  for (auto& [key, value] : older.entries) {
    entries.try_emplace(key, std::move(value));  // a newer entry for the key wins
  }
  clear_all = older.clear_all;
}

}  // namespace engine
