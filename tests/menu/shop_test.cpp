// The video-reward shop in the real menu scene: every product granted after one video exactly
// as its row says, the watch buttons, the offer pop-ups, and every interstitial of the menu sent
// with its placement.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/headless_ads_host.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "menu/iap_purchaser.h"
#include "menu/inapp_calling_func.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "scenes/game_runtime.h"

namespace {

using vortelo::AdsAnswer;
using vortelo::HeadlessAdsHost;
namespace keys = vortelo::keys;

// The menu in the game's own runtime, with a headless host the test reads.
struct ShopGame {
  // Members are initialised in the order they are declared: the host must exist before the runtime
  // that receives it, and the runtime before the engine reference taken from it.
  std::shared_ptr<HeadlessAdsHost> host;
  vortelo::GameRuntime runtime;
  engine::Engine& engine = runtime.engine();

  explicit ShopGame(AdsAnswer answer = {}, int is_save = 0)
      : host(std::make_shared<HeadlessAdsHost>(answer)), runtime({.ads_host = host}) {
    // The store is filled before the menu loads, because isSave decides whether an offer is open
    // on arrival. Starting at 5 gems and 50 cash makes an added amount distinguishable from an
    // overwritten balance.
    engine.prefs().set_int(keys::isSave, is_save);
    engine.prefs().set_int(keys::gems, 5);
    engine.prefs().set_int(keys::cash, 50);
    EXPECT_TRUE(engine.scenes().load_now("Menu"));
    frames(2);
    host->clear_messages();
  }
  void frames(int n) {
    for (int k = 0; k < n; ++k) engine.frame(1.0 / 70);
  }
  // The extra frame makes up for the cut to a whole number and for rounding in the frame times:
  // seconds(1) runs 71 frames, so at least the asked time passes.
  void seconds(double s) { frames(static_cast<int>(s * 70) + 1); }
  engine::GameObject& object(std::string_view name) {
    engine::GameObject* found = engine.find_including_hidden(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  bool shown(std::string_view name) { return object(name).active_self(); }
  // Opens the shop from the main menu, as its button does, and clears what that requested.
  void open_shop() {
    tap("shopButton");
    seconds(1);
    // The shop button sends an interstitial of its own. Clearing it here lets tests treat the
    // first message that follows as the answer to their own tap.
    host->clear_messages();
  }
  void tap(std::string_view name) { EXPECT_TRUE(runtime.input().press(name)) << name; }
  int get(std::string_view key) { return engine.prefs().get_int(key); }
  // Keeps the raw text of each interstitial in sending order, so its placement can be compared as
  // well. Rewarded videos use command 6 and are left out.
  std::vector<std::string> interstitials() {
    std::vector<std::string> out;
    for (const std::string& m : host->messages()) {
      if (m.find(R"("cmd":"7")") != std::string::npos) out.push_back(m);
    }
    return out;
  }
};

// Every product, by the button its row names: what the player has after one watched video.
TEST(Shop, EveryProductGrantsExactlyItsGoodsAfterOneVideo) {
  struct Case {
    const char* id;
    int gems;         // gems added
    int cash;         // cash added
    int removeads;    // "Removeads" afterwards
    bool all_levels;  // the frontier at 20 and every level open
    int parts;        // the owned part keys of cars 1..6 (0 none, 8 each of them)
    bool truck;       // the truck's four parts
  };
  const std::vector<Case> cases = {
      {"removeads", 0, 0, 1, false, 0, false},       {"gempackone", 40, 0, 0, false, 0, false},
      {"gempacktwo", 150, 0, 0, false, 0, false},    {"gemsoffer", 200, 0, 1, false, 0, false},
      {"coinpackone", 0, 10000, 0, false, 0, false}, {"coinpacktwo", 0, 15000, 0, false, 0, false},
      {"coinsoffer", 0, 45000, 1, false, 0, false},  {"unlockalllevels", 0, 0, 0, true, 0, false},
      {"unlockallcars", 0, 0, 0, false, 8, true},    {"unlockallgame", 200, 45000, 1, true, 8, true},
      {"madtruck", 0, 0, 0, false, 0, true},
  };
  // Each product gets a new game, because grants add up in the store and parts or levels unlocked
  // by one row would hide a missing grant in the next.
  for (const Case& c : cases) {
    ShopGame game;
    game.open_shop();
    game.tap(std::string("product_") + c.id + "Buy");
    game.frames(3);
    EXPECT_EQ(game.host->messages().front(), R"({"cmd":"6"})") << c.id << ": one rewarded video";
    EXPECT_EQ(game.get(keys::gems), 5 + c.gems) << c.id;
    EXPECT_EQ(game.get(keys::cash), 50 + c.cash) << c.id;
    EXPECT_EQ(game.get(keys::Removeads), c.removeads) << c.id;
    EXPECT_EQ(game.get(keys::levels) == 20, c.all_levels) << c.id;
    EXPECT_EQ(game.object("level21").get_component<engine::Button>()->interactable, c.all_levels) << c.id;
    int parts = 0;
    for (int car = 1; car <= 6; ++car) {
      for (const auto& key : {keys::engin(car), keys::turbo(car), keys::tiers(car), keys::steering(car)}) {
        parts += game.get(key) == 2 ? 1 : 0;
      }
    }
    // A row's part count is only compared with zero. Six cars with four parts each make 24 keys,
    // and a product must set the whole set to 2 or none of it.
    EXPECT_EQ(parts, c.parts == 0 ? 0 : 24) << c.id << ": the other cars' parts";
    for (const auto& key : {keys::engin(7), keys::turbo(7), keys::tiers(7), keys::steering(7)}) {
      EXPECT_EQ(game.get(key) == 2, c.truck) << c.id << " " << key;
    }
    EXPECT_TRUE(game.engine.log().contains(std::string("ProcessPurchase: PASS. Product: '") + c.id + "'")) << c.id;
    // A second answer without a new request grants nothing more.
    const int gems = game.get(keys::gems);
    const int cash = game.get(keys::cash);
    // This goes straight to the host without any product being asked for. The earlier request must
    // have been used up by its grant, or the same goods would be paid twice.
    game.host->receiveGameMessage(R"({"cmd":"6"})");
    game.frames(2);
    EXPECT_EQ(game.get(keys::gems), gems) << c.id;
    EXPECT_EQ(game.get(keys::cash), cash) << c.id;
  }
}

TEST(Shop, AProductIsGrantedOnlyOnceItsVideoIsWatched) {
  for (const AdsAnswer answer : {AdsAnswer{AdsAnswer::Mode::Refuse, 0}, AdsAnswer{AdsAnswer::Mode::Fail, 0}}) {
    ShopGame game(answer);
    game.open_shop();
    game.tap("product_gempacktwoBuy");
    game.frames(3);
    EXPECT_EQ(game.get(keys::gems), 5);
  }
}

TEST(Shop, OnlyTheLastProductAskedForIsGranted) {
  ShopGame game(AdsAnswer{AdsAnswer::Mode::Answer, 3});
  game.open_shop();
  game.tap("product_gempackoneBuy");
  game.frames(1);
  // The second product is asked for one frame after the first, before the first has been granted.
  // It takes the first one's place, so gems stay at 5 while cash rises to 15050.
  game.tap("product_coinpacktwoBuy");
  game.frames(6);
  EXPECT_EQ(game.get(keys::gems), 5);
  EXPECT_EQ(game.get(keys::cash), 50 + 15000);
}

TEST(Shop, AnUnknownProductOnlyLogsTheFailLine) {
  ShopGame game;
  auto& purchaser = *vortelo::iap_purchaser::instance;
  purchaser.BuyProductID("goldenwheel");
  game.frames(3);
  EXPECT_TRUE(game.engine.log().contains("ProcessPurchase: FAIL. Unrecognized product: 'goldenwheel'"));
  EXPECT_FALSE(game.engine.log().contains("ProcessPurchase: PASS"));
  EXPECT_EQ(game.get(keys::gems), 5);
  EXPECT_EQ(game.get(keys::cash), 50);
}

TEST(Shop, TheTruckMakesItsBuyButtonInactive) {
  ShopGame game;
  game.open_shop();
  // The test creates this button itself and passes it to no one, so the purchase has to find it in
  // the active scene by its name. It must therefore exist before the product is bought.
  engine::GameObject& button = game.engine.active_scene().create("truckbuybtn");
  auto& b = button.add_component<engine::Button>();
  game.tap("product_madtruckBuy");
  game.frames(3);
  EXPECT_FALSE(b.interactable);
}

TEST(Shop, TheWatchButtonsPayThreeGemsAndAThousandCash) {
  ShopGame game;
  game.open_shop();
  game.tap("gemsWatchButton");
  game.frames(3);
  EXPECT_EQ(game.get(keys::gems), 8);
  // The marker for the awaited reward must be back at 0 once it is paid, so that the next video
  // pays for its own button and not for this one.
  EXPECT_EQ(vortelo::MenuManager::instance->rewadedint, 0);
  game.tap("coinsWatchButton");
  game.frames(3);
  EXPECT_EQ(game.get(keys::cash), 1050);
  EXPECT_EQ(game.host->messages(), (std::vector<std::string>{R"({"cmd":"6"})", R"({"cmd":"6"})"}));
}

TEST(Shop, TheFirstVisitShowsNoOfferAndLaterOnesOpenOnOfferThree) {
  {
    // The inner block destroys the first game before the second is built. The menu classes are
    // reached through static instance pointers, so two menus should not be alive together.
    ShopGame first(AdsAnswer{}, 0);
    EXPECT_FALSE(first.shown("popups"));
  }
  ShopGame later(AdsAnswer{}, 1);
  EXPECT_TRUE(later.shown("popups"));
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(later.shown("popupOffer" + std::to_string(k)), k == 3) << k;
  }
  later.tap("popupOffer3Close");
  later.frames(1);
  EXPECT_FALSE(later.shown("popups"));
  EXPECT_FALSE(later.shown("popupOffer3"));
}

TEST(Shop, ShowingOffersAgainCanLeaveTwoShown) {
  ShopGame game;
  auto& offers = *vortelo::inappCallingFunc::instance;
  std::map<int, int> shown_counts;
  for (int round = 0; round < 20; ++round) {
    // Closing first gives each round an empty start. The second showPopups call does not hide what
    // the first one showed: the same offer picked twice leaves one shown, two different picks
    // leave two. The picks vary, so twenty rounds are played to meet the second case.
    offers.closePopups();
    offers.showPopups();
    offers.showPopups();
    int shown = 0;
    for (int k = 1; k <= 5; ++k) shown += game.shown("popupOffer" + std::to_string(k)) ? 1 : 0;
    ++shown_counts[shown];
    EXPECT_TRUE(game.shown("popups"));
  }
  EXPECT_TRUE(shown_counts.contains(2)) << "two different offers in some round";
  for (const auto& [count, rounds] : shown_counts) EXPECT_TRUE(count == 1 || count == 2) << count;
}

TEST(Shop, AnOfferSellsItsProduct) {
  // With isSave at 1 the third offer is already open when the menu loads, so its buy button can be
  // pressed without visiting the shop.
  ShopGame game(AdsAnswer{}, 1);
  game.tap("popupOffer3Buy");  // the whole game
  game.frames(3);
  EXPECT_EQ(game.get(keys::gems), 5 + 200);
  EXPECT_EQ(game.get(keys::cash), 50 + 45000);
}

// Every interstitial of the menu: the button the player presses and the texts the library gets.
TEST(Shop, EveryMenuInterstitialIsSentWithItsPlacement) {
  const std::string game = R"({"cmd":"7","names":"game"})";
  const std::string one = R"({"cmd":"7","names":"1"})";
  struct Case {
    const char* what;
    std::vector<const char*> taps;  // pressed in turn, a second apart
    std::vector<std::string> sent;  // the interstitials, in order
  };
  // Each tap on the way sends its own interstitial, so longer paths repeat the entries of the
  // shorter ones: garage, Go and back give game, game and then 1. The placement belongs to the
  // button pressed, not to the panel it leads to.
  const std::vector<Case> cases = {
      {"level panel", {"levelsButton"}, {game}},
      {"car store", {"garageButton"}, {game}},
      {"paint shop", {"garageButton", "garagePaint"}, {game, game}},
      {"Go", {"garageButton", "garageGo"}, {game, game}},
      {"back from the level map to the car store", {"garageButton", "garageGo", "levelsBack"}, {game, game, one}},
      {"shop", {"shopButton"}, {game}},
      {"recommended tab", {"shopButton", "recommendedTab"}, {game, game}},
      {"gems tab", {"shopButton", "gemsTab"}, {game, one}},
      {"coins tab", {"shopButton", "coinsTab"}, {game, game}},
      {"privacy is no interstitial", {"privacyButton"}, {}},
  };
  for (const Case& c : cases) {
    ShopGame g;
    for (const char* tap : c.taps) {
      g.tap(tap);
      g.seconds(1);
    }
    EXPECT_EQ(g.interstitials(), c.sent) << c.what;
  }
}

TEST(Shop, ThePrivacyButtonSendsThePrivacyCommand) {
  ShopGame g;
  g.tap("privacyButton");
  g.frames(1);
  // The whole message list is compared, so this also proves that the button sends no advertising
  // request beside the privacy command.
  EXPECT_EQ(g.host->messages(), std::vector<std::string>{R"({"cmd":"30"})"});
}

}  // namespace
