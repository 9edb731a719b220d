/*
 * Opens and closes two menu panels in two steps each. A button handler hands the name of its
 * partner operation to rewind_then, and the partner later ends the switch, changes which panels
 * are shown and restarts the tweens. Panel handles, the tweens and the ads manager may each be
 * absent; that step is then skipped and the rest still runs.
 */
#include "services/daily_reward.h"

#include "ads/ads_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/panels.h"
#include "engine/tweens.h"
#include "services/fortune_wheel_manager.h"

namespace vortelo {

namespace {

constexpr double kSwitchDelay = 0.5;  // seconds between the rewind and the panel's change

void set_shown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

}  // namespace

engine::Handle<dailyReward> dailyReward::instance;

const engine::Operations& dailyReward::operations() const {
  // Built once, on the first call, and shared afterwards. The names given to rewind_then are
  // listed here too, so a renamed handler needs the same spelling in both places.
  static const auto table = engine::Operations::of<dailyReward>({
      {"daily_reward_btn", &dailyReward::daily_reward_btn},
      {"daily_reward_btn_rewind", &dailyReward::daily_reward_btn_rewind},
      {"Close_daily_reward_btn", &dailyReward::Close_daily_reward_btn},
      {"Close_daily_reward_btn_rewind", &dailyReward::Close_daily_reward_btn_rewind},
      {"spinner_reward_btn", &dailyReward::spinner_reward_btn},
      {"spinner_reward_btn_rewind", &dailyReward::spinner_reward_btn_rewind},
      {"Close_spinner_reward_btn", &dailyReward::Close_spinner_reward_btn},
      {"Close_spinner_reward_btn_rewind", &dailyReward::Close_spinner_reward_btn_rewind},
  });
  return table;
}

void dailyReward::awake() { instance = this; }

void dailyReward::rewind_then(const char* second) { engine::begin_switch(*this, second, kSwitchDelay); }

void dailyReward::restart_tweens() {
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

void dailyReward::daily_reward_btn() { rewind_then("daily_reward_btn_rewind"); }

void dailyReward::daily_reward_btn_rewind() {
  // Closes the switch that rewind_then began, before any panel changes.
  engine::end_switch(engine());
  set_shown(daily_Reward, true);
  restart_tweens();
  if (adsManager* ads = adsManager::Instance()) {
    ads->ShowInterstitail();
    ads->showBanner();
  }
}

void dailyReward::Close_daily_reward_btn() { rewind_then("Close_daily_reward_btn_rewind"); }

void dailyReward::Close_daily_reward_btn_rewind() {
  engine::end_switch(engine());
  set_shown(daily_Reward, false);
  restart_tweens();
  if (adsManager* ads = adsManager::Instance()) ads->hideBanner();
}

void dailyReward::spinner_reward_btn() {
  // Tested before the switch begins, so a refused press leaves the tweens alone. An empty wheel
  // handle does not block the panel.
  if (FortuneWheelManager::instance && FortuneWheelManager::instance->isturn) return;
  rewind_then("spinner_reward_btn_rewind");
}

void dailyReward::spinner_reward_btn_rewind() {
  engine::end_switch(engine());
  if (adsManager* ads = adsManager::Instance()) ads->ShowInterstitail();
  // Reloading before the panel is shown means its first frame already has the stored cash,
  // including what was earned or spent elsewhere.
  if (FortuneWheelManager::instance) FortuneWheelManager::instance->reload_cash();
  set_shown(spinner_panel, true);
  set_shown(profile_report_panel, false);
  set_shown(settingPanel, false);
  restart_tweens();
}

void dailyReward::Close_spinner_reward_btn() { rewind_then("Close_spinner_reward_btn_rewind"); }

void dailyReward::Close_spinner_reward_btn_rewind() {
  engine::end_switch(engine());
  set_shown(spinner_panel, false);
  restart_tweens();
}

}  // namespace vortelo
