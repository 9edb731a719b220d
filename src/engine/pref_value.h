#pragma once
// The values the preference store keeps, and the changes waiting to reach its file.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine {

// One stored value: a 32-bit int, a 32-bit float or a text. A key holds exactly one of them.
using PrefValue = std::variant<std::int32_t, float, std::string>;

// Same type and same value; floats compare by their bits, so -0.0 and NaN are kept as written.
bool same_pref_value(const PrefValue& a, const PrefValue& b);

// Hash that lets the maps be searched with a string_view without building a std::string.
struct PrefKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Every value of a store by key; searched every frame, so hashed.
using PrefValues = std::unordered_map<std::string, PrefValue, PrefKeyHash, std::equal_to<>>;

// What changed since the file was last written: applied in one transaction, `clear_all` first.
struct PrefChanges {
  // delete_all() was called: the file loses every key before `entries` are applied.
  bool clear_all = false;
  // The newest value of each changed key; nullopt means the key was deleted.
  std::map<std::string, std::optional<PrefValue>, std::less<>> entries;

  bool empty() const { return !clear_all && entries.empty(); }

  // Puts back `older` changes that could not be saved underneath these newer ones, so a later
  // commit saves both and a newer value is never overwritten by an older one.
  void merge_older(PrefChanges older);
};

}  // namespace engine
