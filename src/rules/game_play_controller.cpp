/*
 * Reduces the steering buttons to one number and runs the nitro frame by frame. Each update calls
 * NOS, which takes one of three paths: a cleanup when the HUD is hidden, a boost frame, or an idle
 * frame that may refill the tank. Two fields carry state between the paths: i marks that the boost
 * sound has been started, and NoSRegenerateTime grows with the time since the last boost. Bars,
 * effects, sound and car are skipped when absent, so the tank is counted without them.
 */
#include "rules/game_play_controller.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/widgets.h"
#include "kit/hold_button.h"
#include "menu/level_selection.h"
#include "race/gameplay_manager.h"
#include "race/shown.h"
#include "rules/camera_effect_manager.h"
#include "rules/car_behaviour.h"
#include "rules/race_rules_connection.h"
#include "rules/wrong_direction.h"

namespace vortelo {

engine::Handle<GamePlayController> GamePlayController::instance;

namespace {

bool held(const engine::Handle<engine::GameObject>& button) {
  auto* control = component_on<kit::HoldButton>(button);
  // A button without a HoldButton counts as not held.
  return control != nullptr && control->pressed();
}

engine::Image* image_of(engine::GameObject* object) {
  return object ? object->get_component<engine::Image>() : nullptr;
}

}  // namespace

const engine::Fields& GamePlayController::fields() const {
  static const auto table = engine::Fields::of<GamePlayController>({
      {"NoS", &GamePlayController::NoS},
      {"i", &GamePlayController::i},
      {"NoSConsumption", &GamePlayController::NoSConsumption},
      {"NoSRegenerateTime", &GamePlayController::NoSRegenerateTime},
      {"mobileSteering", &GamePlayController::mobileSteering},
  });
  return table;
}

const engine::Operations& GamePlayController::operations() const {
  static const auto table = engine::Operations::of<GamePlayController>({
      {"steeringleftdown", &GamePlayController::steeringleftdown},
      {"steeringleftup", &GamePlayController::steeringleftup},
      {"steeringrightdown", &GamePlayController::steeringrightdown},
      {"steeringrightup", &GamePlayController::steeringrightup},
      {"NOS", &GamePlayController::NOS},
  });
  return table;
}

void GamePlayController::start() {
  instance = this;
  connect_race_rules();
}

// Exactly one call per frame is assumed: a second one would use the same frame time again and
// spend or refill twice.
void GamePlayController::update() { NOS(); }

void GamePlayController::steeringleftdown() {
  left_held_ = true;
  mobileSteering = -1.0f;
}
void GamePlayController::steeringleftup() {
  left_held_ = false;
  mobileSteering = right_held_ ? 1.0f : 0.0f;
}
void GamePlayController::steeringrightdown() {
  right_held_ = true;
  mobileSteering = 1.0f;
}
// Example: left down gives -1, right down as well gives +1, and right up returns to -1 because
// left_held_ is still true.
void GamePlayController::steeringrightup() {
  right_held_ = false;
  mobileSteering = left_held_ ? -1.0f : 0.0f;
}

bool GamePlayController::nitro_held() const {
  const gameplayManager* race = gameplayManager::instance.get();
  return race != nullptr && (held(race->NOS) || held(race->NOS1));
}

// Both bars are searched for on each use and may come back null, so callers check the pointer.
engine::Image* GamePlayController::boost_bar() const { return image_of(engine().find_with_tag("boostReduce")); }

engine::Image* GamePlayController::tank_bar() const { return image_of(engine().find("NOSREDUCE")); }

void GamePlayController::NOS() {
  gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr) return;
  wrongDirection* rules = wrongDirection::instance.get();
  cameraEffectManager* effects = cameraEffectManager::instance.get();
  if (!is_shown(race->HUD)) {
    // Without the HUD (the finish, the tutorial's end) there is no boost: one held over the
    // line ends with its flame, its streaks and its sound.
    if (i != 0 || (effects != nullptr && effects->isBoostEffectOn)) {
      // Both tests are needed: letting the button go resets i but leaves isBoostEffectOn set.
      // Clearing both here makes the cleanup run once, not on every frame without the HUD.
      if (engine::AudioSource* sound = race->booster.get()) sound->stop();
      if (rules) rules->fx_nos_off();
      if (effects) effects->isBoostEffectOn = false;
      i = 0;
    }
    return;
  }
  // Per frame, so every amount follows the frame time.
  const float dt = engine().time().delta();

  if (nitro_held() && NoS > kBoostReserve) {
    if (rules) rules->fx_nos_on();
    // i lets the sound start on the first boost frame only, instead of restarting on each one.
    if (i == 0) {
      if (engine::AudioSource* sound = race->booster.get()) sound->play();
      i = 1;
    }
    // Without a LevelSelection the level counts as 0, which gives the weaker push.
    const int level = LevelSelection::instance ? LevelSelection::instance->currentLevel : 0;
    const float force = level < kStrongBoostLevel ? kBoostForce : kStrongBoostForce;
    if (engine::GameObject* player = engine().find_with_tag("Player")) {
      if (auto* body = player->get_component<engine::Rigidbody>())
        body->add_relative_force({0, 0, force}, engine::ForceMode::Force);
    }
    if (effects) effects->isBoostEffectOn = true;
    // At the default consumption of 25 this uses 42.5 units per second, so a full tank falls from
    // 100 to the reserve of 5 in about 2.2 seconds. The bar drops at its own fixed rate and is not
    // computed from NoS.
    NoS -= NoSConsumption * dt * 1.7f;
    if (engine::Image* bar = boost_bar()) bar->set_fill_amount(bar->fill_amount() - 0.5f * dt);
    // The last step can land slightly below the reserve. Sound and flame are left to the next
    // frame, which fails the boost test and takes the idle path.
    if (NoS <= kBoostReserve) {
      // The tank has run dry in this frame: the boost ends here.
      if (engine::Image* tank = tank_bar()) tank->set_fill_amount(0.02f);
      if (effects) effects->isBoostEffectOn = false;
    }
    NoSRegenerateTime = 0.0f;
    return;
  }

  // Reached on every frame without a boost, not just the first. Resetting i lets the next boost
  // start its sound again.
  if (engine::AudioSource* sound = race->booster.get()) sound->stop();
  i = 0;
  if (rules) rules->fx_nos_off();
  // Only drifting fills the tank, a moment after the last boost frame.
  const CarBehaviour* car = CarBehaviour::instance.get();
  // The timer gains 0.25 per second, so passing 0.02 takes a little over 0.08 seconds without a
  // boost. The refill is then 12.5 units per second at the default consumption. The limit is
  // tested before adding, so the last step may end just above 100.
  if (NoS < kFullTank && NoSRegenerateTime > 0.02f && car != nullptr && car->Isdrifting) {
    NoS += NoSConsumption * dt * 0.5f;
    if (engine::Image* tank = tank_bar()) tank->set_fill_amount(tank->fill_amount() + NoSConsumption * dt / 160.0f);
  }
  // Advances on idle frames whether or not the car drifts, so a drift that begins later refills at
  // once.
  NoSRegenerateTime += dt * 0.25f;
}

}  // namespace vortelo
