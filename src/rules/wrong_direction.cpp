#include "rules/wrong_direction.h"

#include <cmath>
#include <string>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_collider.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "kit/waypoint_mover.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/balance.h"
#include "progress/keys.h"
#include "race/gameplay_manager.h"
#include "race/lap_script.h"
#include "race/lerp_camera.h"
#include "race/player_pos_gui.h"
#include "race/shown.h"
#include "rules/car_behaviour.h"
#include "rules/game_play_controller.h"
#include "rules/race_rules_connection.h"
#include "rules/tutorial.h"
#include "services/screenshot_share.h"

namespace vortelo {

engine::Handle<wrongDirection> wrongDirection::instance;

namespace {

// kForward marks a checkpoint still to be passed in this lap and kBack one already passed.
// on_trigger_enter() turns the first into the second, and finish_line() turns them all back for
// the next lap.
constexpr std::string_view kForward = "forward";
constexpr std::string_view kBack = "back";
constexpr std::string_view kHurdle = "hurdels";
constexpr std::string_view kBlank = " ";
// The tag of the camera object whose follow camera playerCamera_on switches on.
constexpr std::string_view kPlayerCameraTag = "playerCamera";

void set_text(const engine::Handle<engine::Text>& text, std::string_view value) {
  if (engine::Text* t = text.get()) t->text = value;
}

bool is_obstacle(const engine::GameObject* object) { return object != nullptr && object->compare_tag(kHurdle); }

}  // namespace

const engine::Fields& wrongDirection::fields() const {
  static const auto table = engine::Fields::of<wrongDirection>({
      {"b", &wrongDirection::b},
      {"a", &wrongDirection::a},
      {"backk", &wrongDirection::backk},
      {"wait", &wrongDirection::wait},
      {"pos", &wrongDirection::pos},
      {"counter", &wrongDirection::counter},
      {"i", &wrongDirection::i},
      {"stars_Anim", &wrongDirection::stars_Anim},
      {"lostTime", &wrongDirection::lostTime},
      {"autoResets", &wrongDirection::autoResets},
      {"wrongWayTime", &wrongDirection::wrongWayTime},
  });
  return table;
}

const engine::Operations& wrongDirection::operations() const {
  // The delayed calls in this code, such as "respawnCarPostion", name their method by these
  // strings, so a name changed here must change in the invoke() calls too.
  static const auto table = engine::Operations::of<wrongDirection>({
      {"fx_nos_on", &wrongDirection::fx_nos_on},
      {"fx_nos_off", &wrongDirection::fx_nos_off},
      {"respawnCarPostion", &wrongDirection::respawnCarPostion},
      {"resetCarPostion", &wrongDirection::resetCarPostion},
      {"stars_pref_save", &wrongDirection::stars_pref_save},
      {"jumpCameraOff", &wrongDirection::jumpCameraOff},
      {"tutorialCameraMove", &wrongDirection::tutorialCameraMove},
      {"complete_Panel", &wrongDirection::complete_Panel},
      {"captureSreenshot", &wrongDirection::captureSreenshot},
      {"finalLap_bar_off", &wrongDirection::finalLap_bar_off},
      {"playerCarStop", &wrongDirection::playerCarStop},
      {"playerAIrun", &wrongDirection::playerAIrun},
      {"playerCamera_on", &wrongDirection::playerCamera_on},
      {"car1controlOff", &wrongDirection::car1controlOff},
  });
  return table;
}

void wrongDirection::start() {
  counter = 0;
  if (engine::GameObject* player = engine().find_with_tag("Player"))
    positionObject = player->get_component<player_pos_gui>();
  jumpCamera = engine().find_with_tag("jumpcamera");
  set_shown(jumpCamera, false);
  instance = this;
  connect_race_rules();
  FX_NOS = engine().find_with_tag("NosFlame");
  set_shown(FX_NOS, false);
  if (engine::GameObject* laps = engine().find("LapSystem")) lap_scriptObject = laps->get_component<lap_script>();

  // Every child of "Triggers" but the last is a checkpoint; a holder without children gives
  // none rather than a list of minus one entries.
  checkpoints.clear();
  if (engine::GameObject* triggers = engine().find_with_tag("Triggers")) {
    for (size_t k = 0; k + 1 < triggers->child_count(); ++k) checkpoints.emplace_back(triggers->child(k));
    if (triggers->child_count() > 0) lapLine_ = triggers->child(triggers->child_count() - 1);
  }
  // The ground and the road of the level being raced: the level root shown holds them.
  ground_ = {};
  road_.clear();
  if (const gameplayManager* race = gameplayManager::instance.get()) {
    for (const auto& root : race->Levels) {
      engine::GameObject* level = root.get();
      if (level == nullptr || !level->active_self()) continue;
      for (size_t k = 0; k < level->child_count(); ++k) {
        engine::GameObject* part = level->child(k);
        if (part->name() == "Ground") ground_ = part;
        if (part->name() == "Road") {
          if (const auto* surface = part->get_component<engine::Renderer>()) road_ = surface->ribbon_points;
        }
      }
    }
  }
}

bool wrongDirection::car_lost(const engine::GameObject& car) const {
  const engine::Transform& place = car.transform();
  if (place.up().y < kUprightMin) return true;
  const engine::GameObject* ground = ground_.get();
  const auto* floor = ground != nullptr ? ground->get_component<engine::BoxCollider>() : nullptr;
  if (floor == nullptr) return false;
  const engine::Vec3 centre = ground->transform().position() + floor->center();
  const engine::Vec3 half = floor->size() * 0.5f;
  const engine::Vec3 p = place.position();
  if (p.y < centre.y + half.y - kFallDepth) return true;
  return std::abs(p.x - centre.x) > half.x || std::abs(p.z - centre.z) > half.z;
}

bool wrongDirection::against_the_road(const engine::GameObject& car, engine::Vec3 velocity) const {
  const size_t n = road_.size();
  if (n < 3) return false;
  velocity.y = 0.0f;
  const float speed = velocity.length();
  if (speed < kWrongWaySpeed) return false;
  const engine::Vec3 p = car.transform().position();
  size_t nearest = 0;
  float best = 0.0f;
  for (size_t k = 0; k < n; ++k) {
    const float dx = road_[k].x - p.x, dz = road_[k].z - p.z;
    const float d = dx * dx + dz * dz;
    if (k == 0 || d < best) {
      best = d;
      nearest = k;
    }
  }
  // The line closes on itself: its last point may repeat its first.
  engine::Vec3 ahead = road_[(nearest + 1) % n] - road_[(nearest + n - 1) % n];
  ahead.y = 0.0f;
  if (ahead.length() < 1e-3f) return false;
  return engine::dot(velocity / speed, ahead.normalized()) < -0.5f;
}

void wrongDirection::watch_the_way(const engine::GameObject& car, const engine::Rigidbody& body) {
  if (wrongWayShown_ || !against_the_road(car, body.velocity())) {
    wrongWayTime = 0.0f;
    return;
  }
  wrongWayTime += engine().time().delta();
  if (wrongWayTime < kWrongWaySeconds) return;
  wrongWayTime = 0.0f;
  wrongWayShown_ = true;
  set_text(wrongDirectionText, "Wrong Direction");
  invoke("respawnCarPostion", 1);
}

void wrongDirection::update() {
  // Once the player is through, or while a path drives the car (the tutorial's end), the car is
  // no longer the player's to lose.
  engine::GameObject* car = game_object();
  const auto* body = car != nullptr ? car->get_component<engine::Rigidbody>() : nullptr;
  const auto* mover = car != nullptr ? car->get_component<kit::WaypointMover>() : nullptr;
  const bool driven = mover != nullptr && mover->enabled();
  if (car == nullptr || body == nullptr || body->is_kinematic() || pos != 0 || driven) {
    lostTime = wrongWayTime = 0.0f;
    return;
  }
  // The lap counter has the player through while the checkpoints do not (the car was put back
  // across the line, or drove round the line's volume): the race ends here rather than never,
  // as the lap label already says "Finished".
  const player_pos_gui* tracker = positionObject.get();
  const lap_script* laps = lap_scriptObject.get();
  const gameplayManager* race = gameplayManager::instance.get();
  if (tracker != nullptr && laps != nullptr && race != nullptr && !race->tutorial &&
      tracker->currentlap > laps->numberOfLaps) {
    engine().log().info("the lap counter has the player through: the race ends");
    player_finished();
    return;
  }
  watch_the_way(*car, *body);
  if (!car_lost(*car)) {
    lostTime = 0.0f;
    return;
  }
  // Game time: a paused race stands still here too.
  lostTime += engine().time().delta();
  if (lostTime < kLostSeconds) return;
  lostTime = 0.0f;
  ++autoResets;
  engine().log().info("the car was off the track and is put back");
  respawnCarPostion();
}

void wrongDirection::fx_nos_on() { set_shown(FX_NOS, true); }
void wrongDirection::fx_nos_off() { set_shown(FX_NOS, false); }

void wrongDirection::on_trigger_enter(engine::GameObject& other) {
  // Five independent tests; each reads the tag as it is at that moment, so a checkpoint that
  // the third test has just marked passed also counts once in the fourth.
  if (other.compare_tag(kHurdle)) invoke("respawnCarPostion", 2);

  if (other.compare_tag("jumpTrigger")) {
    // The camera and the slowed time begin together here, and jumpCameraOff() ends both.
    set_shown(jumpCamera, true);
    engine().time().set_time_scale(gameplayManager::kJumpTimeScale);
    invoke("jumpCameraOff", 1.1);
  }

  if (other.compare_tag(kForward)) {
    // Raised first so that it can be compared with the object's name. With counter at 2, entering
    // "3" matches and is kept; entering "4" puts the counter back to 2, and the respawn returns
    // the car to the second checkpoint.
    ++counter;
    engine().log().info("corrext counter is:" + std::to_string(counter) + "col object name is: " + other.name());
    if (std::to_string(counter) == other.name()) {
      other.set_tag(std::string(kBack));
      set_text(wrongDirectionText, kBlank);
      // The kBack test below sees the new tag in this same call and raises this to 1, so the entry
      // just made counts toward kWrongWayEntries.
      backk = 0;
    } else {
      --counter;
      // This message stays up until the delayed respawn blanks it.
      set_text(wrongDirectionText, "CheckPoint is Missing");
      invoke("respawnCarPostion", 1);
    }
  }

  if (other.compare_tag(kBack)) {
    ++backk;
    engine().log().info("backkkkkkkkk : " + std::to_string(backk));
    if (backk == kWrongWayEntries) {
      // Starting again from 0 keeps further entries before the respawn from each reporting a wrong
      // direction.
      backk = 0;
      set_text(wrongDirectionText, "Wrong Direction");
      invoke("respawnCarPostion", 1);
    }
  }

  if (other.name() == "indicator") finish_line();
}

void wrongDirection::finish_line() {
  gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr) return;

