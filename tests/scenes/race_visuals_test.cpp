// How the race frames and draws its cars: the chase camera's framing, the car models, and the
// looks of the race's own things (badges, the nitro's flame, the start's arrow, ramps).

#include "scenes/race_visuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_collider.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "race/computer_car_script.h"
#include "race/player_pos_gui.h"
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
  // bends the front wheels steer while the rear ones only roll; that is, where frames are
  // drawn: headless, the wheels stay as they were built while the cars drive.
  auto& wheels = *game.engine.find_with_tag("AiCar1")->get_component<vortelo::CarWheels>();
  const engine::Quat built = wheels.rear_left->child(0)->transform().local_rotation();
  const Vec3 waiting = wheels.game_object()->transform().position();
  game.seconds(12.0);
  ASSERT_GT(engine::distance(wheels.game_object()->transform().position(), waiting), 10.0f) << "the car drives";
  EXPECT_EQ(wheels.spin, 0.0f);
  EXPECT_EQ(wheels.rear_left->child(0)->transform().local_rotation(), built);
  struct Drawing final : engine::EngineSystem {
    bool draws_frames() const override { return true; }
  } drawing;
  game.engine.add_system(drawing);
  float steered = 0.0f;
  for (int i = 0; i < 20 * 70; ++i) {
    game.frames(1);
    steered = std::max(steered, std::abs(wheels.steer));
  }
  game.engine.remove_system(drawing);
  EXPECT_NE(wheels.spin, 0.0f);
  EXPECT_GT(steered, 2.0f);
  const Vec3 rear = wheels.rear_left->transform().local_rotation() * Vec3::forward();
  EXPECT_NEAR(rear.x, 0.0f, 1e-3f) << "rear wheels do not steer";
  const Vec3 tyre = wheels.rear_left->child(0)->transform().local_rotation() * Vec3::forward();
  EXPECT_GT(std::abs(tyre.y), 1e-3f) << "but their tyres roll";
  EXPECT_FALSE(game.player().get_component<vortelo::CarWheels>()->steers)
      << "the player's front wheels are steered by the vehicle behaviour";
}

// Every part under `object` drawn with a model, by model file name.
std::vector<std::string> models_under(const engine::GameObject& object) {
  std::vector<std::string> found;
  if (const auto* r = object.get_component<engine::Renderer>(); r && r->mesh == engine::MeshKind::Model)
    found.push_back(std::filesystem::path(r->model).filename().string());
  for (size_t i = 0; i < object.child_count(); ++i) {
    for (std::string& name : models_under(*object.child(i))) found.push_back(std::move(name));
  }
  return found;
}

bool has_model(const engine::GameObject& object, const std::string& file) {
  for (const std::string& name : models_under(object)) {
    if (name == file) return true;
  }
  return false;
}

TEST(RaceVisuals, OpponentsWearTheirPlaceAsAPictureOverTheRoofAndThePlayersCarHasItsFlameAndArrow) {
  test::RaceGame game(4, 6);
  game.seconds(12);  // intro, countdown and a few seconds of racing: the opponents have places
  const std::filesystem::path art = std::filesystem::path(VORTELO_ASSET_DIR) / "art";
  for (const char* tag : {"AiCar1", "AiCar2", "AiCar3"}) {
    SCOPED_TRACE(tag);
    engine::GameObject* car = game.engine.find_with_tag(tag);
    ASSERT_NE(car, nullptr);
    const auto* tracker = car->get_component<vortelo::Computer_Car_Script>();
    ASSERT_NE(tracker, nullptr);
    engine::GameObject* badge = tracker->objecttochangetexture.get();
    ASSERT_NE(badge, nullptr);
    const auto* renderer = badge->get_component<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, engine::MeshKind::Billboard) << "faces the camera, not a cube";
    EXPECT_TRUE(std::filesystem::is_regular_file(art / (renderer->material + ".png")))
        << "the badge shows a picture of the game: '" << renderer->material << "'";
    EXPECT_GT(badge->transform().position().y - car->transform().position().y, 1.5f) << "over the roof";
  }

  engine::GameObject& player = game.player();
  engine::GameObject* flame = player.find_child("NosFlame");
  ASSERT_NE(flame, nullptr);
  EXPECT_TRUE(has_model(*flame, "fx_nitro_flame.gltf"));
  for (size_t i = 0; i < flame->child_count(); ++i) {
    const Vec3 at = flame->child(i)->transform().local_position();
    EXPECT_LT(at.z, -1.5f) << "the flame blows from the tail";
  }
  engine::GameObject* arrow = player.find_child("arrow");
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(has_model(*arrow, "fx_arrow.gltf"));
  // The arrow (its model a metre tall) marks the car without towering over it: shorter than
  // the car is wide by a good deal.
  EXPECT_LT(arrow->transform().lossy_scale().y, 0.4f * player.get_component<engine::BoxCollider>()->size().x);
  EXPECT_FALSE(game.engine.log().contains("model")) << "every model was found";
}

