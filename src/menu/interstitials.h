#pragma once
// The menu's interstitial requests, made by its panel switches and the shop's tabs.

#include <string_view>

namespace vortelo::menu {

// ShowInterstitail of the advertising facade (placement "game").
void interstitial();
// An interstitial of placement `names` straight from the bridge (the shop tabs, the way back from
// the level map to the garage).
void interstitial_placement(std::string_view names);

}  // namespace vortelo::menu
