#pragma once
// A small advertising world for the bridge and facade tests: an engine with the advertising
// object in its persistent scene, started with a headless host the test keeps, the reward hooks
// connected to a stand-in menu record, and frames to run.

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/ads_manager_info.h"
#include "ads/const.h"
#include "ads/headless_ads_host.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "menu/ads_rewards_connection.h"
#include "menu/menu_manager.h"

namespace vortelo::testing {

struct AdsWorld {
  engine::Engine engine;
  std::shared_ptr<HeadlessAdsHost> host;
  adsManager* facade = nullptr;
  AdsManagerInfo* bridge = nullptr;

  explicit AdsWorld(AdsAnswer answer = {}, bool is_ads = true) : host(std::make_shared<HeadlessAdsHost>(answer)) {
    engine.log().capture();
    Const::reset_switches();
    connect_ads_rewards();
    MenuManager::instance = std::make_shared<MenuManager>();
    if (!is_ads) {
      // The bridge is switched off before it starts, as a build without the native library is.
      engine::GameObject& object = engine.persistent_scene().create("adsManager");
      bridge = &object.add_component<AdsManagerInfo>();
      bridge->isAds = false;
      facade = &object.add_component<adsManager>();
      bridge->start_bridge(host);
    } else {
      facade = &ensure_ads(engine, host);
      bridge = AdsManagerInfo::Instance.get();
    }
  }
  ~AdsWorld() { MenuManager::instance.reset(); }

  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) engine.frame(1.0 / 70.0);
  }
  std::vector<std::string> sent() const { return host->messages(); }
  // A message from the native library, as its thread would send it.
  void answer(const std::string& text) { bridge->listener()->sendToGame(text); }
  int& code() { return MenuManager::instance->rewadedint; }
};

}  // namespace vortelo::testing
