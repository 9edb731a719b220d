// A whole race on a real level, played headless: the player's car is driven along its path by
// a test driver (its waypoint mover, at a good player's pace), the opponents along theirs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "kit/waypoint_mover.h"
#include "race/computer_car_script.h"
#include "race/gameplay_manager.h"
#include "race/get_position_sensor.h"
#include "race/lap_script.h"
#include "race/player_pos_gui.h"
#include "rules/wrong_direction.h"
#include "scenes/game_runtime.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"

namespace {

using namespace vortelo;

TEST(WholeRace, LapsCountUpTheOpponentsFinishAndStopAndEveryCarHasAPlace) {
  GameRuntime game;
  engine::Engine& engine = game.engine();
  constexpr int kLevel = 4;
  choose_race(engine, kLevel, 0);
  engine.scenes().load_now(kRaceScene);
  const int laps = laps_of_level(kLevel);

  auto frame = [&] { engine.frame(1.0 / 70); };
  auto lap_text = [&] { return getPositionSensor::instance->lapText->text; };
  auto* race = gameplayManager::instance.get();
  ASSERT_NE(race, nullptr);
  frame();  // the start sequence hides the HUD on the first frame
  while (!race->HUD->active_self() && engine.time().time() < 20) frame();
  ASSERT_TRUE(race->HUD->active_self()) << "the cars are released after the intro and the countdown";

  // The test driver: the player's own path mover, a little faster than the opponents' pace.
  engine::GameObject& player = *engine.find_with_tag("Player");
  auto* driver = player.get_component<kit::WaypointMover>();
  driver->speed = 26;
  driver->set_enabled(true);

  std::vector<std::string> labels;
  std::array<engine::GameObject*, 3> opponents{};
  for (int i = 0; i < 3; ++i) opponents[i] = engine.find_with_tag("AiCar" + std::to_string(i + 1));
  auto all_stopped = [&] {
    return std::all_of(opponents.begin(), opponents.end(),
                       [](engine::GameObject* o) { return o->get_component<kit::WaypointMover>()->stopped(); });
  };
  // When each car crossed the line for the last time: the finishing order.
  std::vector<std::pair<double, std::string>> finishes;
  std::array<bool, 3> through{};
  bool player_through = false;
  while (engine.time().time() < 600 && !(lap_text() == "Finished" && all_stopped())) {
    frame();
    if (labels.empty() || labels.back() != lap_text()) labels.push_back(lap_text());
    if (!player_through && wrongDirection::instance && wrongDirection::instance->pos > 0) {
      player_through = true;
      finishes.emplace_back(engine.time().time(),
                            "player (finishing position " + std::to_string(wrongDirection::instance->pos) + ")");
    }
    for (int i = 0; i < 3; ++i) {
      if (!through[i] && opponents[i]->get_component<Computer_Car_Script>()->currentlap == laps + 1) {
        through[i] = true;
        finishes.emplace_back(engine.time().time(), "AI_car" + std::to_string(i + 1));
      }
    }
  }

  std::vector<std::string> expected;
  for (int lap = 1; lap <= laps; ++lap) expected.push_back(std::to_string(lap) + "/" + std::to_string(laps));
  expected.push_back("Finished");
  // The finish line writes "Finished" a few metres before the marker wrap counts the lap, and
  // from then on the label stays on it: it never goes back to the last lap.
  std::erase_if(labels, [](const std::string& l) { return l.empty(); });
  EXPECT_EQ(labels, expected);
  EXPECT_TRUE(all_stopped()) << "each opponent stops after its own last lap";

  const auto* finish = wrongDirection::instance.get();
  ASSERT_NE(finish, nullptr);
  std::printf("Race on level %d over %d laps; the cars crossed the line for the last time:\n", kLevel, laps);
  std::sort(finishes.begin(), finishes.end());
  for (size_t i = 0; i < finishes.size(); ++i) {
    std::printf("  %zu. %-32s %6.1f s\n", i + 1, finishes[i].second.c_str(), finishes[i].first);
  }
  EXPECT_EQ(finishes.size(), 4u);
  EXPECT_GE(finish->pos, 1);
  EXPECT_LE(finish->pos, 4);
  for (int i = 0; i < 3; ++i) {
    const auto* tracker = opponents[i]->get_component<Computer_Car_Script>();
    EXPECT_EQ(tracker->currentlap, laps + 1);
  }
  EXPECT_TRUE(race->isComplete) << "the race end has run";
  for (const auto& line : engine.log().lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

}  // namespace
