/*
 * Shows the saved progress on the profile panel and runs the switches that open it, close it or
 * leave it for the garage. The texts and the track gauge are refreshed every frame from the
 * preferences, while the unlocked cars are counted only when the panel opens. Each switch has two
 * halves: the first hands begin_switch the name of the second, which ends the switch before it
 * swaps panels and restarts the tweens. The other menu controllers are reached through their
 * static instances, and one that is absent is skipped.
 */
#include "menu/profile_report.h"

#include <string>

#include "ads/ads_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/panels.h"
#include "engine/pref_store.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "menu/shop.h"
#include "menu/shown.h"
#include "menu/userprofiler.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "progress/saved_values.h"
#include "services/daily_reward.h"
#include "services/settings.h"

namespace vortelo {

using menu::set_shown;

namespace {

// Called every frame for most of the texts, so it writes only when the value differs; an empty
// handle is ignored.
void set_text(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get(); t != nullptr && t->text != value) t->text = value;
}

void restart_tweens(engine::Engine& engine) {
  if (engine::Tweens* tweens = engine::Tweens::of(engine)) tweens->restart_all();
}

}  // namespace

engine::Handle<profile_report> profile_report::instance;

// The strings given to begin_switch are names from this table, so a renamed second step has to
// change in both places.
const engine::Operations& profile_report::operations() const {
  static const auto table = engine::Operations::of<profile_report>({
      {"open_report_profile", &profile_report::open_report_profile},
      {"open_report_profile_rewind", &profile_report::open_report_profile_rewind},
      {"close_report_profile", &profile_report::close_report_profile},
      {"close_report_profile_rewind", &profile_report::close_report_profile_rewind},
      {"ProfileToStore", &profile_report::ProfileToStore},
      {"ProfileToStore_rewind", &profile_report::ProfileToStore_rewind},
  });
  return table;
}

const engine::Fields& profile_report::fields() const {
  static const auto table = engine::Fields::of<profile_report>({
      {"number_unlockCars", &profile_report::number_unlockCars},
  });
  return table;
}

void profile_report::awake() { instance = this; }

// A bar of the report that shows how far a count has come (the cars, the tracks).
void profile_report::set_gauge(std::string_view bar, float value) {
  // The value goes in unscaled: 5 opened levels set the slider to 5, so its range must be in the
  // same units. A missing panel, child or slider leaves the gauge alone.
  engine::GameObject* panel = profile_report_panel.get();
  engine::GameObject* object = panel != nullptr ? panel->find_child(bar) : nullptr;
  if (auto* gauge = object != nullptr ? object->get_component<engine::Slider>() : nullptr) gauge->set_value(value);
}

void profile_report::update() {
  const auto& prefs = engine().prefs();
  set_text(opened_tracks, std::to_string(prefs.get_int(keys::levels)));
  set_gauge("opened_tracksBar", static_cast<float>(prefs.get_int(keys::levels)));
  set_text(drift_experience, std::to_string(prefs.get_int(keys::drifting_experience)));
  set_text(name, prefs.get_string(keys::username));
  // One saved number feeds three texts, so it is converted once.
  const std::string ranked = std::to_string(prefs.get_int(keys::rank));
  set_text(rank, ranked);
  set_text(levelRank, ranked);
  set_text(rank_score, ranked);
  // Avatar 1 is the first picture, 2 the second; 0 (never chosen) keeps the scene's picture.
  const int chosen = prefs.get_int(keys::avatar);
  Userprofiler* names = Userprofiler::instance.get();
  engine::GameObject* shown = avatar.get();
  // The check also keeps the index in bounds: 1 picks sprites[0], 2 picks sprites[1], and any
  // other saved number leaves the picture untouched.
  if (names != nullptr && shown != nullptr && (chosen == 1 || chosen == 2)) {
    if (auto* image = shown->get_component<engine::Image>())
      image->sprite = names->sprites[static_cast<size_t>(chosen - 1)];
  }
}

void profile_report::open_report_profile() {
  // While the fortune wheel turns the report stays shut; the wheel's flag is read here once the
  // wheel joins the menu.
  engine::begin_switch(*this, "open_report_profile_rewind", 0.7);
}

void profile_report::open_report_profile_rewind() {
  engine::end_switch(engine());
  const auto& prefs = engine().prefs();
  // The count starts again at each opening; without the reset, three unlocked cars would read as 6
  // the second time.
  number_unlockCars = 0;
  for (int car = 0; car < kCarCount; ++car) number_unlockCars += saved::car_locked(prefs, car, engine().log()) ? 0 : 1;
  set_text(unlockCars, std::to_string(number_unlockCars));
  set_gauge("unlockCarsBar", static_cast<float>(number_unlockCars));
  set_shown(profile_report_panel, true);
  // Set only here, so this slider keeps the level count from the moment of opening, whereas
  // opened_tracksBar follows it each frame.
  if (engine::Slider* slider = profile_rank_slider.get())
    slider->set_value(static_cast<float>(prefs.get_int(keys::levels)));
  restart_tweens(engine());
  if (adsManager* ads = adsManager::Instance()) ads->ShowInterstitail();
}

void profile_report::close_report_profile() { engine::begin_switch(*this, "close_report_profile_rewind", 0.7); }

// Ending the switch first lets the next one begin, since only one may be under way.
void profile_report::close_report_profile_rewind() {
  engine::end_switch(engine());
  set_shown(profile_report_panel, false);
  restart_tweens(engine());
}

void profile_report::ProfileToStore() { engine::begin_switch(*this, "ProfileToStore_rewind", 0.3); }

void profile_report::ProfileToStore_rewind() {
  // This switch ends here; the garage's own begins.
  engine::end_switch(engine());
  set_shown(profile_report_panel, false);
  // The report may be left with other panels still open, so settings, shop, wheel and level map
  // are hidden before the garage is asked for.
  if (settings* panel = settings::instance.get()) set_shown(panel->settingPanel, false);
  MenuManager* manager = MenuManager::instance.get();
  if (Shop* shop = Shop::instance.get()) set_shown(shop->inappPanel, false);
  if (dailyReward* rewards = dailyReward::instance.get()) set_shown(rewards->spinner_panel, false);
  if (LevelSelection* levels = LevelSelection::instance.get()) levels->close_objective_rewind_profiletostore();
  if (manager != nullptr) {
    set_shown(manager->levels, false);
    // Comes last because it starts a switch of its own, which needs this one to have ended.
    // Without a MenuManager the panels close and no garage opens.
    manager->store_panel();
  }
}

}  // namespace vortelo
