/*
 * Pays out what a watched advertisement has earned and keeps a single current advertising facade.
 * ensure_ads puts the facade and the bridge on one persistent object and starts the bridge with a
 * host. A rewarded video's success callback leads to rewards(), which reads the pending code
 * through a hook and pays to match: codes 1 and 2 go to hooks of their own, 3 and 4 straight to a
 * balance.
 */
#include "ads/ads_manager.h"

#include <string>

#include "ads/ads_manager_info.h"
#include "ads/headless_ads_host.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "progress/balance.h"
#include "progress/keys.h"

namespace vortelo {

namespace {

// The pending-reward codes.
constexpr int kSteering = 1;
constexpr int kFreeSpin = 2;
constexpr int kGems = 3;
constexpr int kCash = 4;

// What codes 3 and 4 pay.
constexpr int kGemsReward = 3;
constexpr int kCashReward = 1000;

int pending_code() {
  const auto& read = ads_reward_hooks().rewadedint;
  // Without a reader hook the code is 0, which matches no reward, so nothing is paid.
  return read ? read() : 0;
}

void set_pending_code(int code) {
  if (const auto& write = ads_reward_hooks().set_rewadedint) write(code);
}

}  // namespace

AdsRewardHooks& ads_reward_hooks() {
  static AdsRewardHooks hooks;
  return hooks;
}

engine::Handle<adsManager> adsManager::_instance;

const engine::Operations& adsManager::operations() const {
  static const auto table = engine::Operations::of<adsManager>({
      {"WatchAdmobRewardedVideo", &adsManager::WatchAdmobRewardedVideo},
      {"rewards", &adsManager::rewards},
      {"ShowInterstitail", &adsManager::ShowInterstitail},
      {"showBanner", &adsManager::showBanner},
      {"hideBanner", &adsManager::hideBanner},
      {"showInterstitialAd", &adsManager::showInterstitialAd},
      {"nextScene", &adsManager::nextScene},
  });
  return table;
}

adsManager* adsManager::Instance() {
  adsManager* facade = _instance.get();
  // A facade that no longer has an object counts as none, so awake and ensure_ads may put another
  // in its place.
  return facade != nullptr && facade->game_object() != nullptr ? facade : nullptr;
}

void adsManager::awake() {
  // A facade left from another engine does not win here: the newcomer takes its place.
  if (adsManager* kept = Instance(); kept != nullptr && kept != this && &kept->engine() == &engine()) {
    // A scene loaded again brought a second facade: the first one stays.
    if (engine::GameObject* object = game_object()) engine().destroy(*object);
    return;
  }
  _instance = this;
  if (engine::GameObject* object = game_object()) engine().make_persistent(*object);
}

void adsManager::WatchAdmobRewardedVideo() {
  AdsManagerInfo* bridge = AdsManagerInfo::Instance.get();
  if (bridge == nullptr) return;
  // The callback holds a handle, not the bare pointer: if the facade is gone when the video ends,
  // no reward is paid.
  bridge->PlayAdsVideo([facade = engine::Handle<adsManager>(this)] {
    if (adsManager* self = facade.get()) self->rewards();
  });
}

void adsManager::rewards() {
  AdsRewardHooks& hooks = ads_reward_hooks();
  if (pending_code() == kSteering) {
    if (hooks.rewarded_video_callback_buySteering) hooks.rewarded_video_callback_buySteering(engine());
  }
  if (pending_code() == kFreeSpin) {
    if (hooks.spinnerRewaredVideoCallback) hooks.spinnerRewaredVideoCallback(engine());
  }
  if (pending_code() == kGems) {
    add_to_balance(engine().prefs(), keys::gems, kGemsReward, engine().log());
    // Cleared once paid, so that a second call with no new code adds nothing: 3 gems, not 6.
    set_pending_code(0);
  }
  if (pending_code() == kCash) {
    add_to_balance(engine().prefs(), keys::cash, kCashReward, engine().log());
    set_pending_code(0);
  }
}

void adsManager::ShowInterstitail() {
  engine().log().info("aaaaaaaaaaaaaaaaaaaaa");
  if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.get()) bridge->AddInsertScreenAds({}, "game");
}

void adsManager::nextScene() { engine().scenes().load("Menu"); }

adsManager& ensure_ads(engine::Engine& engine, std::shared_ptr<AdsHost> host) {
  // A second call for the same engine returns here, and the host it brought goes unused.
  if (adsManager* facade = adsManager::Instance(); facade != nullptr && &facade->engine() == &engine) {
    return *facade;
  }
  engine::GameObject& object = engine.persistent_scene().create("adsManager");
  auto& bridge = object.add_component<AdsManagerInfo>();
  auto& facade = object.add_component<adsManager>();
  bridge.start_bridge(host ? std::move(host) : std::make_shared<HeadlessAdsHost>());
  return facade;
}

}  // namespace vortelo
