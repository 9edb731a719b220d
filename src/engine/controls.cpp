/*
 * Keeps the keyboard names bound to each game key, along with the rumble setting. While a game key
 * waits, key_pressed takes the next name, checks it with can_choose and hands it to set_keys,
 * which also removes that name from the other game keys. Key and rumble edits raise one shared
 * counter. The constructor registers with the engine and the destructor unregisters through the
 * same reference, so the engine must outlive the object.
 */
#include "engine/controls.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

namespace {

// The rows must follow the order of Key, because callers index the table by the enum's value.
const std::array<std::vector<std::string>, kKeyCount>& usual() {
  static const std::array<std::vector<std::string>, kKeyCount> table = {{
      {"A"},
      {"D"},
      {"W"},
      {"S"},
      {"Space"},
      {"C"},
      {"R"},
      {"P"},
      {"Backspace"},
  }};
  return table;
}

}  // namespace

Controls::Controls(Engine& engine) : engine_(engine), keys_(usual()) { engine.add_system(*this); }

Controls::~Controls() { engine_.remove_system(*this); }

Controls* Controls::of(const Engine& engine) { return engine.system<Controls>(); }

std::optional<Key> Controls::key_named(std::string_view name) {
  // The position in kNames is the Key value itself: "gas" sits at index 2 and becomes Key::Gas.
  const auto* at = std::find(kNames.begin(), kNames.end(), name);
  if (at == kNames.end()) return std::nullopt;
  return static_cast<Key>(at - kNames.begin());
}

const std::vector<std::string>& Controls::usual_keys(Key key) { return usual()[static_cast<size_t>(key)]; }

std::string_view Controls::fixed_key(Key key) {
  switch (key) {
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::Gas: return "Up";
    case Key::Brake: return "Down";
    case Key::Back: return "Escape";
    default: return {};
  }
}

std::string_view Controls::controller_button(Key key) {
  switch (key) {
    case Key::Left: return "LS ←";
    case Key::Right: return "LS →";
    case Key::Gas: return "RT";
    case Key::Brake: return "LT";
    case Key::Nitro: return "A";
    case Key::Camera: return "Y";
    case Key::Respawn: return "X";
    case Key::Pause: return "Start";
    case Key::Back: return "B";
  }
  return {};
}

bool Controls::can_choose(std::string_view key_name) {
  if (key_name.empty() || key_name == "Return" || key_name == "Keypad Enter") return false;
  for (size_t k = 0; k < kKeyCount; ++k) {
    if (fixed_key(static_cast<Key>(k)) == key_name) return false;
  }
  return true;
}

void Controls::set_keys(Key key, std::vector<std::string> names) {
  // Filled in before the loop, so restored usual names are taken from other game keys too.
  if (names.empty()) names = usual_keys(key);
  for (size_t k = 0; k < kKeyCount; ++k) {
    if (k == static_cast<size_t>(key)) continue;
    auto& others = keys_[k];
    const auto before = others.size();
    std::erase_if(others, [&](const std::string& name) { return std::ranges::find(names, name) != names.end(); });
    // Only a game key emptied by this call falls back. Giving Left "D" empties Right, whose usual
    // "D" is then removed again, so Right ends with no keys.
    if (others.size() != before && others.empty()) {
      others = usual_keys(static_cast<Key>(k));
      // Its usual keys may be the ones just taken: then it keeps none of them.
      std::erase_if(others, [&](const std::string& name) { return std::ranges::find(names, name) != names.end(); });
    }
  }
  // Moved only after the loop, which still reads names.
  keys_[static_cast<size_t>(key)] = std::move(names);
  ++changes_;
}

void Controls::set_rumble(bool on) {
  if (rumble_ == on) return;
  rumble_ = on;
  ++changes_;
}

bool Controls::key_pressed(std::string_view key_name) {
  if (!waiting_) return false;
  const Key key = *waiting_;
  waiting_.reset();
  if (can_choose(key_name)) set_keys(key, {std::string(key_name)});
  return true;
}

}  // namespace engine
