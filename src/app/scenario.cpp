/*
 * Runs a text script against the engine, one line at a time. A line is split into words, its first
 * word picks a handler, and the handler gives back nothing on success or a message that ends the
 * run with a non-zero exit status. Most handlers only pass input on or change state; the engine is
 * stepped in a single helper, which the commands that run frames share, and which also takes
 * pictures, lets the back key go and keeps the autopilot on the current car. Printed values and
 * log lines go to one stream and mistakes to another. For the length of the run the script stands
 * in the engine's log sink, and it puts the earlier sink back at the end.
 */
#include "app/scenario.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ads/lang_mgr.h"
#include "app/background.h"
#include "app/options.h"
#include "engine/behaviour.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/waypoint_mover.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/game.h"
#include "scenes/race_pilot.h"
#include "scenes/race_start.h"

namespace vortelo::app {

// Adjacent literals join into one string. The handlers below do not read it, so a command, a
// default or a range changed there (levels 1..21, cars 0..7, 10 drag steps) has to be changed here
// by hand as well.
const std::string_view kScenarioHelp =
    "Scenario scripts: one command a line; # starts a comment. Each print writes one line\n"
    "WHAT ARGS = VALUE. Frames are 1/70 s.\n"
    "  seed N                         set the random source's seed\n"
    "  clock TIME | clock +HOURS      the local clock (the daily prizes): set to a round-trip time\n"
    "                                 (2026-12-22T10:00:00+08:00), or moved on by HOURS (may be\n"
    "                                 fractional or negative); it stands still between commands\n"
    "  set int|float|string KEY VALUE write a preference (a text VALUE is the rest of the line)\n"
    "  delete KEY                     delete a preference\n"
    "  level N                        the level the race scene builds (1..21)\n"
    "  car K                          the car the race uses (0..7); like the garage, level and car\n"
    "                                 publish the car's values (velocityIs, ...) for the race\n"
    "  scene NAME                     load the scene NAME now (after: the race)\n"
    "  frames N                       run N frames\n"
    "  seconds S                      run frames until S more seconds of game time have passed\n"
    "  tap NAME                       click the button on the object named NAME\n"
    "  down NAME | up NAME            press | release the hold or steering button on object NAME\n"
    "  call CLASS.OP [INT]            run a named operation of the live instance of CLASS\n"
    "                                 (OBJECT:CLASS.OP for the one on OBJECT)\n"
    "  back                           the device back key: down this frame, up the next\n"
    "  gamekey down|up KEY            a game key of the keyboard or a controller held down or let\n"
    "                                 go: left, right, gas, brake, nitro, camera, respawn, pause\n"
    "  autopilot on [F] | off         the player's car drives itself, below F (0..1] of its top\n"
    "                                 speed; it stays on for later races until off\n"
    "  opponents hold|release [N]     pause | resume the opponents' movers, or opponent N (1..3)\n"
    "  print int|float|string KEY     a preference (default 0, 0 or empty)\n"
    "  print has KEY                  1 or 0\n"
    "  print text NAME                the text of the text widget on the object NAME\n"
    "  print drawn NAME               that text as the player sees it, in the chosen language\n"
    "  print shown NAME               1 if the object NAME is shown, else 0\n"
    "  print interactable NAME        1 or 0 for the button on the object NAME\n"
    "  print paint NAME [CHILD]       the colour (r g b a) drawn on the object NAME, or on its\n"
    "                                 child number CHILD (0 first): a car's body is its child 0\n"
    "  print field CLASS.FIELD        a field of the live instance of CLASS\n"
    "                                 (OBJECT:CLASS.FIELD for the one on OBJECT)\n"
    "  print timescale | print scene | print frame\n"
    "  print memory                   the game's resident memory in KiB (for soak runs)\n"
    "  print log                      the engine log lines since the last print log, each as\n"
    "                                 log = LINE\n"
    "Touches, the wheel and the focus (screen points X Y are pixels from the bottom-left corner\n"
    "of the 1280 x 720 screen):\n"
    "  touch X Y                      a tap at a point: down this frame, up the next\n"
    "  drag X1 Y1 X2 Y2 [N]           a finger down at X1 Y1, moved to X2 Y2 in N steps (10), lifted;\n"
    "                                 runs a frame for the finger down, one per step, one for the lift\n"
    "  finger down|move|up F X Y      finger F (1..9) at a point, for pinches with two fingers;\n"
    "                                 run frames between its commands\n"
    "  wheel AMOUNT                   the mouse wheel this frame (positive away from the player)\n"
    "  focus up|down|left|right       the keyboard/controller focus one step that way\n"
    "  focus press                    press the focused button (Enter, a controller's A)\n"
    "  print focus                    the name of the object with the focus, or empty\n"
    "Typing (into the input field that takes typing, as a tap on it or select chooses):\n"
    "  select NAME                    the input field on the object NAME takes the typing\n"
    "  type TEXT                      types TEXT (UTF-8, the rest of the line) at the caret\n"
    "  compose TEXT                   the input method's composition at the caret (empty: none)\n"
    "  key backspace|delete|left|right|home|end   one key of the text field\n"
    "The keyboard:\n"
    "  press KEY                      a keyboard key by its name (A, Space, Left Shift): while a\n"
    "                                 row of the settings' controls waits, it becomes that row's\n"
    "                                 key; else it presses the game key it belongs to for a frame\n"
    "The window (vortelo --script FILE --window):\n"
    "  screenshot FILE                runs a frame and writes it to the PNG file FILE; without a\n"
    "                                 window a log line says no picture was written\n"
    "  window focus-lost|focus-gained|minimised|restored   the window's event: in the window the\n"
    "                                 event itself, as the desktop sends it; without one the game\n"
    "                                 goes to the background (quiet, a race pauses) or comes back\n"
    "Object names are looked up among all objects of the loaded scenes, shown or not.\n"
    "A mistake in the script stops it with exit status 2; a scene whose data cannot be\n"
    "loaded (a broken level or layout file) stops it with exit status 1.\n";

namespace {

// The fixed step that frame() hands to the engine, however long the frame really took: at 1/70 s,
// 70 frames make one second before any time scale.
constexpr double kFrame = kFrameSeconds;
// A `seconds` wait gives up when game time has stood still for this many frames (a paused
// race runs at a time scale of 1e-8), and in any case after kMaxWaitFrames.
constexpr long kStillFrames = 700;
// At 1/70 s a frame this is about 71,400 seconds handed to the engine, so it ends waits in which
// time does move, but far too slowly for the still count to catch.
constexpr long kMaxWaitFrames = 5'000'000;
// Log lines kept for the next print log; a long script that never prints its log keeps the latest.
constexpr size_t kLogLinesKept = 20'000;

// One word of a script line and where it starts in the line.
struct Word {
  // A view into the line given to split(), so a Word must not outlive that line's buffer.
  std::string_view text;
  // Lets a command that takes the rest of the line cut it from the raw text with its inner blanks
  // kept: in "type a  b" the word "a" is at 5, and the text from there is "a  b".
  size_t at = 0;
};

// Splits a line into words at blanks; a word that starts with # begins a comment.
std::vector<Word> split(std::string_view line) {
  // Stays empty for a blank line or one that is only a comment, which run() takes as nothing to
  // do.
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A # counts only where a word would start: "frames 5 # wait" gives two words, while "set
    // string k a#b" gives four, the last one "a#b".
    if (i >= line.size() || line[i] == '#') break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.push_back({line.substr(start, i - start), start});
  }
  return words;
}

// The resident set of this process in KiB, from /proc (0 where there is none).
long resident_kib() {
  // The first two numbers in statm are the total and the resident size, both counted in pages.
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // The page size is turned into KiB first: with 4096-byte pages the factor is 4, so 2,500
  // resident pages give 10,000.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Reads a whole word as a T, or gives nothing when it is empty, out of T's range or has anything
// left over. from_chars skips no blanks and takes no leading plus, so "+5" is refused; for
// floating types it does read "inf" and "nan", which callers have to rule out themselves where
// they matter.
template <class T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12x" parses as 12 without an error but stops before the end of the
  // word.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A class name with an optional object in front and a member after a dot:
// "AI_car2:Computer_Car_Script.currentlap".
struct MemberPath {
  std::string_view object;  // empty: any instance
  // Compared as a whole with an instance's type_name().
  std::string_view type;
  // An operation for the call command, a field for print field.
  std::string_view member;
};

// Cuts at the first colon and the last dot, so the example above gives AI_car2,
// Computer_Car_Script and currentlap. An empty part is refused: ":A.b", ".b", "A." and a bare "A"
// give nothing. The parts are views into the text passed in.
std::optional<MemberPath> member_path(std::string_view text) {
  MemberPath path;
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    path.object = text.substr(0, colon);
    text.remove_prefix(colon + 1);
    // An empty object means any instance to instance(), so a colon with nothing before it is
    // refused instead of being read that way.
    if (path.object.empty()) return std::nullopt;
  }
  // Taking the last dot leaves earlier ones in the type: "A.B.c" is member c of type A.B.
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) return std::nullopt;
  path.type = text.substr(0, dot);
  path.member = text.substr(dot + 1);
  return path;
}