  // The tutorial level finishes at the first touch of the marker, without looking at the
  // checkpoints or laps that the other levels need.
  if (is_shown(race->Levels[0])) {
    engine().log().info("tutoriallllaaa");
    if (tutorial* tut = tutorial::instance.get()) set_shown(tut->tutsTriggers, false);
    if (engine::AudioSource* nitro = race->booster.get()) nitro->stop();
    auto& prefs = engine().prefs();
    // Only the first completion moves the selection on to level 2.
    if (prefs.get_int(keys::S_level(1)) != 3 && LevelSelection::instance) {
      LevelSelection::instance->currentLevel += 1;
      prefs.set_int(keys::currentLevelis, LevelSelection::instance->currentLevel);
    }
    // Must follow the test above, which reads this key: storing 3 first would keep currentLevel
    // from ever moving on.
    prefs.set_int(keys::S_level(1), 3);
    invoke("tutorialCameraMove", 0.1);
    set_shown(race->levelCompleteParticles, true);
    set_shown(race->HUD, false);
    set_shown(race->newGui, false);
    if (player_pos_gui* tracker = positionObject.get()) tracker->showgui = false;
    set_shown(race->tutorialCompletePanel, true);
    return;
  }

  // A lap counts only with every checkpoint of it passed in order.
  if (counter != static_cast<int>(checkpoints.size())) return;
  const player_pos_gui* tracker = positionObject.get();
  const lap_script* laps = lap_scriptObject.get();
  if (tracker == nullptr || laps == nullptr) return;

