/*
 * Plays the opening of a race as a chain of steps over scene objects that are looked up by tag or
 * held by handle. Starting the component names the level, pulls the chase camera back and launches
 * a timed sequence, which first holds the cars and ends in the countdown; skipping stops that
 * sequence and goes straight to the countdown. Releasing the cars is a separate step, listed by
 * name in the operations table, and it sets the flag that ends the starting state. Missing objects
 * and unconnected hooks are passed over, so a scene without some of them still runs through.
 */
#include "race/lerp_camera.h"

#include <array>

#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "kit/pedal_button.h"
#include "kit/sound_manager.h"
#include "kit/waypoint_mover.h"
#include "race/gameplay_manager.h"
#include "race/race_rules.h"

namespace vortelo {

engine::Handle<lerpCamera> lerpCamera::instance;

namespace {

// The name shown for each level, by level root index.
constexpr std::array<std::string_view, 21> kLevelNames = {
    "起点镇",   "遥远的荒野", "沙漠边境", "浩大的会场", "沼泽沙漠", "荒野",         "无人区",
    "休闲追踪", "街道",       "亨特路",   "摇滚之路",   "兰开斯特", "塞斯特菲尔德", "新克雷斯蒂尔",
    "小路",     "M40公路",    "阿斯顿镇", "哈罗威",     "大穿越",   "传承之路",     "谢菲尔德镇",
};

void set_shown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

// A null car, or one without a Rigidbody, is ignored, so callers can pass the result of a tag
// lookup unchecked.
void set_kinematic(engine::GameObject* car, bool kinematic) {
  if (auto* body = car ? car->get_component<engine::Rigidbody>() : nullptr) body->set_kinematic(kinematic);
}

kit::ChaseCamera* chase_camera(engine::Engine& engine) { return engine.find_object_of_type<kit::ChaseCamera>(); }

constexpr std::array<std::string_view, 3> kOpponentTags = {"AiCar1", "AiCar2", "AiCar3"};

}  // namespace

const engine::Operations& lerpCamera::operations() const {
  // Built on the first call and shared by every instance. The strings are what callers use:
  // cars_start schedules "hideArrow" by this name, so a rename has to be made in both places.
  static const auto table = engine::Operations::of<lerpCamera>({
      {"levelnameFunc", &lerpCamera::levelnameFunc},
      {"skip", &lerpCamera::skip},
      {"countdown_start", &lerpCamera::countdown_start},
      {"cars_stop", &lerpCamera::cars_stop},
      {"cars_start", &lerpCamera::cars_start},
      {"hideArrow", &lerpCamera::hideArrow},
  });
  return table;
}

void lerpCamera::awake() {
  l_cam1 = engine().find_with_tag("lerpCam");
  l_cam2 = engine().find_with_tag("lerpCam1");
  l_cam3 = engine().find_with_tag("lerpCam2");
  l_cam_switch = engine().find_with_tag("lerpCamSwitch");
  // The race scene controller is built before this component.
  if (gameplayManager* race = gameplayManager::instance.get()) {
    race->finishingCam1 = engine().find_with_tag("finishingCamera");
    set_shown(race->finishingCam1, false);
  }
  // The second and third cameras are hidden only after their handles are stored, because the
  // sequence shows them again through those handles.
  set_shown(l_cam2, false);
  set_shown(l_cam3, false);
}

void lerpCamera::start() {
  instance = this;
  levelnameFunc();
  if (kit::ChaseCamera* camera = chase_camera(engine())) {
    // A wider view for the start; cars_start brings it in to 25 and 20 when the race begins.
    camera->distance = 34;
    camera->height = 28;
  }
  // skip stops the sequence by this same name, so the two strings must stay equal.
  start_sequence("MyCoroutine", MyCoroutine());
}

// The first active root decides the name, and its index picks the entry: with root 2 the first
// active one, the word looked up is kLevelNames[2]. Levels and kLevelNames must therefore keep the
// same order. With no active root the text stays as it was.
void lerpCamera::levelnameFunc() {
  gameplayManager* race = gameplayManager::instance.get();
  engine::Text* text = nameOfLevel.get();
  if (race == nullptr || text == nullptr) return;
  for (size_t i = 0; i < race->Levels.size(); ++i) {
    const engine::GameObject* root = race->Levels[i].get();
    if (root && root->active_self()) {
      text->text = LangMgr::Instance().getWord(kLevelNames[i]);
      return;
    }
  }
}

void lerpCamera::switch_camera(engine::Handle<engine::GameObject>& from, engine::Handle<engine::GameObject>* to) {
  // Hiding and showing the effect again restarts it.
  set_shown(l_cam_switch, false);
  set_shown(from, false);
  set_shown(l_cam_switch, true);
  if (to) set_shown(*to, true);
}

// Camera 1 shows from 0 s, camera 2 from 1 s and camera 3 from 2 s; at 3 s the last is hidden and
// the countdown begins. The cars are held before the first wait, so none drives off during the
// intro.
engine::Sequence lerpCamera::MyCoroutine() {
  cars_stop();
  if (gameplayManager* race = gameplayManager::instance.get()) {
    set_shown(race->HUD, false);
    set_shown(race->newGui, false);
  }
  set_shown(levelname, true);
  set_shown(l_cam_switch, true);
  set_shown(l_cam1, true);
  co_await engine::wait_seconds(1);
  switch_camera(l_cam1, &l_cam2);
  co_await engine::wait_seconds(1);
  switch_camera(l_cam2, &l_cam3);
  co_await engine::wait_seconds(1);
  switch_camera(l_cam3, nullptr);
  set_shown(levelname, false);
  countdown_start();
}

// Stopping the sequence comes first; left running, it would show further cameras and begin the
// countdown a second time. Whichever camera was on is hidden by hiding all three.
void lerpCamera::skip() {
  stop_sequence("MyCoroutine");
  set_shown(l_cam1, false);
  set_shown(l_cam2, false);
  set_shown(l_cam3, false);
  countdown_start();
}

void lerpCamera::countdown_start() {
  RaceRuleHooks& rules = race_rule_hooks();
  // Calling an empty std::function throws, so each hook is tested before use.
  if (rules.show_name_label) rules.show_name_label(true);
  set_shown(Managers, true);
  // The engine loop; the sound manager is found only once Managers is shown.
  if (rules.start_engine_loop) rules.start_engine_loop(transform()->position());

  set_shown(counteDownSprite, true);
}

void lerpCamera::cars_stop() {
  gameplayManager* race = gameplayManager::instance.get();
  if (const auto& show = race_rule_hooks().show_name_label) show(false);
  set_shown(Managers, false);
  if (race) {
    set_shown(race->newGui, false);
    set_shown(race->HUD, false);
  }
  set_kinematic(engine().find_with_tag("Player"), true);
  // The tutorial leaves the opponents alone. Without a race controller this test fails and they
  // are held as in a normal race.
  if (race && race->tutorial) return;
  for (std::string_view tag : kOpponentTags) {
    engine::GameObject* car = engine().find_with_tag(tag);
    set_kinematic(car, true);
    // An opponent is driven by its waypoint mover, so that is paused as well as the body made
    // kinematic. cars_start resumes the mover and leaves the body's setting as it is.
    if (auto* mover = car ? car->get_component<kit::WaypointMover>() : nullptr) mover->pause();
  }
}

void lerpCamera::cars_start() {
  // Set before anything else, so starting() already reads false for whatever the steps below call.
  released_ = true;
  gameplayManager* race = gameplayManager::instance.get();
  if (kit::ChaseCamera* camera = chase_camera(engine())) {
    camera->distance = 25;
    camera->height = 20;
  }
  set_shown(l_cam_switch, false);
  engine::GameObject* player = engine().find_with_tag("Player");
  // The tutorial frees the player and shows the interface, but returns before the gas pedal is
  // pressed, the opponents resume or the arrow's hiding is scheduled.
  if (race && race->tutorial) {
    if (const auto& show = race_rule_hooks().show_tutorial_intro) show();
    set_kinematic(player, false);
    set_shown(counteDownSprite, false);
    set_shown(race->HUD, true);
    set_shown(race->newGui, true);
    return;
  }
  set_shown(counteDownSprite, false);
  if (race) {
    set_shown(race->HUD, true);
    set_shown(race->newGui, true);
  }
  // As if the player held the gas pedal down; nothing lets it go again.
  if (engine::GameObject* gas = engine().find("Gas")) {
    if (auto* pedal = gas->get_component<kit::PedalButton>()) pedal->set_pressed(true);
  }
  set_kinematic(player, false);
  for (std::string_view tag : kOpponentTags) {
    engine::GameObject* car = engine().find_with_tag(tag);
    if (auto* mover = car ? car->get_component<kit::WaypointMover>() : nullptr) mover->resume();
  }
  invoke("hideArrow", 5);
}

void lerpCamera::hideArrow() {
  if (const auto& hide = race_rule_hooks().hide_arrow_and_name) hide();
}

}  // namespace vortelo
