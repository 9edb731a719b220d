/*
 * Carries the keys and the rumble between a settings file and the engine's Controls. Loading
 * filters what the file holds; afterwards the system compares the controls' change count with the
 * last one it handled at each frame end, and writes the file only when they differ.
 */
#include "app/kept_controls.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/window_settings.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace vortelo::app {

void load_controls(engine::Engine& engine, engine::Controls& controls, const std::filesystem::path& file) {
  std::string error;
  for (const auto& [name, keys] : chosen_keys(file, error)) {
    // A name that belongs to no game key is passed over without a warning.
    if (const auto key = engine::Controls::key_named(name)) {
      std::vector<std::string> usable;
      for (const std::string& k : keys) {
        if (engine::Controls::can_choose(k)) usable.push_back(k);
      }
      if (usable.size() != keys.size()) {
        engine.log().warning("settings: keys: the arrows, Escape and Enter keep their meaning (for " + name + ")");
      }
      // With no usable key left, the game key keeps the keys it had; with one of two refused, the
      // other is still set.
      if (!usable.empty()) controls.set_keys(*key, std::move(usable));
    }
  }
  if (!error.empty()) engine.log().warning("settings: " + error);
  controls.set_rumble(rumble_wanted(file));
}

KeptControls::KeptControls(engine::Engine& engine, std::filesystem::path file)
    : engine_(engine), file_(std::move(file)) {
  if (const engine::Controls* controls = engine::Controls::of(engine)) kept_ = controls->changes();
  engine.add_system(*this);
}

KeptControls::~KeptControls() { engine_.remove_system(*this); }

void KeptControls::on_frame_end(engine::Engine& engine) {
  const engine::Controls* controls = engine::Controls::of(engine);
  if (controls == nullptr || controls->changes() == kept_) return;
  // Noted before the write, so a write that fails warns once and is tried again at the next
  // change, not at every frame.
  kept_ = controls->changes();
  std::map<std::string, std::vector<std::string>> chosen;
  for (size_t k = 0; k < engine::kKeyCount; ++k) {
    const auto key = static_cast<engine::Key>(k);
    // A game key left with no key of its own gave it to another: the other's entry says so.
    if (controls->chosen(key) && !controls->keys(key).empty()) {
      chosen[std::string(engine::Controls::kNames[k])] = controls->keys(key);
    }
  }
  std::string error;
  if (write_controls(file_, chosen, controls->rumble(), error)) {
    engine.log().info("settings: the controls are kept in " + file_.string());
  } else {
    engine.log().warning("settings: " + error);
  }
}

}  // namespace vortelo::app