  // With numberOfLaps at 3, crossing while currentlap reads 2 shows the final lap bar, and
  // crossing while it reads 3 ends the race below.
  if (tracker->currentlap == laps->numberOfLaps - 1) {
    set_shown(race->final_lap_bar, true);
    invoke("finalLap_bar_off", 1.5);
  }
  if (counter >= kRearmCheckpoints) {
    // These counts affect only the log; the re-arming below is the same for every count that gets
    // here.
    if (counter >= 16 && counter != 22 && counter != 31) engine().log().info("else if entered");
    for (const auto& checkpoint : checkpoints) {
      if (engine::GameObject* c = checkpoint.get()) c->set_tag(std::string(kForward));
    }
    // Goes with the tags set above: if the old count stayed, checkpoint "1" would no longer match
    // the next number and would be reported as missing.
    counter = 0;
  }
  if (tracker->currentlap == laps->numberOfLaps) player_finished();
}

// finish_line() calls this after checking the race manager, the tracker and the lap script. The
// race manager and positionObject are used here without another test, so any new caller has to
// check them first.
void wrongDirection::player_finished() {
  gameplayManager* race = gameplayManager::instance.get();
  if (CarBehaviour* car = CarBehaviour::instance.get()) car->_engineSoundPitch = 0;
  // A raceposition of 0 becomes first place, 1. starsSystem and stars_pref_save() read pos later,
  // so it has to be set before either grades the race.
  pos = positionObject->raceposition + 1;
  // The lap counter keeps the label on "Finished" from now on, whether or not the car goes on
  // to the marker wrap beyond the line.
  if (lap_script* laps = lap_scriptObject.get()) {
    laps->hasfinished = true;
    if (engine::Text* label = laps->lapDisplay.get()) label->text = "Finished";
  }
  set_shown(race->HUD, false);
  set_shown(race->newGui, false);
  if (player_pos_gui* tracker = positionObject.get()) tracker->showgui = false;
  set_shown(race->finishingCam1, true);

  const bool won = pos >= 1 && pos <= 3;
  // Only the first three places can go on: third enables the button, fourth disables it and shows
  // finishedfail instead.
  if (auto* next = component_on<engine::Button>(race->NextBtn)) next->interactable = won;
  if (won) set_shown(race->levelCompleteParticles, true);
  set_shown(race->finished, won);
  set_shown(race->finishedfail, !won);

  // The delays set the order, not these lines: the car stops at 1.3, the capture runs at 1.5, the
  // camera changes at 3 and the result panel comes at 4. The capture thus comes before
  // complete_Panel() hides the finish message.
  invoke("complete_Panel", 4);
  invoke("captureSreenshot", 1.5);
  invoke("playerCarStop", 1.3);
  invoke("playerAIrun", 3);
}

