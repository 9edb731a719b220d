#include "scenes/race_scene_aids.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/hold_button.h"
#include "kit/main_camera.h"
#include "menu/menu_manager.h"
#include "race/gameplay_manager.h"
#include "rules/camera_effect_manager.h"
#include "rules/car_behaviour.h"
#include "rules/coin_dimond_hit.h"
#include "rules/drifting_points.h"
#include "rules/game_play_controller.h"
#include "rules/keyboard_buttons.h"
#include "rules/player_nmaespaceholder.h"
#include "rules/scene_behaviours.h"
#include "rules/speed_picker.h"
#include "rules/tutorial.h"
#include "scenes/level_data.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"

namespace vortelo {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The skies of the level groups; entry 0 is never used.
const std::vector<std::string> kSkyboxes = {"sky_default", "sky_meadow", "sky_desert", "sky_dusk", "sky_night"};
// How fast the intro cameras orbit the player's car (degrees per second over 12.5).
constexpr float kIntroOrbit = 150.0f;
// The height above the car where the player's name is shown.
constexpr float kNameHeight = 2.8f;

// How log lines name this scene.
constexpr std::string_view kWho = "race scene";

// The tutorial's panels and the controls its steps point at, all in data/ui/race.json.
const UiWiring<tutorial> kTutorialWiring = {
    wire("panel1", &tutorial::panel1),
    wire("rightFocus", &tutorial::rightFocus),
    wire("leftFocus", &tutorial::leftFocus),
    wire("boosterFocus", &tutorial::boosterFocus),
    wire("camFocus", &tutorial::camFocus),
    wire("respawnFocus", &tutorial::respawnFocus),
    wire("arrowRight", &tutorial::arrowRight),
    wire("arrowLeft", &tutorial::arrowLeft),
    wire("nos", "NOS", &tutorial::nos),
    wire("nos1", "NOS1", &tutorial::nos1),
    wire("camerabtn", "cameraBtn", &tutorial::camerabtn),
    wire("respawnbtn", "respawnBtn", &tutorial::respawnbtn),
};

// The drift counter on the HUD.
const UiWiring<drifting_points> kDriftWiring = {wire("driftPoint", &drifting_points::driftPoint)};

// The player's name, shown above the car by the countdown.
const UiWiring<playerNmaespaceholder> kNameWiring = {wire("nameLabel", &playerNmaespaceholder::nameLabel)};

// The keyboard's keys and the on-screen buttons they work, found in the layout.
struct KeyButton {
  engine::Key key;                 // the desktop key
  std::string_view button;         // the layout's button it works
  KeyboardButtons::Action action;  // held while the key is, or tapped
};
// P (a controller's Start) and Escape (Back) pause a race and resume it from the pause panel.
constexpr std::array<KeyButton, 9> kKeyButtons = {{
    {engine::Key::Left, "arrowLeft", KeyboardButtons::Action::Hold},
    {engine::Key::Right, "arrowRight", KeyboardButtons::Action::Hold},
    {engine::Key::Nitro, "NOS", KeyboardButtons::Action::Hold},
    {engine::Key::Camera, "cameraBtn", KeyboardButtons::Action::Tap},
    {engine::Key::Respawn, "respawnBtn", KeyboardButtons::Action::Tap},
    {engine::Key::Pause, "resumeBtn", KeyboardButtons::Action::TapFirst},
    {engine::Key::Pause, "pauseBtn", KeyboardButtons::Action::TapFirst},
    {engine::Key::Back, "resumeBtn", KeyboardButtons::Action::TapFirst},
    {engine::Key::Back, "pauseBtn", KeyboardButtons::Action::TapFirst},
}};

template <class T>
T& ensure(GameObject& object) {
  if (T* existing = object.get_component<T>()) return *existing;
  return object.add_component<T>();
}

engine::ParticleEmitter& emitter(GameObject& car, std::string name, std::string effect, Vec3 place) {
  GameObject& object = car.create_child(std::move(name));
  object.transform().set_local_position(place);
  auto& emitter = object.add_component<engine::ParticleEmitter>();
  emitter.effect = std::move(effect);
  return emitter;
}

}  // namespace

