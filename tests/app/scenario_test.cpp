// Scenario scripts run through the game binary, as a tester or a bug report would run them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "scenes/level_data.h"
#include "support/run_game.h"
#include "support/scenario_folder.h"

namespace {

using test::GameRun;
using test::run_game;

// Runs short scripts in the real game process and judges them from outside, by exit code and
// printed text. A test hands its script to the fixture's play, or gives run_game the arguments
// itself when the script's source is what is being tested. The runs here expect exit code 0 when a
// script reaches its end and 2 when it stops at a mistake. Tests that care about order or repeated
// prints read run.output directly; the others look up final values through values().
class Scenario : public test::ScenarioFolder {
 protected:
  // The value of every "WHAT ARGS = VALUE" line the run printed, by "WHAT ARGS" (the last wins).
  static std::map<std::string, std::string> values(const GameRun& run) {
    // A key that was never printed reads as an empty string through operator[], so a missing print
    // shows up as a failed comparison. Passing that empty string to std::stoi would throw instead,
    // which is why the tests that convert numbers assert the exit code first.
    std::map<std::string, std::string> out;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      // The split is at the first " = ", so a value that contains the same three characters stays
      // whole. An empty value works too: in "scene = " the separator is at 5 and the line is 8
      // long, so substr(8) gives an empty string and does not throw. Lines without the separator
      // are skipped.
      const size_t eq = line.find(" = ");
      if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 3);
    }
    return out;
  }
};

