#pragma once
// The player's controls kept across runs: the keys and the rumble of the engine's Controls are
// read from settings.json of the data folder at the start ("keys", "rumble") and written back
// there whenever the player changes them in the settings panel, the rest of the file kept.

#include <filesystem>

#include "engine/system.h"

namespace engine {
class Controls;
class Engine;
}  // namespace engine

namespace vortelo::app {

// Puts the keys and the rumble kept in `file` into `controls`; what cannot be used is one
// warning line and the usual keys.
void load_controls(engine::Engine& engine, engine::Controls& controls, const std::filesystem::path& file);

// Writes the engine's controls to `file` at the end of a frame in which they changed.
class KeptControls final : public engine::EngineSystem {
 public:
  KeptControls(engine::Engine& engine, std::filesystem::path file);
  ~KeptControls() override;
  KeptControls(const KeptControls&) = delete;
  KeptControls& operator=(const KeptControls&) = delete;

  void on_frame_end(engine::Engine& engine) override;

 private:
  engine::Engine& engine_;
  std::filesystem::path file_;  // settings.json of the data folder
  unsigned kept_ = 0;           // the controls' changes already written
};

}  // namespace vortelo::app
