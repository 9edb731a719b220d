/*
 * Drives the main menu: it moves between the menu, the garage, the paint shop and the level map,
 * answers the Back key, and keeps the balances, totals and level icons on show. A panel method
 * begins a switch and names its "_rewind" half, which ends the switch and then changes what is
 * shown. start restores the saved state and may open the map or the garage straight away, while
 * update refreshes the texts and saves the car each frame. The shop, garage, wheel and level
 * selection are reached through their static instances, which are tested because they may be
 * missing.
 */
#include "menu/menu_manager.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "ads/ads_manager_info.h"
#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/panels.h"
#include "engine/random.h"
#include "engine/scroll_view.h"
#include "engine/transform.h"
#include "engine/tweens.h"
#include "menu/first_run.h"
#include "menu/garage.h"
#include "menu/inapp_calling_func.h"
#include "menu/interstitials.h"
#include "menu/level_selection.h"
#include "menu/loading_tips.h"
#include "menu/shop.h"
#include "menu/shown.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "progress/saved_values.h"
#include "services/daily_reward.h"
#include "services/ui_script.h"

namespace vortelo {

using menu::is_shown;
using menu::set_shown;

namespace {

// The stage progress texts of the level map: each shows the total until it reaches the
// stage's requirement, then the requirement itself.
struct StageText {
  std::string_view stars_text;   // object showing the star total
  std::string_view crowns_text;  // object showing the crown total
  int stars;                     // stars the next stage asks for
  int crowns;                    // crowns the next stage asks for
};
// The same numbers stand in LevelSelection::stage_open, which decides what really opens. Change
// them together, or the map will show a requirement that differs from the one applied.
constexpr std::array<StageText, 3> kStageTexts = {{
    {"stage1StarsText", "stage1CrownText", 13, 9},
    {"stage2StarsText", "stage2CrownText", 26, 20},
    {"stage3StarsText", "stage3CrownText", 40, 34},
}};

// The picture layer of the showroom cars, which the garage adds to the menu camera.
constexpr int kShowroomLayer = 9;

// A missing object or one without a text is passed over, so callers can hand in the result of a
// find unchecked.
void set_text(engine::GameObject* object, const std::string& value) {
  if (object == nullptr) return;
  if (auto* text = object->get_component<engine::Text>()) text->text = value;
}

void set_text(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

}  // namespace

std::shared_ptr<MenuManager> MenuManager::instance;

const engine::Fields& MenuManager::fields() const {
  static const auto table = engine::Fields::of<MenuManager>({
      {"car_counter", &MenuManager::car_counter},
      {"rewadedint", &MenuManager::rewadedint},
      {"total_stars", &MenuManager::total_stars},
      {"total_crowns", &MenuManager::total_crowns},
      {"loadingnum", &MenuManager::loadingnum},
  });
  return table;
}

const engine::Operations& MenuManager::operations() const {
  // The names passed to begin_switch and invoke are spelled as in this table, so a renamed
  // "_rewind" method needs its string changed in both places.
  static const auto table = engine::Operations::of<MenuManager>({
      {"levels_panel", &MenuManager::levels_panel},
      {"levels_panel_rewind", &MenuManager::levels_panel_rewind},
      {"store_panel", &MenuManager::store_panel},
      {"store_panel_rewind", &MenuManager::store_panel_rewind},
      {"back_menu", &MenuManager::back_menu},
      {"back_menu_rewind", &MenuManager::back_menu_rewind},
      {"back_store", &MenuManager::back_store},
      {"back_store_rewind", &MenuManager::back_store_rewind},
      {"Go", &MenuManager::Go},
      {"Go_rewind", &MenuManager::Go_rewind},
      {"paint_car", &MenuManager::paint_car},
      {"paint_car_rewind", &MenuManager::paint_car_rewind},
      {"back_to_Store_out", &MenuManager::back_to_Store_out},
      {"back_store_out_rewind", &MenuManager::back_store_out_rewind},
      {"Close_not_enough_gems", &MenuManager::Close_not_enough_gems},
      {"close_not_enough_gems_rewind", &MenuManager::close_not_enough_gems_rewind},
      {"goTOInappShopFromNotEnoughGems", &MenuManager::goTOInappShopFromNotEnoughGems},
      {"goTOSpinnerFromNotEnoughGems", &MenuManager::goTOSpinnerFromNotEnoughGems},
      {"close_videoNotAvail", &MenuManager::close_videoNotAvail},
      {"quit_panel", &MenuManager::quit_panel},
      {"quitYes", &MenuManager::quitYes},
      {"quitNo", &MenuManager::quitNo},
      {"goDailyRewardPanleClose", &MenuManager::goDailyRewardPanleClose},
      {"goDailyRewardPanleReward", &MenuManager::goDailyRewardPanleReward},
      {"showAchievments", &MenuManager::showAchievments},
      {"showTopPlayers", &MenuManager::showTopPlayers},
      {"Click_YinsiButton", &MenuManager::Click_YinsiButton},
      {"OnGraphicChange", &MenuManager::OnGraphicChange},
      {"showRewardAvailable", &MenuManager::showRewardAvailable},
      {"escape_setting", &MenuManager::escape_setting},
      {"escape_profile", &MenuManager::escape_profile},
      {"escape_spinner", &MenuManager::escape_spinner},
      {"escape_settingRewind", &MenuManager::escape_settingRewind},
      {"escape_profileRewind", &MenuManager::escape_profileRewind},
      {"escape_spinnerRewind", &MenuManager::escape_spinnerRewind},
      {"levelSelectionLogic", &MenuManager::levelSelectionLogic},
      {"totalStarOnleveComplete", &MenuManager::totalStarOnleveComplete},
      {"totalCrownOnleveComplete", &MenuManager::totalCrownOnleveComplete},
  });
  return table;
}

// Where the map's scroll bar stands for a level, from 0 to 1. The groups do not follow the numbers
// strictly: level 8 shares a position with 5 and 6, while 7 goes with 9 to 11. Outside 1 to 21
// there is no position and the bar is left alone.
std::optional<float> MenuManager::map_position(int level) {
  switch (level) {
    case 1:
    case 2:
    case 3:
    case 4: return 0.0f;
    case 5:
    case 6:
    case 8: return 0.2142411f;
    case 7:
    case 9:
    case 10:
    case 11: return 0.4262947f;
    case 12:
    case 13:
    case 14: return 0.6363372f;
    case 15:
    case 16:
    case 18: return 0.8539634f;
    case 17:
    case 19:
    case 20:
    case 21: return 1.0f;
    default: return std::nullopt;
  }
}

void MenuManager::awake() {
  engine().time().set_target_frame_rate(kFrameRate);
  // Writes the saved option back through the same path as a player's choice, which brings the
  // second key, tab2, into line with it.
  OnGraphicChange(engine().prefs().get_int(keys::myGraphics));
}

void MenuManager::start() {
  auto& prefs = engine().prefs();
  // A Back held as the race took over must not swallow this run's first one.
  prefs.set_int(keys::IsEscape, 0);
  if (adsManager* ads = adsManager::Instance()) ads->hideBanner();
  rewadedint = 0;
  // One draw picks both the picture and its tip, so the two belong together for this whole visit
  // to the menu.
  loadingnum = engine().random().range(0, 4);
  if (auto* image = loadingImage.get() ? loadingImage->get_component<engine::Image>() : nullptr) {
    image->sprite = loadingSprites[static_cast<size_t>(loadingnum)];
  }
  // The picture's tip, in the player's language, over it.
  if (engine::GameObject* picture = loadingImage.get()) {
    if (engine::GameObject* tip = picture->find_child("loadingPictureTip")) {
      set_text(tip, LangMgr::Instance().form(loading_tip(loadingnum)));
    }
  }
  // The two-second wait gives update time to run first, since the check reads a text on screen
  // rather than the saved reward time.
  if (prefs.get_int(keys::isSave) == 1) invoke("showRewardAvailable", 2.0);
  // A request left in the store for the menu to open on the level map. It is cleared once used, so
  // the next start shows the main menu again.
  if (prefs.get_int(keys::IsNext) == 1) {
    levels_panel();
    prefs.set_int(keys::IsNext, 0);
  }
  // The same kind of one-time request, this time for the garage.
  if (prefs.get_int(keys::IsUpgradePanel) == 1) {
    store_panel();
    prefs.set_int(keys::IsUpgradePanel, 0);
  }
  // Both counts are needed before the map opens, because levelSelectionLogic writes the totals
  // into the stage texts.
  starsonLevels();
  crownonLevels();
  // Whatever time scale the last scene left behind, the menu runs at normal speed.
  engine().time().set_time_scale(1.0f);
  // Published only here, after the counting above, so code that goes through the instance does not
  // meet totals still to be counted by this start.
  instance = shared_self<MenuManager>();
  const int shown = saved::read_int(prefs, keys::car_counter_is, saved::kCar, engine().log());
  // A kept car that is locked gives way to car 0, which is taken without a lock test.
  car_counter = saved::car_locked(prefs, shown, engine().log()) ? 0 : shown;
  create_menu_keys(prefs);
  create_volume_keys(prefs);
}

void MenuManager::update() {
  auto& prefs = engine().prefs();
  // Handled before the release below: if a press and its release fall in one frame, the press sets
  // IsEscape and the release clears it, leaving the next press free.
  back_key();
  if (const engine::Input* input = engine::Input::of(engine()); input && input->back_key_up()) {
    prefs.set_int(keys::IsEscape, 0);
  }
  // Steps back one car per frame until an unlocked one or car 0 is reached. With cars 4 and 3
  // locked and 2 owned, car 4 becomes 2 after two frames.
  if (is_shown(menu) && car_counter > 0 && saved::car_locked(prefs, car_counter, engine().log())) --car_counter;

  // Looked up by name every frame and written outside the menu test, so the crown total stays
  // current on other panels too.
  set_text(engine().find("topMenuCrownText"), std::to_string(total_crowns));
  if (is_shown(menu)) {
    set_text(engine().find("MainMenuStarText"), std::to_string(total_stars));
    set_text(engine().find("MainMenuCrownText"), std::to_string(total_crowns));
  }
  copy_reward_time();
  // The name of the object tagged "Player" serves as the key into the word table, so renaming the
  // object changes the displayed car name.
  if (engine::GameObject* player = engine().find_with_tag("Player")) {
    set_text(carNames, LangMgr::Instance().getWord(player->name()));
  }
  // Balances with their thousands grouped, as a player reads them.
  set_text(gems, engine::grouped(prefs.get_int(keys::gems)));
  set_text(cash, engine::grouped(prefs.get_int(keys::cash)));

  // The car kept for the next run; the garage refreshes the car on show after this (garage.h).
  prefs.set_int(keys::car_counter_is, car_counter);
}

// Gives one press of Back to the first panel in the chain that claims it, so the order of the
// tests decides what closes when several are open. IsEscape blocks further presses until update
// sees the key released.
void MenuManager::back_key() {
  const engine::Input* input = engine::Input::of(engine());
  auto& prefs = engine().prefs();
  if (input == nullptr || !input->back_key_down() || prefs.get_int(keys::IsEscape) != 0) return;
  engine::PanelStack* panels = engine::PanelStack::of(engine());
  if (engine::switching(engine())) {
    // A panel switch is under way: Back waits for it to end (a press, not a hold, so it is gone).
  } else if (panels != nullptr && panels->back()) {
    // The panel on top took Back: a dialog closes (the quit question as No does), the loading
    // panel keeps it.
  } else if (wheel_idle_and_shown()) {
    escape_spinner();
  } else if (back_key_settings_profile()) {
    // The settings panel or the profile report was shown and closes.
  } else if (Shop* shop = Shop::instance.get(); shop && is_shown(shop->inappPanel)) {
    // Tested ahead of the main menu, so Back closes an open shop before it can raise the quit
    // question.
    shop->escape_inapp();
  } else if (inappCallingFunc::instance && is_shown(inappCallingFunc::instance->popups)) {
    // The offers lie over the main menu, so the first press closes them and only a second one
    // reaches the quit question.
    inappCallingFunc::instance->closePopups();
  } else if (is_shown(menu) && wheel_at_rest()) {
    set_shown(quitPanel, true);
  } else if (Garage* garage = Garage::instance.get(); garage && is_shown(garage->finalPurchasedPanel)) {
    set_shown(garage->finalPurchasedPanel, false);
  } else if (garage && is_shown(garage->buyConfirmPanel)) {
    // A variable declared in an else-if condition stays in scope for the later branches, so garage
    // here is the pointer fetched one test earlier.
    set_shown(garage->buyConfirmPanel, false);
  } else if (is_shown(store) && is_shown(store_out)) {
    // store_out tells the garage from the paint shop: paint_car_rewind hides store_out but leaves
    // store shown, so without that test Back would skip from the paint shop to the main menu.
    back_menu();
  } else if (is_shown(paint_shop)) {
    back_to_Store_out();
  } else if (is_shown(levels)) {
    // From the map Back leads to the garage, even if the map was opened from the main menu.
    back_store();
  } else if (is_shown(totallLaps)) {
    // The laps text stands for the objective panel here: onlevelClickRewind shows it after hiding
    // the map.
    if (LevelSelection::instance) LevelSelection::instance->closeObjective();
  }
  // Set whichever branch ran, even when none did or a switch was under way, so every press is used
  // up.
  prefs.set_int(keys::IsEscape, 1);
}

void MenuManager::restart_tweens() {
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

engine::GameObject* MenuManager::showroom() const { return engine().find("cars"); }

// Null until the selection's awake has set its instance; light_icons then still counts the grades
// but lights no icon.
engine::GameObject* MenuManager::level_buttons() const {
  // The parent of the 21 buttons, as the level selection holds it.
  const LevelSelection* selection = LevelSelection::instance.get();
  return selection != nullptr ? selection->levels.get() : nullptr;
}

// Relies on the scroll bar being the second child of the map panel. If that order changes, the map
// no longer scrolls to the chosen level.
engine::ScrollBar* MenuManager::map_bar() const {
  engine::GameObject* panel = levels.get();
  engine::GameObject* bar = panel != nullptr ? panel->child(1) : nullptr;
  return bar != nullptr ? bar->get_component<engine::ScrollBar>() : nullptr;
}

// --- panel switches ---

void MenuManager::levels_panel() { engine::begin_switch(*this, "levels_panel_rewind", 0.4); }

// Main menu to level map.
void MenuManager::levels_panel_rewind() {
  engine::end_switch(engine());
  set_shown(levels, true);
  // The map is shown first because levelSelectionLogic looks up its stage texts with the plain
  // find, not the one that includes hidden objects.
  levelSelectionLogic();
  set_shown(menu, false);
  restart_tweens();
  menu::interstitial();
}

void MenuManager::store_panel() {
  // The camera gets the cars' layer only if the switch was accepted, and already in this half, so
  // the cars can be drawn by the time the garage appears.
  if (!engine::begin_switch(*this, "store_panel_rewind", 0.5)) return;
  if (engine::GameObject* camera = engine().find("MainCamera")) {
    if (auto* lens = camera->get_component<engine::Camera>()) lens->show_layer(kShowroomLayer);
  }
}

void MenuManager::store_panel_rewind() {
  engine::end_switch(engine());
  // The upgrade control stands still where it was until its button is pressed again.
  if (engine::GameObject* animated = anim1.get()) {
    if (auto* animator = animated->get_component<engine::Animator>()) animator->set_enabled(false);
  }
  set_shown(store, true);
  set_shown(rotating_block, true);
  set_shown(menu, false);
  restart_tweens();
  menu::interstitial();
}

void MenuManager::back_menu() {
  // Refused while the wheel turns, because the second half hides the wheel's panel.
  if (wheel_turning()) return;
  engine::begin_switch(*this, "back_menu_rewind", 0.4);
}

void MenuManager::back_menu_rewind() {
  engine::end_switch(engine());
  set_shown(levels, false);
  set_shown(store, false);
  if (dailyReward::instance) set_shown(dailyReward::instance->spinner_panel, false);
  // The way home leaves nothing of the other panels behind: the settings, the profile report,
  // the shop, a level's objective and the garage's purchase panels.
  hide_settings_and_profile();
  if (Shop* shop = Shop::instance.get()) set_shown(shop->inappPanel, false);
  // The variant that does not bring the level map back, unlike close_objective_rewind.
  if (LevelSelection::instance) LevelSelection::instance->close_objective_rewind_profiletostore();
  if (Garage* garage = Garage::instance.get()) {
    // The list holds pointers, so the garage's own handles are used rather than copies of them.
    for (const auto* panel : {&garage->buyConfirmPanel, &garage->finalPurchasedPanel, &garage->not_enough_gems}) {
      set_shown(*panel, false);
    }
  }
  // Shown after the others are hidden; the offers follow last, over a main menu that is already
  // up.
  set_shown(menu, true);
  restart_tweens();
  if (inappCallingFunc::instance) inappCallingFunc::instance->showPopups();
}

void MenuManager::back_store() { engine::begin_switch(*this, "back_store_rewind", 0.4); }

void MenuManager::back_store_rewind() {
  engine::end_switch(engine());
  // This way back uses the bridge with its own placement, where the other switches go through the
  // facade.
  menu::interstitial_placement("1");
  if (engine::GameObject* cars = showroom()) {
    // Undoes nextToObjective, which stopped the turntable to hold the car at a fixed angle.
    if (auto* turntable = cars->get_component<engine::Behaviour>()) turntable->set_enabled(true);
  }
  set_shown(levels, false);
  set_shown(store, true);
  set_shown(menu, false);
  restart_tweens();
}

void MenuManager::Go() { engine::begin_switch(*this, "Go_rewind", 0.4); }

// Garage to level map. Unlike levels_panel_rewind it hides the garage, not the main menu, which
// store_panel_rewind has hidden already.
void MenuManager::Go_rewind() {
  engine::end_switch(engine());
  set_shown(store, false);
  set_shown(levels, true);
  restart_tweens();
  levelSelectionLogic();
  menu::interstitial();
}

void MenuManager::paint_car() { engine::begin_switch(*this, "paint_car_rewind", 0.4); }

// Swaps only the inner panels: store stays shown beneath, and back_key relies on that to tell the
// two apart.
void MenuManager::paint_car_rewind() {
  engine::end_switch(engine());
  restart_tweens();
  set_shown(paint_shop, true);
  set_shown(store_out, false);
  menu::interstitial();
}

void MenuManager::back_to_Store_out() { engine::begin_switch(*this, "back_store_out_rewind", 0.4); }

// Reverses paint_car_rewind and offers the pop-ups again, where the way in asks for an
// interstitial.
void MenuManager::back_store_out_rewind() {
  engine::end_switch(engine());
  set_shown(paint_shop, false);
  set_shown(store_out, true);
  restart_tweens();
  if (inappCallingFunc::instance) inappCallingFunc::instance->showPopups();
}

void MenuManager::Close_not_enough_gems() { engine::begin_switch(*this, "close_not_enough_gems_rewind", 0.5); }

void MenuManager::close_not_enough_gems_rewind() {
  engine::end_switch(engine());
  if (Garage* garage = Garage::instance.get()) garage->close_purchase_notices();
  restart_tweens();
}

// The notice gives way at once to the shop or the wheel, which make the one switch.
void MenuManager::goTOInappShopFromNotEnoughGems() {
  // Tested before the notice is closed; otherwise a press that cannot open the shop would still
  // take the notice away.
  if (engine::switching(engine()) || wheel_turning()) return;
  if (Garage* garage = Garage::instance.get()) garage->close_purchase_notices();
  if (Shop* shop = Shop::instance.get()) {
    // Set before the panel is opened, so the value is in place when inAppPanelFunc runs.
    shop->inappScrololerValue = 1.0f;  // the top of the list
    shop->inAppPanelFunc();
  }
}

void MenuManager::goTOSpinnerFromNotEnoughGems() {
  // As with the shop, a press during a switch leaves the notice where it is.
  if (engine::switching(engine())) return;
  if (Garage* garage = Garage::instance.get()) garage->close_purchase_notices();
  if (dailyReward::instance) dailyReward::instance->spinner_reward_btn();
}

// --- small panels and requests ---

void MenuManager::close_videoNotAvail() { set_shown(videoNotAvail, false); }

void MenuManager::quit_panel() { set_shown(quitPanel, true); }

void MenuManager::quitYes() {
  // The store is written out before the quit, since nothing after it can be counted on to run.
  engine().prefs().flush();
  engine().quit();
}

void MenuManager::quitNo() { set_shown(quitPanel, false); }

void MenuManager::goDailyRewardPanleClose() { set_shown(goDailyRewadPanel, false); }

void MenuManager::goDailyRewardPanleReward() {
  // The dialog is hidden even if there is no daily reward object to open the calendar.
  set_shown(goDailyRewadPanel, false);
  if (dailyReward::instance) dailyReward::instance->daily_reward_btn();
}

void MenuManager::showAchievments() {
  if (UIScript::Instance) UIScript::Instance->ShowAchievements();
}

void MenuManager::showTopPlayers() {
  if (UIScript::Instance) UIScript::Instance->ShowLeaderboards();
}

void MenuManager::Click_YinsiButton() {
  if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.get()) bridge->Click_Yinsi({});
}

// Accepts 0, 1 and 2 and ignores the rest, leaving both keys as they were. The two keys get the
// same value so that they cannot disagree.
void MenuManager::OnGraphicChange(int option) {
  if (option < 0 || option > 2) return;
  engine().prefs().set_int(keys::myGraphics, option);
  engine().prefs().set_int(keys::tab2, option);
}

// Raises the daily reward dialog only when the text on screen says the reward is ready. It
// compares with both the raw line and its translation, because either may be on show.
void MenuManager::showRewardAvailable() {
  const engine::Text* reward = Reward_time.get();
  // The calendar shows the ready line in the player's language.
  if (reward == nullptr ||
      (reward->text != kRewardReadyText && reward->text != LangMgr::Instance().getWord(kRewardReadyText))) {
    return;
  }
  // Closed first so that the offers and the reward dialog are not up together.
  if (inappCallingFunc::instance) inappCallingFunc::instance->closePopups();
  set_shown(goDailyRewadPanel, true);
}

// --- level map ---

void MenuManager::levelSelectionLogic() {
  // A level number no game could have saved opens the map on level 1.
  const int chosen = saved::read_int(engine().prefs(), keys::currentLevelis, saved::kLevel, engine().log(), 1);
  // Takes the level that play saved, replacing the 1 that LevelSelection::start sets.
  if (LevelSelection::instance) LevelSelection::instance->currentLevel = chosen;
  if (LevelSelection::instance) LevelSelection::instance->move_selector(chosen);
  if (const std::optional<float> position = map_position(chosen)) {
    if (engine::ScrollBar* bar = map_bar()) bar->set_value(*position);
  }
  for (const StageText& stage : kStageTexts) {
    // With 17 stars the three texts read 13, 17 and 17: the first has met its mark and stops
    // there, the others still show the true total.
    set_text(engine().find(stage.stars_text), std::to_string(std::min(total_stars, stage.stars)));
    set_text(engine().find(stage.crowns_text), std::to_string(std::min(total_crowns, stage.crowns)));
  }
}

// Adds up the saved grades of all 21 levels under one key prefix and, if asked, whitens as many
// icons on each button as the grade says. Grade 2 on level 5 with first at 3 lights children 3 and
// 4 of button 4. The total does not depend on any button or icon being found.
int MenuManager::light_icons(std::string_view prefix, size_t first, bool touch_icons) {
  const auto& prefs = engine().prefs();
  engine::GameObject* buttons = touch_icons ? level_buttons() : nullptr;
  int total = 0;
  for (int n = 1; n <= kLevelCount; ++n) {
    const int grade = saved::read_int(prefs, keys::indexed(prefix, n), saved::kGrade, engine().log());
    total += grade;
    // Comes after the addition, so a level without icons to light still counts.
    if (buttons == nullptr || grade < 1 || grade > 3) continue;
    engine::GameObject* button = buttons->child(static_cast<size_t>(n - 1));
    if (button == nullptr) continue;
    for (int i = 0; i < grade; ++i) {
      engine::GameObject* icon = button->child(first + static_cast<size_t>(i));
      if (icon == nullptr) continue;
      if (auto* image = icon->get_component<engine::Image>()) image->color = engine::Color::white();
    }
  }
  return total;
}

// Adds to the total, while totalStarOnleveComplete replaces it. A second call on the same object
// would count every star twice.
void MenuManager::starsonLevels() { total_stars += light_icons(keys::prefix::S_level, 0, true); }

// Crown icons start at child 3, behind the three star icons of each button.
void MenuManager::crownonLevels() { total_crowns += light_icons(keys::prefix::C_level, 3, true); }

void MenuManager::totalStarOnleveComplete() { totalStarOnleveComplete(engine().prefs(), engine().log()); }

void MenuManager::totalCrownOnleveComplete() { totalCrownOnleveComplete(engine().prefs(), engine().log()); }

// Takes the store and the log as arguments, so it can refresh the total without going through
// engine(). It assigns the sum afresh and may be repeated at will.
void MenuManager::totalStarOnleveComplete(const engine::PrefStore& prefs, engine::Log& log) {
  total_stars = saved::star_total(prefs, log);
}

void MenuManager::totalCrownOnleveComplete(const engine::PrefStore& prefs, engine::Log& log) {
  total_crowns = saved::crown_total(prefs, log);
}

}  // namespace vortelo