// A '#' after the number of a set int starts a comment, but in a string value it belongs to the
// text, so PlayerName keeps its " #1". A key that was never set and one that was deleted both
// print as 0 with print int; print has is what shows that they are absent.
TEST_F(Scenario, PreferencesAreWrittenReadAndDeletedAndEachPrintIsOneLine) {
  const GameRun run = play(
      "# a comment, then blank lines\n"
      "\n"
      "set int cash 1500   # a comment after a command\n"
      "set float menuMusic 0.25\n"
      "set string PlayerName 赛车手 #1\n"
      "print int cash\n"
      "print float menuMusic\n"
      "print string PlayerName\n"
      "print has gems\n"
      "print int gems\n"
      "delete cash\n"
      "print has cash\n"
      "print int cash\n"
      "print scene\n"
      "frames 7\n"
      "print frame\n"
      "print timescale\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The whole output is compared, so an extra line, a missing one or a changed order fails as well
  // as a wrong value. The scene is empty because the script loads none, and the frame is 7 because
  // no other command here advances frames.
  EXPECT_EQ(run.output,
            "int cash = 1500\n"
            "float menuMusic = 0.25\n"
            "string PlayerName = 赛车手 #1\n"
            "has gems = 0\n"
            "int gems = 0\n"
            "has cash = 0\n"
            "int cash = 0\n"
            "scene = \n"
            "frame = 7\n"
            "timescale = 1\n");
}

// The two scripts run in separate processes, so the second can know the 42 only from what the
// first left on disk.
TEST_F(Scenario, WhatAScriptWritesIsKeptForTheNextRun) {
  ASSERT_EQ(play("set int gems 42\n").exit_code, 0);
  const GameRun run = play("print int gems\n");
  EXPECT_EQ(run.output, "int gems = 42\n");
}

TEST_F(Scenario, MistakesStopTheScriptWithTheirLineNumber) {
  struct Case {
    const char* script;
    const char* error;  // what the one error line says after "vortelo: FILE:"
  };
  // Some messages are cut short on purpose, because the check looks for the text anywhere in the
  // output: the entry for 99999999999, which is above 2147483647, stops before the range. Comment
  // lines count towards the line number, so "frames ten" below a comment is reported at 2. The nan
  // entry matters because the standard number parsers accept that word, yet it is no screen point.
  const Case cases[] = {
      {"frames 3\nfly away\nprint frame\n", "2: unknown command 'fly'"},
      {"# comment\nframes ten\n", "2: frames takes a whole number, not 'ten'"},
      {"frames\n", "1: usage: frames N"},
      {"set int cash 1.5\n", "1: set int takes a whole number from -2147483648 to 2147483647, not '1.5'"},
      {"set int cash 99999999999\n", "1: set int takes a whole number"},
      {"set bool x 1\n", "1: set takes int, float or string, not 'bool'"},
      {"set float x\n", "1: usage: set int|float|string KEY VALUE"},
      {"level 22\n", "1: level takes a level from 1 to 21, not '22'"},
      {"car -1\n", "1: car takes a car from 0 to 7, not '-1'"},
      {"scene Nowhere\n", "1: no scene named 'Nowhere'"},
      {"seconds soon\n", "1: seconds takes a number of seconds, not 'soon'"},
      {"tap pauseBtn\n", "1: no object named 'pauseBtn'"},
      {"call gameplayManager.pause\n", "1: no live instance of class 'gameplayManager'"},
      {"call pause\n", "1: call takes CLASS.OP, not 'pause'"},
      {"autopilot on 1.5\n", "1: autopilot on takes a fraction above 0 and at most 1, not '1.5'"},
      {"autopilot maybe\n", "1: usage: autopilot on [F] | autopilot off"},
      {"opponents hold 4\n", "1: opponents takes an opponent from 1 to 3, not '4'"},
      {"opponents wait\n", "1: usage: opponents hold|release [N]"},
      {"print\n", "1: usage: print WHAT [ARGS]"},
      {"print colour HUD\n", "1: print takes int, float, string, has, text, shown, interactable, field, timescale"},
      {"print int\n", "1: usage: print int KEY"},
      {"print field lap_script\n", "1: print field takes CLASS.FIELD or OBJECT:CLASS.FIELD, not 'lap_script'"},
      {"print frame now\n", "1: usage: print frame"},
      {"back twice\n", "1: usage: back"},
      {"touch 10\n", "1: usage: touch X Y"},
      {"touch left top\n", "1: a screen point is two numbers of pixels, not 'left top'"},
      {"drag 0 0 10 nan\n", "1: a screen point is two numbers of pixels, not '10 nan'"},
      {"drag 0 0 10 10 0\n", "1: drag takes 1 to 10000 steps, not '0'"},
      {"finger down 0 5 5\n", "1: finger takes a finger from 1 to 9, not '0'"},
      {"finger lift 1 5 5\n", "1: usage: finger down|move|up F X Y"},
      {"wheel lots\n", "1: wheel takes a number, not 'lots'"},
      {"focus sideways\n", "1: focus takes up, down, left, right or press, not 'sideways'"},
      {"focus\n", "1: usage: focus up|down|left|right|press"},
      {"gamekey down\n", "1: usage: gamekey down|up KEY"},
      {"gamekey hold left\n", "1: usage: gamekey down|up KEY"},
      {"gamekey down jump\n", "1: gamekey takes left, right, gas, brake, nitro, camera, respawn or pause, not 'jump'"},
  };
  for (const Case& c : cases) {
    const GameRun run = play(c.script);
    EXPECT_EQ(run.exit_code, 2) << c.script;
    // The script's name and the line number are matched together with the message, so a right
    // message for the wrong line fails. The script and the full output are both shown on failure,
    // since the loop has no other trace of which case it was in.
    EXPECT_NE(run.output.find("script.txt:" + std::string(c.error)), std::string::npos) << c.script << run.output;
  }
}

// The file is never created, and the message has to repeat the full path as it was given on the
// command line.
TEST_F(Scenario, AMissingScriptFileIsAClearError) {
  const GameRun run = run_game("--script " + (dir_ / "absent.txt").string() + " --data-dir " + dir_.string());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.output.find("cannot read the script '" + (dir_ / "absent.txt").string() + "'"), std::string::npos)
      << run.output;
}

// On POSIX systems a folder can be opened for reading and fails only when it is read, so without a
// check of its own it could pass for an empty script and end with 0.
TEST_F(Scenario, AFolderIsNoScript) {
  const GameRun run = run_game("--script " + dir_.string() + " --data-dir " + (dir_ / "data").string());
  EXPECT_EQ(run.exit_code, 2) << run.output;
  EXPECT_NE(run.output.find("cannot read the script '" + dir_.string() + "': it is a folder"), std::string::npos)
      << run.output;
}

