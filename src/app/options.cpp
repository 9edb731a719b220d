/*
 * Turns the command line into an Options in two passes. The loop reads the arguments from left to
 * right, checking each value by itself and stopping at the first mistake; the checks after it
 * refuse options that contradict each other, which can only be judged once all are read. Taps are
 * sorted by time in between, those at equal times staying in the order given. The small functions
 * at the top parse numbers and sizes, make text printable and turn seconds into frames.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ads/headless_ads_host.h"
#include "engine/platform.h"

namespace vortelo::app {

// The ranges and defaults in this text are written by hand: a change to the limits in
// parse_options, such as levels 1 to 21 or cars 0 to 7, or to the defaults in Options, has to be
// made here too.
const std::string_view kUsage =
    "usage: vortelo [--headless] [--data-dir DIR] [--asset-dir DIR] [--log-file FILE]\n"
    "               [--verbose] [--seed N] [--frames N] [--after S]\n"
    "               [--screenshot FILE] [--size WxH] [--font FILE]\n"
    "               [--level L] [--car K] [--skip-intro] [--demo]\n"
    "               [--press NAME@S]... [--hold NAME@S]...\n"
    "               [--frame-stats] [--pass-stats] [--frame-log FILE] [--developer]\n"
    "               [--race L [--autopilot] [--autopilot-speed F]] [--replay FILE]\n"
    "               [--script FILE|- [--window]] [--help-script]\n"
    "               [--ads SETTING] [--language L] [--graphics N] [--switch-server URL]\n"
    "  --headless         run without a window, printing what was done\n"
    "  --data-dir DIR     keep saved progress in DIR (default: $VORTELO_DATA_DIR,\n"
    "                     else $XDG_DATA_HOME/vortelo, else ~/.local/share/vortelo)\n"
    "  --asset-dir DIR    the game's data (levels, layouts, pictures, sounds) from DIR\n"
    "                     (default: $VORTELO_ASSET_DIR, else ../share/vortelo beside the\n"
    "                     binary's folder, else the source tree the game was built from)\n"
    "  --log-file FILE    write the log to FILE (default: vortelo.log in $XDG_STATE_HOME/vortelo,\n"
    "                     else ~/.local/state/vortelo; the run before is kept as FILE.1)\n"
    "  --verbose          show every log line on the terminal, not only warnings and errors\n"
    "  --seed N           seed of the random source (default 0)\n"
    "  --frames N         frames to run (headless default 700, ten seconds of game time;\n"
    "                     with a window: until it is closed)\n"
    "  --after S          run S seconds of game time (70 frames a second) instead\n"
    "  --screenshot FILE  with a window: after the run (default 70 frames) write a PNG\n"
    "                     picture of the window to FILE and quit\n"
    "  --size WxH         window size in pixels (default: as the last run left it, kept in\n"
    "                     settings.json in the data folder with its place and full screen;\n"
    "                     else 1280x720)\n"
    "  --font FILE        font for the interface texts (default: $VORTELO_FONT, else the\n"
    "                     WenQuanYi Micro Hei font found through fontconfig)\n"
    "  --level L          race level L, 1 to 21 (default 2)\n"
    "  --car K            race with car K, 0 to 7 (default 0)\n"
    "  --skip-intro       with a window: the race starts at its countdown, as a tap on the\n"
    "                     intro's skip button does\n"
    "  --demo             with a window: the demo scene instead of a race\n"
    "  --press NAME@S     with a window: tap the button on the object NAME after S seconds\n"
    "                     (may be given more than once)\n"
    "  --hold NAME@S      with a window: hold that button from S seconds to the end of the run\n"
    "  --developer        the developer's controls: the daily prize window's clock buttons\n"
    "                     (a day or an hour forward, reset)\n"
    "  --frame-stats      with a window: at the end print the median and 95th percentile of\n"
    "                     the time a frame takes to update, draw and show (sleep left out)\n"
    "  --pass-stats       with a window: --frame-stats, and where the frames' time goes (the\n"
    "                     update, each drawing pass, the swap), each part finished before the\n"
    "                     next, so the frames are a little slower than without it\n"
    "  --frame-log FILE   with a window (a --script run's too): write each frame's time in ms,\n"
    "                     its scene and its state (nitro, jump, or -) to FILE, a line a\n"
    "                     frame, tab-separated\n"
    "  --race L           headless: play one whole race of level L and print its summary\n"
    "  --autopilot        the player's car drives itself (in --race it otherwise stands still;\n"
    "                     in the window the player can still take the controls)\n"
    "  --autopilot-speed F  the autopilot keeps below F (0..1) of the car's top speed\n"
    "  --replay FILE      watch the race recording FILE again (the data folder's replays/\n"
    "                     keeps the last 20 races and each level's best run); headless:\n"
    "                     play it and print the race's summary, as --race printed it\n"
    "  --script FILE      headless: run the scenario script FILE (- reads standard input);\n"
    "                     exit 0 when it ran to its end, 2 on a mistake in it, 1 when\n"
    "                     the game's data cannot be loaded\n"
    "  --window           with --script: run the script in the window, each frame drawn\n"
    "                     (its screenshot command writes the window to a PNG file)\n"
    "  --help-script      list the scenario script's commands\n"
    "  --ads SETTING      how the advertising stand-in answers videos and interstitials:\n"
    "                     show (cards in the window; its default), answer (headless default),\n"
    "                     answer:N (N frames later), refuse (never), fail or fail:N (not\n"
    "                     finished); default: $VORTELO_ADS\n"
    "  --language L       the interface in cn (Chinese, the default) or en (English) for this\n"
    "                     run; otherwise the language chosen in the settings\n"
    "  --graphics N       choose graphics N as the settings do (0 Standard, 1 Fast, 2 Fine),\n"
    "                     kept in the store for later runs too\n"
    "  --switch-server URL  ask this https:// (or http://) server for the advertising switches\n"
    "                     at the start (default: $VORTELO_SWITCH_SERVER, else switch_server in\n"
    "                     settings.json in the data folder, else none: no request)\n";

namespace {

// Shared by taps and --after, so both count time alike: 2 s is frame 140 for a tap and a run of
// 140 frames.
constexpr double kFramesPerSecond = 70.0;

// Succeeds only when the whole text is one number: "12" passes, while "12x", an empty text, a
// leading space or plus sign, and a value too large for T all fail. After a failure such as "12x",
// `out` may already hold 12, so use it only when this returns true.
template <class T>
bool parse_number(std::string_view text, T& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits at the first 'x', so "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is not a number. The outputs are written only after every check has passed, so a refused
// size leaves them as they were.
bool parse_size(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0;
  int h = 0;
  if (!parse_number(text.substr(0, x), w) || !parse_number(text.substr(x + 1), h)) return false;
  // Anything smaller cannot show the interface; anything bigger is a typing slip.
  if (w < 320 || h < 200 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // A plain char may be signed, and then UTF-8 bytes from 0x80 up would be negative and pass the
    // `c < 0x20` test below as control bytes.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // The high four bits come first, then the low four: the escape byte 0x1b gives 1 and b,
      // written as \x1b.
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
  return out;
}

// Rounds to the nearest frame, so a product a hair off a whole number still lands on it: 8 s gives
// 560 and 0.5 s gives 35.
long TimedPress::frame() const {
  // The frame that starts at S seconds; a tap at 0 s lands in the first frame.
  return std::max(1L, static_cast<long>(std::llround(seconds * kFramesPerSecond)));
}

std::optional<long> Options::frame_limit() const {
  if (frames) return frames;
  // Part of a frame counts as a whole one: 0.51 s is 35.7 frames and runs 36. The 1e-9 taken off
  // first keeps a product just above a whole number from costing one more frame: 0.0142857142858 s
  // comes to about 1.000000000006 and runs 1 frame, not 2. For 0 s the result is 0.
  if (after) return static_cast<long>(std::ceil(*after * kFramesPerSecond - 1e-9));
  return std::nullopt;
}

std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Steps `i` onto the next argument, so the loop does not read it again as an option. The
    // argument is taken whatever it looks like: in "--font --demo" the path is "--demo". Call it
    // once per option, and return when it gives nothing, since `error` is then already set.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    // Gives back nullopt so that a branch can set the error and leave parse_options in one
    // statement, `return wrong(...)`.
    auto wrong = [&](std::string_view v, std::string_view what) {
      error = std::string(arg) + " takes " + std::string(what) + ", not '" + std::string(v) + "'";
      return std::nullopt;
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--window") {
      // Only noted here. Headless is settled after the loop, because --script may still follow and
      // would turn it on again.
      options.script_window = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--help-script") {
      options.help_script = true;
    } else if (arg == "--data-dir" || arg == "--screenshot" || arg == "--font" || arg == "--script" ||
               arg == "--asset-dir" || arg == "--log-file" || arg == "--frame-log" || arg == "--replay") {
      // One block serves the eight options that take a path, and the conditional below picks the
      // field to fill. Its last arm is the screenshot, reached by whatever no other arm names, so
      // a new path option needs an arm of its own as well as a place in the test above; otherwise
      // its path would end up in `screenshot`.
      auto v = value();
      if (!v) return std::nullopt;
      if (v->empty()) return wrong(*v, "a path");
      (arg == "--data-dir"    ? options.data_dir
       : arg == "--font"      ? options.font
       : arg == "--script"    ? options.script
       : arg == "--asset-dir" ? options.asset_dir
       : arg == "--log-file"  ? options.log_file
       : arg == "--frame-log" ? options.frame_log
       : arg == "--replay"    ? options.replay
                              : options.screenshot) = std::string(*v);
      if (arg == "--script") options.headless = true;
    } else if (arg == "--seed") {
      auto v = value();
      if (!v) return std::nullopt;
      // The seed is unsigned, and from_chars reads no minus sign for such a type, so "-1" is
      // refused rather than wrapped round to a huge seed.
      if (!parse_number(*v, options.seed)) return wrong(*v, "a whole number");
    } else if (arg == "--frames") {
      auto v = value();
      if (!v) return std::nullopt;
      long frames = 0;
      // Parsed as a signed number, so the sign needs its own test; 0 is accepted.
      if (!parse_number(*v, frames) || frames < 0) return wrong(*v, "a whole number");
      options.frames = frames;
    } else if (arg == "--after") {
      auto v = value();
      if (!v) return std::nullopt;
      double seconds = 0.0;
      // Written as !(seconds >= 0.0) because from_chars also reads "nan", which a test for
      // `seconds < 0.0` would let through. The upper limit refuses "inf" and keeps the frame count
      // at 70 million or less, which fits the cast to long.
      if (!parse_number(*v, seconds) || !(seconds >= 0.0) || seconds > 1e6) return wrong(*v, "a number of seconds");
      options.after = seconds;
    } else if (arg == "--level" || arg == "--car") {
      auto v = value();
      if (!v) return std::nullopt;
      int n = 0;
      const bool level = arg == "--level";
      // The two options share this test but not its limits: 0 is a car but not a level, and 8 is a
      // level but not a car.
      if (!parse_number(*v, n) || n < (level ? 1 : 0) || n > (level ? 21 : 7)) {
        return wrong(*v, level ? "a level from 1 to 21" : "a car from 0 to 7");
      }
      (level ? options.level : options.car) = n;
      // Recorded apart from the numbers, because asking for the default, as in "--level 2", must
      // still count as asking for a race when --demo is checked below.
      options.race_asked = true;
    } else if (arg == "--race") {
      auto v = value();
      if (!v) return std::nullopt;
      int n = 0;
      if (!parse_number(*v, n) || n < 1 || n > 21) return wrong(*v, "a level from 1 to 21");
      options.race = n;
      options.level = n;
      options.headless = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--developer") {
      options.developer = true;
    } else if (arg == "--skip-intro") {
      options.skip_intro = true;
    } else if (arg == "--autopilot") {
      options.autopilot = true;
    } else if (arg == "--autopilot-speed") {
      auto v = value();
      if (!v) return std::nullopt;
      // Read as the float the autopilot keeps, so a fraction too small for a float (1e-300)
      // is refused here instead of becoming 0, which the autopilot takes as no cap at all.
      float f = 0;
      // The range is tested as a negated whole, so "nan", for which every comparison is false, is
      // refused along with 0 and 1.5.
      if (!parse_number(*v, f) || !(f > 0.0f && f <= 1.0f)) return wrong(*v, "a fraction above 0 and at most 1");
      options.autopilot_speed = f;
      // A speed cap means nothing without the autopilot, so giving one turns it on.
      options.autopilot = true;
    } else if (arg == "--press" || arg == "--hold") {
      auto v = value();
      if (!v) return std::nullopt;
      // The last '@' splits the value, so the name may hold one itself: "a@b@3" is the object
      // "a@b" at 3 s. A value with nothing before that '@' is refused.
      const size_t at = v->rfind('@');
      double seconds = 0.0;
      if (at == std::string_view::npos || at == 0 || !parse_number(v->substr(at + 1), seconds) || !(seconds >= 0.0) ||
          seconds > 1e6) {
        return wrong(*v, "a button and a time such as pauseBtn@8");
      }
      options.presses.push_back({std::string(v->substr(0, at)), arg == "--hold", seconds});
    } else if (arg == "--ads") {
      auto v = value();
      if (!v) return std::nullopt;
      std::string why;
      // The answer is parsed here only to check it, and the text is kept as typed. What lands in
      // `why` is not shown; the error line lists the accepted forms instead.
      if (!parse_ads_answer(*v, why)) return wrong(*v, "show, answer, answer:FRAMES, refuse, fail or fail:FRAMES");
      options.ads = std::string(*v);
    } else if (arg == "--language") {
      auto v = value();
      if (!v) return std::nullopt;
      if (*v != "cn" && *v != "en") return wrong(*v, "cn or en");
      options.language = std::string(*v);
    } else if (arg == "--graphics") {
      auto v = value();
      if (!v) return std::nullopt;
      if (*v != "0" && *v != "1" && *v != "2") return wrong(*v, "0 (Standard), 1 (Fast) or 2 (Fine)");
      // The check above leaves only single digits from 0 to 2, so subtracting '0' gives the number
      // itself: '2' becomes 2.
      options.graphics = (*v)[0] - '0';
    } else if (arg == "--switch-server") {
      auto v = value();
      if (!v) return std::nullopt;
      if (!engine::is_web_address(*v)) return wrong(*v, "an http:// or https:// address with a host");
      options.switch_server = std::string(*v);
    } else if (arg == "--frame-stats") {
      options.frame_stats = true;
    } else if (arg == "--pass-stats") {
      // Both flags are set, so code that asks only for frame_stats covers this option too, and
      // pass_stats tells which of the two was typed.
      options.frame_stats = options.pass_stats = true;
    } else if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--size") {
      auto v = value();
      if (!v) return std::nullopt;
      if (!parse_size(*v, options.width, options.height)) return wrong(*v, "a size such as 1280x720");
      options.size_asked = true;
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  // Done after the loop so that the order of --script and --window does not matter, and before the
  // tests of `headless` below, which need its final value. With both given the run has a window
  // even if --headless was given as well.
  if (options.script_window) {
    if (!options.script) {
      error = "--window runs a --script in the window; the game has a window without it";
      return std::nullopt;
    }
    options.headless = false;
  }
  if (options.frames && options.after) {
    error = "--frames and --after both say how long to run; give one";
    return std::nullopt;
  }
  if (options.race && options.script) {
    error = "--race and --script both say what to play; give one (a script can race with scene after)";
    return std::nullopt;
  }
  // These test whether the options were given, not their values, so "--frames 0" conflicts with
  // --race too.
  if (options.race && (options.frames || options.after)) {
    error = "--race plays the whole race and stops at its end; leave out --frames and --after";
    return std::nullopt;
  }
  // --autopilot-speed is refused here as well, since it has already turned the autopilot on.
  if (options.script && (options.frames || options.after || options.autopilot)) {
    error = "a --script says itself how long to run and who drives; leave out --frames, --after and --autopilot";
    return std::nullopt;
  }
  // --race makes the run headless, so the last check below would refuse this pair too; testing it
  // here first gives a message that names --race, the option actually typed.
  if (options.race && options.screenshot) {
    error = "--race plays headless; --screenshot needs the window";
    return std::nullopt;
  }
  if (options.demo && options.race_asked) {
    error = "--demo shows the demo scene, not a race; leave out --level and --car";
    return std::nullopt;
  }
  if (options.skip_intro && (options.demo || options.headless)) {
    error =
        "--skip-intro starts a race in the window at its countdown; leave out --demo, --headless, --race and --script";
    return std::nullopt;
  }
  // Taps are given in any order and happen in time order.
  std::stable_sort(options.presses.begin(), options.presses.end(),
                   [](const TimedPress& a, const TimedPress& b) { return a.seconds < b.seconds; });
  // --pass-stats has set frame_stats as well, so this one test covers both, and the message names
  // the option that was given.
  if (options.headless && options.frame_stats) {
    error = std::string(options.pass_stats ? "--pass-stats" : "--frame-stats") +
            " times the window's frames; leave out --headless";
    return std::nullopt;
  }
  // A script run with --window has had `headless` cleared by now, so its frames can be logged.
  if (options.headless && options.frame_log) {
    error = "--frame-log times the window's frames; leave out --headless";
    return std::nullopt;
  }
  if (options.headless && !options.presses.empty()) {
    error = "--press and --hold work buttons in the window; leave out --headless";
    return std::nullopt;
  }
  if (options.headless && options.screenshot) {
    error = "--screenshot needs the window; leave out --headless";
    return std::nullopt;
  }
  return options;
}

}  // namespace vortelo::app
