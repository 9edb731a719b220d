/*
 * Runs one race scene: it places the chosen car and level, looks up the opponents, sets volumes
 * and car values, and watches for the finish. Set-up goes from awake, which shows the car and its
 * level, to start, which caches the scene objects the per-frame steps read. Each update then sets
 * the time scale, marks opponents that are done and steers the camera after the finish, while
 * late_update refreshes the position badge, completes the race once and tilts the body. The finish
 * is recognised by the text of the lap label, and the Isai flags carry each opponent's finish from
 * AicarStopLogic to cameraOncomplete.
 */
#include "race/gameplay_manager.h"

#include <optional>

#include "ads/ads_manager.h"
#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/random.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "kit/vehicle_controller.h"
#include "kit/waypoint_mover.h"
#include "menu/garage.h"
#include "menu/level_selection.h"
#include "menu/loading_tips.h"
#include "menu/menu_manager.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "progress/saved_values.h"
#include "race/computer_car_script.h"
#include "race/get_position_sensor.h"
#include "race/lap_script.h"
#include "race/lerp_camera.h"
#include "race/player_pos_gui.h"
#include "race/race_rules.h"

namespace vortelo {

// awake points this at the newest controller, so a later race scene replaces the handle left by
// the one before.
engine::Handle<gameplayManager> gameplayManager::instance;

namespace {

// Compared letter for letter with the lap label, so the race counts as over only while the label
// holds exactly this word. A reworded or translated label would keep the finish from being
// noticed.
constexpr std::string_view kFinished = "Finished";

// Accepts a null parent and a negative index, so calls can be nested without checks between them.
// The index test must come before the cast: -1 as size_t would become a huge number.
engine::GameObject* child_of(engine::GameObject* parent, int index) {
  return parent && index >= 0 ? parent->child(static_cast<size_t>(index)) : nullptr;
}

// Passes null through, so the result of a scene search can be handed in directly and needs only
// one test at the end.
template <class T>
T* component_of(engine::GameObject* object) {
  return object ? object->get_component<T>() : nullptr;
}

void set_shown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

// Looks at the object's own switch, not its parents', so an object that is on under a hidden
// parent still counts as shown. jump_camera_shown asks the stricter question, with the parents
// included.
bool shown(const engine::Handle<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o && o->active_self();
}

void play(const engine::Handle<engine::AudioSource>& source) {
  if (engine::AudioSource* s = source.get()) s->play();
}

}  // namespace

const engine::Fields& gameplayManager::fields() const {
  // Built on the first call and shared by every instance, since the table holds member pointers
  // rather than values.
  static const auto table = engine::Fields::of<gameplayManager>({
      {"retry", &gameplayManager::retry},
      {"interval", &gameplayManager::interval},
      {"cam", &gameplayManager::cam},
      {"tutorial", &gameplayManager::tutorial},
      {"isPause", &gameplayManager::isPause},
      {"position_final_completePanel_img", &gameplayManager::position_final_completePanel_img},
      {"isComplete", &gameplayManager::isComplete},
      {"go_home", &gameplayManager::go_home},
      {"randMusic", &gameplayManager::randMusic},
      {"stage2", &gameplayManager::stage2},
      {"stage3", &gameplayManager::stage3},
      {"stage4", &gameplayManager::stage4},
      {"loadingnum", &gameplayManager::loadingnum},
      {"Isai1Stop", &gameplayManager::Isai1Stop},
      {"Isai2Stop", &gameplayManager::Isai2Stop},
      {"Isai3Stop", &gameplayManager::Isai3Stop},
      {"moreRandom", &gameplayManager::moreRandom},
      {"speed", &gameplayManager::speed},
  });
  return table;
}

const engine::Operations& gameplayManager::operations() const {
  // AicarStopLogic passes ai1Stop, ai2Stop and ai3Stop to invoke as strings, so the spelling here
  // and there has to stay the same.
  static const auto table = engine::Operations::of<gameplayManager>({
      {"getColor", &gameplayManager::getColor},
      {"random_loading", &gameplayManager::random_loading},
      {"camChanger", &gameplayManager::camChanger},
      {"respawnFunc", &gameplayManager::respawnFunc},
      {"skidPlay", &gameplayManager::skidPlay},
      {"skidStop", &gameplayManager::skidStop},
      {"starHitAudio", &gameplayManager::starHitAudio},
      {"crownHitAudio", &gameplayManager::crownHitAudio},
      {"tickHitAudio", &gameplayManager::tickHitAudio},
      {"AicarStopLogic", &gameplayManager::AicarStopLogic},
      {"ai1Stop", &gameplayManager::ai1Stop},
      {"ai2Stop", &gameplayManager::ai2Stop},
      {"ai3Stop", &gameplayManager::ai3Stop},
      {"cameraOncomplete", &gameplayManager::cameraOncomplete},
      {"Level_complete", &gameplayManager::Level_complete},
      {"rewardsOnComplete", &gameplayManager::rewardsOnComplete},
      {"checkStage", &gameplayManager::checkStage},
      {"checkStageFirst", &gameplayManager::checkStageFirst},
      {"adsOnComplete", &gameplayManager::adsOnComplete},
      {"upgradePanel", &gameplayManager::upgradePanel},
      {"CloseupgradePanel", &gameplayManager::CloseupgradePanel},
      {"upgradeButton", &gameplayManager::upgradeButton},
      {"complete_Panel", &gameplayManager::complete_Panel},
      {"next", &gameplayManager::next},
      {"Home", &gameplayManager::Home},
      {"loading_on", &gameplayManager::loading_on},
      {"Home_rewind", &gameplayManager::Home_rewind},
      {"Home_pause", &gameplayManager::Home_pause},
      {"LoadButton", &gameplayManager::LoadButton},
      {"pause", &gameplayManager::pause},
      {"resume", &gameplayManager::resume},
      {"onPauseObjectiveShow", &gameplayManager::onPauseObjectiveShow},
      {"Retry", &gameplayManager::Retry},
      {"moreGameslinks", &gameplayManager::moreGameslinks},
  });
  return table;
}

// Without a level menu the result is 0, which lies outside 1 to kLevelCount, so awake shows no
// level root.
int gameplayManager::chosen_level() { return LevelSelection::instance ? LevelSelection::instance->currentLevel : 0; }

// Falls back to 0, the first car. The number is both a child index under the car roots and part of
// the keys for the saved colour and car values, so the order of those children must match the
// garage's numbering.
int gameplayManager::chosen_car() { return MenuManager::instance ? MenuManager::instance->car_counter : 0; }

void gameplayManager::awake() {
  engine().time().set_target_frame_rate(kFrameRate);
  instance = this;
  isComplete = false;
  getColor();

  const int k = chosen_car();
  if (engine::GameObject* player = engine().find_with_tag("Player"))
    positionObject = player->get_component<player_pos_gui>();
  engine::GameObject* cars = engine().find("PlayerCars");
  engine::GameObject* car = child_of(cars, k);
  // Done before the level number is checked, so the car appears even when no level root is shown.
  if (car) car->set_active(true);

  // Exactly one level root is shown; any other number shows none and leaves the car alone.
  const int level = chosen_level();
  if (level < 1 || level > kLevelCount) return;
  set_shown(Levels[static_cast<size_t>(level - 1)], true);
  if (level == 1) tutorial = true;
  if (engine::GameObject* start = engine().find("player_Pos"); start && car) {
    car->transform().set_position_and_rotation(start->transform().position(), start->transform().rotation());
  }
}

// Paints child 0 of the chosen car under playercars. When the saved number maps to no colour, or
// any object on the way is absent, the body keeps the colour it has.
void gameplayManager::getColor() {
  const int k = chosen_car();
  const auto colour = Garage::paint_colour(engine().prefs().get_int(keys::color_selected(k)));
  if (!colour) return;
  engine::GameObject* body = child_of(child_of(playercars.get(), k), 0);
  if (auto* renderer = component_of<engine::Renderer>(body)) renderer->color = *colour;
}

void gameplayManager::start() {
  auto& prefs = engine().prefs();
  if (adsManager* ads = adsManager::Instance()) ads->hideBanner();
  from = engine().find_with_tag("from");
  toL = engine().find_with_tag("toL");
  toR = engine().find_with_tag("toR");
  lap_scriptObject = component_of<lap_script>(engine().find("LapSystem"));
  // Each opponent is reached through two components of the same tagged object: this one counts its
  // laps, and the WaypointMover below is what gets stopped when those laps are done.
  AICar1laps = component_of<Computer_Car_Script>(engine().find_with_tag("AiCar1"));
  AICar2laps = component_of<Computer_Car_Script>(engine().find_with_tag("AiCar2"));
  AICar3laps = component_of<Computer_Car_Script>(engine().find_with_tag("AiCar3"));
  ai1 = component_of<kit::WaypointMover>(engine().find_with_tag("AiCar1"));
  ai2 = component_of<kit::WaypointMover>(engine().find_with_tag("AiCar2"));
  ai3 = component_of<kit::WaypointMover>(engine().find_with_tag("AiCar3"));

  constexpr size_t kResultMusic = 20;
  // late_update plays this same entry when the race completes. The size test lets a scene with a
  // shorter sound list run without result music.
  if (allAudios.size() > kResultMusic) {
    if (engine::AudioSource* result = allAudios[kResultMusic].get()) {
      result->stop();
      result->set_volume(0);
    }
  }
  prefs.set_int(keys::IsUpgradePanel, 0);
  if (auto* music = component_of<engine::AudioSource>(gameplayMusic.get()))
    music->set_volume(prefs.get_float(keys::menuMusic));
  const float effects = prefs.get_float(keys::menuAudio);
  for (const auto& source : allAudios) {
    if (engine::AudioSource* s = source.get()) s->set_volume(effects);
  }

  // The number is kept in a field and used unchecked as an index, so gameMusics needs an entry for
  // every value the draw can give.
  randMusic = engine().random().range(0, 4);
  if (auto* music = component_of<engine::AudioSource>(engine().find("Music"))) {
    music->set_clip(gameMusics[static_cast<size_t>(randMusic)]);
    music->set_enabled(false);  // off and on again: the new clip starts from its beginning
    music->set_enabled(true);
  }

  engine::GameObject* player = engine().find_with_tag("Player");
  if (auto* body = component_of<engine::Rigidbody>(player)) {
    body->set_angular_drag(100);
    body->set_drag(0);
  }
  engine().time().set_vsync_count(0);

  const int k = chosen_car();
  // A value no garage could have published (NaN, 1e30, below 0) reads as missing: 0.
  if (auto* vehicle = component_of<kit::VehicleController>(player)) {
    engine::Log& log = engine().log();
    vehicle->maximum_velocity = saved::read_float(prefs, keys::velocityIs(k), saved::kCarValue, log);
    vehicle->acceleration = saved::read_float(prefs, keys::accelerationIs(k), saved::kCarValue, log);
    vehicle->steering_speed = saved::read_float(prefs, keys::steeringSpeedIs(k), saved::kCarValue, log);
  }
}

void gameplayManager::update() {
  // This controller writes the time scale first in every frame; the tutorial, built after it,
  // writes its hint slow-down later in the same frame and so holds, and leaves a paused race
  // alone. While the jump camera is shown the jump's slow motion
  // holds too, until the jump's own end writes 1 and hides the camera.
  if (isPause) {
    // Tested first, so a pause during a jump still holds the race; the jump's slow motion returns
    // on resuming if its camera is still shown.
    engine().time().set_time_scale(kPausedTimeScale);
  } else if (jump_camera_shown()) {
    engine().time().set_time_scale(kJumpTimeScale);
  } else {
    engine().time().set_time_scale(1.0f);
  }

  if (lerpCamera* start = lerpCamera::instance.get()) {
    // Held as a double on purpose of the comparison below: a float 0.3 widens to about 0.30000001,
    // which is above the double 0.3, so the effect child is on at exactly that setting.
    const double effects = engine().prefs().get_float(keys::menuAudio);
    if (engine::GameObject* managers = start->Managers.get()) {
      if (engine::GameObject* effect = managers->child(3)) effect->set_active(effects > 0.3);
    }
  }

  // Must run before cameraOncomplete, which reads the Isai flags: an opponent finishing in this
  // frame is then passed over at once.
  AicarStopLogic();
  if (lap_text() == kFinished) cameraOncomplete();
}

void gameplayManager::late_update() {
  // The test for a positive interval also guards the remainder against division by zero. With an
  // interval of 5 the block runs on frames 5, 10, 15 and so on.
  if (interval > 0 && engine().time().frame_count() % interval == 0) {
    const std::string laps = lap_text();
    if (laps != kFinished) {
      player_pos_gui* tracker = positionObject.get();
      auto* badge = component_of<engine::RawImage>(playerPos.get());
      // raceposition counts the cars ahead, so 0 picks the texture for first place and 3 the one
      // for last. The badge stops changing once the label reads Finished, which keeps the final
      // place on screen.
      if (tracker && badge && tracker->raceposition >= 0 && tracker->raceposition < 4) {
        badge->texture = tracker->PosTextures[static_cast<size_t>(tracker->raceposition)];
      }
    }
    // The tutorial level never ends here: the finish line of the tutorial ends it.
    if (laps == kFinished && !shown(completePanel1) && !shown(Levels[0]) && !isComplete) {
      // Set before anything else so that later frames, where the label still reads Finished, do
      // not complete the level again. awake clears it for the next race.
      isComplete = true;
      if (engine::AudioSource* nitro = booster.get()) nitro->stop();
      Level_complete();
      const float music = engine().prefs().get_float(keys::menuMusic);
      if (allAudios.size() > 20) {
        if (engine::AudioSource* result = allAudios[20].get()) {
          result->play();
          result->set_volume(music);
        }
      }
      // The race music stays on quietly under the result music: a setting of 0.5 leaves it at 0.1.
      if (auto* race_music = component_of<engine::AudioSource>(gameplayMusic.get())) race_music->set_volume(music / 5);
    }
  }

  // Body tilt: the steering buttons lean the body towards toL or toR. The blend parameter is the
  // game time since the game started times `speed`, so the full lean comes only after 14.3 s.
  // Any value but -1, 0 and +1 leaves the tilt as it is for this frame.
  const auto& steering_buttons = race_rule_hooks().steering;
  // With no steering hook set this is 0, which selects from and holds the body straight.
  const float steering = steering_buttons ? steering_buttons() : 0.0f;
  engine::GameObject* target = steering == -1.0f  ? toL.get()
                               : steering == 1.0f ? toR.get()
                               : steering == 0.0f ? from.get()
                                                  : nullptr;
  engine::GameObject* straight = from.get();
  engine::GameObject* body = child_of(engine().find_with_tag("Player"), 0);
  if (target && straight && body) {
    // For example, with speed at 0.07 the blend is 0.35 after 5 s, and after 20 s the product 1.4
    // is clamped to 1.
    const float t = engine::clamp01(static_cast<float>(engine().time().time()) * speed);
    // The blend starts from the straight rotation, not from the body's present one, so once t is 1
    // a change of button swings the body to its new lean in a single frame.
    body->transform().set_rotation(engine::slerp(straight->transform().rotation(), target->transform().rotation(), t));
  }
}

bool gameplayManager::jump_camera_shown() const {
  // The checkpoint rules keep the jump camera; asking them spares a scene search every frame.
  const auto& jump_camera = race_rule_hooks().jump_camera;
  const engine::GameObject* camera = jump_camera ? jump_camera() : nullptr;
  return camera != nullptr && camera->active_in_hierarchy();
}

// Gives an empty string while the mirror or its label is absent, which reads as a race still
// running.
std::string gameplayManager::lap_text() const {
  const getPositionSensor* mirror = getPositionSensor::instance.get();
  const engine::Text* text = mirror ? mirror->lapText.get() : nullptr;
  return text ? text->text : std::string();
}

// Searches the scene on every call and may return null, so callers test the result. After the
// finish cameraOncomplete makes this search every frame.
kit::ChaseCamera* gameplayManager::chase_camera() const { return engine().find_object_of_type<kit::ChaseCamera>(); }

void gameplayManager::random_loading() {
  // One draw picks both the sprite and the tip, so the text always belongs to the picture it lies
  // over.
  loadingnum = engine().random().range(0, 4);
  if (auto* image = component_of<engine::Image>(loadingImage.get()))
    image->sprite = loadingSprites[static_cast<size_t>(loadingnum)];
  // The picture's tip, in the player's language, over it.
  if (engine::GameObject* picture = loadingImage.get()) {
    if (auto* tip = component_of<engine::Text>(picture->find_child("loadingPictureTip"))) {
      tip->text = LangMgr::Instance().form(loading_tip(loadingnum));
    }
  }
}

void gameplayManager::camChanger() {
  struct Setting {
    float distance, height;
  };
  // c is the value before the step and cam the one after it, and the branches below test both.
  // From 0, successive calls give distance 19 and height 14, then 17 and 9, then 25 and 20, after
  // which cam is back at 0.
  const int c = cam++;
  Setting setting{};
  if (c == 0) {
    setting = {19, 14};
    cam = 1;
  } else if (cam == 2) {
    setting = {17, 9};
  } else if (cam == 3) {
    setting = {25, 20};
    cam = 0;
  } else {
    return;
  }
  if (kit::ChaseCamera* camera = chase_camera()) {
    camera->distance = setting.distance;
    camera->height = setting.height;
    camera->mode = kit::ChaseMode::Fixed;
  }
}

void gameplayManager::respawnFunc() {
  // The hook is tested before the call, so without one the respawn button does nothing.
  if (const auto& respawn = race_rule_hooks().respawn_player) respawn();
}

void gameplayManager::skidPlay() { play(skidmark_sound); }

void gameplayManager::skidStop() {
  if (engine::AudioSource* s = skidmark_sound.get()) s->stop();
}

// The three sounds are told apart only by their place in the array: star, crown, tick.
void gameplayManager::starHitAudio() { play(onlevelCompleteAudios[0]); }
void gameplayManager::crownHitAudio() { play(onlevelCompleteAudios[1]); }
void gameplayManager::tickHitAudio() { play(onlevelCompleteAudios[2]); }

void gameplayManager::AicarStopLogic() {
  const lap_script* counter = lap_scriptObject.get();
  if (counter == nullptr) return;
  // currentlap is 1 during the first lap, so a race of 3 laps is done when it reaches 4.
  const int done = counter->numberOfLaps + 1;
  // Scheduled again on every frame the condition holds; stopping a stopped mover does nothing.
  if (AICar1laps && AICar1laps->currentlap == done) {
    invoke("ai1Stop", 1.6);
    // Set at once, while the mover stops only after the delay, so the finish camera can leave this
    // car before it has come to a halt.
    Isai1Stop = true;
  }
  if (AICar2laps && AICar2laps->currentlap == done) {
    invoke("ai2Stop", 1.6);
    Isai2Stop = true;
  }
  if (AICar3laps && AICar3laps->currentlap == done) {
    invoke("ai3Stop", 1.6);
    Isai3Stop = true;
  }
}

void gameplayManager::ai1Stop() {
  if (kit::WaypointMover* mover = ai1.get()) mover->stop();
}
void gameplayManager::ai2Stop() {
  if (kit::WaypointMover* mover = ai2.get()) mover->stop();
}
void gameplayManager::ai3Stop() {
  if (kit::WaypointMover* mover = ai3.get()) mover->stop();
}

// Called every frame after the finish, so the view moves on by itself as the flags change. While
// level 1 is shown the camera stays with the player.
void gameplayManager::cameraOncomplete() {
  kit::ChaseCamera* camera = chase_camera();
  if (shown(Levels[0])) {
    if (camera) camera->target = engine().find_with_tag("Player");
    return;
  }
  // Picks the first opponent in the order 1, 2, 3 that is still racing: with only the first done,
  // the camera follows AiCar2. When all three are done this is null and the l_cam3 view is shown
  // instead.
  const char* next = !Isai1Stop ? "AiCar1" : !Isai2Stop ? "AiCar2" : !Isai3Stop ? "AiCar3" : nullptr;
  if (next != nullptr) {
    if (camera) camera->target = engine().find_with_tag(next);
  } else if (lerpCamera* start = lerpCamera::instance.get()) {
    set_shown(start->l_cam3, true);
  }
}

}  // namespace vortelo
