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

// The first object called `name` in the scene, shown or hidden, depth first in scene order.
GameObject* find_any(const engine::Scene& scene, std::string_view name) {
  std::function<GameObject*(GameObject&)> search = [&](GameObject& object) -> GameObject* {
    if (object.name() == name) return &object;
    for (size_t i = 0; i < object.child_count(); ++i) {
      if (GameObject* found = search(*object.child(i))) return found;
    }
    return nullptr;
  };
  for (size_t i = 0; i < scene.root_count(); ++i) {
    if (GameObject* found = search(*scene.root(i))) return found;
  }
  return nullptr;
}

GameObject* find_any(const engine::Scene& scene, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (GameObject* found = find_any(scene, name)) return found;
  }
  return nullptr;
}

// The first object with `tag`, shown or hidden.
GameObject* find_tagged(const engine::Scene& scene, std::string_view tag) {
  std::function<GameObject*(GameObject&)> search = [&](GameObject& object) -> GameObject* {
    if (object.compare_tag(tag)) return &object;
    for (size_t i = 0; i < object.child_count(); ++i) {
      if (GameObject* found = search(*object.child(i))) return found;
    }
    return nullptr;
  };
  for (size_t i = 0; i < scene.root_count(); ++i) {
    if (GameObject* found = search(*scene.root(i))) return found;
  }
  return nullptr;
}

template <class T>
T& ensure(GameObject& object) {
  if (T* existing = object.get_component<T>()) return *existing;
  return object.add_component<T>();
}

// Adds a binding unless the list already runs that operation (the interface layout may bring
// its own, resolved later).
void add_binding(std::vector<engine::Binding>& list, engine::Behaviour& target, std::string_view op) {
  for (const engine::Binding& binding : list) {
    if (binding.operation == op) return;
  }
  list.push_back({&target, std::string(op), std::nullopt});
}

// A widget of the stand-in interface, placed by anchor and offset on the canvas.
GameObject& widget(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject& object = parent.create_child(std::move(name));
  object.set_layer(5);
  auto& rect = object.add_component<engine::RectTransform>();
  rect.anchor_min = rect.anchor_max = rect.pivot = anchor;
  rect.anchored_position = position;
  rect.size_delta = size;
  return object;
}

engine::Text& label(GameObject& parent, std::string text, int size) {
  GameObject& object = parent.create_child(parent.name() + "Label");
  auto& label = object.add_component<engine::Text>();
  label.text = std::move(text);
  label.font_size = size;
  label.alignment = engine::TextAlignment::MiddleCenter;
  label.raycast_target = false;
  return label;
}

// One of the driving controls: an image to tint, a button, and a pulse for the tutorial.
GameObject& control(engine::Scene& scene, GameObject& parent, std::initializer_list<std::string_view> names,
                    Vec2 anchor, Vec2 position, Vec2 size, std::string caption) {
  GameObject* found = find_any(scene, names);
  if (found == nullptr) {
    found = &widget(parent, std::string(*names.begin()), anchor, position, size);
    found->add_component<engine::Image>().sprite = "control_ring";
    label(*found, std::move(caption), 30);
  }
  ensure<engine::Image>(*found);
  ensure<engine::Button>(*found);
  if (found->get_component<engine::Animator>() == nullptr) {
    auto& pulse = found->add_component<engine::Animator>();
    pulse.add_state({.name = "pulse", .length = 0.8f, .loop = true, .events = {}});
    pulse.set_enabled(false);
  }
  return *found;
}

// A hidden panel of the tutorial with its hint; `parent` makes the holder for a new one.
GameObject& hint_panel(engine::Scene& scene, const std::function<GameObject&()>& parent, std::string name,
                       std::string hint, Vec2 position) {
  if (GameObject* found = find_any(scene, name)) return *found;
  GameObject& panel = widget(parent(), std::move(name), {0.5f, 0.5f}, position, {640, 110});
  auto& image = panel.add_component<engine::Image>();
  image.sprite = "panel";
  image.color = tutorial::kHighlight.with_alpha(0.96f);
  image.raycast_target = false;  // the control it points at stays reachable through it
  label(panel, std::move(hint), 30);
  panel.set_active(false);
  return panel;
}

engine::ParticleEmitter& emitter(GameObject& car, std::string name, std::string effect, Vec3 place) {
  GameObject& object = car.create_child(std::move(name));
  object.transform().set_local_position(place);
  auto& emitter = object.add_component<engine::ParticleEmitter>();
  emitter.effect = std::move(effect);
  return emitter;
}

}  // namespace

