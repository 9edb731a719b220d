// The daily prize calendar and the play clock in the menu, on a clock the test moves: a claim
// a day, the row starting again after 48 hours, claiming twice, the day-8 car, the countdown the
// main menu copies and its prompt, and the play clock's minutes and hours.

#include <gtest/gtest.h>

#include <limits>

#include <string>

#include "ads/lang_mgr.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "services/prize_calendar.h"
#include "services/prize_calendar_panel.h"
#include "services/timer_script.h"
#include "support/rewards_menu.h"

namespace {

using vortelo::MenuManager;
using vortelo::PrizeCalendar;
using vortelo::PrizeCalendarPanel;
using vortelo::PrizeDayTile;
namespace keys = vortelo::keys;

// The exact text both countdowns carry while a prize waits. The tests compare with it both ways,
// because a countdown that reads 00:00:00 is not yet a ready prize.
constexpr std::string_view kReady = "恭喜! 你获得了今天的奖励";

// The menu fixture with shortcuts to the calendar. window() and calendar() follow pointers without
// checking them, so the menu has to be open first. Stored values that should count from the start
// are set before open_daily().
struct DailyMenu : test::RewardsMenu {
  PrizeCalendarPanel& window() { return *PrizeCalendarPanel::instance; }
  PrizeCalendar& calendar() { return *window().calendar; }
  // Finds the tile by its name, so the day has to be 1 to 8.
  int state(int day) { return object("dailyTile" + std::to_string(day)).get_component<PrizeDayTile>()->state; }

