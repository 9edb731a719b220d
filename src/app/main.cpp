// The game's entry point: the desktop window by default, or the headless runner.

#include <cstdio>
#include <string>

#include "app/headless.h"
#include "app/options.h"
#include "app/scenario.h"
#include "app/startup.h"
#include "services/prize_calendar_panel.h"
#ifdef VORTELO_DESKTOP
#include "app/desktop/desktop.h"
#endif

// Exit code 2 means the options or the asset folder were refused; otherwise the chosen runner
// gives the code.
int main(int argc, char** argv) {
  std::string error;
  const auto options = vortelo::app::parse_options(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "vortelo: %s\n", vortelo::app::printable(error).c_str());
    std::fputs(vortelo::app::kUsage.data(), stderr);
    return 2;
  }
  // Both help texts are answered before the asset folder is looked for, so they work where the
  // game's data is absent.
  if (options->help) {
    std::fputs(vortelo::app::kUsage.data(), stdout);
    return 0;
  }
  if (options->help_script) {
    std::fputs(vortelo::app::kScenarioHelp.data(), stdout);
    return 0;
  }
  // The folder has to be settled before either runner starts.
  if (!vortelo::app::choose_asset_dir(*options, error)) {
    std::fprintf(stderr, "vortelo: %s\n", error.c_str());
    return 2;
  }
  // The daily window's clock buttons are for developers only.
  vortelo::PrizeCalendarPanel::debug_controls_enabled = options->developer;
  // --race and --script have set headless during parsing, and --window has cleared it again for a
  // script, so this one flag picks the runner.
  if (options->headless) return vortelo::app::run_headless(*options);
#ifdef VORTELO_DESKTOP
  return vortelo::app::run_desktop(*options);
#else
  std::fputs("vortelo: this build has no window (SDL2 and OpenGL ES were not found); run with --headless\n", stderr);
  return 1;
#endif
}
