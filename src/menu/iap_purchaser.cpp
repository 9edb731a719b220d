/*
 * Grants shop products in exchange for a rewarded video. A button operation passes its product
 * identifier to BuyProductID, which stores it in _buyID and requests the video; the success
 * callback runs ProcessPurchase, which compares _buyID with the known identifiers and writes the
 * grant. Gems, cash and the truck's parts are written here, while level, car and whole-game
 * unlocks go through LevelSelection.
 */
#include "menu/iap_purchaser.h"

#include "ads/ads_manager_info.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/widgets.h"
#include "menu/level_selection.h"
#include "progress/balance.h"
#include "progress/keys.h"

namespace vortelo {

namespace {

// The truck, whose four parts "madtruck" grants.
constexpr int kTruck = 7;
// A part the player owns.
constexpr int kOwned = 2;

}  // namespace

std::shared_ptr<iap_purchaser> iap_purchaser::instance;

const engine::Fields& iap_purchaser::fields() const {
  static const auto table = engine::Fields::of<iap_purchaser>({{"_buyID", &iap_purchaser::_buyID}});
  return table;
}

const engine::Operations& iap_purchaser::operations() const {
  static const auto table = engine::Operations::of<iap_purchaser>({
      {"P_removeads", &iap_purchaser::P_removeads},
      {"P_gempackone", &iap_purchaser::P_gempackone},
      {"P_gempacktwo", &iap_purchaser::P_gempacktwo},
      {"P_gemsoffer", &iap_purchaser::P_gemsoffer},
      {"P_coinpackone", &iap_purchaser::P_coinpackone},
      {"P_coinpacktwo", &iap_purchaser::P_coinpacktwo},
      {"P_coinsoffer", &iap_purchaser::P_coinsoffer},
      {"P_unlockalllevels", &iap_purchaser::P_unlockalllevels},
      {"P_unlockallcars", &iap_purchaser::P_unlockallcars},
      {"P_unlockallgame", &iap_purchaser::P_unlockallgame},
      {"P_madtruck", &iap_purchaser::P_madtruck},
      {"ProcessPurchase", &iap_purchaser::ProcessPurchase},
  });
  return table;
}

// The shop buttons reach the purchaser through this pointer and do nothing while it is null.
void iap_purchaser::awake() { instance = shared_self<iap_purchaser>(); }

void iap_purchaser::P_removeads() { BuyProductID(removeads); }
void iap_purchaser::P_gempackone() { BuyProductID(gempackone); }
void iap_purchaser::P_gempacktwo() { BuyProductID(gempacktwo); }
void iap_purchaser::P_gemsoffer() { BuyProductID(gemsoffer); }
void iap_purchaser::P_coinpackone() { BuyProductID(coinpackone); }
void iap_purchaser::P_coinpacktwo() { BuyProductID(coinpacktwo); }
void iap_purchaser::P_coinsoffer() { BuyProductID(coinsoffer); }
void iap_purchaser::P_unlockalllevels() { BuyProductID(unlockalllevels); }
void iap_purchaser::P_unlockallcars() { BuyProductID(unlockallcars); }
void iap_purchaser::P_unlockallgame() { BuyProductID(unlockallgame); }
void iap_purchaser::P_madtruck() { BuyProductID(madtruck); }

void iap_purchaser::BuyProductID(std::string_view productId) {
  // Copied into a string because the video ends after this call has returned, when the view's text
  // might be gone.
  _buyID = std::string(productId);
  AdsManagerInfo* bridge = AdsManagerInfo::Instance.get();
  if (bridge == nullptr) return;
  // The callback holds a handle instead of a raw pointer, so a purchaser that no longer exists
  // when the video ends is skipped, not called.
  bridge->PlayAdsVideo([purchaser = engine::Handle<iap_purchaser>(this)] {
    if (iap_purchaser* self = purchaser.get()) self->ProcessPurchase();
  });
}

// Runs with whatever _buyID holds at that moment. Before the first request it is empty, matches no
// product and ends in the FAIL line.
void iap_purchaser::ProcessPurchase() {
  auto& prefs = engine().prefs();
  engine::Log& log = engine().log();
  const auto pass = [&] { log.info("ProcessPurchase: PASS. Product: '" + _buyID + "'"); };
  if (_buyID == removeads) {
    pass();
    prefs.set_int(keys::Removeads, 1);
    prefs.flush();
    log.info("you remove the ads..." + std::to_string(prefs.get_int(keys::Removeads)));
  } else if (_buyID == gempackone) {
    pass();
    add_to_balance(prefs, keys::gems, 40, log);
    prefs.flush();
  } else if (_buyID == gempacktwo) {
    pass();
    add_to_balance(prefs, keys::gems, 150, log);
    prefs.flush();
  } else if (_buyID == gemsoffer) {
    pass();
    add_to_balance(prefs, keys::gems, 200, log);
    // The two offers, gemsoffer and coinsoffer, also switch the ads off; the plain gem and coin
    // packs leave Removeads alone.
    prefs.set_int(keys::Removeads, 1);
    prefs.flush();
  } else if (_buyID == coinpackone) {
    pass();
    add_to_balance(prefs, keys::cash, 10000, log);
    prefs.flush();
  } else if (_buyID == coinpacktwo) {
    pass();
    add_to_balance(prefs, keys::cash, 15000, log);
    prefs.flush();
  } else if (_buyID == coinsoffer) {
    pass();
    add_to_balance(prefs, keys::cash, 45000, log);
    prefs.set_int(keys::Removeads, 1);
    prefs.flush();
  } else if (_buyID == unlockalllevels) {
    pass();
    // LevelSelection does more than save the unlock: it also opens the level buttons on show,
    // which writing the keys here would leave closed.
    if (LevelSelection::instance) LevelSelection::instance->unlockAllLevels_Callback();
  } else if (_buyID == unlockallcars) {
    pass();
    if (LevelSelection::instance) LevelSelection::instance->unlocAllCars_Callback();
  } else if (_buyID == unlockallgame) {
    pass();
    // This callback adds its own cash and gems, sets Removeads and flushes, so nothing more is
    // written here; adding a payment would pay twice.
    if (LevelSelection::instance) LevelSelection::instance->unlockAllGame_Callback();
  } else if (_buyID == madtruck) {
    pass();
    // Replaces the 1 (not owned) that create_menu_keys gives the truck's parts in a fresh store.
    prefs.set_int(keys::engin(kTruck), kOwned);
    prefs.set_int(keys::turbo(kTruck), kOwned);
    prefs.set_int(keys::tiers(kTruck), kOwned);
    prefs.set_int(keys::steering(kTruck), kOwned);
    // The parts are granted before this lookup, so a scene without the button still gets them.
    // Where it exists, it stops taking presses.
    if (engine::GameObject* button = engine().find("truckbuybtn")) {
      if (auto* b = button->get_component<engine::Button>()) b->interactable = false;
    }
    prefs.flush();
  } else {
    log.info("ProcessPurchase: FAIL. Unrecognized product: '" + _buyID + "'");
  }
}

}  // namespace vortelo
