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
#include "rules/crown_manager.h"
#include "rules/stars_system.h"
#include "rules/wrong_direction.h"

namespace test {

// The banners, panels and sounds of the race end, wired into the race controller: the result
// panel (completePanel1) with its texts, pictures, next button, stars and crowns and the two
// grading behaviours, the finish banners, the upgrade offer, the pause and loading panels.
struct RaceEndPanels {
  vortelo::starsSystem* stars = nullptr;
  vortelo::crownManager* crowns = nullptr;
};

inline engine::GameObject& hidden(engine::GameObject& object) {
  object.set_active(false);
  return object;
}

inline engine::Text& text_on(engine::GameObject& parent, std::string name) {
  return parent.create_child(std::move(name)).add_component<engine::Text>();
}

// How many of `images` (the stars or crowns of the result panel) are lit.
template <size_t N>
int lit_count(const std::array<engine::Handle<engine::GameObject>, N>& images) {
  int count = 0;
  for (const auto& image : images) count += image && image->active_self() ? 1 : 0;
  return count;
}

inline RaceEndPanels add_race_end_panels(engine::Scene& s, vortelo::gameplayManager& r) {
  auto& result = hidden(s.create("completePanel1"));
  r.completePanel1 = &result;
  r.finished = &hidden(s.create("finished"));
  r.finishedfail = &hidden(s.create("finishedfail"));
  r.final_lap_bar = &hidden(s.create("final_lap_bar"));
  r.levelCompleteParticles = &hidden(s.create("levelCompleteParticles"));
  r.tutorialCompletePanel = &hidden(s.create("tutorialCompletePanel"));
  r.upgrade_panel = &hidden(s.create("upgrade_panel"));
  auto& pause_panel = hidden(s.create("pausePanel"));
  r.pausePanel = &pause_panel;
  for (size_t k = 0; k < 3; ++k) r.DFPauseObj[k] = &text_on(pause_panel, "target" + std::to_string(k));
  auto& banner = pause_panel.create_child("moreGames");
  banner.add_component<engine::Image>();
  r.moreGames = &banner;
  r.moreGamesBanners = {"banner_offroad", "banner_drift"};
  auto& loading_panel = hidden(s.create("loading"));
  r.loading = &loading_panel;
  r.m_Text = &text_on(loading_panel, "progress");

  r.finishedPosition = &text_on(result, "finishedPosition");
  r.cashOnComplete = &text_on(result, "cash");
  r.gemsOnComplete = &text_on(result, "gems");
  r.show_driftPoints = &text_on(result, "drift");
  for (size_t k = 0; k < 3; ++k) r.position_images[k] = &hidden(result.create_child("place" + std::to_string(k + 1)));
  auto& picture = result.create_child("pos_img");
  picture.add_component<engine::Image>();
  r.pos_img = &picture;
  r.positions_img = {"pos1", "pos2", "pos3", "pos4"};
  auto& header = result.create_child("header");
  header.add_component<engine::Image>().sprite = "won_header";
  r.position_final_completePanel = &header;
  r.position_final_completePanel_img = "lost_header";
  auto& next_button = result.create_child("NextBtn");
  next_button.add_component<engine::Button>();
  r.NextBtn = &next_button;

  RaceEndPanels panels;
  panels.stars = &result.add_component<vortelo::starsSystem>();
  panels.crowns = &result.add_component<vortelo::crownManager>();
  for (size_t k = 0; k < 3; ++k) {
    panels.stars->s_empty[k] = &result.create_child("star_empty" + std::to_string(k));
    panels.stars->s_filled[k] = &hidden(result.create_child("star" + std::to_string(k)));
    panels.crowns->c_empty[k] = &result.create_child("crown_empty" + std::to_string(k));
    panels.crowns->c_filled[k] = &hidden(result.create_child("crown" + std::to_string(k)));
  }
  if (r.allAudios.empty()) {
    auto& sounds = s.create("Sounds");
    for (int k = 0; k < 21; ++k) {
      r.allAudios.emplace_back(&sounds.create_child("sfx" + std::to_string(k)).add_component<engine::AudioSource>());
    }
  }
  if (!r.gameplayMusic) {
    auto& music = s.create("gameplayMusic");
    music.add_component<engine::AudioSource>();
    r.gameplayMusic = &music;
  }
  if (!r.booster) r.booster = &s.create("booster").add_component<engine::AudioSource>();
  return panels;
}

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

  // The race rules' part: checkpoints in a row far from the cars, the finish line, a jump
  // trigger and two obstacles, the warning line, and the banners and panels of the race end.
  int checkpoint_count = 12;  // set before load(): checkpoints "1".."N" under "Triggers"
  engine::GameObject* triggers = nullptr;
  std::vector<engine::GameObject*> checkpoints;
  engine::GameObject* finish_line = nullptr;   // "indicator", the last child of "Triggers"
  engine::GameObject* jump_trigger = nullptr;  // tagged "jumpTrigger"
  engine::GameObject* hurdle_zone = nullptr;   // trigger volume tagged "hurdels"
  engine::GameObject* hurdle_floor = nullptr;  // solid obstacle tagged "hurdels", a slab to rest on
  engine::Text* warning = nullptr;             // the wrong-way warning line
  vortelo::starsSystem* stars = nullptr;
  vortelo::crownManager* crowns = nullptr;
  engine::GameObject* nos_flame = nullptr;
  engine::GameObject* menu_root = nullptr;  // set when a "Menu" scene has been built