void wrongDirection::on_collision_stay(const engine::Collision& collision) {
  if (!is_obstacle(collision.other)) return;
  const GamePlayController* controls = GamePlayController::instance.get();
  // Without a controls object the steering counts as 0, so the contact still adds up toward a
  // respawn.
  obstacle_contact(controls != nullptr ? controls->mobileSteering : 0.0f);
}

void wrongDirection::on_collision_exit(const engine::Collision& collision) {
  // Contact steps are counted per touch: leaving an obstacle makes the next contact start from 0.
  if (is_obstacle(collision.other)) wait = 0;
}

// Only full steering, exactly 1 or -1, turns the car off the obstacle. Anything between, such as
// 0.5, counts as being stuck. Steering holds the stuck count where it is but does not clear it.
void wrongDirection::obstacle_contact(float steering) {
  engine::GameObject* car = game_object();
  engine::Rigidbody* body = car != nullptr ? car->get_component<engine::Rigidbody>() : nullptr;
  if (body == nullptr) return;
  if (steering == 1.0f) {
    torque = {0, 1050, 0};
    body->add_relative_torque(torque, forcemode);
  } else if (steering == -1.0f) {
    torque = {0, -850, 0};
    body->add_relative_torque(torque, forcemode);
  } else if (++wait > kStuckSteps) {
    invoke("respawnCarPostion", 0.1);
    // Starts the count again so that a lasting contact does not ask for another respawn at every
    // following step.
    wait = 0;
  }
}

