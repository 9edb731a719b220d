#pragma once
// The main menu's controller: the main menu, the switches to the level map and the garage, the
// shop and quit panels, the back key, the balances, the first-run keys and the car restored
// from the last run. The race scene reads the chosen car and the star and crown totals through
// the static instance, which keeps the record alive after the menu scene has been unloaded.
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
#include "menu/car_values.h"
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
  engine::Handle<engine::GameObject> menu;                          // main-menu panel
  engine::Handle<engine::GameObject> levels;                        // level-selection panel
  engine::Handle<engine::GameObject> store;                         // garage panel
  engine::Handle<engine::GameObject> store_out;                     // car page of the garage
  engine::Handle<engine::GameObject> paint_shop;                    // paint page of the garage
  engine::Handle<engine::GameObject> inappPanel;                    // shop of rewarded-video products
  engine::Handle<engine::GameObject> quitPanel;                     // asks whether to quit
  engine::Handle<engine::GameObject> videoNotAvail;                 // no rewarded video can be played
  engine::Handle<engine::GameObject> goDailyRewadPanel;             // a daily reward is ready
  engine::Handle<engine::GameObject> rotating_block;                // shown when the garage opens
  engine::Handle<engine::GameObject> anim1;                         // its animation stops when the garage opens
  engine::Handle<engine::GameObject> finalPurchasedPanel;           // part bought
  engine::Handle<engine::GameObject> buyConfirmPanel;               // confirm a part purchase
  engine::Handle<engine::GameObject> not_enough_gems;               // a purchase the gems do not cover
  engine::Handle<engine::GameObject> totallLaps;                    // laps text of the level objective
  engine::Handle<engine::GameObject> CarName;                       // car-name text of the level objective
  engine::Handle<engine::GameObject> loadingImage;                  // the loading picture
  std::array<std::string, 4> loadingSprites;                        // candidates for the loading picture
  std::array<engine::Handle<engine::GameObject>, 3> inappPackages;  // shop entries: offer, gems, coins
  engine::Handle<engine::Text> RecommendedinappText;                // shop tab label: recommended
  engine::Handle<engine::Text> gemsinappText;                       // shop tab label: gems
  engine::Handle<engine::Text> coinsinappText;                      // shop tab label: coins

  // --- texts ---
  engine::Handle<engine::Text> gems;         // gem balance
  engine::Handle<engine::Text> cash;         // cash balance
  engine::Handle<engine::Text> carNames;     // name of the car on show
  engine::Handle<engine::Text> Reward_time;  // copy of the daily calendar's countdown

  // --- values ---
  int loadingnum = 0;             // index of the loading picture chosen, 0..3
  float inappScrololerValue = 1;  // shop scroll position to apply when it opens (1 = top)
  bool IsTopinappbtns = false;    // the shop was opened from a top-bar balance button
  int car_counter = 0;            // the current car, 0 to 7
  int total_stars = 0;            // sum of the star grades of the 21 levels
  int total_crowns = 0;           // sum of the crown grades of the 21 levels
  // The cars' own driving values, which the menu publishes for the car on show until the
  // garage's upgrades take over; filled from the car catalogue when the scene is built.
  std::array<CarValues, kCarCount> carValues{};
  int rewadedint = 0;  // pending reward of a rewarded video: 0 none, 1 steering, 2 spin, 3 gems, 4 cash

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
  void inAppPanelFunc();
  void inAppPanelFunc_rewind();
  // Back on the shop: it closes as its close button would, after a shorter exit.
  void escape_inapp();
  void escape_inappRewind();
  void inAppPanelClose();
  void inAppPanelClose_rewind();
  void Close_not_enough_gems();
  void close_not_enough_gems_rewind();
  void goTOInappShopFromNotEnoughGems();
  void goTOSpinnerFromNotEnoughGems();

  // --- shop tabs ---
  void gems_btn_topMenu();
  void coins_btn_topMenu();
  void recommended_btn();
  void gems_btn();
  void coins_btn();
  void recommend_anim();
  void gems_anim();
  void coins_anim();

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

  // --- the garage: showroom, unlocking, upgrades, parts and paint (menu_manager_garage.cpp) ---
  // The showroom's turntable, whose children 0..7 are the cars; the name on each is the car's.
  engine::Handle<engine::GameObject> cars;
  engine::Handle<engine::GameObject> car_locked;       // notice on a locked car
  engine::Handle<engine::GameObject> openit;           // unlock control, shown once all four parts are owned
  engine::Handle<engine::Button> GoButton;             // on to the level map
  engine::Handle<engine::Button> paintButton;          // opens the paint page
  engine::Handle<engine::GameObject> back;             // the garage's back control
  engine::Handle<engine::GameObject> base_for_truck;   // the truck's own stand
  engine::Handle<engine::GameObject> cars_properties;  // the stat bars of cars 0..6
  engine::Handle<engine::GameObject> upgrade_btn;      // opens the upgrade control
  engine::Handle<engine::GameObject> truck_desc;       // the truck's description instead of its stats

  // Upgrades: a stat bar shows the value, a progress bar the steps bought.
  engine::Handle<engine::Slider> speed_slider;       // maximum velocity
  engine::Handle<engine::Slider> speed_up_slider;    // speed steps, 0..3
  engine::Handle<engine::Button> speed_upgrade_btn;  // buys a speed step
  engine::Handle<engine::Slider> Mass_slider;        // acceleration
  engine::Handle<engine::Slider> mass_up_slider;     // acceleration steps, 0..3
  engine::Handle<engine::Button> mass_upgarde_btn;   // buys an acceleration step
  engine::Handle<engine::Slider> engin_slider;       // steering speed
  engine::Handle<engine::Slider> engin_up_slider;    // steering steps, 0..3
  engine::Handle<engine::Button> engin_upgrade_btn;  // buys a steering step
  int speedUpgrade_counter = 0;                      // speed steps last written
  int brakeUpgrade_counter = 0;                      // acceleration steps last written
  int enginUpgrade_counter = 0;                      // steering steps last written
  int open_close1 = 0;                               // presses of the upgrade control: 1 open, back to 0 closed

  // Parts: 1 engine, 2 turbo, 3 tyres, 4 steering.
  engine::Handle<engine::GameObject> buyFocus1;       // owned mark of the engine
  engine::Handle<engine::GameObject> buyFocus2;       // of the turbo
  engine::Handle<engine::GameObject> buyFocus3;       // of the tyres
  engine::Handle<engine::GameObject> buyFocus4;       // of the steering
  engine::Handle<engine::Text> engin_price;           // price text of the engine
  engine::Handle<engine::Text> turbo_price;           // of the turbo
  engine::Handle<engine::Text> tier_price;            // of the tyres
  engine::Handle<engine::Text> steering_price;        // of the steering
  engine::Handle<engine::Text> steeringVideoCounter;  // videos watched toward the steering
  engine::Handle<engine::Image> partImg;              // the part on the confirmation panel
  std::array<std::string, 4> partsImg;                // the four parts' pictures
  int partNo = 0;                                     // part of the open confirmation, 1..4
  bool confirm_answered_ = false;                     // the open confirmation has been answered

  // Paint: colours 1..6 green, red, blue, yellow, gray, magenta.
  engine::Handle<engine::GameObject> selector_color;  // marker on the chosen swatch
  engine::Handle<engine::GameObject> color_preset;    // its children 0..5 are the swatches
  engine::Handle<engine::GameObject> anim;            // the colour picker's animation
  int color_code = 0;                                 // last colour pressed
  int open_close = 0;                                 // presses of the picker: 1 open, back to 0 closed

  // Cars.
  void next_car();
  void previous_car();
  // Unlocks the current car for good and reports its achievement (none for car 2).
  void buyCar();
  // Upgrades of the current car, each at most three steps, paid in gems.
  void speed_upgrade();
  void brake_upgrade();
  void engin_upgrade();
  void open_close_upgrade_button();
  // Parts.
  void buy_confirm(int part);
  void buy_part();
  void buy_part_rewind();
  void buy_panel_close();
  void buy_panel_close_riwind();
  void buy_engin();
  void buy_turbo();
  void buy_tiers();
  void buy_steering();
  // The steering part's grant, after one rewarded video with the pending reward 1.
  void rewarded_video_callback_buySteering();
  void finalPurchasedPanel_open();
  void finalPurchasedPanel_open_rewind();
  void finalPurchasedPanel_close();
  void finalPurchasedPanel_close_rewind();
  // Back on the purchased panel: it goes at once.
  void finalPurchasedPanel_hide();
  void buyFocus_func();
  // Paint.
  void color1_paint();
  void color2_paint();
  void color3_paint();
  void color4_paint();
  void color5_paint();
  void color6_paint();
  void selectedColor();
  void getColor();
  void open_close_color_picker();

  // The colour of paint number 1..6; nullopt for any other number (the model keeps its own).
  // The garage and the race both paint by it.
  static std::optional<engine::Color> paint_colour(int number);
  // The gems a part (1 engine, 2 turbo, 3 tyres) costs for a car 1..7; 0 for anything else.
  static int part_price(int part, int car);
  // The price text of a part (1..4) on the car page for a car 0..6; empty for the truck.
  static std::string part_price_text(int part, int car);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void back_key();
  // The shop's switch; false when it did not begin (the wheel turns, or a switch is under way).
  bool open_shop();
  // Hides the not-enough-gems notice and the purchase confirmation; the turntable turns again.
  void close_purchase_notices();
  // Hides the settings panel and the profile report, as the ways home and to the shop do.
  void hide_settings_and_profile();
  void rewind_tweens();
  void restart_tweens();
  // The parent of the 21 level buttons: child 0 three times from the level panel.
  engine::GameObject* level_buttons() const;
  // The map's scroll bar: child 1 of the level panel.
  engine::ScrollBar* map_bar() const;
  // Lights the icons first..first+2 of each level button from the grades under `prefix`.
  int light_icons(std::string_view prefix, size_t first, bool touch_icons);
  void set_tab_labels(int yellow);
  void switch_package(size_t index, bool on);
  // The showroom's turntable, the object named "cars".
  engine::GameObject* showroom() const;

  // --- advertising (menu_manager_ads.cpp) ---
  // The panel switches' interstitial: ShowInterstitail of the facade (placement "game").
  void interstitial();
  // An interstitial of placement `names` straight from the bridge (the shop tabs, the way back
  // from the level map to the garage).
  void interstitial_placement(std::string_view names);

  // --- the garage ---
  // The per-frame refresh of the garage for the car on show, before "car_counter_is" is written.
  void garage_refresh();
  // The part price texts of the car on show, after "car_counter_is" is written.
  void part_price_texts();
  // One upgrade row of the current car: its stat bar, value and published key.
  void refresh_upgrade(int row, int car);
  // One upgrade step of the row, paid in gems.
  void upgrade(int row);
  // Whether `car` owns part 1..4.
  bool part_owned(int part, int car) const;
  // A gem purchase of part 1..3 for the current car.
  void buy_with_gems(int part);
  // Paints the body (child 0) of the current car.
  void paint_body(engine::Color colour);
  void paint(int number);
  // The car object of slot k in the showroom.
  engine::GameObject* showroom_car(int k) const;
  // Stops the turntable and poses the current car side on, for a part or an objective.
  void pose_showroom();
  void set_turntable(bool on);
  bool garage_car_page() const;
  // The owned mark of part 1..4.
  const engine::Handle<engine::GameObject>& owned_mark(int part) const;
};

}  // namespace vortelo
