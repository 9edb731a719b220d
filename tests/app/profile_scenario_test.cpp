// The name panel and the profile report through the game's binary, as a player meets them: names
// typed (Chinese among them, also through an input method's composition) refused or kept by the
// 3-to-7-character rule, the report showing what was kept, a new player's save going straight
// into level 1 and a returning player's only closing the panel.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using test::GameRun;
using test::run_game;

// Runs `script` on a progress folder of its own; every "WHAT = VALUE" line by "WHAT#n".
std::map<std::string, std::string> play(const std::string& script, GameRun& run) {
  test::TempDir dir("vortelo-profile");
  std::ofstream(dir / "script.txt") << script;
  run = run_game("--script " + (dir / "script.txt").string() + " --data-dir " + (dir / "data").string());
  std::map<std::string, std::string> out;
  std::map<std::string, int> seen;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos || line.rfind("log = ", 0) == 0) continue;
    const std::string what = line.substr(0, eq);
    out[what + "#" + std::to_string(++seen[what])] = line.substr(eq + 3);
  }
  return out;
}

TEST(ProfileScenario, NamesAreCountedByTheCharactersTyped) {
  struct Case {
    const char* typed;     // what the player types (through `type` commands, one a line)
    const char* message;   // the panel's message afterwards
    const char* username;  // what is kept
  };
  const Case cases[] = {
      {"李小龙", "", "李小龙"},
      {"李小", "名字应该在3到7个字符之间", ""},
      {"abc", "", "abc"},
      {"ab", "名字应该在3到7个字符之间", ""},
      {"abcdefg", "", "abcdefg"},
      {"abcdefgh", "名字应该在3到7个字符之间", ""},
      {"赛车手小王子", "", "赛车手小王子"},
      {"赛车手小王子冠军", "名字应该在3到7个字符之间", ""},
      {"", "输入你的名字", ""},
  };
  // A returning player, so a kept name only closes the panel.
  std::string script = "scene boot\nseconds 0.5\nset int isSave 1\n";
  for (const Case& c : cases) {
    script += "delete username\ncall Userprofiler.open_name_panel\nframes 1\n";
    if (*c.typed != '\0') script += std::string("type ") + c.typed + "\n";
    script += "frames 1\ntap saveNameButton\nframes 1\nprint text messageText\nprint string username\n";
    script += "print shown profile_panel\n";
  }
  GameRun run;
  auto values = play(script, run);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string n = "#" + std::to_string(i + 1);
    EXPECT_EQ(values["text messageText" + n], c.message) << c.typed;
    EXPECT_EQ(values["string username" + n], c.username) << c.typed;
    // A kept name closes the panel; a refused one leaves it open to be mended.
    EXPECT_EQ(values["shown profile_panel" + n], *c.username != '\0' ? "0" : "1") << c.typed;
  }
}

TEST(ProfileScenario, ANewPlayersNameTypedThroughTheInputMethodGoesStraightIntoLevelOne) {
  GameRun run;
  auto values = play(
      "scene boot\n"
      "seconds 0.5\n"
      "print int isSave\n"
      "tap profileButton\n"
      "seconds 0.8\n"
      "tap reportEditName\n"
      "frames 1\n"
      "type 李\n"
      "compose xiao\n"
      "frames 1\n"
      "print text nameText\n"
      "type 小\n"
      "compose long\n"
      "frames 1\n"
      "type 龙\n"
      "frames 1\n"
      "print text nameText\n"
      "tap saveNameButton\n"
      "frames 1\n"
      "print string username\n"
      "print shown loading\n"
      "seconds 3\n"
      "print scene\n"
      "print field LevelSelection.currentLevel\n",
      run);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(values["int isSave#1"], "0");
  EXPECT_EQ(values["text nameText#1"], "李xiao");
  EXPECT_EQ(values["text nameText#2"], "李小龙");
  EXPECT_EQ(values["string username#1"], "李小龙");
  EXPECT_EQ(values["shown loading#1"], "1");
  EXPECT_EQ(values["scene#1"], "after");
  EXPECT_EQ(values["field LevelSelection.currentLevel#1"], "1");
}

TEST(ProfileScenario, TheReportShowsTheKeptValuesAndLeadsToTheGarage) {
  GameRun run;
  auto values = play(
      "scene boot\n"
      "seconds 0.5\n"
      "set int isSave 1\n"
      "set int levels 6\n"
      "set int drifting_experience 4200\n"
      "set int LockCar3 0\n"
      "tap profileButton\n"
      "seconds 0.8\n"
      "tap reportEditName\n"
      "frames 1\n"
      "type 王小明\n"
      "frames 1\n"
      "tap saveNameButton\n"
      "frames 1\n"
      "print shown loading\n"
      "print text reportName\n"
      "print text opened_tracks\n"
      "print text drift_experience\n"
      "print text unlockCars\n"
      "print text reportRank\n"
      "tap reportToGarage\n"
      "seconds 1\n"
      "print shown profile_report_panel\n"
      "print shown store\n",
      run);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // A returning player's name only closes the name panel.
  EXPECT_EQ(values["shown loading#1"], "0");
  EXPECT_EQ(values["text reportName#1"], "王小明");
  EXPECT_EQ(values["text opened_tracks#1"], "6");
  EXPECT_EQ(values["text drift_experience#1"], "4200");
  // Car 0 is never locked and car 3 was unlocked.
  EXPECT_EQ(values["text unlockCars#1"], "2");
  // The rank is the opened levels as the menu found them when it started: the first run's 1,
  // not the 6 stored later.
  EXPECT_EQ(values["text reportRank#1"], "1");
  EXPECT_EQ(values["shown profile_report_panel#1"], "0");
  EXPECT_EQ(values["shown store#1"], "1");
}

TEST(ProfileScenario, TheAvatarAlternatesBetweenItsTwoPictures) {
  GameRun run;
  auto values = play(
      "scene boot\n"
      "seconds 0.5\n"
      "call Userprofiler.open_name_panel\n"
      "frames 1\n"
      "tap changeAvatarButton\nframes 1\nprint int avatar\nprint shown avatar1\nprint shown avatar0\n"
      "tap changeAvatarButton\nframes 1\nprint int avatar\nprint shown avatar1\nprint shown avatar0\n"
      "tap changeAvatarButton\nframes 1\nprint int avatar\nprint shown avatar1\nprint shown avatar0\n",
      run);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const char* expected[][3] = {{"1", "1", "0"}, {"2", "0", "1"}, {"1", "1", "0"}};
  for (int i = 0; i < 3; ++i) {
    const std::string n = "#" + std::to_string(i + 1);
    EXPECT_EQ(values["int avatar" + n], expected[i][0]) << i;
    EXPECT_EQ(values["shown avatar1" + n], expected[i][1]) << i;
    EXPECT_EQ(values["shown avatar0" + n], expected[i][2]) << i;
  }
}

}  // namespace
