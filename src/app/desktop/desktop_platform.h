#pragma once
// The desktop's answers to the game's system requests: web pages and folders open through
// xdg-open, started directly (no shell between the game and the address), and texts go on the
// clipboard through SDL.

#include "engine/platform.h"

namespace vortelo::app {

class DesktopPlatform final : public engine::Platform {
 public:
  // Adds itself to `engine`; let it go before the engine.
  explicit DesktopPlatform(engine::Engine& engine);
  ~DesktopPlatform() override;
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  bool open_url(std::string_view url, std::string& error) override;
  bool open_folder(const std::filesystem::path& folder, std::string& error) override;
  bool copy_text(std::string_view text, std::string& error) override;

  // Frame step 10: a launcher that ended with a failure says so in the log.
  void on_frame_end(engine::Engine& engine) override;

 private:
  engine::Engine& engine_;  // whose requests these are
};

}  // namespace vortelo::app