  // Where checkpoint k (1-based) stands, and the finish line after the last one; the parking
  // place touches none of the trigger volumes.
  static engine::Vec3 checkpoint_at(int k) { return {1000.0f, 0.5f, 40.0f * k}; }
  static engine::Vec3 parking() { return {1000.0f, 0.5f, -200.0f}; }
  static engine::Vec3 hurdle_floor_at() { return {-500.0f, 0.0f, 0.0f}; }

  engine::GameObject& player() const { return *cars->child(static_cast<size_t>(car_)); }
  vortelo::wrongDirection& rules() const { return *vortelo::wrongDirection::instance; }

  // Drives the player's car into `trigger` and out again to the parking place.
  void pass(const engine::GameObject& trigger) {
    player().transform().set_position(trigger.transform().position());
    frames(3);
    player().transform().set_position(parking());
    frames(3);
  }
  // Registers a "Menu" scene with one object, so that the ways home have somewhere to go;
  // menu_loads counts the loads asked for (each prepares the scene once).
  void register_menu() {
    engine.scenes().register_scene(
        "Menu", {.prepare = [this](const engine::SceneRecipe::Progress&, const std::any&) -> std::any {
                   ++menu_loads;
                   return {};
                 },
                 .build = [this](engine::Scene& s, std::any&) { menu_root = &s.create("MenuRoot"); }});
  }
  int menu_loads = 0;

  // The start point of level L, where the chosen car must stand.
  static engine::Vec3 start_of(int level) { return {100.0f * level, 0.5f, 7.0f}; }

  RaceScene(int level, int car, int laps = 3) : car_(car) {
    engine.log().capture();
    vortelo::MenuManager::instance = std::make_shared<vortelo::MenuManager>();
    vortelo::MenuManager::instance->car_counter = car;
    vortelo::LevelSelection::instance = std::make_shared<vortelo::LevelSelection>();
    vortelo::LevelSelection::instance->currentLevel = level;
    engine.scenes().register_scene(
        "after", {.prepare = {}, .build = [this, car, laps](engine::Scene& s, std::any&) { build(s, car, laps); }});
  }

  void load() { engine.scenes().load_now("after"); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 70);
  }
  void seconds(double s) { frames(static_cast<int>(s * 70 + 0.5)); }

 private:
  int car_ = 0;  // the chosen car

  static engine::GameObject& trigger_box(engine::GameObject& parent, std::string name, std::string tag,
                                         engine::Vec3 at) {
    auto& box = parent.create_child(std::move(name));
    box.set_tag(std::move(tag));
    box.transform().set_position(at);
    box.transform().set_euler_angles({0, 90, 0});
    auto& collider = box.add_component<engine::BoxCollider>();
    collider.set_size({12, 6, 4});
    collider.set_trigger(true);
    return box;
  }

  void build_track(engine::Scene& s) {
    triggers = &s.create("Triggers");
    triggers->set_tag("Triggers");
    checkpoints.clear();
    for (int k = 1; k <= checkpoint_count; ++k) {
      checkpoints.push_back(&trigger_box(*triggers, std::to_string(k), "forward", checkpoint_at(k)));
    }
    finish_line = &trigger_box(*triggers, "indicator", "indicator", checkpoint_at(checkpoint_count + 1));
    auto& extras = s.create("TrackExtras");
    jump_trigger = &trigger_box(extras, "jumpTrigger", "jumpTrigger", {1100.0f, 0.5f, 0.0f});
    hurdle_zone = &trigger_box(extras, "hurdle", "hurdels", {1200.0f, 0.5f, 0.0f});
    hurdle_floor = &extras.create_child("barrier");
    hurdle_floor->set_tag("hurdels");
    hurdle_floor->transform().set_position(hurdle_floor_at());
    hurdle_floor->add_component<engine::BoxCollider>().set_size({20, 1, 20});
    nos_flame = &s.create("NosFlame");
    nos_flame->set_tag("NosFlame");
  }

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
    build_track(s);
    warning = &s.create("wrongDirectionText").add_component<engine::Text>();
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
      auto& own_path = c.add_component<kit::WaypointMover>();  // drives the car after the tutorial
      own_path.set_enabled(false);
      own_path.set_path({{0, 0.5f, 0}, {0, 0.5f, 300}, {-5, 0.5f, 300}});
      c.add_component<vortelo::wrongDirection>().wrongDirectionText = warning;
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
    // The jump camera stays shown here: the wrong-way handler finds it and hides it itself.

    auto& manager_object = s.create("gameplayManager");
    race = &manager_object.add_component<vortelo::gameplayManager>();
    for (size_t i = 0; i < roots.size(); ++i) race->Levels[i] = roots[i];
    race->HUD = &hud;
    race->newGui = &controls;
    race->playercars = cars;
    const RaceEndPanels panels = add_race_end_panels(s, *race);
    stars = panels.stars;
    crowns = panels.crowns;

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
