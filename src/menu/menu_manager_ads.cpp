// The menu's requests to the advertising facade and bridge.

#include "ads/ads_manager.h"
#include "ads/ads_manager_info.h"
#include "menu/menu_manager.h"

namespace vortelo {

void MenuManager::interstitial() {
  if (adsManager* ads = adsManager::Instance()) ads->ShowInterstitail();
}

void MenuManager::interstitial_placement(std::string_view names) {
  if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.get()) bridge->AddInsertScreenAds({}, names);
}

}  // namespace vortelo
