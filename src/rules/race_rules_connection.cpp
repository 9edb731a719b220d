/*
 * Fills the race's hook table with small functions that reach the rules. None of them captures an
 * object: each looks up its rule's static instance when it is called, so the table stays valid
 * from one race to the next and filling it again stores the same functions. If the rule is absent,
 * a hook returns a neutral value or does nothing.
 */
#include "rules/race_rules_connection.h"

#include "engine/engine.h"
#include "engine/widgets.h"
#include "kit/sound_manager.h"
#include "race/race_rules.h"
#include "race/shown.h"
#include "rules/car_behaviour.h"
#include "rules/game_play_controller.h"
#include "rules/player_nmaespaceholder.h"
#include "rules/tutorial.h"
#include "rules/wrong_direction.h"

namespace vortelo {

void connect_race_rules() {
  RaceRuleHooks& hooks = race_rule_hooks();
  hooks.finishing_position = [] {
    const wrongDirection* rules = wrongDirection::instance.get();
    // Position 0 stands for no rule to ask.
    return rules != nullptr ? rules->pos : 0;
  };
  hooks.save_star_grade = [] {
    if (wrongDirection* rules = wrongDirection::instance.get()) rules->stars_pref_save();
  };
  hooks.jump_camera = []() -> engine::GameObject* {
    const wrongDirection* rules = wrongDirection::instance.get();
    return rules != nullptr ? rules->jumpCamera.get() : nullptr;
  };
  hooks.respawn_player = [] {
    if (wrongDirection* rules = wrongDirection::instance.get()) rules->respawnCarPostion();
  };
  hooks.steering = [] {
    const GamePlayController* controls = GamePlayController::instance.get();
    return controls != nullptr ? controls->mobileSteering : 0.0f;
  };
  hooks.set_engine_pitch = [](float pitch) {
    // This sets the base pitch only; start_engine_loop later replaces it with the new loop's own
    // pitch.
    if (CarBehaviour* car = CarBehaviour::instance.get()) car->_engineSoundPitch = pitch;
  };
  hooks.start_engine_loop = [](engine::Vec3 at) {
    CarBehaviour* car = CarBehaviour::instance.get();
    // A car without an engine clip gets no loop.
    if (car == nullptr || car->EngineSound.empty()) return;
    // The sound manager is found only once the race's managers are shown.
    car->_soundManager = car->engine().find_object_of_type<kit::SoundManager>();
    if (kit::SoundManager* sounds = car->_soundManager.get()) {
      // A skip after the countdown has begun starts the countdown again: one engine loop only.
      car->stop_engine_sound();
      car->_engineSound = sounds->play_loop(car->EngineSound, at);
      if (engine::AudioSource* loop = car->_engineSound.get()) {
        // The loop's own pitch becomes the base pitch, and the loop begins silent at volume 0.
        car->_engineSoundPitch = loop->pitch();
        loop->set_volume(0);
      }
    }
  };
  hooks.show_name_label = [](bool shown) {
    if (playerNmaespaceholder* holder = playerNmaespaceholder::instance.get()) set_shown(holder->nameLabel, shown);
  };
  hooks.hide_arrow_and_name = [] {
    if (playerNmaespaceholder* holder = playerNmaespaceholder::instance.get()) {
      set_shown(holder->arrow, false);
      set_shown(holder->nameLabel, false);
    }
  };
  hooks.show_tutorial_intro = [] {
    if (tutorial* tut = tutorial::instance.get()) set_shown(tut->panel1, true);
  };
}

}  // namespace vortelo
