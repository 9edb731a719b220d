// The garage through the game's binary, as a player with 100 gems goes through it: the parts of
// car 2 at its prices, the steering by one rewarded video, unlocking, three speed upgrades, blue paint,
// and the race that follows with the upgraded, blue car.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/run_game.h"
#include "support/scenario_folder.h"

namespace {

using test::GameRun;
using test::run_game;

// The printed values by name, each repeat numbered.
const auto values = &test::numbered_values;

class GarageScenario : public test::ScenarioFolder {};

// One part bought on the car page: its button, the confirmation, the 3 s of the purchased panel.
std::string buy(int part) {
  const std::string k = std::to_string(part);
  return "tap Buy" + k +
         "\n"
         "frames 1\n"
         "print shown buyConfirmPanel\n"
         "tap buyConfirmYes\n"
         "seconds 0.4\n"
         "print shown finalPurchasedPanel\n"
         "print int gems\n"
         "seconds 3.8\n";
}

TEST_F(GarageScenario, AHundredGemsUnlockUpgradeAndPaintCarTwoWhichThenRacesUpgradedAndBlue) {
  const GameRun run = play(
      "scene boot\n"
      "seconds 0.5\n"
      "print scene\n"
      "set int gems 100\n"
      "tap garageButton\n"
      "seconds 0.6\n"
      "tap Next\n"
      "frames 1\n"
      "tap Next\n"
      "frames 2\n"
      "print field MenuManager.car_counter\n"
      "print text carNames\n"
      "print shown car_locked\n"
      "print interactable garageGo\n"
      "print interactable garagePaint\n"
      "print text engin_price\n"
      "print text turbo_price\n"
      "print text tier_price\n"
      "print float velocityIs2\n" +
      buy(1) + buy(2) + buy(3) +
      "print int engin2\n"
      "print int turbo2\n"
      "print int tiers2\n"
      "print shown openit\n"
      // The steering: one rewarded video, which the stand-in advertising host answers at once.
      "tap Buy4\n"
      "frames 1\n"
      "tap buyConfirmYes\n"
      "seconds 0.3\n"
      "print shown videoNotAvail\n"
      "print field MenuManager.rewadedint\n"
      "print int steering2\n"
      "print int Steeringvideo2\n"
      "print text steeringVideoCounter\n"
      // The video's reward ends on the purchased panel, which goes after its 3 s.
      "seconds 0.2\n"
      "print shown buyConfirmPanel\n"
      "print shown finalPurchasedPanel\n"
      "seconds 3.8\n"
      "print shown openit\n"
      "tap openit\n"
      "frames 1\n"
      "print int LockCar2\n"
      "print shown openit\n"
      "print shown car_locked\n"
      "print interactable garageGo\n"
      "print log\n"
      // Three speed steps of 5 gems; a fourth changes nothing.
      "tap speed_upgrade_btn\n"
      "frames 1\n"
      "tap speed_upgrade_btn\n"
      "frames 1\n"
      "tap speed_upgrade_btn\n"
      "frames 1\n"
      "print int gems\n"
      "print float SpeedUpgraded2\n"
      "print int SpeedUpgradeCounter2\n"
      "print interactable speed_upgrade_btn\n"
      "call Garage.speed_upgrade\n"
      "frames 1\n"
      "print int gems\n"
      "print float SpeedUpgraded2\n"
      "print int SpeedUpgradeCounter2\n"
      "print float velocityIs2\n"
      // Blue paint.
      "tap garagePaint\n"
      "seconds 0.5\n"
      "tap colorPickerButton\n"
      "seconds 0.4\n"
      "tap colorSwatch3\n"
      "frames 1\n"
      "print int color_selected2\n"
      "tap paintBack\n"
      "seconds 0.5\n"
      // Back on the car page, an offer may pop up over the garage: Back closes it.
      "back\n"
      "frames 2\n"
      // Go, level 2, and the race.
      "tap garageGo\n"
      "seconds 0.5\n"
      "print shown levels\n"
      "tap level2\n"
      "tap levelsNext\n"
      "seconds 0.8\n"
      "print text CarName\n"
      "tap objective2Play\n"
      "seconds 3\n"
      "print scene\n"
      "print field 野牛:VehicleController.maximum_velocity\n"
      "print field 野牛:VehicleController.acceleration\n"
      "print paint 野牛 0\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  auto v = values(run);
  EXPECT_EQ(v["scene#1"], "Menu");
  EXPECT_EQ(v["field MenuManager.car_counter#1"], "2");
  EXPECT_EQ(v["text carNames#1"], "野牛");
  EXPECT_EQ(v["shown car_locked#1"], "1");
  EXPECT_EQ(v["interactable garageGo#1"], "0");
  EXPECT_EQ(v["interactable garagePaint#1"], "0");
  EXPECT_EQ(v["text engin_price#1"], "7");
  EXPECT_EQ(v["text turbo_price#1"], "6");
  EXPECT_EQ(v["text tier_price#1"], "6");
  const float base = std::stof(v["float velocityIs2#1"]);
  EXPECT_FLOAT_EQ(base, 26.0f) << "car 2 publishes its own top speed while shown";
  // Engine 7, turbo 6, tyres 6 gems.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(v["shown buyConfirmPanel#" + std::to_string(n)], "1") << n;
    EXPECT_EQ(v["shown finalPurchasedPanel#" + std::to_string(n)], "1") << n;
  }
  EXPECT_EQ(v["int gems#1"], "93");
  EXPECT_EQ(v["int gems#2"], "87");
  EXPECT_EQ(v["int gems#3"], "81");
  EXPECT_EQ(v["int engin2#1"], "2");
  EXPECT_EQ(v["int turbo2#1"], "2");
  EXPECT_EQ(v["int tiers2#1"], "2");
  EXPECT_EQ(v["shown openit#1"], "0") << "three parts of four";
  EXPECT_EQ(v["shown videoNotAvail#1"], "0");
  EXPECT_EQ(v["field MenuManager.rewadedint#1"], "0");
  EXPECT_EQ(v["int steering2#1"], "2");
  EXPECT_EQ(v["int Steeringvideo2#1"], "1");
  EXPECT_EQ(v["text steeringVideoCounter#1"], "1");
  EXPECT_EQ(v["shown buyConfirmPanel#4"], "0");
  EXPECT_EQ(v["shown finalPurchasedPanel#4"], "1");
  EXPECT_EQ(v["shown openit#2"], "1");
  EXPECT_EQ(v["int LockCar2#1"], "0");
  EXPECT_EQ(v["shown openit#3"], "0");
  EXPECT_EQ(v["shown car_locked#2"], "0");
  EXPECT_EQ(v["interactable garageGo#2"], "1");
  // Car 2 has no achievement of its own (the stage 2 one comes with the level map's first frame).
  for (const char* id : {"temper_car", "cosmos_car", "expendition_car", "mellenium_car", "majestry_car", "mad_truck"})
    EXPECT_EQ(run.output.find(std::string("unlock achievement achievement_") + id), std::string::npos) << id;
  // 15 gems for three speed steps.
  EXPECT_EQ(v["int gems#4"], "66");
  EXPECT_FLOAT_EQ(std::stof(v["float SpeedUpgraded2#1"]), base + 1.5f);
  EXPECT_EQ(v["int SpeedUpgradeCounter2#1"], "3");
  EXPECT_EQ(v["interactable speed_upgrade_btn#1"], "0");
  EXPECT_EQ(v["int gems#5"], "66");
  EXPECT_FLOAT_EQ(std::stof(v["float SpeedUpgraded2#2"]), base + 1.5f);
  EXPECT_EQ(v["int SpeedUpgradeCounter2#2"], "3");
  EXPECT_FLOAT_EQ(std::stof(v["float velocityIs2#2"]), base + 1.5f);
  EXPECT_EQ(v["int color_selected2#1"], "3");
  EXPECT_EQ(v["shown levels#1"], "1");
  EXPECT_EQ(v["text CarName#1"], "野牛");
  // The race: car 2 with the upgraded top speed, its own acceleration, painted blue.
  EXPECT_EQ(v["scene#2"], "after");
  EXPECT_FLOAT_EQ(std::stof(v["field 野牛:VehicleController.maximum_velocity#1"]), base + 1.5f);
  EXPECT_FLOAT_EQ(std::stof(v["field 野牛:VehicleController.acceleration#1"]), 8.0f);
  EXPECT_EQ(v["paint 野牛 0#1"], "0 0 1 1");
}

}  // namespace