void wrongDirection::respawnCarPostion() {
  backk = 0;
  wrongWayShown_ = false;
  wrongWayTime = 0.0f;
  set_text(wrongDirectionText, kBlank);
  // A track without checkpoints has nowhere to put the car back: it stays where it is.
  if (checkpoints.empty()) return;
  engine::GameObject* player = engine().find_with_tag("Player");
  if (player == nullptr) return;
  // Before the lap's first checkpoint the car goes back just past the lap line it has crossed,
  // not on to the first checkpoint ahead; after it, on the last checkpoint passed.
  engine::Vec3 position;
  engine::Quat rotation;
  if (counter == 0) {
    engine().log().info("check points are null");
    const engine::GameObject* line = lapLine_.get();
    const engine::GameObject* first = checkpoints[0].get();
    if (line == nullptr && first == nullptr) return;
    const engine::GameObject& target = line != nullptr ? *line : *first;
    rotation = target.transform().rotation();
    position =
        target.transform().position() + (line != nullptr ? target.transform().forward() * kPastLine : engine::Vec3{});
  } else {
    const engine::GameObject* target = checkpoints[static_cast<size_t>(counter - 1)].get();
    if (target == nullptr) return;
    rotation = target->transform().rotation();
    position = target->transform().position();
  }
  player->transform().set_rotation(rotation);
  player->transform().set_position(position);
  // At rest: a car put back with the speed of its fall or its crash would leave the road again.
  if (auto* body = player->get_component<engine::Rigidbody>(); body != nullptr && !body->is_kinematic()) {
    body->set_velocity({});
    body->set_angular_velocity({});
  }
  lostTime = 0.0f;
}

void wrongDirection::resetCarPostion() {
  const player_pos_gui* tracker = positionObject.get();
  engine::Transform* own = transform();
  if (tracker == nullptr || own == nullptr) return;
  b = tracker->positionn;
  a = std::to_string(b);
  // The reset point named after the marker number keeps the place for a reset car as child 3.
  const engine::GameObject* point = engine().find(a);
  const engine::GameObject* place = point != nullptr ? point->child(3) : nullptr;
  // Place and heading come from different objects, the reset point's child and the tracker's
  // closest marker, and each is applied only if it was found.
  if (place != nullptr) own->set_position(place->transform().position());
  if (const engine::GameObject* marker = tracker->closest.get()) own->set_rotation(marker->transform().rotation());
}