  // Builds the menu and opens the calendar from it. A failed ASSERT in a helper leaves only the
  // helper, so the calling test still runs on after it.
  void open_daily() {
    open();
    tap("dailyButton");
    run(0.6);
    ASSERT_TRUE(shown("PrizeCalendarPanel"));
  }
  // Claims the prize on show and closes the prize panel.
  void claim() {
    // The calendar must be open with a prize ready. Closing the prize panel closes the calendar
    // too, so a test taps dailyButton again before it checks what the calendar shows.
    ASSERT_TRUE(shown("dailyClaim"));
    tap("dailyClaim");
    ASSERT_TRUE(shown("dailyPrizePanel"));
    tap("dailyPrizeClose");
    run(0.6);
  }
  // Moves the clock, then runs one frame so the countdown is worked out from the new time. Frames
  // alone do not move this clock: after a claim and 0.6 s of frames the countdown still reads
  // 24:00:00.
  void hours(double h) {
    clock->advance_hours(h);
    frame();
  }
};

// The store holds no claim yet, so there is no 24-hour wait to count and day 1 is on offer
// straight away.
TEST(PrizeCalendar, AFirstStartOffersDayOneAtOnce) {
  DailyMenu f;
  f.open_daily();
  EXPECT_FALSE(f.errors()) << testing::PrintToString(f.engine.log().lines());
  EXPECT_EQ(f.calendar().availableReward, 1);
  EXPECT_EQ(f.text("dailyTimeDue"), kReady);
  EXPECT_EQ(f.text("Reward_time"), kReady);
  EXPECT_FALSE(f.shown("dailyExtraText"));
  // Claim and close take turns: while a prize is ready the calendar offers claim and hides close,
  // and while the player waits it is the other way round.
  EXPECT_TRUE(f.shown("dailyClaim"));
  EXPECT_FALSE(f.shown("dailyClose"));
  EXPECT_EQ(f.state(1), PrizeDayTile::UNCLAIMED_AVAILABLE);
  for (int day = 2; day <= 8; ++day) EXPECT_EQ(f.state(day), PrizeDayTile::UNCLAIMED_UNAVAILABLE) << day;
  EXPECT_EQ(f.text("dailyTile1Day"), "Day 1");
  EXPECT_EQ(f.text("dailyTile1Reward"), "500 金币");
  EXPECT_EQ(f.text("dailyTile8Reward"), "跳豆");
  // The three looks: ready (yellow, a white picture that moves), still to come (its own colour,
  // a gray picture, still) and claimed (with its tick).
  EXPECT_TRUE(f.object("dailyTile1Picture").get_component<engine::Animation>()->enabled());
  EXPECT_FALSE(f.object("dailyTile2Picture").get_component<engine::Animation>()->enabled());
  EXPECT_EQ(f.object("dailyTile1").get_component<engine::Image>()->color, engine::Color::yellow());
  EXPECT_EQ(f.object("dailyTile1Picture").get_component<engine::Image>()->color, engine::Color::white());
  // Tile 2 stands for a day still to come, and its colour fields also give the claimed colour
  // expected of tile 1 below. The pointer is used again after the calendar closes and reopens, so
  // the tiles must outlive that.
  const auto* second = f.object("dailyTile2").get_component<PrizeDayTile>();
  EXPECT_EQ(f.object("dailyTile2").get_component<engine::Image>()->color, second->colorUnclaimed);
  EXPECT_EQ(f.object("dailyTile2Picture").get_component<engine::Image>()->color, engine::Color::gray());
  EXPECT_FALSE(f.shown("dailyTile1Tick"));
  f.claim();
  f.tap("dailyButton");
  f.run(0.6);
  EXPECT_EQ(f.state(1), PrizeDayTile::CLAIMED);
  EXPECT_TRUE(f.shown("dailyTile1Tick"));
  EXPECT_EQ(f.object("dailyTile1").get_component<engine::Image>()->color, second->colorClaim);
  EXPECT_EQ(f.object("dailyTile1Picture").get_component<engine::Image>()->color, engine::Color::gray());
  EXPECT_FALSE(f.object("dailyTile1Picture").get_component<engine::Animation>()->enabled());
}

// What each day pays, claimed a day apart.
struct Day {
  int day;
  int cash;          // added to the cash
  int gems;          // added to the gems
  const char* text;  // the prize panel's message
  const char* picture;
};
// Each row fills cash or gems and leaves the other at 0, so the balance that must not move is
// checked as well. Day 8 gives car parts instead, which are checked by their keys after the loop.
const Day kDays[] = {
    {1, 500, 0, "获得 500 金币!", "prize_cash"},   {2, 0, 6, "获得 6 钻石!", "prize_gems"},
    {3, 1000, 0, "获得 1000 金币!", "prize_cash"}, {4, 0, 10, "获得 10 钻石!", "prize_gems"},
    {5, 1500, 0, "获得 1500 金币!", "prize_cash"}, {6, 0, 20, "获得 20 钻石!", "prize_gems"},
    {7, 2000, 0, "获得 2000 金币!", "prize_cash"},
};

// Each round ends 25 hours after its claim. That is past the 24 hours that open the next day and
// short of the 48 that restart the row, so seven rounds lead on to day 8.
TEST(PrizeCalendar, ClaimsOnConsecutiveDaysPayTheTableThenTheCarAndTheRowStartsAgain) {
  DailyMenu f;
  f.open_daily();
  for (const Day& d : kDays) {
    SCOPED_TRACE("day " + std::to_string(d.day));
    // open_daily() has left the calendar open for day 1. Later rounds start with it closed.
    if (d.day > 1) {
      f.tap("dailyButton");
      f.run(0.6);
    }
    // The table holds what a day adds, so the balances are read just before the tap. Day 3, for
    // example, starts from 500 in cash and must end at 1500.
    const int cash = f.cash(), gems = f.gems();
    f.tap("dailyClaim");
    EXPECT_EQ(f.text("dailyPrizeText"), d.text);
    EXPECT_EQ(f.sprite("dailyPrizeImage"), d.picture);
    EXPECT_EQ(f.cash(), cash + d.cash);
    EXPECT_EQ(f.gems(), gems + d.gems);
    EXPECT_EQ(f.engine.prefs().get_int(keys::LastReward), d.day);
    // The wait for the next day counts from this stored time. The clock stands still between the
    // tap and this check, so the two texts must match exactly.
    EXPECT_EQ(f.engine.prefs().get_string(keys::LastRewardTime), f.clock->now().to_round_trip());
    for (int day = 1; day <= 8; ++day) {
      // A claim does not open the next tile. After day 3, tiles 1 to 3 are claimed and 4 to 8 stay
      // unavailable.
      EXPECT_EQ(f.state(day), day <= d.day ? PrizeDayTile::CLAIMED : PrizeDayTile::UNCLAIMED_UNAVAILABLE) << day;
    }
    f.tap("dailyPrizeClose");
    f.run(0.6);
    EXPECT_FALSE(f.shown("PrizeCalendarPanel"));
    // A whole day to go: the countdown shows its whole hours.
    EXPECT_EQ(f.text("Reward_time"), "24:00:00");
    // 1/3600 of an hour is one second.
    f.hours(1.0 / 3600);
    EXPECT_EQ(f.text("Reward_time"), "23:59:59");
    // The second already spent is taken off, so the round moves the clock 25 hours in all.
    f.hours(25 - 1.0 / 3600);
  }
  // Day 8: the car's four parts.
  f.tap("dailyButton");
  f.run(0.6);
  ASSERT_EQ(f.state(8), PrizeDayTile::UNCLAIMED_AVAILABLE);
  // With the car still locked, day 8 pays in parts and the cash must stay as it is.
  const int cash = f.cash();
  f.tap("dailyClaim");
  EXPECT_EQ(f.text("dailyPrizeText"), "获得 跳豆!");
  EXPECT_EQ(f.sprite("dailyPrizeImage"), "prize_car");
  EXPECT_EQ(f.cash(), cash);
  for (const std::string& key : {keys::engin(5), keys::turbo(5), keys::tiers(5), keys::steering(5)}) {
    EXPECT_EQ(f.engine.prefs().get_int(key), 2) << key;
  }
  // The next lower index keeps its 1, so the prize has touched the parts of index 5 and not its
  // neighbour's.
  EXPECT_EQ(f.engine.prefs().get_int(keys::engin(4)), 1);
  // Once this key is 1, the rest of the test sees a row of seven days: tile 8 is gone and day 1
  // follows day 7.
  EXPECT_EQ(f.engine.prefs().get_int(keys::lastRewardlessone), 1);
  EXPECT_EQ(f.engine.prefs().get_int(keys::LastReward), 8);
  f.tap("dailyPrizeClose");
  f.run(0.6);
  // The eighth tile goes, and the next day offers day 1 again.
  EXPECT_FALSE(f.object("dailyTile8").active_self());
  // Exactly 24 hours after the claim is already enough to open the next day.
  f.hours(24);
  f.tap("dailyButton");
  f.run(0.6);
  EXPECT_EQ(f.calendar().availableReward, 1);
  EXPECT_EQ(f.state(1), PrizeDayTile::UNCLAIMED_AVAILABLE);
  f.claim();
  EXPECT_EQ(f.engine.prefs().get_int(keys::LastReward), 1);
  // After day 7 it starts again at day 1 too.
  for (int day = 2; day <= 7; ++day) {
    f.hours(24);
    f.tap("dailyButton");
    f.run(0.6);
    f.claim();
  }
  // In the first row this step led to the car on day 8.
  f.hours(24);
  f.tap("dailyButton");
  f.run(0.6);
  EXPECT_EQ(f.calendar().availableReward, 1);
}

TEST(PrizeCalendar, InEnglishThePrizesReadInEnglish) {
  vortelo::LangMgr& words = vortelo::LangMgr::Instance();
  // LangMgr is one object for the whole process, so the language is chosen before the menu builds
  // its texts and put back to "cn" at the end. Otherwise later tests that expect Chinese texts
  // would read English.
  words.init();
  ASSERT_TRUE(words.choose("en"));
  DailyMenu f;
  f.engine.prefs().set_string(vortelo::LangMgr::kLanguageKey, "en");
  f.open_daily();
  EXPECT_EQ(f.text("dailyTile2Reward"), "6 gems");
  f.tap("dailyClaim");
  EXPECT_EQ(f.text("dailyPrizeText"), "You got 500 Coins!");
  words.choose("cn");
}

TEST(PrizeCalendar, TheNextDayOpensAfter24HoursAndTheRowRestartsAfter48) {
  DailyMenu f;  // 2026-12-22 10:00
  f.open_daily();
  f.claim();
  // 23.9999 hours is 0.36 s short of a day. The countdown has no whole second left to show, yet
  // nothing may be on offer.
  f.hours(23.9999);  // 09:59:59.6 the next day
  EXPECT_EQ(f.calendar().availableReward, 0);
  EXPECT_EQ(f.text("Reward_time"), "00:00:00");
  EXPECT_NE(f.text("Reward_time"), kReady);
  // The last argument is the offset from UTC in minutes, so 480 is +08:00. This is 24 hours to the
  // second after the claim, and the limit itself counts as ready.
  f.clock->set(*engine::LocalTime::from_parts(2026, 12, 23, 10, 0, 0, 0, 480));
  f.frame();
  EXPECT_EQ(f.text("Reward_time"), kReady);
  EXPECT_EQ(f.calendar().availableReward, 2);
  EXPECT_TRUE(f.engine.log().contains(" Player can claim prize 2"));
  // One second short of 48 hours after the claim, so day 2 is still on offer.
  f.clock->set(*engine::LocalTime::from_parts(2026, 12, 24, 9, 59, 59, 0, 480));
  f.window().UpdateUI();
  EXPECT_EQ(f.calendar().availableReward, 2);
  // 48 hours without a claim: day 1 again.
  f.clock->set(*engine::LocalTime::from_parts(2026, 12, 24, 10, 0, 0, 0, 480));
  // UpdateUI() is called directly, so the offered day is worked out from the new time without
  // running a frame.
  f.window().UpdateUI();
  EXPECT_EQ(f.calendar().availableReward, 1);
  // The restart takes the last claimed day back to 0, and the day on offer is the one after it.
  EXPECT_EQ(f.calendar().lastReward, 0);
  EXPECT_TRUE(f.engine.log().contains(" Prize reset "));
  f.tap("dailyButton");
  f.run(0.6);
  EXPECT_EQ(f.state(1), PrizeDayTile::UNCLAIMED_AVAILABLE);
  EXPECT_EQ(f.state(2), PrizeDayTile::UNCLAIMED_UNAVAILABLE);
  const int cash = f.cash();
  f.claim();
  EXPECT_EQ(f.cash(), cash + 500);
}

TEST(PrizeCalendar, AClockMovedBackAndForthPaysNothingNew) {
  DailyMenu f;  // 2026-12-22 10:00
  f.open_daily();
  f.claim();
  const int cash = f.cash(), gems = f.gems();
  // Set back a day, then two: nothing opens, and the countdown runs from the last claim in
  // whole hours.
  struct Case {
    int day, hour;       // the clock, December 2026, +08:00
    const char* due;     // the countdown shown
  };
  // The claim was on the 22nd at 10:00, so day 2 is due on the 23rd at 10:00. From the 21st at
  // 05:00 that is 48 + 5 = 53 hours. Hours above 24 are shown as they are, not turned into days.
  for (const Case& c : {Case{21, 10, "48:00:00"}, Case{20, 10, "72:00:00"}, Case{22, 9, "25:00:00"},
                        Case{21, 5, "53:00:00"}}) {
    SCOPED_TRACE(std::to_string(c.day) + " " + std::to_string(c.hour));
    f.clock->set(*engine::LocalTime::from_parts(2026, 12, c.day, c.hour, 0, 0, 0, 480));
    f.window().UpdateUI();
    f.frame();
    EXPECT_EQ(f.calendar().availableReward, 0);
    EXPECT_EQ(f.text("Reward_time"), c.due);
    f.tap("dailyButton");
    f.run(0.6);
    EXPECT_FALSE(f.shown("dailyClaim"));
    // The close button is there to tap because nothing can be claimed.
    f.tap("dailyClose");
    f.run(0.6);
  }
  EXPECT_EQ(f.cash(), cash);
  EXPECT_EQ(f.gems(), gems);
  EXPECT_EQ(f.engine.prefs().get_int(keys::LastReward), 1);
  // A day after the claim by the clock, day 2 opens as usual.
  f.clock->set(*engine::LocalTime::from_parts(2026, 12, 23, 10, 0, 0, 0, 480));
  // This is 24 hours after the stored claim, so moving the clock about has not changed the stored
  // time.
  f.window().UpdateUI();
  EXPECT_EQ(f.calendar().availableReward, 2);
}

TEST(PrizeCalendar, TheCountdownShowsHoursMinutesAndSecondsLeft) {
  DailyMenu f;
  f.open_daily();
  f.claim();
  // 3:25:07 is 12307 s. A day of 86400 s leaves 74093 s, which is 20:34:53.
  f.clock->advance(engine::Duration::from_seconds(3 * 3600 + 25 * 60 + 7));
  f.frame();
  EXPECT_EQ(f.text("Reward_time"), "20:34:53");
  EXPECT_EQ(f.text("dailyTimeDue"), "20:34:53");
  f.tap("dailyButton");
  f.run(0.6);
  EXPECT_TRUE(f.shown("dailyExtraText"));
  EXPECT_FALSE(f.shown("dailyClaim"));
  EXPECT_TRUE(f.shown("dailyClose"));
}

TEST(PrizeCalendar, ClaimingTwiceLogsTheErrorAndChangesNothing) {
  DailyMenu f;
  f.open_daily();
  f.tap("dailyClaim");
  const std::string time = f.engine.prefs().get_string(keys::LastRewardTime);
  const int cash = f.cash();
  // Time has to pass here. If the second claim stored its own time, the text would now differ from
  // the one kept above.
  f.clock->advance_hours(2);
  // Called directly, since the first tap has already used up the prize the button offers.
  f.window().OnClaim();
  EXPECT_TRUE(f.engine.log().contains("Error! The player is trying to claim the same reward twice."));
  EXPECT_EQ(f.cash(), cash);
  EXPECT_EQ(f.engine.prefs().get_int(keys::LastReward), 1);
  EXPECT_EQ(f.engine.prefs().get_string(keys::LastRewardTime), time);
}

TEST(PrizeCalendar, TheCarDayPaysCashWhenTheCarIsAlreadyOpen) {
  DailyMenu f;
  f.engine.prefs().set_int(keys::LockCar(5), 0);
  f.engine.prefs().set_int(keys::LastReward, 7);
  // 25 hours before the fixture's clock, which starts on 2026-12-22 at 10:00. With day 7 as the
  // last claim, that puts day 8 on offer.
  f.engine.prefs().set_string(keys::LastRewardTime, "2026-12-21T09:00:00.0000000+08:00");
  f.open_daily();
  ASSERT_EQ(f.calendar().availableReward, 8);
  f.tap("dailyClaim");
  EXPECT_EQ(f.cash(), 1000);
  EXPECT_EQ(f.sprite("dailyPrizeImage"), "prize_cash");
  EXPECT_TRUE(f.engine.log().contains("you already got this car,1000 coins"));
  EXPECT_EQ(f.text("dailyPrizeText"), "获得 1000 金币!") << "the panel says what it paid";
  // The parts stay at 1, where a locked car would have had them raised to 2. The key below is
  // still set, so the car day counts as taken either way.
  EXPECT_EQ(f.engine.prefs().get_int(keys::engin(5)), 1);
  EXPECT_EQ(f.engine.prefs().get_int(keys::lastRewardlessone), 1);
}

TEST(PrizeCalendar, APrizeOnTheLargestBalanceShowsWhatItGivesAndTheBalanceStops) {
  for (const bool car_day : {false, true}) {
    SCOPED_TRACE(car_day ? "the car day, car already open" : "day 1");
    DailyMenu f;
    if (car_day) {
      f.engine.prefs().set_int(keys::LockCar(5), 0);
      f.engine.prefs().set_int(keys::LastReward, 7);
      f.engine.prefs().set_string(keys::LastRewardTime, "2026-12-21T09:00:00.0000000+08:00");
    }
    f.open_daily();
    // Set after the menu is open and just before the tap. Adding 500 or 1000 to this value would
    // not fit in an int, so the balance must stay where it is while the panel still names the full
    // prize.
    f.engine.prefs().set_int(keys::cash, std::numeric_limits<int>::max());
    f.tap("dailyClaim");
    if (!car_day) {
      EXPECT_EQ(f.text("dailyPrizeText"), "获得 500 金币!");
    }
    EXPECT_EQ(f.cash(), std::numeric_limits<int>::max());
    EXPECT_TRUE(f.engine.log().contains("it stops at 2147483647"));
  }
}

TEST(PrizeCalendar, TheMainMenuPromptsTwoSecondsAfterStartWhenAPrizeIsReady) {
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "ready" : "not ready");
    DailyMenu f;
    f.engine.prefs().set_int(keys::isSave, 1);
    // Two hours before the fixture's clock, so 22 hours of waiting are left and no prompt is due.
    if (!ready) f.engine.prefs().set_string(keys::LastRewardTime, "2026-12-22T08:00:00.0000000+08:00");
    f.open();
    // 1.9 s and then 2.1 s of frames lie on either side of the two seconds.
    f.run(1.9);
    EXPECT_FALSE(f.shown("goDailyRewadPanel"));
    f.run(0.2);
    EXPECT_EQ(f.shown("goDailyRewadPanel"), ready);
    if (!ready) continue;
    f.tap("goDailyRewadGo");
    f.run(0.6);
    EXPECT_FALSE(f.shown("goDailyRewadPanel"));
    EXPECT_TRUE(f.shown("PrizeCalendarPanel"));
  }
}

