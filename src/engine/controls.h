#pragma once
// The player's controls as the game shows and changes them: which keyboard keys press each game
// key (by the names the desktop's keyboard gives them, "A", "Left Shift"), which controller
// button does, and whether the controllers rumble. The settings panel lists them; pressing a
// game key's row there waits for the next key pressed, which becomes that game key's key. The
// host reads the kept controls into it at the start, feeds it the keys pressed while it waits,
// applies what changed to its keyboard and keeps it (settings.json); headless, scripts press
// keys by name. No keyboard here: names only, so all of it runs headless.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/system.h"

namespace engine {

class Controls final : public EngineSystem {
 public:
  // Adds itself to the engine's systems; let it go before the engine.
  explicit Controls(Engine& engine);
  ~Controls() override;
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  // The controls made for `engine`, or nullptr when it has none.
  static Controls* of(const Engine& engine);

  // The game keys' names in the settings file, in the order of engine::Key.
  static constexpr std::array<std::string_view, kKeyCount> kNames = {"left",   "right",   "gas",   "brake", "nitro",
                                                                     "camera", "respawn", "pause", "back"};
  // The game key called `name` there, if one is.
  static std::optional<Key> key_named(std::string_view name);

  // The keys a game key has unless the player chose others ("A" for left, "Space" for nitro).
  static const std::vector<std::string>& usual_keys(Key key);
  // The keys that always press a game key besides its own, as they also move the focus and go
  // back: the arrows for the steering and the pedals, Escape for back; none for the others.
  static std::string_view fixed_key(Key key);
  // The controller's button (or stick, or trigger) for a game key: "A", "RT", "Start".
  static std::string_view controller_button(Key key);
  // Whether a key can be chosen for a game key: not one of the fixed keys (arrows, Escape) nor
  // Enter, which presses the focused button.
  static bool can_choose(std::string_view key_name);

  // The keys of `key` now: the player's own, else the usual ones.
  const std::vector<std::string>& keys(Key key) const { return keys_[static_cast<size_t>(key)]; }
  // Whether the player chose the keys of `key` (they are no longer the usual ones).
  bool chosen(Key key) const { return keys(key) != usual_keys(key); }
  // Sets the keys of `key` (empty: the usual ones again). Another game key that had one of them
  // gives it up (back to its usual keys when it is left with none), so one key means one thing.
  void set_keys(Key key, std::vector<std::string> names);

  bool rumble() const { return rumble_; }
  void set_rumble(bool on);

  // --- changing a key in the settings panel ---

  // Waits for the next key pressed, for `key` (a second call waits for the other one instead).
  void wait_for_key(Key key) { waiting_ = key; }
  // The game key waiting for its key, if one is.
  std::optional<Key> waiting() const { return waiting_; }
  // Gives up waiting, nothing changed.
  void stop_waiting() { waiting_.reset(); }
  // A key pressed while waiting: true when it was taken (it becomes the waiting game key's key
  // and the wait ends; a key that cannot be chosen, as Escape, ends the wait with nothing
  // changed). False when nothing waits: the key then acts as usual.
  bool key_pressed(std::string_view key_name);

  // Moves on with every change of the keys or the rumble, so the host applies and keeps them.
  unsigned changes() const { return changes_; }

 private:
  Engine& engine_;
  std::array<std::vector<std::string>, kKeyCount> keys_;  // the keys of each game key
  bool rumble_ = true;                                    // the controllers rumble
  std::optional<Key> waiting_;                            // the game key waiting for its key
  unsigned changes_ = 0;                                  // changes so far
};

}  // namespace engine