int add_race_aids(engine::Scene& scene, const UiLayout& ui, gameplayManager& race, GameObject* player) {
  engine::Engine& engine = scene.engine();
  int unwired = 0;
  GameObject* cars = race.playercars.get();

  // --- Steering and nitro (the layout binds the steering buttons to the controller) ---
  scene.create("GamePlayController").add_component<GamePlayController>();

  if (GameObject* main_camera = scene.find_including_hidden("Main Camera")) {
    ensure<kit::MainCamera>(*main_camera);
    main_camera->add_component<cameraEffectManager>().Main_cam = main_camera;
  }

  GameObject& counter_object = scene.create("drifting_points");
  unwired += apply_wiring(kDriftWiring, counter_object.add_component<drifting_points>(), ui, engine.log(), kWho);

  // --- The player's car: its vehicle behaviour, speed zones, tutorial steps, name label ---
  if (player != nullptr) {
    // The body model is the car's first child, its wheels the children whose names begin with
    // "wheel": front left, front right, back left, back right.
    GameObject* body = player->child(0);
    std::vector<GameObject*> wheels;
    for (size_t i = 0; i < player->child_count(); ++i) {
      if (player->child(i)->name().starts_with("wheel")) wheels.push_back(player->child(i));
    }
    // At the back wheels' outsides, near the road.
    const Vec3 back = wheels.size() >= 4 ? wheels[3]->transform().local_position() : Vec3{1, 0, -1.45f};
    const float x = std::abs(back.x) + 0.1f, z = back.z, y = 0.19f;
    auto& car = player->add_component<CarBehaviour>();
    car.SmokeLeft = &emitter(*player, "SmokeLeft", "smoke", {-x, y, z});
    car.SmokeRight = &emitter(*player, "SmokeRight", "smoke", {x, y, z});
    // The smoke's size follows the gas once the car behaviour drives it; before that (the intro
    // and the countdown, while the car stands on the grid) a car with no gas makes none.
    car.SmokeLeft->start_size_multiplier = car.SmokeRight->start_size_multiplier = 0.0f;
    car.RocksLeft = &emitter(*player, "RocksLeft", "rocks", {-x, y, z});
    car.RocksRight = &emitter(*player, "RocksRight", "rocks", {x, y, z});
    if (wheels.size() >= 4) {
      car.FrontLeftWheel = wheels[0];
      car.FrontRightWheel = wheels[1];
      car.BackLeftWheel = wheels[2];
      car.BackRightWheel = wheels[3];
    }
    car.CarBody = body;
    car.EngineSound = "engine_loop";
    car.CrashSound = "crash";

    player->add_component<speedPicker>();

    if (GameObject* arrow = player->find_child("arrow")) arrow->set_tag("arrow");
    GameObject& name_holder = player->create_child("nameHolder");
    name_holder.transform().set_local_position({0, kNameHeight, 0});
    auto& holder = name_holder.add_component<playerNmaespaceholder>();
    unwired += apply_wiring(kNameWiring, holder, ui, engine.log(), kWho);
    // Shown by the countdown, not before.
    if (GameObject* label = holder.nameLabel.get()) label->set_active(false);
  }

  // --- The tutorial: its panels and controls from the layout, the step tracker on the car ---
  GameObject& tutorial_object = scene.create("tutorial");
  auto& tut = tutorial_object.add_component<tutorial>();
  unwired += apply_wiring(kTutorialWiring, tut, ui, engine.log(), kWho);
  if (GameObject* tutorial_level = race.Levels[0].get()) {
    tut.tutsTriggers = tutorial_level->find_child(level_names::kTutorialGroup);
  }
  // After the tutorial: it writes the time scale after the race controller in every frame.
  if (player != nullptr) player->add_component<tutorial_triggers>();

  // --- Scene behaviours ---
  GameObject& sky = scene.create("skyboxManager");
  sky.add_component<skyboxManager>().skyboxes = kSkyboxes;

  // The intro cameras of the chosen level orbit the car while they are shown.
  for (const auto& root : race.Levels) {
    GameObject* cameras = root ? root->find_child("Cameras") : nullptr;
    if (cameras == nullptr) continue;
    for (std::string_view tag : level_names::kIntroCameraTags) {
      for (size_t i = 0; i < cameras->child_count(); ++i) {
        if (cameras->child(i)->compare_tag(tag))
          cameras->child(i)->add_component<camramove>().rotationangle = kIntroOrbit;
      }
    }
  }

  if (cars != nullptr) cars->add_component<EnableChild>();

  GameObject& pickups = scene.create("coinDimondHit");
  auto& pickup_sounds = pickups.add_component<coinDimondHit>();
  auto& coin = pickups.create_child("coin").add_component<engine::AudioSource>();
  coin.set_clip("coin");
  pickup_sounds.coinHit = &coin;
  auto& diamond = pickups.create_child("dimond").add_component<engine::AudioSource>();
  diamond.set_clip("diamond");
  pickup_sounds.dimondHit = &diamond;

  // The desktop keyboard works the same buttons a finger does.
  auto& keys = scene.create("KeyboardButtons").add_component<KeyboardButtons>();
  for (const KeyButton& key : kKeyButtons) {
    if (auto* button = ui.component<engine::Button>(key.button)) {
      keys.mappings.push_back({key.key, button, key.action});
    } else {
      engine.log().error(std::string(kWho) + ": KeyboardButtons.mappings: the layout " + ui.source() +
                         " has no button \"" + std::string(key.button) + "\"");
      ++unwired;
    }
  }
  return unwired;
}

}  // namespace vortelo
