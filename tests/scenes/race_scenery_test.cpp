// The landmarks round each level's road: every level gets its theme's own, all of them off the
// road and clear of the start, placed the same every time (the intro's cameras are chosen round
// them: LevelFiles.TheIntroShotsShowThePlaceWithNothingInFrontOfTheLens), and the race
// builds them without a single collider, so they change how the race looks and never how it drives.

#include "scenes/race_scenery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/game_object.h"
#include "engine/physics_collider.h"
#include "engine/widgets.h"
#include "scenes/level_data.h"
#include "support/race_game.h"

namespace {

using engine::Vec3;

const vortelo::LevelData& level(int number) {
  static std::map<int, vortelo::LevelLoadResult> loaded;
  auto [it, fresh] = loaded.try_emplace(number);
  if (fresh) it->second = vortelo::load_level(number);
  EXPECT_TRUE(it->second.ok()) << it->second.error;
  return *it->second.level;
}

// The corners and middle of a landmark's footprint on the ground.
std::vector<Vec3> footprint(const vortelo::Landmark& mark) {
  const float yaw = mark.heading * engine::kDegToRad;
  const Vec3 right{std::cos(yaw), 0, -std::sin(yaw)}, ahead{std::sin(yaw), 0, std::cos(yaw)};
  std::vector<Vec3> points;
  for (float u : {-0.5f, 0.0f, 0.5f})
    for (float v : {-0.5f, 0.0f, 0.5f}) points.push_back(mark.position + right * (u * mark.size.x) + ahead * (v * mark.size.z));
  return points;
}

TEST(RaceScenery, EveryThemeGetsItsOwnLandmarksAllOffTheRoadAndPlacedTheSameEachTime) {
  // What a player should remember each theme by.
  const std::map<std::string, std::set<std::string>> kSignature = {
      {"canyon", {"canyon_wall", "mesa"}},         {"desert", {"dune", "cactus"}},
      {"swamp", {"water", "reeds"}},               {"city", {"skyline", "street_light"}},
      {"town", {"house", "street_light"}},         {"countryside", {"field_wheat", "barn"}},
      {"arena", {"arena_stand", "floodlight"}},    {"wilderness", {"wood", "pine"}},
      {"highway", {"street_light"}},
  };
  std::set<std::string> themes;
  for (int n = 1; n <= vortelo::kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const vortelo::LevelData& l = level(n);
    themes.insert(l.theme);
    const std::vector<vortelo::Landmark> marks = vortelo::theme_landmarks(l);
    std::map<std::string, int> count;
    for (const vortelo::Landmark& mark : marks) ++count[mark.kind];
    ASSERT_TRUE(kSignature.count(l.theme)) << l.theme;
    for (const std::string& kind : kSignature.at(l.theme)) EXPECT_GE(count[kind], 2) << l.theme << " without " << kind;
    EXPECT_GE(marks.size(), 20u) << "a dressed roadside";
    EXPECT_LE(marks.size(), 260u) << "within what a frame can draw";

    for (const vortelo::Landmark& mark : marks) {
      for (const Vec3& p : footprint(mark)) {
        EXPECT_GT(vortelo::distance_to_road(l, p), l.road.width * 0.5f + 0.4f) << mark.kind << " stands on the road";
      }
      const Vec3 start = l.player_start.pose.position;
      EXPECT_GT(std::hypot(mark.position.x - start.x, mark.position.z - start.z), 4.0f) << mark.kind << " on the grid";
    }

    const std::vector<vortelo::Landmark> again = vortelo::theme_landmarks(l);
    ASSERT_EQ(again.size(), marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
      EXPECT_EQ(again[i].kind, marks[i].kind);
      EXPECT_EQ(again[i].position.x, marks[i].position.x);
      EXPECT_EQ(again[i].position.z, marks[i].position.z);
    }
  }
  EXPECT_GE(themes.size(), 8u) << "the levels' themes";
}

TEST(RaceScenery, TheRaceBuildsTheLandmarksAsLooksWithoutColliders) {
  for (int n : {11, 5, 9, 4}) {  // canyon, swamp, city, arena
    SCOPED_TRACE("level " + std::to_string(n));
    test::RaceGame game(n, 0);
    game.frames(1);
    engine::GameObject* scenery = game.engine.find("Scenery");
    ASSERT_NE(scenery, nullptr);
    EXPECT_GT(scenery->child_count(), 20u);
    size_t drawn = 0, solid = 0;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& object) {
      drawn += object.get_components<engine::Renderer>().size();
      solid += object.get_components<engine::Collider>().size();
      for (size_t i = 0; i < object.child_count(); ++i) walk(*object.child(i));
    };
    walk(*scenery);
    EXPECT_GT(drawn, scenery->child_count() / 2) << "the landmarks are drawn with their models";
    EXPECT_EQ(solid, 0u) << "a landmark a car could hit would change the race";
  }
}

}  // namespace