// One run of a script, with the state that lasts from line to line: the frame count, the wanted
// autopilot, the kept log lines and a clock of its own. It cannot be copied, because the log sink
// it installs holds its address.
class Scenario {
 public:
  // The present sink is saved in the initializer list, before the body replaces it; saved
  // afterwards it would be the new lambda, which would then pass each line to itself. A null
  // display means there is no window.
  Scenario(engine::Engine& engine, std::ostream& out, long max_frames, const ScenarioDisplay* display)
      : engine_(engine), out_(out), passed_on_(engine.log().sink()), max_frames_(max_frames), display_(display) {
    // The script reads the log through `print log`; every line still goes where the runner
    // sends its log (the log file, warnings to the terminal).
    engine_.log().set_sink([this](engine::LogLevel level, std::string_view line) {
      {
        // The lock covers the kept lines only and ends with this block, so the earlier sink is
        // called without it held.
        std::lock_guard lock(log_mutex_);
        // Half the store goes at once: at 20,000 lines the oldest 10,000 are erased and counted.
        // The costly shift of the vector then comes once in 10,000 lines instead of with each new
        // line.
        if (log_.size() >= kLogLinesKept) {
          log_.erase(log_.begin(), log_.begin() + kLogLinesKept / 2);
          log_dropped_ += kLogLinesKept / 2;
        }
        log_.emplace_back(line);
      }
      if (passed_on_) passed_on_(level, line);
    });
  }
  // The lambda must not outlive this object, whose members it uses, so the saved sink goes back
  // before they are destroyed.
  ~Scenario() { engine_.log().set_sink(passed_on_); }
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // Runs one line of the script; returns what is wrong with it, or nothing.
  std::optional<std::string> run(std::string_view line) {
    // The words point into `line`, so the caller's buffer has to stay unchanged until the handler
    // returns. Handlers whose text may hold blanks (set, type, compose, press, screenshot) are
    // given the raw line too.
    const std::vector<Word> words = split(line);
    if (words.empty()) return std::nullopt;
    const std::string_view command = words[0].text;
    if (command == "seed") return seed(words);
    if (command == "clock") return clock(words);
    if (command == "set") return set(words, line);
    if (command == "delete") return remove(words);
    if (command == "level" || command == "car") return choose(words);
    if (command == "scene") return scene(words);
    if (command == "frames") return frames(words);
    if (command == "seconds") return seconds(words);
    if (command == "tap" || command == "down" || command == "up") return button(words);
    if (command == "call") return call(words);
    if (command == "back") return back(words);
    if (command == "gamekey") return game_key(words);
    if (command == "autopilot") return autopilot(words);
    if (command == "opponents") return opponents(words);
    // Caught ahead of print(), which does not know the word focus: "print focus x" has three
    // words, goes on to print() and ends in its error.
    if (command == "print" && words.size() == 2 && words[1].text == "focus") return print_focus(words);
    if (command == "print") return print(words);
    if (command == "touch" || command == "drag" || command == "finger" || command == "wheel") return pointer(words);
    if (command == "focus") return focus(words);
    if (command == "select") return select(words);
    if (command == "type" || command == "compose") return type(words, line);
    if (command == "key") return key(words);
    if (command == "screenshot") return screenshot(words, line);
    if (command == "window") return window(words);
    if (command == "press") return press(words, line);
    return "unknown command '" + std::string(command) + "'";
  }

 private:
  using Result = std::optional<std::string>;

  // Both limits count the command word itself, so "seed N" is 2 to 2. A filled result is the
  // error, which is why callers write "if (auto e = arity(...)) return e;" and go on only when it
  // is empty.
  static Result arity(const std::vector<Word>& words, size_t least, size_t most, std::string_view usage) {
    if (words.size() < least || words.size() > most) return "usage: " + std::string(usage);
    return std::nullopt;
  }

