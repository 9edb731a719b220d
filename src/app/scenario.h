#pragma once
// Scenario scripts for the headless runner: one command a line, run against the game as a
// player or a tester would drive it (load a scene, run frames, tap buttons, let the autopilot
// drive) and print what the game shows and keeps. Tests, players' bug reports and benchmarks
// are written in it. The commands and their output are listed in kScenarioHelp.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace vortelo::app {

// What `vortelo --help-script` prints: every command with a line on what it does.
extern const std::string_view kScenarioHelp;

// Runs `script` (named `script_name` in error lines) in `engine`, which must carry the physics
// world, the input and the tweens, with the race scene registered. Each print writes one line
// "WHAT ARGS = VALUE" to `out`. Returns 0 when the script ran to its end; on a wrong command, an
// unknown name or field, writes one line "NAME:LINE: what is wrong" to `err` and returns 2; when
// a scene the script loads cannot be built from its data, writes the same kind of line and
// returns 1. Lines ending in CR LF are read as lines ending in LF.
//
// `max_frames` bounds the frames the whole script may run (0: no bound); a script that asks
// for more stops there as a mistake. What a fuzzer or a service running strangers' scripts sets.
//
// With `display` (a script run in the window) every frame the script runs is drawn and shown,
// and `screenshot FILE` writes the drawn frame; without it a screenshot is a log line.
struct ScenarioDisplay {
  // Shows the frame the engine has just drawn (swaps the window, takes its events).
  std::function<void()> present;
  // Writes the frame just drawn, before it is shown, to a PNG file; returns what went wrong, or
  // an empty text.
  std::function<std::string(const std::string& file)> screenshot;
  // Sends the window an event of its own (focus-lost, focus-gained, minimised, restored), which
  // the window's loop then handles as one from the desktop.
  std::function<void(const std::string& what)> window_event;
};
int run_scenario(engine::Engine& engine, std::istream& script, std::string_view script_name, std::ostream& out,
                 std::ostream& err, long max_frames = 0, const ScenarioDisplay* display = nullptr);

// Runs the script in the file `path` ("-": standard input) as above, printing to standard
// output and errors; a file that cannot be read is an error line and status 2.
int run_scenario_file(engine::Engine& engine, const std::string& path, const ScenarioDisplay* display = nullptr);

}  // namespace vortelo::app
