#pragma once
// The advertising facade: the one object the game's screens ask for advertisements. It passes
// interstitial and rewarded-video requests to the bridge (AdsManagerInfo) and, once a rewarded
// video has been watched, pays the reward the requesting screen announced beforehand through the
// menu's pending-reward code (MenuManager::rewadedint): 1 the steering part, 2 a free wheel spin,
// 3 three gems, 4 a thousand cash. Banner calls reach it too and do nothing.
//
// How a screen uses it (the facade is made with the game's runtime and kept for the whole run;
// a missing facade makes a request do nothing):
//
//   MenuManager::instance->rewadedint = 2;                        announce the reward first,
//   if (adsManager* ads = adsManager::Instance()) ads->WatchAdmobRewardedVideo();   then ask
//   if (adsManager* ads = adsManager::Instance()) ads->ShowInterstitail();          placement "game"
//   if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.get())
//     bridge->AddInsertScreenAds({}, "1");                      an interstitial of another placement
//
// The rewards of codes 1 and 2 run the menu's rewarded_video_callback_buySteering and the
// wheel's spinnerRewaredVideoCallback, reached through ads_reward_hooks() below, which the menu
// layer connects (menu/ads_rewards_connection.h); each sets the code back to 0 itself.

#include <functional>
#include <memory>
#include <string_view>

#include "ads/ads_host.h"
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class Engine;
}

namespace vortelo {

// How the facade reaches the pending-reward code and the rewards that live in higher layers.
// An unconnected hook does nothing and reads as 0, as a missing scene object would.
struct AdsRewardHooks {
  std::function<int()> rewadedint;                                           // reads the pending-reward code
  std::function<void(int)> set_rewadedint;                                   // writes it
  std::function<void(engine::Engine&)> rewarded_video_callback_buySteering;  // code 1: the steering part
  std::function<void(engine::Engine&)> spinnerRewaredVideoCallback;          // code 2: a free wheel spin
};

// The hooks the facade calls; the menu layer fills them in.
AdsRewardHooks& ads_reward_hooks();

class adsManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "adsManager"; }
  const engine::Operations& operations() const override;

  // The facade, or nullptr when none is alive (no runtime made one, or it was destroyed).
  static adsManager* Instance();

  // Always true: the menu's "no video" panel is never shown for a request through the facade.
  bool isRewardedVideoAvailable() const { return true; }
  // Asks the bridge for a rewarded video that pays by the pending-reward code once watched.
  void WatchAdmobRewardedVideo();
  // Pays by the pending-reward code: codes 1, 2, 3, 4 tested in that order, each read anew;
  // every branch sets the code back to 0, so exactly one runs.
  void rewards();
  // Logs a line of 21 "a" and asks the bridge for an interstitial, placement "game".
  void ShowInterstitail();
  // Banners are never requested: these do nothing.
  void showBanner() {}
  void hideBanner() {}
  void showInterstitialAd() {}
  // Loads the scene after the boot scene, the menu.
  void nextScene();

 protected:
  void awake() override;

 private:
  static engine::Handle<adsManager> _instance;  // the facade kept through scene changes
};

// The advertising object of `engine`: the bridge and the facade, made once in the persistent
// scene and kept for the whole run. The first call makes it and starts the bridge with `host`
// (none given: the headless host answering every request at once); later calls return it.
adsManager& ensure_ads(engine::Engine& engine, std::shared_ptr<AdsHost> host = nullptr);

}  // namespace vortelo