TEST(RaceVisuals, EveryRampIsAWedgeFromItsFootToItsLip) {
  for (int level : {4, 13, 21}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    test::RaceGame game(level, 0);
    game.frames(1);  // the race shows the chosen level
    engine::GameObject* root = nullptr;
    for (engine::GameObject* r : game.engine.find_all_named("Ramps")) root = r;
    ASSERT_NE(root, nullptr);
    int looks = 0;
    for (size_t i = 0; i < root->child_count(); ++i) {
      engine::GameObject& part = *root->child(i);
      if (part.name() != "ramp look") continue;
      ++looks;
      EXPECT_TRUE(has_model(part, "prop_ramp.gltf"));
    }
    std::function<void(const engine::GameObject&)> no_boxes = [&](const engine::GameObject& o) {
      if (const auto* r = o.get_component<engine::Renderer>()) {
        EXPECT_NE(r->mesh, engine::MeshKind::Box) << o.name() << ": a ramp is no slab";
      }
      for (size_t i = 0; i < o.child_count(); ++i) no_boxes(*o.child(i));
    };
    no_boxes(*root);
    EXPECT_GT(looks, 0);
  }
}

TEST(RaceVisuals, TheHudWritesTimesAsMinutesSecondsAndTenths) {
  struct Case {
    float seconds;
    const char* shown;
  };
  const Case cases[] = {
      {0.0f, "0:00.0"},   {-3.0f, "0:00.0"},  {9.94f, "0:09.9"},
      {59.96f, "1:00.0"}, {61.26f, "1:01.3"}, {605.0f, "10:05.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(vortelo::RaceHud::clock(c.seconds), c.shown) << c.seconds;
}

TEST(RaceVisuals, TheHudShowsTheRaceClockThePlaceOfFourAndAMiniMapOfTheWholeTrack) {
  test::RaceGame game(2, 0);
  game.frames(1);
  const auto* hud = game.engine.find_object_of_type<vortelo::RaceHud>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->raceTimeText && hud->positionText && hud->speedText && hud->lapTimesText);
  game.seconds(4);
  EXPECT_EQ(hud->raceTimeText->text, "0:00.0") << "the clock waits for the start";
  game.seconds(14);
  const float raced = hud->race_time;
  EXPECT_GT(raced, 3.0f) << "the clock runs once the cars are let go";
  EXPECT_LT(raced, 14.0f);
  EXPECT_EQ(hud->raceTimeText->text, vortelo::RaceHud::clock(raced));
  const auto* tracker = game.player().get_component<vortelo::player_pos_gui>();
  EXPECT_EQ(hud->positionText->text, std::to_string(tracker->raceposition + 1) + "/4");
  EXPECT_EQ(hud->lapTimesText->text.rfind("L1  ", 0), 0u) << hud->lapTimesText->text;
  // The texts are only rebuilt when a shown figure changes: frame by frame they still read
  // what the race's figures say.
  const auto lap_lines = [&] {
    std::vector<std::string> lines;
    for (size_t i = 0; i < hud->lap_times.size(); ++i)
      lines.push_back("L" + std::to_string(i + 1) + "  " + vortelo::RaceHud::clock(hud->lap_times[i]));
    if (!hud->finished)
      lines.push_back("L" + std::to_string(hud->lap_times.size() + 1) + "  " +
                      vortelo::RaceHud::clock(hud->race_time - hud->lap_start));
    std::string shown;
    for (size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
      shown += (shown.empty() ? "" : "\n") + lines[i];
    return shown;
  };
  for (int frame = 0; frame < 400; ++frame) {
    game.frames(1);
    ASSERT_EQ(hud->raceTimeText->text, vortelo::RaceHud::clock(hud->race_time)) << "frame " << frame;
    ASSERT_EQ(hud->lapTimesText->text, lap_lines()) << "frame " << frame;
    ASSERT_EQ(hud->positionText->text, std::to_string(tracker->raceposition + 1) + "/4") << "frame " << frame;
  }

  // The mini-map's camera sees only its own layer, into the HUD's frame, over the whole track;
  // the cameras of the race leave that layer out.
  const engine::Camera* map = nullptr;
  for (engine::GameObject* o : game.engine.find_all_named("miniMap")) {
    if (const auto* c = o->get_component<engine::Camera>()) map = c;
  }
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->viewport);
  EXPECT_EQ(map->viewport->name(), "miniMapView");
  EXPECT_GT(map->orthographic_size, 0.0f);
  EXPECT_TRUE(map->shows_layer(vortelo::kMiniMapLayer));
  EXPECT_FALSE(map->shows_layer(0));
  EXPECT_LT(map->game_object()->transform().forward().y, -0.99f) << "looking straight down";
  // Every point of the road is on the map, none right at its edge.
  const auto* road = game.engine.find_including_hidden("mini-map road")->get_component<engine::Renderer>();
  ASSERT_FALSE(road->ribbon_points.empty());
  const engine::Transform& eye = map->game_object()->transform();
  for (const Vec3& p : road->ribbon_points) {
    const Vec3 seen = eye.rotation().inverse() * (p - eye.position());
    ASSERT_LT(std::abs(seen.x), 0.97f * map->orthographic_size) << "across the map";
    ASSERT_LT(std::abs(seen.y), 0.97f * map->orthographic_size) << "up the map";
  }
  // The player's heading marker goes with the car and turns with it.
  const engine::GameObject* heading = game.engine.find_including_hidden("mini-map heading");
  ASSERT_NE(heading, nullptr);
  const Vec3 over = heading->transform().position() - game.player().transform().position();
  EXPECT_LT(std::hypot(over.x, over.z), 0.5f);
  for (const char* name : {"Main Camera", "jumpcamera"}) {
    const engine::GameObject* o = game.engine.find_including_hidden(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_FALSE(o->get_component<engine::Camera>()->shows_layer(vortelo::kMiniMapLayer)) << name;
  }
}

}  // namespace

namespace {

// The renderer's stand-in: the engine draws frames while it is added.
struct DrawingSystem final : engine::EngineSystem {
  bool draws_frames() const override { return true; }
};

TEST(RaceVisuals, BrakeLightsLightWhileACarSlowsHardAndGoOutSoonAfter) {
  struct Case {
    const char* what;
    float slowing;  // m/s² from 20 m/s, after a second at speed
    bool lit;       // the tail lights glow brighter than the sky asks
  };
  const Case cases[] = {
      {"braking hard", 12.0f, true},
      {"lifting off the gas", 2.0f, false},
      {"holding its speed", 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine engine;
    DrawingSystem drawing;
    engine.add_system(drawing);
    auto& car = engine.active_scene().create("car");
    auto& tail = car.create_child("tail_lights").add_component<engine::Renderer>();
    auto& lights = car.add_component<vortelo::CarLights>();
    lights.tail = &tail;
    const float dt = 1.0f / 70.0f;
    float speed = 20.0f, z = 0.0f;
    bool seen_lit = false;
    for (int frame = 0; frame < 140; ++frame) {
      if (frame >= 70) speed = std::max(0.0f, speed - c.slowing * dt);
      z += speed * dt;
      car.transform().set_position({0, 0, z});
      engine.frame(dt);
      if (frame >= 75) seen_lit |= tail.glow > 1.0f;
    }
    EXPECT_EQ(seen_lit, c.lit);
    // Standing or rolling on, they go back to the sky's light within the hold.
    for (int frame = 0; frame < 70; ++frame) engine.frame(dt);
    EXPECT_LT(tail.glow, 0.0f);
    engine.remove_system(drawing);
  }
}

}  // namespace
