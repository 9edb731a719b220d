/*
 * Passes the menu's interstitial requests to the ad facade or the bridge, and drops one whose
 * target does not exist.
 */
#include "menu/interstitials.h"

#include "ads/ads_manager.h"
#include "ads/ads_manager_info.h"

namespace vortelo::menu {

void interstitial() {
  if (adsManager* ads = adsManager::Instance()) ads->ShowInterstitail();
}

void interstitial_placement(std::string_view names) {
  if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.get()) bridge->AddInsertScreenAds({}, names);
}

}  // namespace vortelo::menu
