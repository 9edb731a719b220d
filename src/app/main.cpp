// The game's entry point: the desktop window by default, or the headless runner.

#include <cstdio>
#include <string>

#include "app/headless.h"
#include "app/options.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = vortelo::app::parse_options(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "vortelo: %s\n", error.c_str());
    std::fputs(vortelo::app::kUsage.data(), stderr);
    return 2;
  }
  if (options->help) {
    std::fputs(vortelo::app::kUsage.data(), stdout);
    return 0;
  }
  // The window front end is on its way; until then every run is headless.
  return vortelo::app::run_headless(*options);
}
