// How the race frames and draws its cars: the chase camera's framing and the car models.

#include "scenes/race_visuals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "support/race_game.h"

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

TEST(RaceVisuals, CarsAreDrawnWithTheirModelsBodyFirstAndTheirWheelsRollAndSteer) {
  test::RaceGame game(2, 3);
  struct Case {
    const char* tag;    // the car
    const char* model;  // the model file it is drawn with
  };
  const Case cases[] = {{"Player", "car_suv.gltf"}, {"AiCar1", nullptr}, {"AiCar2", nullptr}, {"AiCar3", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    engine::GameObject* car = game.engine.find_with_tag(c.tag);
    ASSERT_NE(car, nullptr);
    engine::GameObject* body = car->child(0);
    EXPECT_EQ(body->name(), "body") << "the painted body is the car's first child";
    const auto* renderer = body->get_component<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, engine::MeshKind::Model);
    if (c.model != nullptr) {
      EXPECT_TRUE(renderer->model.ends_with(c.model)) << renderer->model;
    }
    const auto* wheels = car->get_component<vortelo::CarWheels>();
    ASSERT_NE(wheels, nullptr);
    EXPECT_TRUE(wheels->front_left && wheels->front_right && wheels->rear_left && wheels->rear_right);
  }
  EXPECT_FALSE(game.engine.log().contains("model")) << "every model was found";

  // The opponents drive off after the intro and the countdown: their wheels roll, and in the
  // first bend the front wheels steer while the rear ones only roll.
  auto& wheels = *game.engine.find_with_tag("AiCar1")->get_component<vortelo::CarWheels>();
  float steered = 0.0f;
  for (int i = 0; i < 20 * 70; ++i) {
    game.frames(1);
    steered = std::max(steered, std::abs(wheels.steer));
  }
  EXPECT_NE(wheels.spin, 0.0f);
  EXPECT_GT(steered, 2.0f);
  const Vec3 rear = wheels.rear_left->transform().local_rotation() * Vec3::forward();
  EXPECT_NEAR(rear.x, 0.0f, 1e-3f) << "rear wheels do not steer";
  const Vec3 tyre = wheels.rear_left->child(0)->transform().local_rotation() * Vec3::forward();
  EXPECT_GT(std::abs(tyre.y), 1e-3f) << "but their tyres roll";
  EXPECT_FALSE(game.player().get_component<vortelo::CarWheels>()->steers)
      << "the player's front wheels are steered by the vehicle behaviour";
}

}  // namespace