TEST(PrizeCalendar, DeveloperControlsAreOfferedOnlyWhenAskedFor) {
  {
    DailyMenu f;
    f.open_daily();
    EXPECT_FALSE(f.shown("dailyDebug"));
    f.claim();
    // With the controls off, the call itself must do nothing, not just its hidden button.
    f.window().debug_add_day();
    EXPECT_EQ(f.calendar().availableReward, 0);
  }
  // A static flag shared by every panel in the process. It is set before the second menu is built
  // and cleared at the end, so that other tests start without the controls.
  PrizeCalendarPanel::debug_controls_enabled = true;
  {
    DailyMenu f;
    f.open_daily();
    EXPECT_TRUE(f.shown("dailyDebug"));
    f.claim();
    f.tap("dailyButton");
    f.run(0.6);
    f.tap("dailyDebugDay");
    EXPECT_EQ(f.calendar().availableReward, 2);
    EXPECT_TRUE(f.shown("dailyClaim"));
    f.claim();
    // The button moved the calendar on by 24 hours kept under this key, while the test's clock
    // stood still.
    EXPECT_EQ(f.engine.prefs().get_int(keys::DebugTime), 24);
    f.tap("dailyButton");
    f.run(0.6);
    f.tap("dailyDebugReset");
    EXPECT_EQ(f.calendar().availableReward, 1);
    // Without a stored time the calendar is back at a first start, which is why day 1 is on offer.
    EXPECT_FALSE(f.engine.prefs().has_key(keys::LastRewardTime));
  }
  PrizeCalendarPanel::debug_controls_enabled = false;
}

