#pragma once
// The game's command line: what a player, a script or a test asks of one run of `vortelo`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortelo::app {

// A tap on a named button at a moment of the run, as a test or a bug report scripts it.
struct TimedPress {
  std::string name;      // the object whose button is tapped (or held)
  bool hold = false;     // --hold: held from then to the end of the run instead of tapped
  double seconds = 0.0;  // when, in seconds of the run at 70 frames per second
  // The frame (counted from 1) whose input step takes the tap.
  long frame() const;
};

struct Options {
  bool headless = false;                  // --headless: no window, the fixed 1/70 s frame
  std::optional<std::string> data_dir;    // --data-dir: where saved progress lives
  std::optional<std::string> asset_dir;   // --asset-dir: where the game's shipped data is
  std::optional<std::string> log_file;    // --log-file: where the log is written
  bool verbose = false;                   // --verbose: every log line on the terminal too
  bool skip_intro = false;                // --skip-intro: the race starts at its countdown
  uint64_t seed = 0;                      // --seed: seed of the random source
  std::optional<long> frames;             // --frames: frames to run (headless default 700; window: until closed)
  std::optional<double> after;            // --after: seconds of game time to run, as frames at 70 per second
  std::optional<std::string> screenshot;  // --screenshot: PNG written of the window after the run
  int width = 1280;                       // --size: window width in pixels (default: as the last run left it)
  int height = 720;                       // --size: window height in pixels
  bool size_asked = false;                // --size was given (else the window's kept size)
  std::optional<std::string> font;        // --font: the font file for the interface texts
  int level = 2;                          // --level: the level to race (1..21), until the menu exists
  int car = 0;                            // --car: the car to race (0..7)
  bool demo = false;                      // --demo: the window's demo scene instead of a race
  std::optional<std::string> script;      // --script: headless, run this scenario script ("-": standard input)
  bool script_window = false;             // --window: the script runs in the window, frames drawn
  bool help_script = false;               // --help-script: print the scenario commands and stop
  std::optional<int> race;                // --race: headless, play one whole race of this level
  std::optional<std::string> replay;      // --replay: watch this race recording again (headless: its summary)
  bool autopilot = false;                 // --autopilot: the player's car drives itself
  float autopilot_speed = 1.0f;           // --autopilot-speed: its cap, a fraction of top speed
  std::vector<TimedPress>
      presses;                     // --press / --hold NAME@S: buttons tapped or held during a window run, in time order
  std::optional<std::string> ads;  // --ads: how the advertising host answers (show, answer[:N], refuse, fail[:N])
  std::optional<std::string> language;       // --language: cn or en for this run
  std::optional<int> graphics;               // --graphics: the graphics choice 0..2, stored as the settings store it
  std::optional<std::string> switch_server;  // --switch-server: the advertising switch server's address
  bool developer = false;                    // --developer: the developer's controls (the daily window's clock buttons)
  bool frame_stats = false;  // --frame-stats: print the frame time's median and 95th percentile at the end
  bool pass_stats = false;   // --pass-stats: also where each frame's time goes, pass by pass
  std::optional<std::string> frame_log;  // --frame-log: each window frame's time, scene and state, a line each
  bool race_asked = false;   // --level or --car was given
  bool help = false;         // --help: print the usage and stop

  // Frames the run lasts, when it is limited: --frames, else --after at 70 frames per second.
  std::optional<long> frame_limit() const;
};

// What --help prints.
extern const std::string_view kUsage;

// `text` as one line of a terminal shows it: control bytes (a carriage return, an escape
// sequence, a NUL) written as \r, \t, \n or \xNN, so an error line that quotes what was given
// can neither hide nor rewrite itself. Other bytes, UTF-8 texts included, stay as they are.
std::string printable(std::string_view text);

// Reads the command line. On a mistake, returns nullopt and puts one line saying what is wrong
// (without the program name) in `error`.
std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error);

}  // namespace vortelo::app
