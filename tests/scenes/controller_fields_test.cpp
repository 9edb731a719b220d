// The controllers' field tables on the race scene "after" as the game builds it: the values
// the scenario scripts print by name, read from the live controllers a few frames in.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "rules/scene_behaviours.h"
#include "scenes/race_scene.h"
#include "support/race_game.h"

namespace {

using namespace vortelo;

using Game = test::RaceGame;

// The live behaviour of class `type` on the object named `object` (any object when empty), and
// the menu's records, which the race reads through their instances.
const engine::Behaviour* live(const engine::Engine& engine, std::string_view object, std::string_view type) {
  for (const engine::Behaviour* b : engine.behaviours()) {
    if (b->type_name() != type) continue;
    if (object.empty() || (b->game_object() != nullptr && b->game_object()->name() == object)) return b;
  }
  if (object.empty() && type == "MenuManager") return MenuManager::instance.get();
  if (object.empty() && type == "LevelSelection") return LevelSelection::instance.get();
  return nullptr;
}

// The field `field` of `b` as the scripts print it, or a marker when the class has none so named.
std::string read(const engine::Behaviour& b, std::string_view field) {
  const engine::Fields::Read* reader = b.fields().find(field);
  return reader != nullptr ? (*reader)(b) : "<no field " + std::string(field) + ">";
}

// The full class name of a behaviour, with its namespace.
std::string class_of(const engine::Behaviour& b) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(typeid(b).name(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? std::string(name.get()) : typeid(b).name();
}

TEST(ControllerFields, ReadTheLiveValuesTheRaceStartsWith) {
  struct Case {
    int level;
    const char* object;  // empty: the one instance of the class
    const char* type;
    const char* field;
    const char* text;
  };
  const Case cases[] = {
      {7, "LapSystem", "lap_script", "numberOfLaps", "2"},  // level 7 is raced over two laps
      {7, "LapSystem", "lap_script", "finishedFontSize", "10"},
      {7, "LapSystem", "lap_script", "hasfinished", "0"},
      {7, "", "gameplayManager", "interval", "3"},
      {7, "", "gameplayManager", "speed", "0.07"},
      {7, "", "gameplayManager", "cam", "0"},
      {7, "", "gameplayManager", "tutorial", "0"},
      {7, "", "gameplayManager", "isPause", "0"},
      {7, "", "gameplayManager", "isComplete", "0"},
      {7, "", "gameplayManager", "Isai2Stop", "0"},
      {7, "", "gameplayManager", "stage4", "0"},
      {7, "AI_car2", "Computer_Car_Script", "currentlap", "1"},
      {7, "AI_car2", "Computer_Car_Script", "numbergoneback", "0"},
      {7, "AI_car2", "Computer_Car_Script", "textureEnabled", "1"},
      {7, "AI_car2", "AICarsRespawn", "aiCounter", "0"},
      {7, "AI_car1", "ai_cars_respawn", "wait", "0"},
      {7, "", "player_pos_gui", "currentlap", "1"},
      {7, "", "player_pos_gui", "numbergoneback", "0"},
      {7, "", "wrongDirection", "pos", "0"},  // 0 until the player has finished
      {7, "", "wrongDirection", "backk", "0"},
      {7, "", "wrongDirection", "stars_Anim", "0"},
      {7, "", "wrongDirection", "i", "0"},
      {7, "", "GamePlayController", "NoS", "100"},
      {7, "", "GamePlayController", "NoSConsumption", "25"},
      {7, "", "GamePlayController", "mobileSteering", "0"},
      {7, "", "CarBehaviour", "MaximumWheelSteeringAngle", "30"},
      {7, "", "CarBehaviour", "StartsLeavingSkidmarksAt", "0.4"},
      {7, "", "CarBehaviour", "MinimalCrashSpeed", "2"},
      {7, "", "CarBehaviour", "drift_points", "0"},
      {7, "", "CarBehaviour", "Isdrifting", "0"},
      {7, "", "crownManager", "k", "0"},
      {7, "", "speedPicker", "i", "0"},
      {7, "", "cameraEffectManager", "isBoostEffectOn", "0"},
      {7, "", "playerNmaespaceholder", "interval", "17"},
      {7, "", "tutorial_triggers", "j", "0"},
      {7, "", "MenuManager", "car_counter", "3"},
      {7, "", "LevelSelection", "currentLevel", "7"},
      {1, "LapSystem", "lap_script", "numberOfLaps", "1"},  // the tutorial is one lap
      {1, "", "gameplayManager", "tutorial", "1"},
      {1, "", "tutorial_triggers", "t1", "0"},
      {1, "", "tutorial_triggers", "j", "0"},
      {1, "", "LevelSelection", "currentLevel", "1"},
  };
  for (const int level : {7, 1}) {
    Game game(level, 3);
    game.frames(10);  // the intro is still on: nobody has moved
    for (const Case& c : cases) {
      if (c.level != level) continue;
      const engine::Behaviour* b = live(game.engine, c.object, c.type);
      ASSERT_NE(b, nullptr) << "level " << level << ": no " << c.type << " on '" << c.object << "'";
      EXPECT_EQ(read(*b, c.field), c.text) << "level " << level << ": " << c.type << "." << c.field;
    }
  }
}

TEST(ControllerFields, EveryTrackerCountsTheSameHighestMarker) {
  Game game(7, 3);
  game.frames(10);
  const engine::GameObject* storage = game.engine.find_with_tag("storage");
  ASSERT_NE(storage, nullptr);
  const std::string highest = std::to_string(static_cast<int>(storage->child_count()) - 1);
  int trackers = 0;
  for (const engine::Behaviour* b : game.engine.behaviours()) {
    if (b->type_name() != "player_pos_gui" && b->type_name() != "Computer_Car_Script") continue;
    if (!b->is_active_and_enabled()) continue;  // the garage's other cars stay hidden
    EXPECT_EQ(read(*b, "numberofpositions"), highest) << b->game_object()->name();
    ++trackers;
  }
  EXPECT_EQ(trackers, 4) << "the player and three opponents";
}

TEST(ControllerFields, EveryGameBehaviourOfTheRaceSceneNamesItsFields) {
  // The game's behaviours that carry only references, lists and vectors: nothing to print.
  const std::set<std::string> no_fields = {
      "vortelo::getPositionSensor", "vortelo::lerpCamera",
      "vortelo::tutorial",          "vortelo::anim_event_function",
      "vortelo::coinDimondHit",     "vortelo::drifting_points",
      "vortelo::EnableChild",       "vortelo::KeyboardButtons",
      "vortelo::skyboxManager",     "vortelo::AddTarque",
      "vortelo::GetFocusOnEnable",  "vortelo::adsManager",
      "vortelo::miniMap",
  };
  for (const int level : {1, 7}) {
    Game game(level, 3);
    game.frames(10);
    std::set<std::string> seen;
    for (const engine::Behaviour* b : game.engine.behaviours()) {
      const std::string name = class_of(*b);
      // The engine's and the kits' own behaviours have no part here, nor the scene builders'
      // private wiring helpers.
      if (!name.starts_with("vortelo::") || name.find("(anonymous namespace)") != std::string::npos) continue;
      seen.insert(name);
      if (no_fields.contains(name)) {
        EXPECT_TRUE(b->fields().empty()) << name << " has fields now: take it off the list";
        continue;
      }
      EXPECT_FALSE(b->fields().empty()) << "level " << level << ": " << name << " registers no fields";
      for (const std::string_view field : b->fields().names()) read(*b, field);  // every reader reads
    }
    EXPECT_TRUE(seen.contains("vortelo::gameplayManager")) << "the scene was built";
  }
}

TEST(ControllerFields, BehavioursOutsideTheRaceSceneNameTheirFieldsToo) {
  const RotateWheels wheels;
  EXPECT_EQ(read(wheels, "Speed"), "0.5");
  const WheelRotation wheel;
  EXPECT_EQ(read(wheel, "speed"), "0");
}

}  // namespace
