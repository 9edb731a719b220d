// The fortune wheel, the daily prizes and the play clock through the game's binary, by the
// scenario scripts that ship with it (data/scenarios): what each spin and each claim pays, and
// the play clock going on after a restart.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/scenario_folder.h"

namespace {

using test::GameRun;
using test::run_game;

class RewardsScenario : public test::ScenarioFolder {
 protected:
  // Runs the shipped script data/scenarios/`script` on this test's own saved progress.
  GameRun play(const std::string& script) {
    const std::string path = std::string(VORTELO_ASSET_DIR) + "/scenarios/" + script;
    return run_game("--script " + path + " --data-dir " + (dir_ / "data").string());
  }
};

// What a stop pays.
struct Prize {
  int cash;          // when the prize panel closes
  int gems;          // likewise
  const char* part;  // the part kind given at once, or nullptr
  const char* text;  // the panel's message, nullptr for an empty sector (no panel)
};

const std::map<int, Prize> kPrizes = {
    {-24, {250, 0, nullptr, "恭喜! 你获得250金币"}},
    {-48, {2000, 0, nullptr, "恭喜! 你获得2000金币"}},
    {-72, {0, 0, "tiers", "恭喜! 你获得了轮胎"}},
    {-96, {0, 2, nullptr, "恭喜! 你获得了2钻石"}},
    {-120, {0, 0, nullptr, nullptr}},
    {-144, {550, 0, nullptr, "恭喜! 你获得了550金币"}},
    {-168, {0, 5, nullptr, "恭喜! 你获得看5钻石"}},
    {-192, {1000, 0, nullptr, "恭喜! 你获得了1000金币"}},
    {-216, {0, 0, nullptr, nullptr}},
    {-240, {0, 3, nullptr, "恭喜! 你获得了3钻石"}},
    {-264, {0, 0, "turbo", "恭喜! 你获得了氮气装置"}},
    {-288, {750, 0, nullptr, "恭喜! 你获得了750金币"}},
    {-312, {0, 10, nullptr, "恭喜! 你获得了10钻石"}},
    {-336, {0, 0, nullptr, nullptr}},
    {0, {0, 0, "engin", "恭喜! 你获得了引擎"}},
};

TEST_F(RewardsScenario, SpinsWithAFixedSeedPayTheirSectorsAndAVideoSpinIsFree) {
  const GameRun run = play("wheel_spins.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto values = test::printed_values(run);
  int cash = 6000, gems = 0;
  std::map<std::string, int> parts;  // parts given to car 1 and 2, by kind
  int spins = 0;
  bool free_spin = false;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i].first == "field FortuneWheelManager.isturn") {
      // The video's reward started a spin with the cash below its price.
      free_spin = true;
      cash = 300;
      continue;
    }
    if (values[i].first != "field FortuneWheelManager._startAngle") continue;
    ASSERT_LE(i + 12, values.size());
    const int stop = std::stoi(values[i].second);
    SCOPED_TRACE("spin " + std::to_string(spins) + " stopped at " + std::to_string(stop));
    ASSERT_EQ(kPrizes.count(stop), 1u);
    const Prize& prize = kPrizes.at(stop);
    std::map<std::string, std::string> spin;
    for (size_t k = i + 1; k < i + 12; ++k)
      spin[values[k].first + (spin.count(values[k].first) ? "#2" : "")] = values[k].second;
    EXPECT_EQ(spin["shown winPanel"], prize.text ? "1" : "0");
    if (prize.text) {
      EXPECT_EQ(spin["text winningText"], prize.text);
    }
    // The price is gone at once, except for the free spin; the prize comes when the panel closes.
    if (!free_spin) cash -= 1000;
    EXPECT_EQ(std::stoi(spin["int cash"]), cash);
    EXPECT_EQ(std::stoi(spin["int gems"]), gems);
    // The first car without the part gets it, and the panel names it.
    if (prize.part) ++parts[prize.part];
    EXPECT_EQ(spin["text winCarpartName"].empty(), prize.part == nullptr);
    EXPECT_EQ(spin["int turbo1"], parts["turbo"] >= 1 ? "2" : "1");
    EXPECT_EQ(spin["int turbo2"], parts["turbo"] >= 2 ? "2" : "1");
    EXPECT_EQ(spin["int engin1"], parts["engin"] >= 1 ? "2" : "1");
    EXPECT_EQ(spin["int tiers1"], parts["tiers"] >= 1 ? "2" : "1");
    cash += prize.cash;
    gems += prize.gems;
    EXPECT_EQ(std::stoi(spin["int cash#2"]), cash);
    EXPECT_EQ(std::stoi(spin["int gems#2"]), gems);
    ++spins;
  }
  EXPECT_EQ(spins, 7);
  EXPECT_TRUE(free_spin);
}

TEST_F(RewardsScenario, DailyClaimsADayApartTwiceAndAfterTwoDays) {
  const GameRun run = play("daily_prizes.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::map<std::string, std::vector<std::string>> v;
  for (const auto& [what, value] : test::printed_values(run)) v[what].push_back(value);
  const std::string ready = "恭喜! 你获得了今天的奖励";
  EXPECT_EQ(v["text Reward_time"], (std::vector<std::string>{ready, "20:30:00", ready}));
  EXPECT_EQ(v["text dailyPrizeText"], (std::vector<std::string>{"获得 500 金币!", "获得 6 钻石!", "获得 500 金币!"}));
  // Day 1, the refused second claim, day 1 again after the reset.
  EXPECT_EQ(v["int cash"], (std::vector<std::string>{"500", "500", "1000"}));
  EXPECT_EQ(v["int gems"], (std::vector<std::string>{"6"}));
  EXPECT_EQ(v["int LastReward"], (std::vector<std::string>{"1", "2", "1"}));
  EXPECT_EQ(v["string LastRewardTime"], (std::vector<std::string>{"2026-12-22T10:00:00.0000000+08:00"}));
  EXPECT_EQ(v["field PrizeCalendar.availableReward"], (std::vector<std::string>{"1"}));
  EXPECT_NE(run.output.find("Error! The player is trying to claim the same reward twice."), std::string::npos);
  EXPECT_NE(run.output.find(" Prize reset "), std::string::npos);
}

TEST_F(RewardsScenario, ThePlayClockGoesOnAfterARestart) {
  const GameRun first = play("play_clock.txt");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  const GameRun second = play("play_clock.txt");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  std::map<std::string, std::vector<std::string>> v;
  for (const GameRun* run : {&first, &second}) {
    for (const auto& [what, value] : test::printed_values(*run)) v[what].push_back(value);
  }
  EXPECT_EQ(v["text dailyPlayTime"], (std::vector<std::string>{"0h:0m:0s", "0h:1m:15s", "0h:1m:15s", "0h:2m:30s"}));
  EXPECT_EQ(v["int mintcount"], (std::vector<std::string>{"1", "2"}));
  EXPECT_NEAR(std::stof(v["float secondcount"].at(1)), 30.0f, 0.1f);
}

}  // namespace
