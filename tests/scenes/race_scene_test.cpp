// The race scene "after" built from the committed level data, run as the game runs it.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "kit/waypoint_mover.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "race/computer_car_script.h"
#include "race/gameplay_manager.h"
#include "race/player_pos_gui.h"
#include "scenes/race_scene.h"
#include "support/race_game.h"

namespace {

using namespace vortelo;

using Game = test::RaceGame;

TEST(RaceScene, BuildsTheChosenLevelAndStartsTheRaceAfterIntroAndCountdown) {
  Game game(7, 3);
  auto* race = gameplayManager::instance.get();
  ASSERT_NE(race, nullptr);
  EXPECT_TRUE(race->Levels[6]->active_self());
  EXPECT_GT(race->Levels[6]->child_count(), 10u);
  EXPECT_EQ(race->Levels[5]->child_count(), 0u) << "only the chosen level is filled";
  const auto start = game.engine.find("player_Pos")->transform().position();
  EXPECT_TRUE(engine::nearly_equal(game.player().transform().position(), start));
  EXPECT_EQ(game.player().sibling_index(), 3u);

  game.seconds(2.0);
  EXPECT_FALSE(race->HUD->active_self()) << "the intro runs";
  const auto waiting = game.engine.find_with_tag("AiCar1")->transform().position();
  game.seconds(5.0);  // three intro cameras, then the three-second countdown
  EXPECT_TRUE(race->HUD->active_self()) << "the countdown's end releases the cars";
  game.seconds(4.0);
  const auto* mover = game.engine.find_with_tag("AiCar1")->get_component<kit::WaypointMover>();
  EXPECT_GT(mover->current_speed(), 5.0f);
  EXPECT_GT(engine::distance(game.engine.find_with_tag("AiCar1")->transform().position(), waiting), 10.0f);
  EXPECT_GT(engine::distance(game.player().transform().position(), start), 10.0f) << "the gas is held from the start";
  const auto* tracker = game.engine.find_with_tag("AiCar1")->get_component<Computer_Car_Script>();
  EXPECT_GT(tracker->positionn, 0);
  EXPECT_FALSE(game.engine.log().contains("error")) << ::testing::PrintToString(game.engine.log().lines());
  // Until the menu scene makes them, the chosen car and level live in records made outside any
  // engine; a whole race start reads them without ever asking them for an engine.
  ASSERT_TRUE(vortelo::MenuManager::instance);
  EXPECT_FALSE(vortelo::MenuManager::instance->has_engine());
  EXPECT_FALSE(vortelo::LevelSelection::instance->has_engine());
}

TEST(RaceScene, EveryLevelBuildsWithoutErrors) {
  for (int level = 1; level <= 21; ++level) {
    Game game(level, level % 8);
    game.seconds(0.1);
    EXPECT_TRUE(gameplayManager::instance->Levels[static_cast<size_t>(level - 1)]->active_self());
    EXPECT_EQ(gameplayManager::instance->tutorial, level == 1);
    for (const auto& line : game.engine.log().lines()) {
      EXPECT_EQ(line.find("no operation"), std::string::npos) << "level " << level << ": " << line;
    }
  }
}

}  // namespace