TEST_F(Scenario, LinesEndingInCarriageReturnsRunAndErrorLinesEscapeControlBytes) {
  struct Case {
    const char* what;
    // A std::string and not a const char*, because one case holds a NUL byte. That case also gives
    // its length, 8, as a plain literal would end at the NUL and lose the "b" and the line end.
    std::string script;
    int exit_code;
    const char* output;  // a part of what the run prints
  };
  // A carriage return just before the line feed is dropped as part of the line ending, while one
  // inside a line stays and makes the argument wrong. In expected texts the doubled backslash
  // stands for a printed one: the byte 0x1b has to appear as the four characters \x1b.
  const Case cases[] = {
      {"a script written on Windows", "set int cash 1500\r\nprint int cash\r\n", 0, "int cash = 1500\n"},
      {"a text value keeps no carriage return", "set string username Ana\r\nprint string username\r\n", 0,
       "string username = Ana\n"},
      {"a carriage return inside a line", "frames 1\rx\n", 2, "script.txt:1: frames takes a whole number, not '1\\rx'"},
      {"an escape sequence", "fly\x1b[2J\n", 2, "script.txt:1: unknown command 'fly\\x1b[2J'"},
      {"a NUL byte", std::string("tap a\0b\n", 8), 2, "script.txt:1: no object named 'a\\x00b'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GameRun run = play(c.script);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    // Checked for the successful cases too: there a carriage return kept in the stored name would
    // come back out with print string.
    EXPECT_EQ(run.output.find('\r'), std::string::npos) << "no raw carriage return reaches the terminal";
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
  }
}

TEST_F(Scenario, AnEndlessLineIsRefusedAtItsLimit) {
  // /dev/zero, and a line of 300 MB on standard input: refused once the line passes 64 KB,
  // instead of growing until memory runs out.
  for (const auto& [what, arguments, environment] :
       {std::tuple<const char*, std::string, std::string>{"/dev/zero", "--script /dev/zero", ""},
        {"standard input", "--script -", "head -c 300000000 /dev/zero | tr '\\0' a |"}}) {
    SCOPED_TRACE(what);
    // The second argument goes in front of the game's command. For standard input it ends in a
    // pipe, so the shell feeds the game 300,000,000 letters "a" without a line end; for /dev/zero
    // it is empty.
    const GameRun run = run_game(arguments + " --data-dir " + dir_.string(), environment);
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find(std::string(what) + ":1: the line is longer than 65536 bytes"), std::string::npos)
        << run.output.substr(0, 500);
  }
  // A long line within the limit is read whole.
  const GameRun run = play("set string username " + std::string(60000, 'n') + "\nprint has username\n");
  // The command is 20 characters plus 60,000, so 60,020 bytes against the limit of 65,536. The
  // script asks with print has, which proves the value was stored without printing it.
  EXPECT_EQ(run.exit_code, 0) << run.output.substr(0, 500);
  EXPECT_NE(run.output.find("has username = 1"), std::string::npos) << run.output.substr(0, 500);
}

TEST_F(Scenario, AScriptCanComeFromStandardInput) {
  // The backslashes are doubled so that the shell's printf, not the C++ compiler, turns \n into
  // line ends.
  const GameRun run = run_game("--script - --data-dir " + dir_.string(), "printf 'frames 2\\nprint frame\\n' |");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "frame = 2\n");
}

// The seed fixes every random choice of a race: the same seed gives the same choices run to run,
// and other seeds other choices.
TEST_F(Scenario, TheSeedFixesTheRacesRandomChoices) {
  // Collects the distinct outputs over the six seeds. Two seeds may happen to make the same
  // choices, so the test asks for more than one distinct result and not for six.
  std::set<std::string> seen;
  for (const int seed : {1, 2, 3, 4, 5, 6}) {
    const std::string script = "seed " + std::to_string(seed) +
                               "\nlevel 2\nscene after\nframes 2\n"
                               "print field gameplayManager.randMusic\nprint field gameplayManager.loadingnum\n";
    const GameRun first = play(script);
    const GameRun second = play(script);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_EQ(first.output, second.output) << "seed " << seed;
    seen.insert(first.output);
  }
  EXPECT_GT(seen.size(), 1u) << "every seed chose the same";
}

