#include "app/desktop/desktop_platform.h"

#include <SDL.h>

#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace vortelo::app {

namespace {

// The desktop's opener of addresses and folders (xdg-utils).
constexpr const char* kOpener = "xdg-open";

}  // namespace

DesktopPlatform::DesktopPlatform(engine::Engine& engine) : engine_(engine) { engine.add_system(*this); }

DesktopPlatform::~DesktopPlatform() { engine_.remove_system(*this); }

bool DesktopPlatform::open_url(std::string_view url, std::string& error) {
  // The address has been checked (http or https, no spaces), so it cannot pass for an option.
  return engine::launch(kOpener, {std::string(url)}, error) > 0;
}

bool DesktopPlatform::open_folder(const std::filesystem::path& folder, std::string& error) {
  // An absolute path starts with '/', so it cannot pass for an option either.
  return engine::launch(kOpener, {folder.string()}, error) > 0;
}

bool DesktopPlatform::copy_text(std::string_view text, std::string& error) {
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

void DesktopPlatform::on_frame_end(engine::Engine& engine) {
  for (const engine::Launched& ended : engine::reap_launched()) {
    if (ended.exit_status != 0) {
      engine.log().warning(std::string(kOpener) + " ended with status " + std::to_string(ended.exit_status));
    }
  }
}

}  // namespace vortelo::app
