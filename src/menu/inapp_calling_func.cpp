/*
 * Routes the shop's buttons and controls the offer pop-ups. Product buttons go through buy to the
 * shared purchaser, watch buttons through watch to the advertising facade, with the reward code
 * left in the menu's record. The pop-up panel is set once on the first activation, then opened and
 * closed by showPopups and closePopups.
 */
#include "menu/inapp_calling_func.h"

#include "ads/ads_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "menu/iap_purchaser.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"

namespace vortelo {

namespace {

// The pending-reward codes of the two watch buttons.
constexpr int kGemsCode = 3;
// Codes 1 and 2 already stand for the steering and wheel rewards in the same rewadedint, so these
// two must differ from them.
constexpr int kCashCode = 4;
// The offer shown on entry after the first visit.
constexpr size_t kEntryOffer = 3;
// The single offers are children 1 to this.
constexpr int kLastOffer = 5;

// Takes a pointer to one of the purchaser's P_ methods and calls it on the shared instance. Before
// the purchaser has woken, a press does nothing.
void buy(void (iap_purchaser::*product)()) {
  if (iap_purchaser::instance) (iap_purchaser::instance.get()->*product)();
}

void watch(int code) {
  // Set before the video is requested, so that the code is in place whenever the reward is paid;
  // set afterwards, an earlier button's code could still be there.
  if (MenuManager::instance) MenuManager::instance->rewadedint = code;
  adsManager* ads = adsManager::Instance();
  // The facade always has a video to offer, so the menu's "no video" notice is never shown here.
  if (ads != nullptr && ads->isRewardedVideoAvailable()) ads->WatchAdmobRewardedVideo();
}

}  // namespace

std::shared_ptr<inappCallingFunc> inappCallingFunc::instance;

// Operations are looked up by these exact strings, odd spellings such as "coisnOffer" and
// "unlockALlLevels" included, so a binding must use the same spelling.
const engine::Operations& inappCallingFunc::operations() const {
  static const auto table = engine::Operations::of<inappCallingFunc>({
      {"removeAds", &inappCallingFunc::removeAds},
      {"gemPack1", &inappCallingFunc::gemPack1},
      {"gemPack2", &inappCallingFunc::gemPack2},
      {"coinPack1", &inappCallingFunc::coinPack1},
      {"coinPack2", &inappCallingFunc::coinPack2},
      {"coisnOffer", &inappCallingFunc::coisnOffer},
      {"madTruck", &inappCallingFunc::madTruck},
      {"gemsOffer", &inappCallingFunc::gemsOffer},
      {"unlockALlLevels", &inappCallingFunc::unlockALlLevels},
      {"unlockAllCars", &inappCallingFunc::unlockAllCars},
      {"unlockAllGame", &inappCallingFunc::unlockAllGame},
      {"gemsWatch", &inappCallingFunc::gemsWatch},
      {"coinsWatch", &inappCallingFunc::coinsWatch},
      {"showPopups", &inappCallingFunc::showPopups},
      {"closePopups", &inappCallingFunc::closePopups},
  });
  return table;
}

// Can run each time the object is enabled, but the guard lets only the first pass through. Later
// activations therefore neither reopen the entry offer nor hide a pop-up that is showing.
void inappCallingFunc::on_enable() {
  if (activated_) return;
  activated_ = true;
  instance = shared_self<inappCallingFunc>();
  engine::GameObject* panel = popups.get();
  if (panel == nullptr) return;
  // The first visit to the menu shows no offer; every later one opens on offer 3.
  if (engine().prefs().get_int(keys::isSave) == 0) {
    panel->set_active(false);
  } else {
    panel->set_active(true);
    if (engine::GameObject* offer = panel->child(kEntryOffer)) offer->set_active(true);
  }
}

void inappCallingFunc::removeAds() { buy(&iap_purchaser::P_removeads); }
void inappCallingFunc::gemPack1() { buy(&iap_purchaser::P_gempackone); }
void inappCallingFunc::gemPack2() { buy(&iap_purchaser::P_gempacktwo); }
void inappCallingFunc::coinPack1() { buy(&iap_purchaser::P_coinpackone); }
void inappCallingFunc::coinPack2() { buy(&iap_purchaser::P_coinpacktwo); }
void inappCallingFunc::coisnOffer() { buy(&iap_purchaser::P_coinsoffer); }
void inappCallingFunc::madTruck() { buy(&iap_purchaser::P_madtruck); }
void inappCallingFunc::gemsOffer() { buy(&iap_purchaser::P_gemsoffer); }
void inappCallingFunc::unlockALlLevels() { buy(&iap_purchaser::P_unlockalllevels); }
void inappCallingFunc::unlockAllCars() { buy(&iap_purchaser::P_unlockallcars); }
void inappCallingFunc::unlockAllGame() { buy(&iap_purchaser::P_unlockallgame); }

void inappCallingFunc::gemsWatch() { watch(kGemsCode); }
void inappCallingFunc::coinsWatch() { watch(kCashCode); }

void inappCallingFunc::showPopups() {
  engine::GameObject* panel = popups.get();
  if (panel == nullptr) return;
  panel->set_active(true);
  // The upper bound is exclusive: range(1, 6) picks 1 to 5, which leaves out the backdrop at child
  // 0.
  const int pick = engine().random().range(1, kLastOffer + 1);
  if (engine::GameObject* offer = panel->child(static_cast<size_t>(pick))) offer->set_active(true);
}

void inappCallingFunc::closePopups() {
  engine::GameObject* panel = popups.get();
  if (panel == nullptr) return;
  // Starts at 1 so the backdrop stays active for the next showPopups, which switches on just the
  // panel and one offer. Offers left active would reappear beside the next pick.
  for (size_t k = 1; k < panel->child_count(); ++k) panel->child(k)->set_active(false);
  panel->set_active(false);
}

}  // namespace vortelo
