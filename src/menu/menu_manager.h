#pragma once
// The main menu's controller: the main menu, the switches to the level map, the garage and the
// shop, the quit panel, the back key, the balances, the first-run keys and the car restored from
// the last run. The race scene reads the chosen car and the star and crown totals through the
// static instance, which keeps the record alive after the menu scene has been unloaded.
//
// The garage's car page, upgrades, parts and paint are the Garage's (garage.h), the shop panel
// and its tabs the Shop's (shop.h).
//
// Its panel switches go one at a time through the engine's panel stack (engine/panels.h), and its
// back key asks the stack first: a dialog on top takes Back before the rules below.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/widgets.h"
#include "progress/game.h"

namespace engine {
class Log;
class PrefStore;
}  // namespace engine

namespace vortelo {

class MenuManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "MenuManager"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The menu's record; set on the menu's first frame, stays readable from the race scene.
  static std::shared_ptr<MenuManager> instance;

  // The text the daily prize calendar shows when the next prize can be claimed.
  static constexpr std::string_view kRewardReadyText = "恭喜! 你获得了今天的奖励";

  // --- panels ---
  engine::Handle<engine::GameObject> menu;               // main-menu panel
  engine::Handle<engine::GameObject> levels;             // level-selection panel
  engine::Handle<engine::GameObject> store;              // garage panel
  engine::Handle<engine::GameObject> store_out;          // car page of the garage
  engine::Handle<engine::GameObject> paint_shop;         // paint page of the garage
  engine::Handle<engine::GameObject> quitPanel;          // asks whether to quit
  engine::Handle<engine::GameObject> videoNotAvail;      // no rewarded video can be played
  engine::Handle<engine::GameObject> goDailyRewadPanel;  // a daily reward is ready
  engine::Handle<engine::GameObject> rotating_block;     // shown when the garage opens
  engine::Handle<engine::GameObject> anim1;              // its animation stops when the garage opens
  engine::Handle<engine::GameObject> totallLaps;         // laps text of the level objective
  engine::Handle<engine::GameObject> CarName;            // car-name text of the level objective
  engine::Handle<engine::GameObject> loadingImage;       // the loading picture
  std::array<std::string, 4> loadingSprites;             // candidates for the loading picture

  // --- texts ---
  engine::Handle<engine::Text> gems;         // gem balance
  engine::Handle<engine::Text> cash;         // cash balance
  engine::Handle<engine::Text> carNames;     // name of the car on show
  engine::Handle<engine::Text> Reward_time;  // copy of the daily calendar's countdown

  // --- values ---
  int loadingnum = 0;    // index of the loading picture chosen, 0..3
  int car_counter = 0;   // the current car, 0 to 7
  int total_stars = 0;   // sum of the star grades of the 21 levels
  int total_crowns = 0;  // sum of the crown grades of the 21 levels
  int rewadedint = 0;    // pending reward of a rewarded video: 0 none, 1 steering, 2 spin, 3 gems, 4 cash

  // --- panel switches (each rewinds the tweens, then its second step swaps the panels) ---
  void levels_panel();
  void levels_panel_rewind();
  void store_panel();
  void store_panel_rewind();
  void back_menu();
  void back_menu_rewind();
  void back_store();
  void back_store_rewind();
  void Go();
  void Go_rewind();
  void paint_car();
  void paint_car_rewind();
  void back_to_Store_out();
  void back_store_out_rewind();
  void Close_not_enough_gems();
  void close_not_enough_gems_rewind();
  void goTOInappShopFromNotEnoughGems();
  void goTOSpinnerFromNotEnoughGems();

  // --- small panels and requests ---
  void close_videoNotAvail();
  // The menu's quit button: asks whether to quit, as the back key does on the main menu.
  void quit_panel();
  void quitYes();
  void quitNo();
  void goDailyRewardPanleClose();
  void goDailyRewardPanleReward();
  void showAchievments();
  void showTopPlayers();
  void Click_YinsiButton();
  // Stores a graphics choice of 0, 1 or 2 in "myGraphics" and "tab2"; other values write nothing.
  void OnGraphicChange(int option);
  // Shows the daily-reward notice when the calendar says a prize is ready.
  void showRewardAvailable();

  // --- the settings and profile panels (menu_manager_settings.cpp) ---
  // Hides the settings panel and the profile report, as the ways home and to the shop do.
  void hide_settings_and_profile();
  // Back on the settings panel / the profile report: each closes after its exit.
  void escape_setting();
  void escape_profile();
  // The back key's second steps: hide the settings panel / the profile report, restart tweens.
  void escape_settingRewind();
  void escape_profileRewind();
  // The back key's rules for the two panels: true when one was shown and is being closed.
  bool back_key_settings_profile();

  // --- the fortune wheel and the daily prizes (menu_manager_rewards.cpp) ---
  // Back on the wheel's panel: it closes unless the wheel turns or shows its prize.
  void escape_spinner();
  // Hides the wheel's panel after the back key's rewind.
  void escape_spinnerRewind();
  // The wheel is turning: the back key, the shop and the way back to the menu wait for it.
  static bool wheel_turning();
  // The wheel's panel is open and neither turning nor showing its prize panel.
  static bool wheel_idle_and_shown();
  // The wheel neither turns nor shows its prize panel.
  static bool wheel_at_rest();
  // Runs the daily calendar's countdown and copies it into Reward_time.
  void copy_reward_time();

  // --- level map (shared with the level selection) ---
  // Prepares the level panel each time it opens: the chosen level, the selector, the map's
  // scroll position, the stage progress texts.
  void levelSelectionLogic();
  // On the first frame: lights the star (crown) icons of the level buttons from the grades and
  // sums them into total_stars (total_crowns).
  void starsonLevels();
  void crownonLevels();
  // Recomputes the totals from the grades, touching no icon; the race calls them after a race.
  void totalStarOnleveComplete();
  void totalCrownOnleveComplete();
  // The same from a given store: the race keeps this record after the menu scene is gone, and
  // a race opened from the command line has a record made outside any engine. Each grade counts
  // as 0..3 whatever the store holds; a damaged one is a warning in `log`.
  void totalStarOnleveComplete(const engine::PrefStore& prefs, engine::Log& log);
  void totalCrownOnleveComplete(const engine::PrefStore& prefs, engine::Log& log);

  // The scroll bar value (0 start .. 1 end) of the level map for a preselected level; nullopt
  // for a number outside 1..21, which leaves the map where it is.
  static std::optional<float> map_position(int level);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void back_key();
  void restart_tweens();
  // The parent of the 21 level buttons (the level selection's `levels`).
  engine::GameObject* level_buttons() const;
  // The map's scroll bar: child 1 of the level panel.
  engine::ScrollBar* map_bar() const;
  // Lights the icons first..first+2 of each level button from the grades under `prefix`.
  int light_icons(std::string_view prefix, size_t first, bool touch_icons);
  // The showroom's turntable, the object named "cars".
  engine::GameObject* showroom() const;
};

}  // namespace vortelo