void add_race_aids(engine::Scene& scene) {
  engine::Engine& engine = scene.engine();
  GameObject* manager_object = find_any(scene, "gameplayManager");
  gameplayManager* race = manager_object ? manager_object->get_component<gameplayManager>() : nullptr;
  GameObject* hud = race ? race->HUD.get() : find_any(scene, "HUD");
  GameObject* gui = race ? race->newGui.get() : find_any(scene, "newGui");
  if (race == nullptr || hud == nullptr || gui == nullptr) {
    engine.log().error("race scene: the driving aids need gameplayManager, HUD and newGui");
    return;
  }
  const int chosen_car = MenuManager::instance ? MenuManager::instance->car_counter : 0;
  GameObject* cars = race->playercars.get();
  GameObject* player = cars ? cars->child(static_cast<size_t>(std::clamp(chosen_car, 0, 7))) : nullptr;

  // --- The on-screen controls; the interface layout's own are used when it brings them. ---
  GameObject& left = control(scene, *gui, {"arrowLeft"}, {0, 0}, {30, 30}, {150, 150}, "左");
  GameObject& right = control(scene, *gui, {"arrowRight"}, {0, 0}, {200, 30}, {150, 150}, "右");
  GameObject& nos = control(scene, *gui, {"NOS"}, {1, 0}, {-190, 30}, {130, 130}, "氮气");
  GameObject& nos1 = control(scene, *gui, {"NOS1"}, {0, 0}, {30, 200}, {120, 120}, "氮气");
  GameObject& camera_button = control(scene, *gui, {"cameraBtn", "camerabtn"}, {1, 0}, {-30, 262}, {92, 92}, "视角");
  GameObject& respawn_button =
      control(scene, *gui, {"respawnBtn", "respawnbtn"}, {1, 0}, {-132, 262}, {92, 92}, "重生");
  for (GameObject* nitro : {&nos, &nos1}) ensure<kit::HoldButton>(*nitro);
  race->NOS = &nos;
  race->NOS1 = &nos1;

  // The nitro tank's bar (tagged "boostReduce" and named "NOSREDUCE": one bar here) and the
  // drift counter on the HUD.
  GameObject* tank = find_any(scene, "NOSREDUCE");
  if (tank == nullptr) {
    tank = &widget(*hud, "NOSREDUCE", {0.5f, 1}, {0, -24}, {320, 22});
    tank->set_tag("boostReduce");
    auto& bar = tank->add_component<engine::Image>();
    bar.sprite = "bar";
    bar.color = {1, 0.71f, 0, 1};
    bar.fill_method = engine::FillMethod::Horizontal;
  }
  if (find_tagged(scene, "boostReduce") == nullptr) tank->set_tag("boostReduce");
  GameObject* drift_text = find_any(scene, "driftPoint");
  if (drift_text == nullptr) {
    drift_text = &widget(*hud, "driftPoint", {0, 1}, {24, -24}, {260, 48});
    auto& text = drift_text->add_component<engine::Text>();
    text.text = "0";
    text.font_size = 34;
  }
  GameObject* name_label = find_any(scene, "nameLabel");
  if (name_label == nullptr) {
    name_label = &widget(*hud, "nameLabel", {0.5f, 0}, {0, 0}, {260, 40});
    auto& text = name_label->add_component<engine::Text>();
    text.font_size = 24;
    text.alignment = engine::TextAlignment::MiddleCenter;
    text.raycast_target = false;
  }
  // Shown by the countdown, not before.
  name_label->set_active(false);

  // --- Steering and nitro ---
  GameObject& controls_object = scene.create("GamePlayController");
  auto& controls = controls_object.add_component<GamePlayController>();
  add_binding(left.get_component<engine::Button>()->on_press, controls, "steeringleftdown");
  add_binding(left.get_component<engine::Button>()->on_release, controls, "steeringleftup");
  add_binding(right.get_component<engine::Button>()->on_press, controls, "steeringrightdown");
  add_binding(right.get_component<engine::Button>()->on_release, controls, "steeringrightup");

  if (GameObject* main_camera = find_any(scene, "Main Camera")) {
    if (main_camera->compare_tag("Untagged")) main_camera->set_tag(std::string(playerNmaespaceholder::kMainCameraTag));
    ensure<kit::MainCamera>(*main_camera);
    main_camera->add_component<cameraEffectManager>().Main_cam = main_camera;
  }

  GameObject& counter_object = scene.create("drifting_points");
  counter_object.add_component<drifting_points>().driftPoint = drift_text->get_component<engine::Text>();

  // --- The player's car: its vehicle behaviour, speed zones, tutorial steps, name label ---
  if (player != nullptr) {
    // The body model is the car's first child, its wheels the children called "wheel":
    // front left, front right, back left, back right.
    GameObject* body = player->child(0);
    std::vector<GameObject*> wheels;
    for (size_t i = 0; i < player->child_count(); ++i) {
      if (player->child(i)->name() == "wheel") wheels.push_back(player->child(i));
    }
    const Vec3 size = body ? body->transform().local_scale() : Vec3{2, 1, 4.4f};
    const float x = size.x * 0.5f, z = -size.z * 0.33f, y = 0.19f;  // at the back wheels, near the road
    auto& car = player->add_component<CarBehaviour>();
    car.SmokeLeft = &emitter(*player, "SmokeLeft", "smoke", {-x, y, z});
    car.SmokeRight = &emitter(*player, "SmokeRight", "smoke", {x, y, z});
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

    // The body tilt's reference orientations ride on the car, so the tilted body keeps the
    // car's heading.
    for (const char* tag : {"from", "toL", "toR"}) {
      if (GameObject* reference = find_tagged(scene, tag)) {
        const engine::Quat lean = reference->transform().local_rotation();
        reference->set_parent(player, /*keep_world=*/false);
        reference->transform().set_local_position({});
        reference->transform().set_local_rotation(lean);
      }
    }

    if (GameObject* arrow = player->find_child("arrow")) arrow->set_tag("arrow");
    GameObject& name_holder = player->create_child("nameHolder");
    name_holder.transform().set_local_position({0, kNameHeight, 0});
    name_holder.add_component<playerNmaespaceholder>().nameLabel = name_label;
  }

  // --- The tutorial: its panels, controls and the step tracker on the car ---
  GameObject* panels_parent = find_any(scene, "panel1") ? nullptr : &scene.create("TutorialPanels");
  GameObject* panel1 = find_any(scene, "panel1");
  if (panel1 == nullptr && panels_parent != nullptr) {
    panel1 = &widget(*panels_parent, "panel1", {0.5f, 0.5f}, {0, 40}, {720, 320});
    auto& shade = panel1->add_component<engine::Image>();
    shade.sprite = "panel";
    shade.color = {0.03f, 0.05f, 0.09f, 0.85f};
    label(*panel1, "欢迎来到起点镇！跟着提示学会驾驶", 34);
    GameObject& ok = widget(*panel1, "panel1Btn", {0.5f, 0}, {0, 24}, {200, 64});
    ok.add_component<engine::Image>().sprite = "button";
    ok.add_component<engine::Button>();
    label(ok, "开始", 30);
    panel1->set_active(false);
  }
  GameObject& tutorial_object = scene.create("tutorial");
  auto& tut = tutorial_object.add_component<tutorial>();
  if (panel1 != nullptr) {
    tut.panel1 = panel1;
    if (auto* ok = panel1->get_component_in_children<engine::Button>(/*include_hidden=*/true))
      add_binding(ok->on_click, tut, "p1_off");
  }
  // Made only when the interface layout has not brought the hint panels.
  GameObject* hints_holder = panels_parent;
  const auto hints = [&]() -> GameObject& {
    if (hints_holder == nullptr) hints_holder = &scene.create("TutorialPanels");
    return *hints_holder;
  };
  tut.rightFocus = &hint_panel(scene, hints, "rightFocus", "按住右转按钮，向右转弯", {0, -120});
  tut.leftFocus = &hint_panel(scene, hints, "leftFocus", "按住左转按钮，向左转弯", {0, -120});
  tut.boosterFocus = &hint_panel(scene, hints, "boosterFocus", "按住氮气按钮，全力加速", {0, -120});
  tut.camFocus = &hint_panel(scene, hints, "camFocus", "按下视角按钮，切换镜头", {0, -120});
  tut.respawnFocus = &hint_panel(scene, hints, "respawnFocus", "按下重生按钮，回到赛道", {0, -120});
  if (GameObject* tutorial_level = race->Levels[0].get()) {
    tut.tutsTriggers = tutorial_level->find_child(level_names::kTutorialGroup);
  }
  tut.arrowRight = &right;
  tut.arrowLeft = &left;
  tut.nos = &nos;
  tut.nos1 = &nos1;
  tut.camerabtn = &camera_button;
  tut.respawnbtn = &respawn_button;
  add_binding(right.get_component<engine::Button>()->on_press, tut, "Right_side");
  add_binding(left.get_component<engine::Button>()->on_press, tut, "Left_side");
  add_binding(nos.get_component<engine::Button>()->on_press, tut, "Booster");
  add_binding(nos1.get_component<engine::Button>()->on_press, tut, "Booster");
  auto& camera_clicks = camera_button.get_component<engine::Button>()->on_click;
  add_binding(camera_clicks, *race, "camChanger");
  add_binding(camera_clicks, tut, "Cameras");
  auto& respawn_clicks = respawn_button.get_component<engine::Button>()->on_click;
  add_binding(respawn_clicks, *race, "respawnFunc");
  add_binding(respawn_clicks, tut, "respawn_button");
  // After the tutorial: it writes the time scale after the race controller in every frame.
  if (player != nullptr) player->add_component<tutorial_triggers>();

  // --- Scene behaviours ---
  GameObject& sky = scene.create("skyboxManager");
  sky.add_component<skyboxManager>().skyboxes = kSkyboxes;

  // The intro cameras of the chosen level orbit the car while they are shown.
  for (const auto& root : race->Levels) {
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
  using Action = KeyboardButtons::Action;
  keys.mappings = {
      {engine::Key::Left, left.get_component<engine::Button>(), Action::Hold},
      {engine::Key::Right, right.get_component<engine::Button>(), Action::Hold},
      {engine::Key::Nitro, nos.get_component<engine::Button>(), Action::Hold},
      {engine::Key::Camera, camera_button.get_component<engine::Button>(), Action::Tap},
      {engine::Key::Respawn, respawn_button.get_component<engine::Button>(), Action::Tap},
  };
}

}  // namespace vortelo
