// The daily prizes' part of the menu: the panel switcher of the daily window and the wheel's
// panel, the calendar with its eight entries (the car of day 8 named by the car catalogue), its
// window, tiles and prize panel, and the play clock.

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/widgets.h"
#include "scenes/car_catalogue.h"
#include "scenes/menu_parts.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"
#include "services/daily_reward.h"
#include "services/prize_calendar.h"
#include "services/prize_calendar_panel.h"
#include "services/timer_script.h"

namespace vortelo {

namespace {

constexpr std::string_view kWho = "menu scene";
// The tile loop indexes calendar.rewards with day - 1 and no bounds check, so daily_entries must
// return at least this many entries.
constexpr int kDays = 8;

// With three arguments the second is the name in the layout; with two, the field and the layout
// object share one name. daily_Reward is tied to the same layout object as the window's canvas
// below, so the switcher and the window act on one panel.
const UiWiring<dailyReward> kSwitcherWiring = {
    wire("daily_Reward", "PrizeCalendarPanel", &dailyReward::daily_Reward),
    wire("spinner_panel", &dailyReward::spinner_panel),
    wire("settingPanel", &dailyReward::settingPanel),
    wire("profile_report_panel", &dailyReward::profile_report_panel),
};

const UiWiring<PrizeCalendarPanel> kWindowWiring = {
    wire("extraText", "dailyExtraText", &PrizeCalendarPanel::extraText),
    wire("canvas", "PrizeCalendarPanel", &PrizeCalendarPanel::canvas),
    wire("panelReward", "dailyPrizePanel", &PrizeCalendarPanel::panelReward),
    wire("textReward", "dailyPrizeText", &PrizeCalendarPanel::textReward),
    wire("imageReward", "dailyPrizeImage", &PrizeCalendarPanel::imageReward),
    wire("buttonCloseReward", "dailyPrizeClose", &PrizeCalendarPanel::buttonCloseReward),
    wire("buttonClaim", "dailyClaim", &PrizeCalendarPanel::buttonClaim),
    wire("buttonClose", "dailyClose", &PrizeCalendarPanel::buttonClose),
    wire("buttonCloseWindow", "dailyCloseWindow", &PrizeCalendarPanel::buttonCloseWindow),
    wire("textTimeDue", "dailyTimeDue", &PrizeCalendarPanel::textTimeDue),
    wire("row", "dailyRow", &PrizeCalendarPanel::row),
    wire("debugControls", "dailyDebug", &PrizeCalendarPanel::debugControls),
};

const UiWiring<PrizeCalendar> kCalendarWiring = {
    wire("content", "dailyContent", &PrizeCalendar::content),
};

const UiWiring<Timer_Script> kClockWiring = {
    wire("timerText", "dailyPlayTime", &Timer_Script::timerText),
};

// The eight entries the tiles show; what each day pays is the calendar's own table.
std::vector<Reward> daily_entries(const CarCatalogue& catalogue) {
  // A catalogue too short to hold the prize car gives an unnamed entry instead of a read past its
  // end: for index 5 and five cars, 5 < 5 fails and the name stays empty.
  const int car = PrizeCalendarPanel::kCarPrize;
  const std::string car_name =
      car < static_cast<int>(catalogue.cars.size()) ? catalogue.cars[static_cast<size_t>(car)].name : "";
  // The position is the day: element 0 is day 1 and element 7 is day 8, the car, whose amount is
  // 0. The picture names are the ones build_menu_daily puts into rewardSprites.
  return {{"金币", 500, "prize_cash"},  {"钻石", 6, "prize_gems"},    {"金币", 1000, "prize_cash"},
          {"钻石", 10, "prize_gems"},   {"金币", 1500, "prize_cash"}, {"钻石", 20, "prize_gems"},
          {"金币", 2000, "prize_cash"}, {car_name, 0, "prize_car"}};
}

engine::AudioSource& sound(engine::GameObject& holder, std::string name, std::string clip) {
  auto& source = holder.create_child(std::move(name)).add_component<engine::AudioSource>();
  source.set_clip(std::move(clip));
  return source;
}

}  // namespace

// Builds the switcher first, since the window's close callback needs it, then the calendar, the
// window, the tiles and the clock. Wiring problems are added to build.unwired and the work goes
// on, so one run reports them all.
void build_menu_daily(MenuBuild& build) {
  engine::Log& log = build.scene.engine().log();
  auto& switcher = build.scene.create("dailyReward").add_component<dailyReward>();
  build.unwired += apply_wiring(kSwitcherWiring, switcher, build.ui, log, kWho);

  engine::GameObject& holder = build.scene.create("PrizeCalendar");
  auto& calendar = holder.add_component<PrizeCalendar>();
  build.unwired += apply_wiring(kCalendarWiring, calendar, build.ui, log, kWho);
  // Must come before the tile loop, which reads each day's entry from this list.
  calendar.rewards = daily_entries(build.catalogue);

  auto& window = holder.add_component<PrizeCalendarPanel>();
  build.unwired += apply_wiring(kWindowWiring, window, build.ui, log, kWho);
  window.calendar = &calendar;
  window.rewardSprites = {"prize_cash", "prize_gems", "prize_car"};
  // Cash comes before gems, the same order as the first two rewardSprites.
  window.prizeAudios = {&sound(holder, "dailyCashAudio", "daily_cash"), &sound(holder, "dailyGemsAudio", "daily_gems")};
  // The callback holds a handle and tests it before the call, so closing the window does nothing
  // if the handle is empty.
  engine::Handle<dailyReward> close(&switcher);
  window.close_window = [close] {
    if (close) close->Close_daily_reward_btn();
  };
  // Days count from 1 while the rewards count from 0: day 8 uses the layout objects "dailyTile8",
  // "dailyTile8Day", "dailyTile8Reward" and "dailyTile8Picture", and takes rewards[7].
  for (int day = 1; day <= kDays; ++day) {
    const std::string name = "dailyTile" + std::to_string(day);
    engine::GameObject* object = build.ui.object(name);
    if (object == nullptr) {
      log.error(std::string(kWho) + ": PrizeCalendarPanel.tiles: the layout " + build.ui.source() +
                " has no object \"" + name + "\"");
      ++build.unwired;
      // A missing tile is left out of window.tiles, which moves the later ones forward: without
      // day 3, element 2 is day 4. Use tile.day, not the position, to tell which day a tile shows.
      continue;
    }
    auto& tile = object->add_component<PrizeDayTile>();
    tile.day = day;
    tile.reward = calendar.rewards[static_cast<size_t>(day - 1)];
    tile.textDay = build.ui.component<engine::Text>(name + "Day");
    tile.textReward = build.ui.component<engine::Text>(name + "Reward");
    tile.imageRewardBackground = object->get_component<engine::Image>();
    tile.imageReward = build.ui.component<engine::Image>(name + "Picture");
    // However many of the four are missing, the tile adds one to unwired, and it still joins
    // window.tiles with those fields empty.
    if (!tile.textDay || !tile.textReward || !tile.imageRewardBackground || !tile.imageReward) {
      log.error(std::string(kWho) + ": PrizeDayTile " + name + ": the tile lacks its day, prize text or pictures");
      ++build.unwired;
    }
    window.tiles.emplace_back(&tile);
  }

  auto& clock = holder.add_component<Timer_Script>();
  build.unwired += apply_wiring(kClockWiring, clock, build.ui, log, kWho);

  build.targets["dailyReward"] = &switcher;
}

}  // namespace vortelo