// The race scene under a script: names shown or hidden, fields by class and by object, taps,
// the pause, and the mistakes that need a loaded scene.
TEST_F(Scenario, DrivesTheRaceSceneThroughItsButtonsAndReadsItsState) {
  const GameRun run = play(
      "level 9\n"
      "car 2\n"
      "scene after\n"
      "frames 1\n"
      "print scene\n"
      "print field LevelSelection.currentLevel\n"
      "print field MenuManager.car_counter\n"
      "print field lap_script.numberOfLaps\n"
      "print field AI_car2:Computer_Car_Script.currentlap\n"
      "print shown HUD\n"
      "print shown pausePanel\n"
      "seconds 16\n"
      "print shown HUD\n"
      "print text lapText\n"
      "tap pauseBtn\n"
      "frames 2\n"
      "print shown pausePanel\n"
      "print field gameplayManager.isPause\n"
      "print timescale\n"
      "print interactable resumeBtn\n"
      "tap resumeBtn\n"
      "frames 2\n"
      "print shown pausePanel\n"
      "print timescale\n"
      "print log\n"
      "print field gameplayManager.nosuchfield\n");
  // The script's last command asks for a field that does not exist, so 2 is the expected end. The
  // prints before it still come out and are checked below.
  EXPECT_EQ(run.exit_code, 2) << run.output;
  // The map keeps the last print of each name: pausePanel is printed three times, as 0 before the
  // pause, 1 during it and 0 after resuming, and the map holds the final 0. States that held only
  // in between have to be searched for in run.output.
  auto v = values(run);
  EXPECT_EQ(v["scene"], "after");
  EXPECT_EQ(v["field LevelSelection.currentLevel"], "9");
  EXPECT_EQ(v["field MenuManager.car_counter"], "2");
  EXPECT_EQ(v["field lap_script.numberOfLaps"], "2");
  EXPECT_EQ(v["field AI_car2:Computer_Car_Script.currentlap"], "1");
  EXPECT_EQ(v["shown pausePanel"], "0");
  EXPECT_EQ(v["text lapText"], "1/2");
  EXPECT_EQ(v["field gameplayManager.isPause"], "1");
  EXPECT_EQ(v["interactable resumeBtn"], "1");
  EXPECT_EQ(v["timescale"], "1");  // the last print: after resume
  EXPECT_NE(run.output.find("log = "), std::string::npos) << run.output;
  // 26 is the position of the last command in the script above; adding or removing a script line
  // changes it.
  EXPECT_NE(run.output.find("script.txt:26: class gameplayManager has no field 'nosuchfield'"), std::string::npos)
      << run.output;
  // The pause is seen in the lines printed while it held.
  EXPECT_NE(run.output.find("shown pausePanel = 1"), std::string::npos) << run.output;
  // A paused race has a tiny time scale and not zero, so a check for exactly 0 would miss the
  // pause.
  EXPECT_NE(run.output.find("timescale = 1E-08"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("shown HUD = 1"), std::string::npos) << run.output;
}

TEST_F(Scenario, TheGamesKeysSteerTheRaceAsTheKeyboardDoes) {
  const GameRun run = play(
      "level 3\n"
      "scene after\n"
      "seconds 8\n"
      "gamekey down left\n"
      "frames 2\n"
      "print field GamePlayController.mobileSteering\n"
      "gamekey up left\n"
      "frames 2\n"
      "print field GamePlayController.mobileSteering\n");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // Searched in the raw output because the same field is printed again after the key is let go,
  // and values() would hold only that later 0.
  EXPECT_NE(run.output.find("field GamePlayController.mobileSteering = -1"), std::string::npos) << run.output;
  EXPECT_EQ(values(run)["field GamePlayController.mobileSteering"], "0") << "let go";
}

TEST_F(Scenario, TouchesAtScreenPointsAndTheFocusDriveTheInterface) {
  // The pause button is the 84-pixel square in the top right corner, 20 pixels in.
  const GameRun run = play(
      "level 2\n"
      "scene after\n"
      "frames 1\n"
      "seconds 16\n"
      "print frame\n"
      "drag 300 400 600 400 4\n"
      "print frame\n"
      "wheel 2\n"
      "finger down 1 500 300\n"
      "finger down 2 700 300\n"
      "frames 1\n"
      "finger move 1 450 300\n"
      "finger move 2 750 300\n"
      "frames 1\n"
      "finger up 1 450 300\n"
      "finger up 2 750 300\n"
      "frames 1\n"
      "touch 1218 658\n"
      "frames 70\n"
      "print shown pausePanel\n"
      "print focus\n"
      "focus left\n"
      "frames 1\n"
      "print focus\n"
      "focus right\n"
      "frames 1\n"
      "print focus\n"
      "focus press\n"
      "frames 2\n"
      "print shown pausePanel\n"
      "print timescale\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::istringstream lines(run.output);
  std::vector<std::string> printed;
  // Lines that begin with "log = " are left out so that the eight prints of the script can be
  // checked by their position. rfind with position 0 matches at the start of the line only.
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("log = ", 0) != 0) printed.push_back(line);
  }
  ASSERT_EQ(printed.size(), 8u) << run.output;
  const int before = std::stoi(printed[0].substr(printed[0].find("= ") + 2));
  // The frame number after 16 seconds is not fixed in the test, so the drag is measured as a
  // difference. The wheel and two-finger commands that follow print nothing; they are covered by
  // the exit code and by the tap after them still working.
  EXPECT_EQ(printed[1], "frame = " + std::to_string(before + 6)) << "a drag of 4 steps runs 6 frames";
  // The point is the button's centre: 20 pixels of margin plus half of 84 make 62, and 1280 - 62 =
  // 1218, 720 - 62 = 658. The y coordinate therefore counts up from the bottom edge.
  EXPECT_EQ(printed[2], "shown pausePanel = 1") << "the tap at the pause button's place paused the race";
  EXPECT_EQ(printed[3], "focus = resumeBtn") << "the pause panel gives its resume button the focus";
  EXPECT_EQ(printed[4], "focus = pauseHomeBtn") << "left of resume, within the panel";
  EXPECT_EQ(printed[5], "focus = resumeBtn");
  EXPECT_EQ(printed[6], "shown pausePanel = 0") << "pressing the focused resume button resumed the race";
  EXPECT_EQ(printed[7], "timescale = 1");
}

