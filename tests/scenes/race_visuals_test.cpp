// How the race frames and draws its cars: the chase camera's framing and the car models.

#include "scenes/race_visuals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"

namespace {

using engine::Vec3;

TEST(RaceVisuals, EveryChaseSettingShowsTheCarCloseWithTheSkyAboveTheHorizon) {
  struct Case {
    float distance, height;  // a setting the race writes: the camera button's three, the start's wide view
  };
  const Case cases[] = {{19, 14}, {17, 9}, {25, 20}, {34, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << ", " << c.height);
    engine::Engine engine;
    auto& car = engine.active_scene().create("car");
    auto& view = engine.active_scene().create("camera");
    const auto& lens = view.add_component<engine::Camera>();
    auto& chase = view.add_component<kit::ChaseCamera>();
    chase.target = car;
    chase.distance = c.distance;
    chase.height = c.height;
    vortelo::frame_chase_camera(chase);
    engine.frame(1.0 / 70.0);

    const Vec3 from_car = view.transform().position() - car.transform().position();
    const float behind = std::hypot(from_car.x, from_car.z);
    EXPECT_GT(behind, 4.0f) << "the whole car is in the picture";
    EXPECT_LT(behind, 11.0f) << "the car is not a speck";
    EXPECT_GT(from_car.y, 1.2f) << "above the roof, so the road ahead shows";
    // The horizon shows, with sky above it: the view looks down by less than half its height.
    const Vec3 forward = view.transform().forward();
    const float down = -std::asin(forward.y) * engine::kRadToDeg;
    EXPECT_GT(down, 0.0f);
    EXPECT_LT(down, lens.field_of_view * 0.5f - 10.0f);
  }
}

}  // namespace
