// A trail lays its object's path down as ribbons in world space: a point per stretch moved,
// a new strip after a jump, and finished strips go after their time.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/trail_renderer.h"
#include "engine/widgets.h"

namespace {

using engine::Vec3;

struct Trail {
  engine::Engine engine;
  engine::GameObject& object = engine.active_scene().create("Skidmarks");
  engine::TrailRenderer& trail = object.add_component<engine::TrailRenderer>();

  void move_to(Vec3 p) {
    object.transform().set_position(p);
    engine.frame(1.0 / 70);
  }
};

TEST(TrailRenderer, LaysAPointPerStretchAndStartsANewStripAfterAJump) {
  Trail t;
  t.trail.min_vertex_distance = 0.5f;
  t.trail.break_distance = 2.0f;
  for (float z : {0.0f, 0.2f, 0.6f, 1.2f}) t.move_to({0, 0, z});
  t.move_to({0, -3, 1.2f});  // put under the road: no ribbon across the gap
  t.move_to({0, -3, 1.8f});
  const auto strips = t.trail.strips();
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_EQ(strips[0], (std::vector<Vec3>{{0, 0, 0}, {0, 0, 0.6f}, {0, 0, 1.2f}})) << "0.2 m is too short a stretch";
  EXPECT_EQ(strips[1], (std::vector<Vec3>{{0, -3, 1.2f}, {0, -3, 1.8f}}));
  // Each strip is a ribbon the renderer draws, at the scene's root with world points.
  const auto ribbons = t.engine.find_all_named("Skidmarks strip");
  ASSERT_EQ(ribbons.size(), 2u);
  EXPECT_EQ(ribbons[0]->get_component<engine::Renderer>()->mesh, engine::MeshKind::Ribbon);
}

TEST(TrailRenderer, AFullStripGoesOnWithoutAGapAndFinishedStripsExpire) {
  Trail t;
  t.trail.min_vertex_distance = 0.5f;
  t.trail.max_strip_points = 3;
  t.trail.time = 1.0f;
  for (int k = 0; k < 5; ++k) t.move_to({0, 0, static_cast<float>(k)});
  auto strips = t.trail.strips();
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_EQ(strips[0].back(), strips[1].front()) << "the next strip starts where the full one ended";
  for (int k = 0; k < 100; ++k) t.move_to({0, 0, 4});  // standing still for over a second
  strips = t.trail.strips();
  ASSERT_EQ(strips.size(), 1u) << "the finished strip went; the growing one stays";
  EXPECT_EQ(strips[0].back(), (Vec3{0, 0, 4}));
}

// A strip destroyed by someone else drops out and the others keep their order; a finished
// strip goes by its own age, the younger ones after it stay.
TEST(TrailRenderer, StripsDestroyedElsewhereDropOutAndTheRestKeepTheirOrder) {
  Trail t;
  t.trail.min_vertex_distance = 0.5f;
  t.trail.max_strip_points = 2;
  t.trail.time = 1.0f;
  t.move_to({0, 0, 0});
  t.move_to({0, 0, 1});                                     // strip 0-1
  for (int k = 0; k < 40; ++k) t.move_to({0, 0, 1});        // over half a second standing
  for (float z : {2.0f, 3.0f, 4.0f}) t.move_to({0, 0, z});  // strips 1-2, 2-3 and the growing 3-4
  ASSERT_EQ(t.trail.strips().size(), 4u);
  t.engine.destroy(*t.engine.find_all_named("Skidmarks strip")[1]);
  t.move_to({0, 0, 4});
  auto strips = t.trail.strips();
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_EQ(strips[0], (std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}}));
  EXPECT_EQ(strips[1], (std::vector<Vec3>{{0, 0, 2}, {0, 0, 3}}));
  EXPECT_EQ(strips[2], (std::vector<Vec3>{{0, 0, 3}, {0, 0, 4}}));
  for (int k = 0; k < 30; ++k) t.move_to({0, 0, 4});  // strip 0-1 is now over a second old
  strips = t.trail.strips();
  ASSERT_EQ(strips.size(), 2u) << "the oldest went; the one finished later stays, and the growing one";
  EXPECT_EQ(strips[0], (std::vector<Vec3>{{0, 0, 2}, {0, 0, 3}}));
  EXPECT_EQ(strips[1], (std::vector<Vec3>{{0, 0, 3}, {0, 0, 4}}));
}

}  // namespace