  Result seed(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "seed N")) return e;
    // Unsigned, 64 bits: "-1" is refused and so is a number above 18446744073709551615.
    const auto n = number<uint64_t>(w[1].text);
    if (!n) return "seed takes a whole number, not '" + std::string(w[1].text) + "'";
    engine_.random().seed(*n);
    return std::nullopt;
  }

  // The first clock command puts a clock of the script's own in place of the system's.
  Result clock(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "clock TIME | clock +HOURS")) return e;
    const std::string_view arg = w[1].text;
    // Made once and then reused. It starts at the time of the clock it replaces, so a first "clock
    // +2" ends two hours after that moment, and later moves add up from there.
    if (manual_clock_ == nullptr) {
      auto clock = std::make_unique<engine::ManualClock>(engine_.clock().now());
      // The plain pointer is taken before the move, since the engine owns the clock afterwards; it
      // stays good only while that clock is the engine's.
      manual_clock_ = clock.get();
      engine_.set_clock(std::move(clock));
    }
    if (!arg.empty() && (arg[0] == '+' || arg[0] == '-')) {
      // Only a plus is cut off, because number() reads a leading minus but not a plus: "+1.5" is
      // parsed as "1.5", "-2" as it stands.
      const auto hours = number<double>(arg[0] == '+' ? arg.substr(1) : arg);
      if (!hours || !std::isfinite(*hours)) return "clock takes a number of hours, not '" + std::string(arg) + "'";
      manual_clock_->advance_hours(*hours);
      return std::nullopt;
    }
    const auto time = engine::LocalTime::parse_round_trip(arg);
    if (!time) return "clock takes a round-trip time such as 2026-12-22T10:00:00+08:00, not '" + std::string(arg) + "'";
    manual_clock_->set(*time);
    return std::nullopt;
  }

  Result set(const std::vector<Word>& w, std::string_view line) {
    // Three words are enough at this point because a string may be empty: "set string KEY" stores
    // an empty text. The numeric types ask for exactly four further down.
    if (w.size() < 3) return "usage: set int|float|string KEY VALUE";
    const std::string_view type = w[1].text;
    const std::string_view key = w[2].text;
    auto& prefs = engine_.prefs();
    if (type == "string") {
      // The text is the rest of the line after one blank, as it stands (a # included).
      std::string_view text = line.substr(w[2].at + key.size());
      // Just one blank goes, so with two blanks after the key the stored text begins with a blank.
      if (!text.empty()) text.remove_prefix(1);
      while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
      prefs.set_string(key, text);
      return std::nullopt;
    }
    // A comment after the value is not counted, so "set int k 5 # five" still has four words.
    if (w.size() != 4) return "usage: set int|float|string KEY VALUE";
    if (type == "int") {
      const auto v = number<int>(w[3].text);
      if (!v)
        return "set int takes a whole number from -2147483648 to 2147483647, not '" + std::string(w[3].text) + "'";
      prefs.set_int(key, *v);
    } else if (type == "float") {
      const auto v = number<float>(w[3].text);
      if (!v) return "set float takes a number, not '" + std::string(w[3].text) + "'";
      prefs.set_float(key, *v);
    } else {
      return "set takes int, float or string, not '" + std::string(type) + "'";
    }
    return std::nullopt;
  }

  Result remove(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "delete KEY")) return e;
    engine_.prefs().delete_key(w[1].text);
    return std::nullopt;
  }

  // Serves both level and car. choose_race() takes the two together, so the one not named is
  // filled in from the menu's record, or with level 1 or car 0 where there is no record: with
  // currentLevel at 5, "car 3" passes level 5 and car 3.
  Result choose(const std::vector<Word>& w) {
    const bool level = w[0].text == "level";
    if (auto e = arity(w, 2, 2, level ? "level N" : "car K")) return e;
    const auto n = number<int>(w[1].text);
    if (!n || *n < (level ? 1 : 0) || *n > (level ? 21 : 7)) {
      return std::string(level ? "level takes a level from 1 to 21" : "car takes a car from 0 to 7") + ", not '" +
             std::string(w[1].text) + "'";
    }
    const int current_level = LevelSelection::instance ? LevelSelection::instance->currentLevel : 1;
    const int current_car = MenuManager::instance ? MenuManager::instance->car_counter : 0;
    choose_race(engine_, level ? *n : current_level, level ? current_car : *n);
    return std::nullopt;
  }

  Result scene(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "scene NAME")) return e;
    // Asked before anything is changed, so a misspelt name is a mistake in the script (status 2)
    // and is not mixed up with a scene that exists but cannot be built (status 1).
    if (!engine_.scenes().has_scene(w[1].text)) return "no scene named '" + std::string(w[1].text) + "'";
    // The race reads the chosen level and car from the menu's records; without a menu they
    // start as the menu would leave them on a first run.
    if (!MenuManager::instance) MenuManager::instance = std::make_shared<MenuManager>();
    if (!LevelSelection::instance) LevelSelection::instance = std::make_shared<LevelSelection>();
    // Whether the scene could be built is read from the active scene's error text, so that check
    // has to follow the load directly.
    engine_.scenes().load_now(w[1].text);
    return data_error();
  }

  // The script has run all the frames it may.
  Result out_of_frames() const {
    // Asked before a frame is run: with a bound of 100 the first 100 frames pass and the next is
    // refused. Frames run by drag, press and screenshot count towards it too. Zero or less means
    // no bound.
    if (max_frames_ <= 0 || frames_run_ < max_frames_) return std::nullopt;
    return "the script runs more than " + std::to_string(max_frames_) + " frames";
  }

  // The loaded scene's data could not be built (a broken level or layout file): the script
  // cannot go on. Reported once, as a line of the script's run.
  Result data_error() {
    const std::string& error = engine_.active_scene().error();
    if (error.empty()) return std::nullopt;
    // Stays set for the rest of the run; run_scenario() reads it to choose exit status 1 instead
    // of 2.
    data_failed_ = true;
    return "scene " + engine_.active_scene().name() + " cannot be built: " + error;
  }

 public:
  // The last error was the game's data, not the script.
  bool data_failed() const { return data_failed_; }

 private:
  // Runs the frames one by one, asking for the bound before each and for the scene's data after
  // each, since a frame may itself bring in another scene. "frames 0" runs none and is no error.
  Result frames(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "frames N")) return e;
    const auto n = number<long>(w[1].text);
    if (!n || *n < 0) return "frames takes a whole number, not '" + std::string(w[1].text) + "'";
    for (long i = 0; i < *n; ++i) {
      if (auto e = out_of_frames()) return e;
      frame();
      if (auto e = data_error()) return e;
    }
    return std::nullopt;
  }

  // Waits for game time rather than for a number of frames, so the time scale stretches it:
  // "seconds 2" takes about 140 frames at scale 1 and about 280 at scale 0.5.
  Result seconds(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "seconds S")) return e;
    const auto s = number<double>(w[1].text);
    // The test is written as "not at least 0" so that nan, which fails each comparison, is refused
    // as well; infinity falls to the upper limit.
    if (!s || !(*s >= 0.0) || *s > 1e6)
      return "seconds takes a number of seconds, not '" + std::string(w[1].text) + "'";
    // A moment of game time, not a length. It is not const because it has to move along when the
    // clock is set back during the wait.
    double end = engine_.time().time() + *s;
    double still_since = engine_.time().time();
    long still = 0;
    for (long i = 0; engine_.time().time() < end; ++i) {
      if (i >= kMaxWaitFrames) return "seconds " + std::string(w[1].text) + ": game time runs too slowly to get there";
      if (auto e = out_of_frames()) return e;
      // Kept from just before the frame so that a clock set back during it can be told from one
      // that merely stands still.
      const double before = engine_.time().time();
      frame();
      if (auto e = data_error()) return e;
      // A replay sets the clock back to its race's start: the wait goes on from there.
      if (const double now = engine_.time().time(); now < before) {
        // The difference is negative. With the end at 130, a fall from 120 to 20 moves it to 30,
        // so the 10 seconds still to wait stay 10. The still mark moves too, or time would seem to
        // stand still until it had passed the old mark again.
        end += now - before;
        still_since = now;
      }
      // Time has to gain more than a millisecond on the mark to count as moving. At a scale of
      // 1e-8 a frame adds about 1.4e-10 s, so 700 of them come nowhere near it, while slow motion
      // that gains a millisecond within a few frames keeps setting the count back to 0.
      if (engine_.time().time() - still_since > 1e-3) {
        still_since = engine_.time().time();
        still = 0;
      } else if (++still >= kStillFrames) {
        return "seconds " + std::string(w[1].text) + ": game time stands still (time scale " +
               engine::format_general(engine_.time().time_scale()) + ", a paused race?)";
      }
    }
    return std::nullopt;
  }

  Result button(const std::vector<Word>& w) {
    const std::string_view command = w[0].text;
    if (auto e = arity(w, 2, 2, std::string(command) + " NAME")) return e;
    // The pointer's type picks what is looked for: component() deduces its T from it.
    engine::Button* b = nullptr;
    if (auto e = component(w[1].text, "button", b)) return e;
    engine::Input& in = input();
    if (command == "tap") {
      // Only noted in the log. The press is handed on either way and the script goes on, so print
      // log is where a tap without effect is explained.
      if (!b->usable())
        engine_.log().info("tap " + std::string(w[1].text) + ": the button is hidden or not interactable");
      in.press(*b);
    } else if (command == "down") {
      in.hold(*b);
    } else {
      in.release(*b);
    }
    return std::nullopt;
  }

  Result call(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 3, "call CLASS.OP [INT]")) return e;
    const auto path = member_path(w[1].text);
    if (!path) return "call takes CLASS.OP, not '" + std::string(w[1].text) + "'";
    // Left empty when there is no third word, which the operation can tell from a given 0.
    std::optional<int> arg;
    if (w.size() == 3) {
      arg = number<int>(w[2].text);
      if (!arg) return "call takes a whole number after the operation, not '" + std::string(w[2].text) + "'";
    }
    engine::Behaviour* target = nullptr;
    if (auto e = instance(*path, target)) return e;
    // Looked up before the call so that a misspelt operation ends the script with a message naming
    // the class.
    if (target->operations().find(path->member) == nullptr) {
      return "class " + std::string(path->type) + " has no operation '" + std::string(path->member) + "'";
    }
    target->call(path->member, arg);
    return std::nullopt;
  }

  Result back(const std::vector<Word>& w) {
    if (auto e = arity(w, 1, 1, "back")) return e;
    input().press_key(engine::Key::Back);
    // The release is left to frame(), which sends it after the engine has run once with the key
    // down. Sent here, it would come before any frame had seen the press.
    release_back_ = true;
    return std::nullopt;
  }

  Result game_key(const std::vector<Word>& w) {
    if (auto e = arity(w, 3, 3, "gamekey down|up KEY")) return e;
    // The words a script may use. A new one also belongs in the error text at the end of this
    // method and in the help text.
    const std::pair<std::string_view, engine::Key> keys[] = {
        {"left", engine::Key::Left},       {"right", engine::Key::Right}, {"gas", engine::Key::Gas},
        {"brake", engine::Key::Brake},     {"nitro", engine::Key::Nitro}, {"camera", engine::Key::Camera},
        {"respawn", engine::Key::Respawn}, {"pause", engine::Key::Pause}};
    // Each direction is a command of its own and nothing lets the key go later, so a script that
    // holds gas down has to send the "up" itself.
    if (w[1].text != "down" && w[1].text != "up") return "usage: gamekey down|up KEY";
    for (const auto& [word, key] : keys) {
      if (w[2].text != word) continue;
      if (w[1].text == "down")
        input().press_key(key);
      else
        input().release_key(key);
      return std::nullopt;
    }
    return "gamekey takes left, right, gas, brake, nitro, camera, respawn or pause, not '" + std::string(w[2].text) +
           "'";
  }

  Result autopilot(const std::vector<Word>& w) {
    if (w.size() == 2 && w[1].text == "off") {
      // Cleared along with the car, or engage_pilot() at the end of the next frame would put the
      // autopilot straight back on.
      pilot_wanted_ = false;
      pilot_car_ = {};
      disengage_autopilot(engine_);
      return std::nullopt;
    }
    if (w.size() < 2 || w.size() > 3 || w[1].text != "on") return "usage: autopilot on [F] | autopilot off";
    float cap = 1.0f;
    if (w.size() == 3) {
      const auto f = number<float>(w[2].text);
      // Phrased as "not within the range" so that nan is refused too; 0 is out and 1 is in.
      if (!f || !(*f > 0.0f && *f <= 1.0f))
        return "autopilot on takes a fraction above 0 and at most 1, not '" + std::string(w[2].text) + "'";
      cap = *f;
    }
    pilot_wanted_ = true;
    pilot_cap_ = cap;
    // Emptied even if a car is being driven, because engage_pilot() does nothing while this handle
    // is set: "autopilot on 0.5" after a plain "autopilot on" would otherwise keep the old cap.
    pilot_car_ = {};
    // Tried at once for a race already loaded. With no car tagged Player it does nothing, and
    // frame() tries again after each frame, so the command may come before the scene.
    engage_pilot();
    return std::nullopt;
  }

  Result opponents(const std::vector<Word>& w) {
    if (w.size() < 2 || w.size() > 3 || (w[1].text != "hold" && w[1].text != "release")) {
      return "usage: opponents hold|release [N]";
    }
    // One loop serves both forms: without N it runs 1 to 3, with N both ends are set to it.
    int first = 1;
    int last = 3;
    if (w.size() == 3) {
      const auto n = number<int>(w[2].text);
      if (!n || *n < 1 || *n > 3)
        return "opponents takes an opponent from 1 to 3, not '" + std::string(w[2].text) + "'";
      first = last = *n;
    }
    for (int n = first; n <= last; ++n) {
      kit::WaypointMover* mover = nullptr;
      // The objects are looked up by built names, AI_car1 to AI_car3. In a scene without them the
      // command ends with an error at the first one missing.
      if (auto e = component("AI_car" + std::to_string(n), "waypoint mover", mover)) return e;
      w[1].text == "hold" ? mover->pause() : mover->resume();
    }
    return std::nullopt;
  }

  Result print(const std::vector<Word>& w) {
    if (w.size() < 2) return "usage: print WHAT [ARGS]";
    const std::string_view what = w[1].text;
    auto& prefs = engine_.prefs();
    // Three words: print, the kind of value and its one argument.
    auto one_argument = [&](std::string_view usage) { return arity(w, 3, 3, "print " + std::string(usage)); };
    if (what == "int" || what == "float" || what == "string" || what == "has") {
      if (auto e = one_argument(std::string(what) + " KEY")) return e;
      const std::string_view key = w[2].text;
      if (what == "int") return say(w, std::to_string(prefs.get_int(key)));
      if (what == "float") return say(w, engine::format_general(prefs.get_float(key)));
      if (what == "string") return say(w, prefs.get_string(key));
      return say(w, prefs.has_key(key) ? "1" : "0");
    }
    if (what == "text") {
      if (auto e = one_argument("text NAME")) return e;
      engine::Text* text = nullptr;
      if (auto e = component(w[2].text, "text widget", text)) return e;
      return say(w, text->text);
    }
    if (what == "drawn") {
      // What the player sees: a text the word table translates when it first shows is printed
      // in the chosen language already, shown or not.
      if (auto e = one_argument("drawn NAME")) return e;
      engine::Text* text = nullptr;
      if (auto e = component(w[2].text, "text widget", text)) return e;
      const engine::GameObject* object = text->game_object();
      // Without a TextTranslate on the same object the text is printed as it stands, so print
      // drawn and print text then agree.
      const bool translated = object != nullptr && object->get_component<TextTranslate>() != nullptr;
      return say(w, translated ? LangMgr::Instance().form(text->text) : text->text);
    }
    if (what == "shown") {
      if (auto e = one_argument("shown NAME")) return e;
      engine::GameObject* object = nullptr;
      if (auto e = find_object(w[2].text, object)) return e;
      return say(w, object->active_in_hierarchy() ? "1" : "0");
    }
    if (what == "interactable") {
      if (auto e = one_argument("interactable NAME")) return e;
      engine::Button* b = nullptr;
      if (auto e = component(w[2].text, "button", b)) return e;
      // The button's own flag alone; whether its object is shown is left to print shown.
      return say(w, b->interactable ? "1" : "0");
    }
    if (what == "paint") {
      if (auto e = arity(w, 3, 4, "print paint NAME [CHILD]")) return e;
      engine::GameObject* object = nullptr;
      if (auto e = find_object(w[2].text, object)) return e;
      if (w.size() == 4) {
        const auto child = number<int>(w[3].text);
        // The sign is tested before the cast, since -1 as a size_t would be a huge index. A word
        // that is no number, a negative one and a child that is not there end in the same error.
        engine::GameObject* part = child && *child >= 0 ? object->child(static_cast<size_t>(*child)) : nullptr;
        if (part == nullptr)
          return "object " + std::string(w[2].text) + " has no child '" + std::string(w[3].text) + "'";
        object = part;
      }
      const auto* renderer = object->get_component<engine::Renderer>();
      if (renderer == nullptr) return "object " + object->name() + " has no renderer";
      const engine::Color c = renderer->color;
      return say(w, engine::format_general(c.r) + " " + engine::format_general(c.g) + " " +
                        engine::format_general(c.b) + " " + engine::format_general(c.a));
    }
    if (what == "field") {
      if (auto e = one_argument("field CLASS.FIELD")) return e;
      const auto path = member_path(w[2].text);
      if (!path) return "print field takes CLASS.FIELD or OBJECT:CLASS.FIELD, not '" + std::string(w[2].text) + "'";
      engine::Behaviour* target = nullptr;
      if (auto e = instance(*path, target)) return e;
      // The class's field table gives a reader for the name, which is then called on this instance
      // and yields the value as text. Null means the class lists no such field.
      const engine::Fields::Read* read = target->fields().find(path->member);
      if (read == nullptr)
        return "class " + std::string(path->type) + " has no field '" + std::string(path->member) + "'";
      return say(w, (*read)(*target));
    }
    // These take no argument. Each but log prints one value and returns, so the code after these
    // tests runs for print log alone.
    if (what == "timescale" || what == "scene" || what == "frame" || what == "log" || what == "memory") {
      if (auto e = arity(w, 2, 2, "print " + std::string(what))) return e;
      if (what == "memory") return say(w, std::to_string(resident_kib()));
      if (what == "timescale") return say(w, engine::format_general(engine_.time().time_scale()));
      if (what == "scene") return say(w, engine_.active_scene().name());
      if (what == "frame") return say(w, std::to_string(engine_.time().frame_count()));
      std::vector<std::string> lines;
      size_t dropped = 0;
      {
        // The lines are swapped out under the lock and written after it, so a thread that logs
        // does not wait for the output. The swap also leaves the store empty and the count at 0,
        // which makes the next print log start from here.
        std::lock_guard lock(log_mutex_);
        lines.swap(log_);
        std::swap(dropped, log_dropped_);
      }
      // The dropped lines are older than those kept, so their count is written first.
      if (dropped > 0) out_ << "log = (" << dropped << " earlier lines left out)\n";
      for (const std::string& line : lines) out_ << "log = " << line << '\n';
      out_.flush();
      return std::nullopt;
    }
    return "print takes int, float, string, has, text, shown, interactable, field, timescale, scene, frame, memory, "
           "log or paint, not '" +
           std::string(what) + "'";
  }

  // A screen point from two words; an error names the command.
  std::optional<engine::Vec2> point(const Word& x, const Word& y, std::string& error) const {
    // On failure `error` is filled and nothing is returned; on success `error` is left alone. The
    // limit only keeps out absurd values: a point off the 1280 x 720 screen, such as -5 or 2000,
    // is let through.
    const auto px = number<float>(x.text);
    const auto py = number<float>(y.text);
    if (!px || !py || !std::isfinite(*px) || !std::isfinite(*py) || std::fabs(*px) > 1e6f || std::fabs(*py) > 1e6f) {
      error = "a screen point is two numbers of pixels, not '" + std::string(x.text) + " " + std::string(y.text) + "'";
      return std::nullopt;
    }
    return engine::Vec2{*px, *py};
  }

  // touch, drag, finger and wheel.
  Result pointer(const std::vector<Word>& w) {
    // touch and drag use finger 0 and the finger command 1 to 9, so a tap does not take over a
    // finger the script is holding down.
    const std::string_view command = w[0].text;
    engine::Input& in = input();
    std::string error;
    if (command == "wheel") {
      if (auto e = arity(w, 2, 2, "wheel AMOUNT")) return e;
      const auto amount = number<float>(w[1].text);
      if (!amount || !std::isfinite(*amount) || std::fabs(*amount) > 1e4f)
        return "wheel takes a number, not '" + std::string(w[1].text) + "'";
      in.scroll_wheel(*amount);
      return std::nullopt;
    }
    if (command == "touch") {
      if (auto e = arity(w, 3, 3, "touch X Y")) return e;
      const auto at = point(w[1], w[2], error);
      if (!at) return error;
      // The lift waits for the next frame by itself: a finger changes phase once a frame.
      in.begin_touch(0, *at);
      in.end_touch(0, *at);
      return std::nullopt;
    }
    if (command == "drag") {
      if (auto e = arity(w, 5, 6, "drag X1 Y1 X2 Y2 [N]")) return e;
      const auto from = point(w[1], w[2], error);
      if (!from) return error;
      const auto to = point(w[3], w[4], error);
      if (!to) return error;
      int steps = 10;
      if (w.size() == 6) {
        const auto n = number<int>(w[5].text);
        if (!n || *n < 1 || *n > 10'000) return "drag takes 1 to 10000 steps, not '" + std::string(w[5].text) + "'";
        steps = *n;
      }
      // The finger going down has a frame to itself, then comes one for each step and one for the
      // lift: the default 10 steps run 12 frames.
      in.begin_touch(0, *from);
      frame();
      for (int i = 1; i <= steps; ++i) {
        // Each point is worked out from the start rather than from the last one, so rounding does
        // not pile up, and at i == steps the factor is exactly 1. From x = 100 to 300 in 4 steps
        // it gives 150, 200, 250 and 300.
        in.move_touch(0, *from + (*to - *from) * (static_cast<float>(i) / static_cast<float>(steps)));
        frame();
      }
      in.end_touch(0, *to);
      frame();
      return std::nullopt;
    }
    // finger down|move|up F X Y
    if (w.size() != 5 || (w[1].text != "down" && w[1].text != "move" && w[1].text != "up"))
      return "usage: finger down|move|up F X Y";
    const auto id = number<int>(w[2].text);
    if (!id || *id < 1 || *id > 9) return "finger takes a finger from 1 to 9, not '" + std::string(w[2].text) + "'";
    const auto at = point(w[3], w[4], error);
    if (!at) return error;
    // No frame is run here, so two fingers can go down within the same one: two finger commands,
    // then "frames 1".
    if (w[1].text == "down") {
      in.begin_touch(*id, *at);
    } else if (w[1].text == "move") {
      in.move_touch(*id, *at);
    } else {
      in.end_touch(*id, *at);
    }
    return std::nullopt;
  }

  Result focus(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "focus up|down|left|right|press")) return e;
    const std::string_view what = w[1].text;
    engine::Input& in = input();
    if (what == "press") {
      // A note, not an error: submit() is still called and the script goes on.
      if (in.focused() == nullptr) engine_.log().info("focus press: nothing has the focus");
      in.submit();
      return std::nullopt;
    }
    const std::pair<std::string_view, engine::NavDirection> ways[] = {{"up", engine::NavDirection::Up},
                                                                      {"down", engine::NavDirection::Down},
                                                                      {"left", engine::NavDirection::Left},
                                                                      {"right", engine::NavDirection::Right}};
    for (const auto& [word, direction] : ways) {
      if (what == word) {
        in.navigate(direction);
        return std::nullopt;
      }
    }
    return "focus takes up, down, left, right or press, not '" + std::string(what) + "'";
  }

  Result select(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "select NAME")) return e;
    engine::InputField* field = nullptr;
    if (auto e = component(w[1].text, "input field", field)) return e;
    input().select(field->game_object());
    return std::nullopt;
  }

  Result type(const std::vector<Word>& w, std::string_view line) {
    // The text is the rest of the line after one blank, as it stands.
    const std::string text = w.size() < 2 ? std::string() : std::string(line.substr(w[1].at));
    // Text is required for type, but an empty compose is valid: the bare word passes an empty text
    // on, which ends the composition.
    if (w[0].text == "type") {
      if (text.empty()) return "usage: type TEXT";
      // The text is sent all the same; the log line tells why nothing may have come of it.
      if (!input().typing()) engine_.log().info("type: no input field takes the typing");
      input().type_text(text);
    } else {
      input().compose_text(text);
    }
    return std::nullopt;
  }

  Result key(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "key backspace|delete|left|right|home|end")) return e;
    const std::string_view what = w[1].text;
    // Backspace has a call of its own on the input system, while the other five are TextEdit
    // values found in the table. Here left and right act on the text field and are not the game
    // keys that gamekey sends.
    if (what == "backspace") {
      input().erase_character();
      return std::nullopt;
    }
    using Edit = engine::Input::TextEdit;
    const std::pair<std::string_view, Edit> keys[] = {{"delete", Edit::Delete},
                                                      {"left", Edit::Left},
                                                      {"right", Edit::Right},
                                                      {"home", Edit::Home},
                                                      {"end", Edit::End}};
    for (const auto& [word, edit] : keys) {
      if (what == word) {
        input().edit_text(edit);
        return std::nullopt;
      }
    }
    return "key takes backspace, delete, left, right, home or end, not '" + std::string(what) + "'";
  }

  // A keyboard key by its name: taken by a row of the settings' controls that waits for its
  // key, else it presses and lets go of the game key it belongs to now.
  Result press(const std::vector<Word>& w, std::string_view line) {
    if (w.size() < 2) return "usage: press KEY (a keyboard key's name: A, Space, Left Shift)";
    // Cut from the raw line, from the first word of the name to the end of the last, so inner
    // blanks stay and blanks or a comment behind it do not. For "press Left Shift" the words start
    // at 6 and 11, and 11 + 5 - 6 gives the 10 characters of "Left Shift".
    const std::string name(line.substr(w[1].at, w.back().at + w.back().text.size() - w[1].at));
    engine::Controls* controls = engine::Controls::of(engine_);
    if (controls == nullptr) return "press: this game has no controls";
    if (controls->key_pressed(name)) return std::nullopt;
    // Goes through the game keys in the order of their enum values and stops at the first whose
    // chosen keys or fixed key bear the name, so a name that belongs to two of them presses only
    // the earlier.
    for (size_t k = 0; k < engine::kKeyCount; ++k) {
      const auto key = static_cast<engine::Key>(k);
      const auto& keys = controls->keys(key);
      if (std::ranges::find(keys, name) != keys.end() || engine::Controls::fixed_key(key) == name) {
        input().press_key(key);
        // Down and up need a frame between them, so that the game runs once with the key held.
        frame();
        input().release_key(key);
        return std::nullopt;
      }
    }
    // A key that belongs to nothing is no mistake in the script: no frame is run and the next line
    // follows.
    return std::nullopt;
  }

  Result print_focus(const std::vector<Word>& w) {
    const engine::GameObject* focused = input().focused();
    // With nothing focused the line is still written, with an empty value after the equals sign.
    return say(w, focused ? focused->name() : "");
  }

  // Writes "WHAT ARGS = VALUE" for a print command.
  Result say(const std::vector<Word>& w, const std::string& value) {
    // Starts at 1 to leave out the word print: "print int KEY" with the value 5 writes "int KEY =
    // 5". The words are joined by single blanks, whatever spacing the script had.
    for (size_t i = 1; i < w.size(); ++i) out_ << (i > 1 ? " " : "") << w[i].text;
    out_ << " = " << value << '\n';
    // Flushed line by line, so a program reading along sees each value when it is printed and
    // earlier values are out even if the game then stops abruptly.
    out_.flush();
    return std::nullopt;
  }

  // Looks among hidden objects too, which is what lets print shown answer 0 instead of failing. On
  // failure `object` is left null.
  Result find_object(std::string_view name, engine::GameObject*& object) const {
    object = engine_.find_including_hidden(name);
    if (object == nullptr) return "no object named '" + std::string(name) + "'";
    return std::nullopt;
  }

  // `kind` is only the wording for the error message; T decides which component is looked for.
  // After an error `found` may be null, so callers return at once.
  template <class T>
  Result component(std::string_view name, std::string_view kind, T*& found) const {
    engine::GameObject* object = nullptr;
    if (auto e = find_object(name, object)) return e;
    found = object->get_component<T>();
    if (found == nullptr) return "object '" + std::string(name) + "' has no " + std::string(kind);
    return std::nullopt;
  }

  // The live instance of a class: the one on the named object, else the first enabled one on a
  // shown object, else the first alive, else one of the menu's records that outlive their scene.
  Result instance(const MemberPath& path, engine::Behaviour*& found) const {
    // Stays null when no object was named, and that null is what the tests below take as
    // "anywhere".
    engine::GameObject* object = nullptr;
    if (!path.object.empty()) {
      if (auto e = find_object(path.object, object)) return e;
    }
    engine::Behaviour* hidden = nullptr;
    for (engine::Behaviour* b : engine_.behaviours()) {
      // The type has to match in either case; the object is compared only when one was named.
      if (b->type_name() != path.type || (object != nullptr && b->game_object() != object)) continue;
      if (b->is_active_and_enabled()) {
        found = b;
        return std::nullopt;
      }
      // The first match that is not enabled is kept as a fallback, while the search goes on for an
      // enabled one.
      if (hidden == nullptr) hidden = b;
    }
    // The records may have been made by scene() with make_shared rather than found among the
    // engine's behaviours, so they are asked by hand. They are left out when an object was named,
    // since the script then wants the one on that object.
    if (hidden == nullptr && object == nullptr) {
      if (MenuManager::instance && path.type == MenuManager::instance->type_name()) {
        hidden = MenuManager::instance.get();
      } else if (LevelSelection::instance && path.type == LevelSelection::instance->type_name()) {
        hidden = LevelSelection::instance.get();
      }
    }
    found = hidden;
    if (found != nullptr) return std::nullopt;
    if (object != nullptr) return "object '" + std::string(path.object) + "' has no " + std::string(path.type);
    return "no live instance of class '" + std::string(path.type) + "'";
  }

  // Dereferenced without a test: the engine must have its Input system before the first command
  // that needs it is run.
  engine::Input& input() const { return *engine_.system<engine::Input>(); }

  // Puts the autopilot on the player's car when it is wanted and the car has none yet (a new
  // race scene after Retry or next).
  void engage_pilot() {
    // Called by "autopilot on" and at the end of each frame, so it has to be cheap when there is
    // nothing to do. It counts on the handle testing false once its car is gone with the old
    // scene.
    if (!pilot_wanted_ || pilot_car_) return;
    engine::GameObject* car = engine_.find_with_tag("Player");
    if (car == nullptr) return;
    // The car is remembered only if the autopilot did go on, so a failed try is repeated after the
    // next frame.
    if (engage_autopilot(engine_, pilot_cap_)) pilot_car_ = car;
  }

  Result window(const std::vector<Word>& w) {
    if (auto e = arity(w, 2, 2, "window focus-lost|focus-gained|minimised|restored")) return e;
    const std::string what(w[1].text);
    // The four words fall into two pairs. Without a window focus-lost and minimised do the same,
    // and so do focus-gained and restored; with one, the exact word is passed on.
    const bool away = what == "focus-lost" || what == "minimised";
    if (!away && what != "focus-gained" && what != "restored")
      return "usage: window focus-lost|focus-gained|minimised|restored";
    // A display without this callback is treated like no window, and the background calls are then
    // made directly.
    if (display_ != nullptr && display_->window_event) {
      display_->window_event(what);
    } else if (away) {
      enter_background(engine_);
    } else {
      return_to_foreground(engine_);
    }
    return std::nullopt;
  }

  Result screenshot(const std::vector<Word>& w, std::string_view line) {
    if (w.size() < 2) return "usage: screenshot FILE";
    // The rest of the line, so a file name may hold blanks.
    const std::string file(line.substr(w[1].at));
    if (display_ == nullptr) {
      // No error, so the same script also runs to its end without a window.
      engine_.log().info("screenshot " + file + ": no window, no picture written");
      return std::nullopt;
    }
    // The name is only left here; frame() takes the picture once the engine has run and puts any
    // problem into shot_error_.
    shot_ = file;
    frame();
    if (shot_error_.empty()) return std::nullopt;
    // Hands the message over and empties the member in one step, so it cannot be taken for the
    // result of a later picture.
    return std::exchange(shot_error_, {});
  }

  // Where this class steps the engine. The order counts: the engine runs with the input sent so
  // far, the picture is taken, the window is presented, and only then does the back key come up
  // and the autopilot look for a car, both in time for the next frame.
  void frame() {
    ++frames_run_;
    engine_.frame(kFrame);
    if (display_ != nullptr) {
      // The picture is asked for between the engine's frame and present(), so it is of the frame
      // just run.
      if (!shot_.empty() && display_->screenshot) {
        if (std::string problem = display_->screenshot(shot_); !problem.empty()) shot_error_ = "screenshot: " + problem;
        // Cleared whether or not it worked, so one command writes one picture and later frames do
        // not overwrite it.
        shot_.clear();
      }
      if (display_->present) display_->present();
    }
    if (release_back_) {
      // The back key comes up in the frame after the one it went down in.
      input().release_key(engine::Key::Back);
      release_back_ = false;
    }
    // Comes last so that a race loaded during this frame has its driver before the next one runs.
    engage_pilot();
  }

  engine::Engine& engine_;
  std::ostream& out_;                             // where prints go
  engine::Log::Sink passed_on_;                   // where the log went before the script
  std::mutex log_mutex_;                          // the store's writer thread may log too
  std::vector<std::string> log_;                  // log lines since the last print log
  size_t log_dropped_ = 0;                        // older lines let go since then
  bool release_back_ = false;                     // the back key went down and comes up next frame
  bool data_failed_ = false;                      // a scene's data could not be built
  long max_frames_ = 0;                           // frames the script may run; 0: no bound
  long frames_run_ = 0;                           // frames it has run
  bool pilot_wanted_ = false;                     // autopilot on
  float pilot_cap_ = 1.0f;                        // its speed cap
  engine::Handle<engine::GameObject> pilot_car_;  // the car it drives now
  const ScenarioDisplay* display_ = nullptr;      // the window the frames are drawn in, if any
  std::string shot_;                              // the file the next frame is written to
  std::string shot_error_;                        // why the last screenshot was not written
  engine::ManualClock* manual_clock_ = nullptr;   // the script's clock, once it set one (the engine owns it)
};

}  // namespace

