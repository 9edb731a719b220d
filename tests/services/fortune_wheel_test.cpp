// The fortune wheel in the menu: each of the fifteen stops pays what its sector shows, spins
// cost 1000 cash or one video, the wheel turns on from where it stopped, and the menu waits for
// a spin to end.

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>

#include "ads/ads_manager.h"
#include "ads/lang_mgr.h"
#include "engine/format.h"
#include "engine/random.h"
#include "engine/ui_space.h"
#include "menu/ads_rewards_connection.h"
#include "menu/menu_manager.h"
#include "menu/shop.h"
#include "progress/keys.h"
#include "services/fortune_wheel_manager.h"
#include "support/rewards_menu.h"

namespace {

using vortelo::FortuneWheelManager;
using vortelo::MenuManager;
namespace keys = vortelo::keys;

// The difference of two turns on screen, in (-180, 180].
float turn_between(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// A seed whose first draw of a sector index is `index`.
uint64_t seed_for(int index) {
  for (uint64_t seed = 0;; ++seed) {
    engine::Random random(seed);
    if (random.range(0, 15) == index) return seed;
  }
}

struct WheelMenu : test::RewardsMenu {
  FortuneWheelManager& wheel() { return *FortuneWheelManager::instance; }

  // Opens the menu with `cash`, then the wheel's panel.
  void open_wheel(int cash) {
    open();
    engine.prefs().set_int(keys::cash, cash);
    tap("wheelButton");
    run(0.6);
    ASSERT_TRUE(shown("spinner_panel"));
  }
  // Spins with the sector `index` drawn, and waits for the prize (10 s of turning, 0.5 s to the
  // prize, 0.5 s for the prize panel).
  void spin_to(int index) {
    engine.random().seed(seed_for(index));
    run(1.0);  // the spin button comes back 0.8 s after a spin
    tap("TurnButton");
    ASSERT_TRUE(wheel().isturn);
    run(11.2);
  }
};

// What each stop gives, as the wheel's art shows it.
struct Stop {
  int index;            // drawn index 0..14 (angle 24 * (index + 1))
  int stop;             // the wheel's rotation when it stops
  int cash;             // paid when the prize panel closes
  int gems;             // likewise
  const char* part;     // the part key prefix given at once, or nullptr
  const char* message;  // the prize panel's message; nullptr: no panel
  const char* picture;  // the prize panel's picture
};

const Stop kStops[] = {
    {0, -24, 250, 0, nullptr, "恭喜! 你获得250金币", "prize_cash"},
    {1, -48, 2000, 0, nullptr, "恭喜! 你获得2000金币", "prize_cash"},
    {2, -72, 0, 0, "tiers", "恭喜! 你获得了轮胎", "prize_tyres"},
    {3, -96, 0, 2, nullptr, "恭喜! 你获得了2钻石", "prize_gems"},
    {4, -120, 0, 0, nullptr, nullptr, nullptr},
    {5, -144, 550, 0, nullptr, "恭喜! 你获得了550金币", "prize_cash"},
    {6, -168, 0, 5, nullptr, "恭喜! 你获得看5钻石", "prize_gems"},
    {7, -192, 1000, 0, nullptr, "恭喜! 你获得了1000金币", "prize_cash"},
    {8, -216, 0, 0, nullptr, nullptr, nullptr},
    {9, -240, 0, 3, nullptr, "恭喜! 你获得了3钻石", "prize_gems"},
    {10, -264, 0, 0, "turbo", "恭喜! 你获得了氮气装置", "prize_nitro"},
    {11, -288, 750, 0, nullptr, "恭喜! 你获得了750金币", "prize_cash"},
    {12, -312, 0, 10, nullptr, "恭喜! 你获得了10钻石", "prize_gems"},
    {13, -336, 0, 0, nullptr, nullptr, nullptr},
    {14, 0, 0, 0, "engin", "恭喜! 你获得了引擎", "prize_engine"},
};

TEST(FortuneWheel, EveryStopPaysWhatItsSectorShows) {
  for (const Stop& s : kStops) {
    SCOPED_TRACE("stop " + std::to_string(s.stop));
    WheelMenu f;
    f.open_wheel(3000);
    ASSERT_FALSE(f.errors()) << testing::PrintToString(f.engine.log().lines());
    const std::string first_car = f.text(s.part ? s.part : "engin");
    f.spin_to(s.index);
    EXPECT_EQ(static_cast<int>(f.wheel()._startAngle), s.stop);
    EXPECT_NEAR(turn_between(engine::canvas_turn(f.object("Circle")), static_cast<float>(s.stop)), 0.0f, 0.01f);
    // The price is taken at once; the prize waits for the panel to close.
    EXPECT_EQ(f.cash(), 2000);
    EXPECT_EQ(f.gems(), 0);
    EXPECT_EQ(f.shown("winPanel"), s.message != nullptr);
    if (s.message != nullptr) {
      EXPECT_EQ(f.text("winningText"), s.message);
      EXPECT_EQ(f.sprite("winPanelImage"), s.picture);
    } else {
      EXPECT_TRUE(f.engine.log().contains("Emptyyyyyyy"));
      EXPECT_EQ(f.object("winAudio").get_component<engine::AudioSource>()->clip(), "prize_empty");
    }
    for (const char* kind : {"engin", "turbo", "tiers", "steering"}) {
      const bool given = s.part != nullptr && std::string(kind) == s.part;
      EXPECT_EQ(f.engine.prefs().get_int(keys::indexed(kind, 1)), given ? 2 : 1) << kind;
      EXPECT_EQ(f.engine.prefs().get_int(keys::indexed(kind, 2)), 1) << kind;
    }
    if (s.part != nullptr) {
      // The panel names the car that got the part; the text moves on to the next car.
      EXPECT_EQ(f.text("winCarpartName"), first_car);
      EXPECT_EQ(first_car, "蓝冠");
      EXPECT_EQ(f.text(s.part), "野牛");
    } else {
      EXPECT_EQ(f.text("winCarpartName"), "");
    }
    if (s.message != nullptr) f.tap("winPanelAccept");
    f.run(1.5);
    EXPECT_EQ(f.cash(), 2000 + s.cash);
    EXPECT_EQ(f.gems(), s.gems);
    f.run(1.0);
    EXPECT_EQ(f.text("CurrentCoinsText"), engine::grouped(2000 + s.cash));
  }
}

TEST(FortuneWheel, PrizesOnTheLargestBalancesStopThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  for (const int index : {1, 3}) {  // 2000 cash, 2 gems
    SCOPED_TRACE("sector " + std::to_string(index));
    WheelMenu f;
    f.open_wheel(kMax);
    f.engine.prefs().set_int(keys::gems, kMax);
    f.spin_to(index);
    EXPECT_EQ(f.cash(), kMax - 1000);
    f.tap("winPanelAccept");
    f.run(2.5);
    EXPECT_EQ(f.cash(), index == 1 ? kMax : kMax - 1000);
    EXPECT_EQ(f.gems(), kMax);
    EXPECT_EQ(f.text("CurrentCoinsText"), engine::grouped(f.cash()));
    EXPECT_TRUE(f.engine.log().contains("it stops at 2147483647"));
  }
}

TEST(FortuneWheel, InEnglishThePrizeMessagesReadInEnglish) {
  vortelo::LangMgr& words = vortelo::LangMgr::Instance();
  words.init();
  ASSERT_TRUE(words.choose("en"));
  WheelMenu f;
  f.engine.prefs().set_string(vortelo::LangMgr::kLanguageKey, "en");
  f.open_wheel(2000);
  f.spin_to(6);
  EXPECT_EQ(f.text("winningText"), "Well done! You won 5 gems");
  f.tap("winPanelAccept");
  f.spin_to(14);
  EXPECT_EQ(f.text("winningText"), "Well done! You won an engine");
  words.choose("cn");
}

TEST(FortuneWheel, ACashPrizeWaitsForThePanelToClose) {
  WheelMenu f;
  f.open_wheel(1000);
  f.spin_to(1);  // 2000 cash
  f.run(5);
  EXPECT_TRUE(f.shown("winPanel"));
  EXPECT_EQ(f.cash(), 0);
  f.tap("winPanelAccept");
  f.run(0.8);
  EXPECT_EQ(f.cash(), 0);
  EXPECT_TRUE(f.shown("coinsMove"));
  f.run(0.4);
  EXPECT_EQ(f.cash(), 2000);
  f.run(3.0);
  EXPECT_FALSE(f.shown("coinsMove"));
}

// Cash the rest of the game pays while the wheel's panel is up (a purchase, a video's reward)
// stays paid: the wheel writes its own copy of the cash during a spin and with its prize, and
// takes such payments into that copy instead of writing over them.
TEST(FortuneWheel, CashPaidElsewhereWhileTheWheelIsUpIsKept) {
  struct Case {
    const char* when;
    double after;  // seconds after the spin button is tapped (the spin lasts 10 s)
  };
  const Case kCases[] = {
      {"before the spin", -0.5},
      {"while the wheel turns", 4.0},
      {"between the stop and the prize panel", 10.3},
      {"while the prize panel waits", 13.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.when);
    WheelMenu f;
    f.open_wheel(3000);
    f.engine.random().seed(seed_for(1));  // 2000 cash
    f.run(1.0);
    auto pay = [&] { f.engine.prefs().set_int(keys::cash, f.cash() + 45000); };
    if (c.after < 0) pay();
    f.tap("TurnButton");
    ASSERT_TRUE(f.wheel().isturn);
    if (c.after >= 0) {
      f.run(c.after);
      pay();
    }
    f.run(std::max(0.0, 13.5 - std::max(0.0, c.after)));
    ASSERT_TRUE(f.shown("winPanel"));
    f.tap("winPanelAccept");
    f.run(2.0);
    EXPECT_EQ(f.cash(), 3000 - 1000 + 45000 + 2000);
  }
}

TEST(FortuneWheel, ThePriceAtItsEdgeAndSpinsDuringASpin) {
  {
    WheelMenu f;
    f.open_wheel(1000);
    f.run(1.0);
    f.tap("TurnButton");
    EXPECT_TRUE(f.wheel().isturn);
    EXPECT_EQ(f.cash(), 0);
    EXPECT_FALSE(f.shown("CoinsEndedPanel"));
    // Pressing again while it turns, now without the cash, does nothing.
    f.wheel().TurnWheel();
    EXPECT_FALSE(f.shown("CoinsEndedPanel"));
    EXPECT_EQ(f.cash(), 0);
  }
  {
    WheelMenu f;
    f.open_wheel(2500);
    f.run(1.0);
    f.tap("TurnButton");
    f.wheel().TurnWheel();
    f.frame();
    EXPECT_EQ(f.cash(), 1500);
  }
  {
    WheelMenu f;
    f.open_wheel(999);
    f.run(1.0);
    f.tap("TurnButton");
    EXPECT_FALSE(f.wheel().isturn);
    EXPECT_TRUE(f.shown("CoinsEndedPanel"));
    EXPECT_FALSE(f.object("turnWheel Sound").get_component<engine::AudioSource>()->is_playing());
    EXPECT_EQ(f.text("SpinnerRewardedVideoCounter"), "0");
    EXPECT_EQ(f.cash(), 999);
  }
}

TEST(FortuneWheel, AFreeSpinByVideoLeavesTheCashWhereItWas) {
  WheelMenu f;
  f.open_wheel(400);
  f.run(1.0);
  f.tap("TurnButton");
  ASSERT_TRUE(f.shown("CoinsEndedPanel"));
  // Without the advertising facade no video can be played: the menu says so and nothing is
  // pending.
  f.tap("CoinsEndedVideo");
  EXPECT_TRUE(f.shown("videoNotAvail"));
  EXPECT_EQ(MenuManager::instance->rewadedint, 0);
  // The video's reward, as the facade pays the pending code 2.
  MenuManager::instance->rewadedint = 2;
  f.engine.random().seed(seed_for(3));  // 2 gems
  f.wheel().spinnerRewaredVideoCallback();
  EXPECT_FALSE(f.shown("CoinsEndedPanel"));
  EXPECT_TRUE(f.wheel().isturn);
  EXPECT_EQ(MenuManager::instance->rewadedint, 0);
  f.run(11.2);
  EXPECT_EQ(f.cash(), 400);
  f.tap("winPanelAccept");
  f.run(1.5);
  EXPECT_EQ(f.cash(), 400);
  EXPECT_EQ(f.gems(), 2);
}

TEST(FortuneWheel, TheVideoButtonSpinsForFreeThroughTheAdvertisingFacade) {
  WheelMenu f;
  // The facade with the stand-in host that answers every video at once, paying by the code.
  vortelo::ensure_ads(f.engine);
  vortelo::connect_ads_rewards();
  f.open_wheel(700);
  f.run(1.0);
  f.tap("TurnButton");
  ASSERT_TRUE(f.shown("CoinsEndedPanel"));
  f.engine.random().seed(seed_for(9));  // 3 gems
  f.tap("CoinsEndedVideo");
  f.run(0.2);
  EXPECT_FALSE(f.shown("videoNotAvail"));
  EXPECT_FALSE(f.shown("CoinsEndedPanel"));
  EXPECT_TRUE(f.wheel().isturn);
  EXPECT_EQ(MenuManager::instance->rewadedint, 0);
  EXPECT_EQ(f.cash(), 700);
  f.run(11.2);
  f.tap("winPanelAccept");
  f.run(1.5);
  EXPECT_EQ(f.cash(), 700);
  EXPECT_EQ(f.gems(), 3);
}

TEST(FortuneWheel, TheWayToTheShopAndClosingThePanel) {
  WheelMenu f;
  f.open_wheel(0);
  f.run(1.0);
  f.tap("TurnButton");
  f.tap("CoinsEndedClose");
  EXPECT_FALSE(f.shown("CoinsEndedPanel"));
  f.tap("TurnButton");
  f.tap("CoinsEndedShop");
  f.run(0.8);
  EXPECT_FALSE(f.shown("CoinsEndedPanel"));
  EXPECT_TRUE(f.shown("inappPanel"));
  EXPECT_FALSE(f.shown("spinner_panel"));
  EXPECT_EQ(vortelo::Shop::instance->inappScrololerValue, 1.0f);
}

TEST(FortuneWheel, TheSecondSpinTurnsOnFromWhereTheFirstStopped) {
  WheelMenu f;
  f.open_wheel(5000);
  f.spin_to(4);  // empty, stops at -120
  ASSERT_EQ(static_cast<int>(f.wheel()._startAngle), -120);
  f.run(1.0);
  f.tap("TurnButton");
  // One frame into the spin the wheel is still where it stopped, not back at 0, and from there
  // it only ever turns on, to five turns and its new sector further.
  float last = engine::canvas_turn(f.object("Circle"));
  EXPECT_NEAR(turn_between(last, -120.0f), 0.0f, 0.5f);
  float turned = turn_between(last, -120.0f);
  for (int frame = 0; frame < 11 * 70; ++frame) {
    f.frame();
    const float now = engine::canvas_turn(f.object("Circle"));
    const float step = turn_between(now, last);
    EXPECT_LE(step, 0.01f) << frame;
    turned += step;
    last = now;
  }
  EXPECT_NEAR(turned, f.wheel()._finalAngle + 120.0f, 0.5f);
  EXPECT_LT(turned, -1800.0f);
}

TEST(FortuneWheel, APartEveryCarOwnsChangesNoKeyAndTheLastCarSaysAlreadyOpened) {
  WheelMenu f;
  f.open_wheel(3000);
  for (int car = 1; car <= 6; ++car) f.engine.prefs().set_int(keys::tiers(car), 2);
  f.run(0.1);
  EXPECT_EQ(f.text("tiers"), "铁象");
  f.spin_to(2);  // tyres to car 7
  EXPECT_EQ(f.engine.prefs().get_int(keys::tiers(7)), 2);
  EXPECT_EQ(f.text("winCarpartName"), "铁象");
  EXPECT_EQ(f.text("tiers"), FortuneWheelManager::kAlreadyOpened);
  f.tap("winPanelAccept");
  f.spin_to(2);  // tyres again: every car has them
  EXPECT_TRUE(f.shown("winPanel"));
  EXPECT_EQ(f.text("winningText"), "恭喜! 你获得了轮胎");
  EXPECT_EQ(f.text("winCarpartName"), FortuneWheelManager::kAlreadyOpened);
  for (int car = 1; car <= 7; ++car) EXPECT_EQ(f.engine.prefs().get_int(keys::tiers(car)), 2) << car;
  EXPECT_EQ(f.cash(), 1000);
}

TEST(FortuneWheel, TheMenuWaitsWhileTheWheelTurns) {
  WheelMenu f;
  f.open_wheel(5000);
  f.run(1.0);
  f.tap("TurnButton");
  // The back key does not close the turning wheel, and the quit panel stays hidden.
  f.back();
  f.run(0.5);
  EXPECT_TRUE(f.shown("spinner_panel"));
  EXPECT_FALSE(f.shown("quitPanel"));
  // The panel closed by its own button: the wheel goes on, and does not open again mid-spin.
  f.tap("spinnerClose");
  f.run(0.6);
  EXPECT_FALSE(f.shown("spinner_panel"));
  f.tap("wheelButton");
  f.run(0.6);
  EXPECT_FALSE(f.shown("spinner_panel"));
  f.run(10.0);
  EXPECT_FALSE(f.wheel().isturn);
  // The prize panel comes up after the stop, over the menu too; its prize comes first.
  if (f.shown("winPanel")) f.tap("winPanelAccept");
  f.run(1.5);
  f.tap("wheelButton");
  f.run(0.6);
  EXPECT_TRUE(f.shown("spinner_panel"));
  EXPECT_EQ(f.text("CurrentCoinsText"), engine::grouped(f.cash()));
  // At rest, the back key closes the wheel's panel.
  f.back();
  f.run(0.5);
  EXPECT_FALSE(f.shown("spinner_panel"));
}

}  // namespace
