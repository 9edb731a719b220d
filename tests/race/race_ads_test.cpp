// The race's advertising requests, in the real race scene: the interstitial 8 s after the race
// end, on pause and on the way home, each with its placement, and no banner ever.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager_info.h"
#include "ads/headless_ads_host.h"
#include "race/gameplay_manager.h"
#include "support/race_game.h"

namespace {

using vortelo::gameplayManager;

// The headless host the runtime gave the bridge: what the library has received.
std::vector<std::string> interstitials() {
  auto host = std::dynamic_pointer_cast<vortelo::HeadlessAdsHost>(vortelo::AdsManagerInfo::Instance->jo);
  std::vector<std::string> out;
  if (!host) return out;
  for (const std::string& m : host->messages()) {
    if (m.find(R"("cmd":"7")") != std::string::npos || m.find(R"("cmd":"10")") != std::string::npos ||
        m.find(R"("cmd":"11")") != std::string::npos) {
      out.push_back(m);
    }
  }
  return out;
}

TEST(RaceAds, EveryRaceInterstitialIsSentWithItsPlacement) {
  const std::string game = R"({"cmd":"7","names":"game"})";
  struct Case {
    const char* what;
    std::function<void(gameplayManager&)> act;
    double seconds;                 // game time run afterwards
    std::vector<std::string> sent;  // interstitials (and banners: none) the library receives
  };
  const std::vector<Case> cases = {
      {"the race start", [](gameplayManager&) {}, 0.5, {}},
      {"pause", [](gameplayManager& g) { g.pause(); }, 0.1, {game}},
      {"resume",
       [](gameplayManager& g) {
         g.pause();
         g.resume();
       },
       0.1,
       {game}},
      {"home from the pause panel", [](gameplayManager& g) { g.Home_pause(); }, 0.5, {game}},
      {"home from the result panel", [](gameplayManager& g) { g.Home(); }, 0.8, {game}},
      {"the race end, not yet after 7.5 s",
       [](gameplayManager& g) {
         g.isComplete = true;
         g.Level_complete();
       },
       7.5,
       {}},
      {"the race end, 8 s later",
       [](gameplayManager& g) {
         g.isComplete = true;
         g.Level_complete();
       },
       8.2,
       {game}},
  };
  for (const Case& c : cases) {
    test::RaceGame race(2);
    race.frames(2);
    gameplayManager* manager = gameplayManager::instance.get();
    ASSERT_NE(manager, nullptr);
    c.act(*manager);
    race.seconds(c.seconds);
    EXPECT_EQ(interstitials(), c.sent) << c.what;
  }
}

}  // namespace
