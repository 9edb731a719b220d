#pragma once
// A small race scene for the race controllers' tests: 21 level roots with their start points,
// the eight cars, three opponents on a straight path, the lap counter and its HUD mirror, the
// chase camera and the start sequence's cameras and panels. Built through a scene recipe, so
// that every controller wakes with its fields wired, as in the game.

#include <array>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "kit/pedal_button.h"
#include "kit/vehicle_controller.h"
#include "kit/waypoint_mover.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "race/computer_car_script.h"
#include "race/gameplay_manager.h"
#include "race/get_position_sensor.h"
#include "race/lap_script.h"
#include "race/lerp_camera.h"
#include "race/player_pos_gui.h"
#include "race/position_sensor.h"

namespace test {

struct RaceScene {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  vortelo::gameplayManager* race = nullptr;
  vortelo::lerpCamera* intro = nullptr;
  std::array<engine::GameObject*, 3> opponents{};
  std::array<kit::WaypointMover*, 3> movers{};
  engine::GameObject* cars = nullptr;
  kit::ChaseCamera* chase = nullptr;
  engine::Text* lap_label = nullptr;
  engine::Text* hud_lap = nullptr;
  vortelo::lap_script* counter = nullptr;
  kit::PedalButton* gas = nullptr;

  // The start point of level L, where the chosen car must stand.
  static engine::Vec3 start_of(int level) { return {100.0f * level, 0.5f, 7.0f}; }

  RaceScene(int level, int car, int laps = 3) {
    engine.log().capture();
    vortelo::MenuManager::instance = std::make_shared<vortelo::MenuManager>();
    vortelo::MenuManager::instance->car_counter = car;
    vortelo::LevelSelection::instance = std::make_shared<vortelo::LevelSelection>();
    vortelo::LevelSelection::instance->currentLevel = level;
    engine.scenes().register_scene("after", {.prepare = {}, .build = [this, car, laps](engine::Scene& s, std::any&) {
                                               build(s, car, laps);
                                             }});
  }

  void load() { engine.scenes().load_now("after"); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 70);
  }
  void seconds(double s) { frames(static_cast<int>(s * 70 + 0.5)); }

 private:
  void build(engine::Scene& s, int car, int laps) {
    auto& levels = s.create("Levels");
    std::array<engine::GameObject*, 21> roots{};
    for (int l = 1; l <= 21; ++l) {
      auto& root = levels.create_child("Level" + std::to_string(l));
      root.set_active(false);
      auto& start = root.create_child("player_Pos");
      start.transform().set_position(start_of(l));
      start.transform().set_euler_angles({0, 90, 0});
      roots[static_cast<size_t>(l - 1)] = &root;
    }
    cars = &s.create("PlayerCars");
    for (int k = 0; k < 8; ++k) {
      auto& c = cars->create_child("car" + std::to_string(k));
      c.set_tag("Player");
      c.set_active(k == car);  // the garage's choice is shown before the race looks it up
      c.create_child("body").add_component<engine::Renderer>().color = engine::Color::white();
      c.add_component<engine::Rigidbody>();
      c.add_component<engine::BoxCollider>();
      c.add_component<kit::VehicleController>();
      c.add_component<vortelo::player_pos_gui>();
    }
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      auto& o = s.create("AI_car" + n);
      o.set_tag("AiCar" + n);
      o.transform().set_position({-10.0f * (i + 1), 0.5f, 0});
      auto& body = o.add_component<engine::Rigidbody>();
      body.set_use_gravity(false);
      o.add_component<engine::BoxCollider>();
      o.add_component<vortelo::Computer_Car_Script>();
      auto& mover = o.add_component<kit::WaypointMover>();
      mover.set_path({{-10.0f * (i + 1), 0.5f, 0}, {-10.0f * (i + 1), 0.5f, 400}, {-10.0f * (i + 1) - 5, 0.5f, 400}});
      opponents[static_cast<size_t>(i)] = &o;
      movers[static_cast<size_t>(i)] = &mover;
    }
    auto& laps_object = s.create("LapSystem");
    lap_label = &laps_object.add_component<engine::Text>();
    counter = &laps_object.add_component<vortelo::lap_script>();
    counter->lapDisplay = lap_label;
    counter->numberOfLaps = laps;

    auto& hud = s.create("HUD");
    hud_lap = &hud.create_child("lap").add_component<engine::Text>();
    auto& mirror = s.create("lap mirror").add_component<vortelo::getPositionSensor>();  // runs while the HUD hides
    mirror.lapText = hud_lap;
    mirror.playerIs = cars->child(static_cast<size_t>(car));
    auto& controls = s.create("newGui");
    gas = &controls.create_child("Gas").add_component<kit::PedalButton>();
    chase = &s.create("Main Camera").add_component<kit::ChaseCamera>();

    for (const char* tag : {"from", "toL", "toR"}) s.create(tag).set_tag(tag);
    s.find_with_tag("toL")->transform().set_euler_angles({0, 0, 10});
    s.find_with_tag("toR")->transform().set_euler_angles({0, 0, -10});

    for (const char* tag : {"lerpCam", "lerpCam1", "lerpCam2", "lerpCamSwitch", "finishingCamera", "jumpcamera"}) {
      s.create(tag).set_tag(tag);
    }
    s.find_with_tag("jumpcamera")->set_active(false);

    auto& manager_object = s.create("gameplayManager");
    race = &manager_object.add_component<vortelo::gameplayManager>();
    for (size_t i = 0; i < roots.size(); ++i) race->Levels[i] = roots[i];
    race->HUD = &hud;
    race->newGui = &controls;
    race->playercars = cars;
    auto& result = s.create("completePanel1");
    result.set_active(false);
    race->completePanel1 = &result;

    auto& intro_object = s.create("lerpCamera");
    auto& managers = s.create("Managers");
    for (int i = 0; i < 4; ++i) managers.create_child("manager" + std::to_string(i));
    auto& countdown = s.create("countdown");
    countdown.set_active(false);
    auto& name_panel = s.create("levelname");
    name_panel.set_active(false);
    intro = &intro_object.add_component<vortelo::lerpCamera>();
    intro->Managers = &managers;
    intro->counteDownSprite = &countdown;
    intro->levelname = &name_panel;
    intro->nameOfLevel = &name_panel.add_component<engine::Text>();
  }
};

}  // namespace test