namespace {

// The longest line a script may have; the longest real command is a few hundred bytes.
constexpr std::size_t kLongestScriptLine = std::size_t{64} * 1024;

// Reads one line of `script` into `line` without its newline. False at the end of the script,
// or when the line is longer than kLongestScriptLine (`too_long` is then set): a file with no
// newline (/dev/zero) must not grow without end.
bool read_script_line(std::istream& script, std::string& line, bool& too_long) {
  line.clear();
  char c = 0;
  // Tells a last line without a newline from the end of the script: after a final "a" the call
  // gives "a" and true, and the call after that gives false.
  bool any = false;
  while (script.get(c)) {
    any = true;
    if (c == '\n') return true;
    // Tested after the newline and before the character is added, so a line of exactly 65,536
    // bytes still passes and one more byte stops the script.
    if (line.size() >= kLongestScriptLine) {
      too_long = true;
      return false;
    }
    line.push_back(c);
  }
  return any;
}

}  // namespace

// Runs the lines in order until the first error and returns the exit status: 0 when the whole
// script ran, 1 when a scene's data could not be built, 2 for a mistake in the script or one that
// cannot be read through. Lines are counted from 1 for the messages, blank ones and comments
// included.
int run_scenario(engine::Engine& engine, std::istream& script, std::string_view script_name, std::ostream& out,
                 std::ostream& err, long max_frames, const ScenarioDisplay* display) {
  // Lives until this function returns, so each way out gives the engine its earlier log sink back.
  Scenario scenario(engine, out, max_frames, display);
  std::string line;
  long number = 1;
  bool too_long = false;
  for (; read_script_line(script, line, too_long); ++number) {
    // A script written on Windows ends its lines with CR LF; the CR is not part of the command.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const auto error = scenario.run(line)) {
      // What the line said is quoted in the error as it stands, control bytes escaped.
      err << "vortelo: " << printable(script_name) << ":" << number << ": " << printable(*error) << '\n';
      return scenario.data_failed() ? 1 : 2;
    }
  }
  // The loop ends in the same way for a finished script, a line too long and a failed read, so the
  // causes are told apart here. The count went up after the last line that ran, so it now names
  // the one that could not be read.
  if (too_long) {
    err << "vortelo: " << printable(script_name) << ":" << number << ": the line is longer than " << kLongestScriptLine
        << " bytes; the script stops here\n";
    return 2;
  }
  // A script that cannot be read to its end (a folder, a failing disk) ran only in part.
  if (script.bad()) {
    err << "vortelo: " << printable(script_name) << ":" << number << ": the script cannot be read from here on\n";
    return 2;
  }
  return 0;
}

// Takes "-" for standard input, otherwise a file, and sets no bound on the frames (the 0 passed
// on). A script that cannot be opened returns 2, like a mistake in one.
int run_scenario_file(engine::Engine& engine, const std::string& path, const ScenarioDisplay* display) {
  if (path == "-") return run_scenario(engine, std::cin, "standard input", std::cout, std::cerr, 0, display);
  const std::string shown = printable(path);
  std::error_code ec;
  // Asked before opening, because on Linux a folder can open for reading and fail only at the
  // first read. With `ec` the call does not throw: on an error it gives false, and the open below
  // reports the trouble.
  if (std::filesystem::is_directory(path, ec)) {
    std::fprintf(stderr, "vortelo: cannot read the script '%s': it is a folder\n", shown.c_str());
    return 2;
  }
  std::ifstream file(path);
  if (!file) {
    // The printable path was made before the open, so nothing here runs between the failure and
    // the reading of errno that could change it.
    std::fprintf(stderr, "vortelo: cannot read the script '%s': %s\n", shown.c_str(), std::strerror(errno));
    return 2;
  }
  return run_scenario(engine, file, path, std::cout, std::cerr, 0, display);
}

}  // namespace vortelo::app