TEST(PlayClock, CountsMinutesAndHoursAndKeepsThem) {
  DailyMenu f;
  // A hundredth of a second short of a minute, with 59 minutes stored, so the first frames carry
  // the seconds into the minutes and the minutes into the hours.
  f.engine.prefs().set_float(keys::secondcount, 59.99f);
  f.engine.prefs().set_int(keys::mintcount, 59);
  f.engine.prefs().set_int(keys::hourscount, 2);
  f.open();
  // The frame that reaches 60 s shows it; the next counts the minute, the one after the hour.
  EXPECT_EQ(f.text("dailyPlayTime"), "2h:59m:60s");
  // The store is one step ahead of the text: it holds 60 minutes until the next frame turns them
  // into an hour.
  EXPECT_EQ(f.engine.prefs().get_int(keys::mintcount), 60);
  f.frame();
  EXPECT_EQ(f.engine.prefs().get_int(keys::hourscount), 3);
  EXPECT_EQ(f.engine.prefs().get_int(keys::mintcount), 0);
  f.frame();
  EXPECT_EQ(f.text("dailyPlayTime"), "3h:0m:0s");
  f.run(2.0);
  EXPECT_NEAR(f.engine.prefs().get_float(keys::secondcount), 2.0f, 0.05f);
}

}  // namespace