// The wait counts game time. At a time scale of 1E-08, 5 game seconds would need 5 / 0.00000001 =
// 500,000,000 seconds of unscaled time, so the command has to give up with an error that names the
// time scale.
TEST_F(Scenario, AWaitOnAPausedRaceStopsInsteadOfHanging) {
  const GameRun run = play(
      "level 2\n"
      "scene after\n"
      "seconds 16\n"
      "tap pauseBtn\n"
      "seconds 5\n");
  EXPECT_EQ(run.exit_code, 2) << run.output;
  EXPECT_NE(run.output.find("script.txt:5: seconds 5: game time stands still (time scale 1E-08, a paused race?)"),
            std::string::npos)
      << run.output;
}

// A won race pays and moves the level on: level 3 won for the first time with the frontier at 3.
TEST_F(Scenario, AWinOnPurposePaysGemsUnlocksTheNextLevelAndGradesIt) {
  const GameRun run = play(
      "set int levels 3\n"
      "set int gems 10\n"
      "level 3\n"
      "scene after\n"
      "autopilot on\n"
      "seconds 200\n"
      "print field wrongDirection.pos\n"
      "print text lapText\n"
      "print int levels\n"
      "print int currentLevelis\n"
      "print field LevelSelection.currentLevel\n"
      "print int S_level3\n"
      "print int gems\n"
      "print shown completePanel1\n"
      "print interactable NextBtn\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  auto v = values(run);
  // The finishing place decides the grade, so the test does not demand first place. It asserts a
  // place from 1 to 3 before going on, as the checks after it describe a win.
  const int position = std::stoi(v["field wrongDirection.pos"]);
  ASSERT_GE(position, 1);
  ASSERT_LE(position, 3) << "the autopilot at full speed wins level 3";
  EXPECT_EQ(v["text lapText"], "Finished");
  EXPECT_EQ(v["int levels"], "4");
  EXPECT_EQ(v["int currentLevelis"], "4");
  EXPECT_EQ(v["field LevelSelection.currentLevel"], "4");
  // The grade falls as the place rises: first stores 3, second 2 and third 1.
  EXPECT_EQ(v["int S_level3"], std::to_string(4 - position));
  EXPECT_GT(std::stoi(v["int gems"]), 10);
  EXPECT_EQ(v["shown completePanel1"], "1");
  EXPECT_EQ(v["interactable NextBtn"], "1");
}

// The example script that comes with the game does what it says: the autopilot wins level 3,
// and the race pays for the win and opens level 4.
TEST_F(Scenario, TheFirstWinExampleWinsLevel3AndPaysForIt) {
  const auto script = vortelo::asset_dir() / "scenarios" / "first_win.txt";
  const GameRun run = run_game("--script " + script.string() + " --data-dir " + (dir_ / "data").string());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  auto v = values(run);
  EXPECT_EQ(v["shown HUD"], "1") << "the race is on when the script looks";
  const int position = std::stoi(v["field wrongDirection.pos"]);
  ASSERT_GE(position, 1) << run.output;
  ASSERT_LE(position, 3) << "the example is a win";
  EXPECT_EQ(v["text lapText"], "Finished");
  EXPECT_EQ(v["int levels"], "4");
  EXPECT_EQ(v["int S_level3"], std::to_string(4 - position));
  // Gems by finishing place, first to third. The assertions above keep position - 1 within the
  // array; a second place, for example, reads gems[1] = 3 and goes with a grade of 2.
  const int gems[] = {5, 3, 2};
  EXPECT_EQ(v["int gems"], std::to_string(gems[position - 1]));
  EXPECT_EQ(v["shown completePanel1"], "1");
}

// A lost race pays the consolation, moves nothing on and offers the upgrade.
TEST_F(Scenario, ALossOnPurposePaysTheConsolationAndOffersTheUpgrade) {
  // Cash and gems start from 0 so that what is stored afterwards is exactly what the race paid.
  // The slower driver gets 260 seconds, against 200 in the winning run.
  const GameRun run = play(
      "set int levels 3\n"
      "set int cash 0\n"
      "set int gems 0\n"
      "level 3\n"
      "scene after\n"
      "autopilot on 0.55\n"
      "seconds 260\n"
      "print field wrongDirection.pos\n"
      "print int levels\n"
      "print field LevelSelection.currentLevel\n"
      "print has S_level3\n"
      "print int gems\n"
      "print int cash\n"
      "print text cashOnComplete\n"
      "print shown upgrade_panel\n"
      "print interactable NextBtn\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  auto v = values(run);
  EXPECT_EQ(v["field wrongDirection.pos"], "4");
  EXPECT_EQ(v["int levels"], "3");
  EXPECT_EQ(v["field LevelSelection.currentLevel"], "3");
  // Asked with print has, because print int gives 0 for an absent key and could not tell "no grade
  // stored" from a stored 0.
  EXPECT_EQ(v["has S_level3"], "0");
  EXPECT_EQ(v["int gems"], "1");
  // 100 for the loss, then the crowns' cash; the result panel's cash line shows them together.
  EXPECT_GT(std::stoi(v["int cash"]), 100);
  // The two agree only because cash began at 0, which makes the stored total equal to this race's
  // earnings.
  EXPECT_EQ(v["int cash"], v["text cashOnComplete"]);
  EXPECT_EQ(v["shown upgrade_panel"], "1");
  EXPECT_EQ(v["interactable NextBtn"], "0");
}

// Held opponents stand where they are: the same slow driver that loses above now wins.
TEST_F(Scenario, HeldOpponentsLetASlowDriverWin) {
  const GameRun run = play(
      "level 3\n"
      "scene after\n"
      "autopilot on 0.55\n"
      "seconds 16\n"
      "opponents hold\n"
      "seconds 2\n"
      "print field AI_car1:Computer_Car_Script.positionn\n"
      "seconds 5\n"
      "print field AI_car1:Computer_Car_Script.positionn\n"
      "seconds 240\n"
      "print field wrongDirection.pos\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::istringstream lines(run.output);
  // The same field is printed twice, 5 seconds apart, and values() would keep just the later one,
  // so both lines are gathered here in order.
  std::vector<std::string> marker;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("field AI_car1:Computer_Car_Script.positionn = ", 0) == 0) marker.push_back(line);
  }
  ASSERT_EQ(marker.size(), 2u) << run.output;
  // The lines are compared as text, so the printed marker must be identical. The script waits 2
  // seconds after the hold before the first print, so the check does not require the opponents to
  // stop at once.
  EXPECT_EQ(marker[0], marker[1]) << "a held opponent does not move on";
  EXPECT_EQ(values(run)["field wrongDirection.pos"], "1");
}

}  // namespace
