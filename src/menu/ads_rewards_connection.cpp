#include "menu/ads_rewards_connection.h"

#include <string_view>

#include "ads/ads_manager.h"
#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "menu/menu_manager.h"

namespace vortelo {

namespace {

// Runs the operation `op` of the first enabled behaviour of type `type` alive in `engine`, by
// its operation table, as a button binding would: the wheel and the garage add these callbacks
// to their own controllers. Nothing there (the menu is not loaded): one log line, nothing paid.
void run_callback(engine::Engine& engine, std::string_view type, std::string_view op) {
  for (engine::Behaviour* behaviour : engine.behaviours()) {
    if (behaviour->type_name() != type || !behaviour->is_active_and_enabled()) continue;
    if (const engine::Operations::Fn* fn = behaviour->operations().find(op)) {
      (*fn)(*behaviour, 0);
      return;
    }
  }
  engine.log().info("rewarded video: no " + std::string(type) + "." + std::string(op) + " to pay the reward");
}

}  // namespace

void connect_ads_rewards() {
  AdsRewardHooks& hooks = ads_reward_hooks();
  hooks.rewadedint = [] { return MenuManager::instance ? MenuManager::instance->rewadedint : 0; };
  hooks.set_rewadedint = [](int code) {
    if (MenuManager::instance) MenuManager::instance->rewadedint = code;
  };
  hooks.rewarded_video_callback_buySteering = [](engine::Engine& engine) {
    run_callback(engine, "Garage", "rewarded_video_callback_buySteering");
  };
  hooks.spinnerRewaredVideoCallback = [](engine::Engine& engine) {
    run_callback(engine, "FortuneWheelManager", "spinnerRewaredVideoCallback");
  };
}

}  // namespace vortelo