void wrongDirection::stars_pref_save() {
  const gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr) return;
  // Level 1 is graded by its own completion; levels 2 to 21 by the finishing position.
  for (int k = 1; k < static_cast<int>(race->Levels.size()); ++k) {
    if (!is_shown(race->Levels[static_cast<size_t>(k)])) continue;
    // Places 1, 2 and 3 give 3, 2 and 1 stars; any other value of pos gives 0.
    const int grade = pos >= 1 && pos <= 3 ? 4 - pos : 0;
    i = grade;
    // starsSystem waits for this flag. It is raised for a grade of 0 too, so that its sequence
    // without stars also runs.
    stars_Anim = true;
    // Level keys count from 1 while the roots count from 0, so the root at index 1 is saved as
    // level 2.
    save_best_grade(engine().prefs(), keys::S_level(k + 1), grade, engine().log());
  }
}

void wrongDirection::jumpCameraOff() {
  engine().time().set_time_scale(1.0f);
  set_shown(jumpCamera, false);
  // The HUD comes back to a race still being driven: a jump just before the finish line ends
  // after the finish, over the finish banners, and the driving controls stay off the pause panel.
  gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr || pos != 0 || is_shown(race->tutorialCompletePanel)) return;
  set_shown(race->HUD, true);
  set_shown(race->newGui, !race->isPause);
}

void wrongDirection::tutorialCameraMove() {
  // After the tutorial's finish the car drives itself along its path.
  if (engine::GameObject* player = engine().find_with_tag("Player")) {
    if (auto* mover = player->get_component<kit::WaypointMover>()) mover->set_enabled(true);
  }
}

void wrongDirection::complete_Panel() {
  gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr) return;
  set_shown(race->finished, false);
  set_shown(race->finishedfail, false);
  set_shown(race->completePanel1, true);
  race->focus_result_panel();
}

void wrongDirection::captureSreenshot() {
  if (captureandshare_vemp* capture = captureandshare_vemp::instance.get()) capture->captureit_kesdo();
}

void wrongDirection::finalLap_bar_off() {
  if (gameplayManager* race = gameplayManager::instance.get()) set_shown(race->final_lap_bar, false);
}

void wrongDirection::playerCarStop() {
  if (engine::GameObject* player = engine().find_with_tag("Player")) {
    // A kinematic body no longer reacts to forces, so the car stops being driven by the physics.
    if (auto* body = player->get_component<engine::Rigidbody>()) body->set_kinematic(true);
  }
}

void wrongDirection::playerAIrun() {
  gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr) return;
  set_shown(race->finishingCam1, false);
  // The first match wins: the tutorial follows the player, otherwise the camera takes the first
  // opponent whose stop flag is still false. With Isai1Stop true and Isai2Stop false, that is
  // "AiCar2".
  const char* followed = race->tutorial     ? "Player"
                         : !race->Isai1Stop ? "AiCar1"
                         : !race->Isai2Stop ? "AiCar2"
                         : !race->Isai3Stop ? "AiCar3"
                                            : nullptr;
  if (followed == nullptr) {
    // Every opponent is through: the third intro camera shows the field instead.
    if (lerpCamera* start = lerpCamera::instance.get()) set_shown(start->l_cam3, true);
    return;
  }
  if (auto* camera = engine().find_object_of_type<kit::ChaseCamera>())
    camera->target = engine().find_with_tag(followed);
}

void wrongDirection::playerCamera_on() {
  if (engine::GameObject* camera = engine().find_with_tag(kPlayerCameraTag)) {
    if (auto* follow = camera->get_component<kit::ChaseCamera>()) follow->set_enabled(true);
  }
}

void wrongDirection::car1controlOff() {
  // Without a menu manager the car index is taken as 0, the only index for which the controls are
  // hidden.
  const int car = MenuManager::instance ? MenuManager::instance->car_counter : 0;
  gameplayManager* race = gameplayManager::instance.get();
  if (car != 0 || race == nullptr) return;
  set_shown(race->HUD, false);
  set_shown(race->newGui, false);
}

}  // namespace vortelo
