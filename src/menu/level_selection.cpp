/*
 * Opens the map's level buttons from the saved frontier and the star and crown totals, then
 * carries the chosen level through its objective to the race scene. A panel change comes in two
 * halves: one method begins a switch and names the second, which ends the switch and swaps the
 * panels. currentLevel links the steps: a click sets it, the objective reads it, play saves it,
 * and the load follows. Totals and shared panels come from MenuManager, whose instance may be
 * absent and is tested before use.
 */
#include "menu/level_selection.h"

#include <array>
#include <utility>

#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/panels.h"
#include "engine/scene_manager.h"
#include "engine/transform.h"
#include "engine/tweens.h"
#include "menu/first_run.h"
#include "menu/menu_manager.h"
#include "menu/shop.h"
#include "menu/shown.h"
#include "progress/balance.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "services/ui_script.h"

namespace vortelo {

using menu::is_shown;
using menu::set_shown;

namespace {

// Indexed by level minus one, so level 1 shows "1" and level 21 shows "8". lapsSysteminObjective
// uses the same index for the children of "Objectives", which must therefore stand in level order.
constexpr std::array<std::string_view, kLevelCount> kLapsText = {"1", "3", "2", "2", "4", "3", "2", "3", "2", "3", "2",
                                                                 "3", "2", "3", "2", "2", "4", "5", "6", "7", "8"};

// What unlocking the whole game pays on top of the levels and the cars.
constexpr int kWholeGameCash = 45000;
constexpr int kWholeGameGems = 200;

engine::GameObject* showroom(engine::Engine& engine) { return engine.find("cars"); }

}  // namespace

std::shared_ptr<LevelSelection> LevelSelection::instance;

const engine::Fields& LevelSelection::fields() const {
  static const auto table = engine::Fields::of<LevelSelection>({
      {"currentLevel", &LevelSelection::currentLevel},
  });
  return table;
}

const engine::Operations& LevelSelection::operations() const {
  // The strings handed to begin_switch and invoke, such as "play_Rewind" and "loadGamePlay", are
  // spelled as they are here, so a rename has to change both places.
  static const auto table = engine::Operations::of<LevelSelection>({
      {"OnClickLevel", &LevelSelection::OnClickLevel},
      {"nextToObjective", &LevelSelection::nextToObjective},
      {"onlevelClickRewind", &LevelSelection::onlevelClickRewind},
      {"closeObjective", &LevelSelection::closeObjective},
      {"close_objective_rewind", &LevelSelection::close_objective_rewind},
      {"close_objective_rewind_profiletostore", &LevelSelection::close_objective_rewind_profiletostore},
      {"play", &LevelSelection::play},
      {"play_Rewind", &LevelSelection::play_Rewind},
      {"LoadButton", &LevelSelection::LoadButton},
      {"loadGamePlay", &LevelSelection::loadGamePlay},
      {"unlockAllLevels_Callback", &LevelSelection::unlockAllLevels_Callback},
      {"unlocAllCars_Callback", &LevelSelection::unlocAllCars_Callback},
      {"unlockAllGame_Callback", &LevelSelection::unlockAllGame_Callback},
      {"levelstounlock", &LevelSelection::levelstounlock},
      {"lapsSysteminObjective", &LevelSelection::lapsSysteminObjective},
  });
  return table;
}

// Takes the button index, not the level number: buttons 0 to 5 (levels 1 to 6) form stage 1, then
// come five to a stage. Level 7 is button 6 and so stage 2.
int LevelSelection::stage_of(int index) {
  if (index <= 5) return 1;
  if (index <= 10) return 2;
  if (index <= 15) return 3;
  return 4;
}

// Both totals have to reach the mark: 15 stars with 8 crowns keep stage 2 shut, because it asks
// for 9 crowns.
bool LevelSelection::stage_open(int index, int total_stars, int total_crowns) {
  switch (stage_of(index)) {
    case 1: return true;
    case 2: return total_stars >= 13 && total_crowns >= 9;
    case 3: return total_stars >= 26 && total_crowns >= 20;
    default: return total_stars >= 40 && total_crowns >= 34;
  }
}

std::optional<std::string_view> LevelSelection::laps_text(int level) {
  if (!is_level(level)) return std::nullopt;
  return kLapsText[static_cast<size_t>(level - 1)];
}

// A progress of 0.125 gives 12.5, which rounds to "Loading: 12%", while 0.375 gives 37.5 and
// "Loading: 38%".
std::string LevelSelection::progress_text(float progress) {
  const double percent = static_cast<double>(progress * 100.0f);
  return "Loading: " + engine::format_general(engine::round_half_even(percent)) + "%";
}

void LevelSelection::awake() {
  instance = shared_self<LevelSelection>();
  // The level keys are created here because start reads the frontier through levelstounlock.
  create_level_keys(engine().prefs());
}

void LevelSelection::start() {
  // The menu begins on level 1; MenuManager::levelSelectionLogic puts the saved level in its place
  // once the map opens.
  currentLevel = 1;
  levelstounlock();
  if (button_open(1) && UIScript::Instance) UIScript::Instance->achievement_stage_2();
}

// Runs every frame and hides the laps and the car's name while the map, the main menu or the shop
// is shown. Code that wants them visible has to hide those panels first, as onlevelClickRewind
// does with the map.
void LevelSelection::update() {
  auto* manager = MenuManager::instance.get();
  if (manager == nullptr) return;
  // The settings, profile and wheel panels join this list as they join the menu.
  const Shop* shop = Shop::instance.get();
  if (is_shown(manager->levels) || is_shown(manager->menu) || (shop != nullptr && is_shown(shop->inappPanel))) {
    set_shown(manager->totallLaps, false);
    set_shown(manager->CarName, false);
  }
}

// A negative index is turned away before the cast, which would otherwise make it a huge child
// number.
engine::GameObject* LevelSelection::button(int index) const {
  engine::GameObject* parent = levels.get();
  return parent != nullptr && index >= 0 ? parent->child(static_cast<size_t>(index)) : nullptr;
}

bool LevelSelection::button_open(int index) const {
  engine::GameObject* object = button(index);
  const auto* control = object != nullptr ? object->get_component<engine::Button>() : nullptr;
  return control != nullptr && control->interactable && control->enabled();
}

void LevelSelection::show_stage_locks() {
  const MenuManager* manager = MenuManager::instance.get();
  // Without a menu manager both totals count as 0, so stages 2 to 4 stay locked unless the
  // unlockAllLevels flag is set.
  const int stars = manager != nullptr ? manager->total_stars : 0;
  const int crowns = manager != nullptr ? manager->total_crowns : 0;
  const bool all = engine().prefs().get_int(keys::unlockAllLevels) == 1;
  // A closed stage's banner wears a lock and its ground lies in shadow under a big one; the
  // first level of stages 2, 3 and 4 is button 6, 11, 16.
  for (const auto& [stage, first] : {std::pair{2, 6}, std::pair{3, 11}, std::pair{4, 16}}) {
    // Testing the first button is enough, since every button of a stage gets the same answer from
    // stage_open.
    const bool closed = !all && !stage_open(first, stars, crowns);
    for (const char* part : {"BannerLock", "GroundClosed"}) {
      // Builds names such as "stage2BannerLock". A lock taken off by an earlier pass is inactive,
      // so the search has to include hidden objects to be able to put it back.
      if (engine::GameObject* lock = engine().find_including_hidden("stage" + std::to_string(stage) + part))
        lock->set_active(closed);
    }
  }
}

// A button opens when its index is within the saved frontier and its stage is open, or when the
// unlockAllLevels flag waives the stage test. The frontier is a button index and counts itself: a
// value of 3 opens buttons 0 to 3, levels 1 to 4. A negative frontier opens nothing, though the
// stage locks are still refreshed.
void LevelSelection::levelstounlock() {
  show_stage_locks();
  auto& prefs = engine().prefs();
  if (prefs.get_int(keys::levels) < 0) return;
  // Returns false when the button or its control is missing, which also keeps the loop below from
  // reporting an achievement for it.
  auto open = [&](int index) {
    engine::GameObject* object = button(index);
    auto* control = object != nullptr ? object->get_component<engine::Button>() : nullptr;
    if (control == nullptr) return false;
    control->interactable = true;
    // A closed button wears its lock; an open one takes it off.
    if (engine::GameObject* lock = object->find_child(object->name() + "Lock")) lock->set_active(false);
    return true;
  };
  if (prefs.get_int(keys::unlockAllLevels) == 1) {
    // Only the map's buttons: a frontier of 2147483647 once made this loop run for ever.
    for (int i = 0; i <= prefs.get_int(keys::levels) && i < kLevelCount; ++i) open(i);
    return;
  }
  const MenuManager* manager = MenuManager::instance.get();
  const int stars = manager != nullptr ? manager->total_stars : 0;
  const int crowns = manager != nullptr ? manager->total_crowns : 0;
  // With a frontier of 7, 13 stars and 9 crowns, buttons 0 to 7 open. With 12 stars the loop still
  // passes 6 and 7, but stage 2 is shut and only 0 to 5 open.
  for (int i = 0; i <= prefs.get_int(keys::levels) && i < kLevelCount; ++i) {
    const int stage = stage_of(i);
    if (stage == 1) {
      open(i);
    } else if (stage_open(i, stars, crowns) && open(i) && UIScript::Instance) {
      // Reported for each opened button of the stage on every pass, so the same achievement is
      // announced repeatedly.
      if (stage == 2) UIScript::Instance->achievement_stage_2();
      if (stage == 3) UIScript::Instance->achievement_stage_3();
      if (stage == 4) UIScript::Instance->achievement_stage_4();
    }
  }
}

// Levels count from 1 and buttons from 0, hence the minus one. With no marker or no such button
// the selector stays where it was.
void LevelSelection::move_selector(int level) {
  engine::GameObject* marker = selectorLevels.get();
  engine::GameObject* target = button(level - 1);
  if (marker == nullptr || target == nullptr) return;
  // The selector rides on the map's content, so it scrolls with the buttons.
  if (auto* rect = marker->get_component<engine::RectTransform>()) {
    if (auto* own = target->get_component<engine::RectTransform>()) rect->anchored_position = own->anchored_position;
  }
}

// Only the range is checked here; whether the level is open rests on the button's interactable
// flag, set by levelstounlock.
void LevelSelection::OnClickLevel(int level) {
  if (level < 1 || level > kLevelCount) return;
  currentLevel = level;
  move_selector(level);
}

void LevelSelection::restart_tweens() {
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

void LevelSelection::nextToObjective() {
  // When the switch is refused, the showroom is left untouched and the turntable keeps running.
  if (!engine::begin_switch(*this, "onlevelClickRewind", 0.6)) return;
  if (engine::GameObject* cars = showroom(engine())) {
    // The turntable has to stop before the fixed angles are set, or it would turn the cars away
    // from them again. MenuManager::back_store_rewind starts it again.
    if (auto* turntable = cars->get_component<engine::Behaviour>()) turntable->set_enabled(false);
    cars->transform().set_euler_angles({0, 180, 0});
    const int car = MenuManager::instance ? MenuManager::instance->car_counter : 0;
    if (engine::GameObject* shown = cars->child(static_cast<size_t>(car))) {
      shown->transform().set_euler_angles({0, -90, 0});
    }
  }
}

// Second half of nextToObjective: shows the objective of currentLevel in place of the map, with
// its laps and the car's name.
void LevelSelection::onlevelClickRewind() {
  // Ended before anything else, so the early return below cannot leave the switch open.
  engine::end_switch(engine());
  MenuManager* manager = MenuManager::instance.get();
  // currentLevel is public and also reachable through the field table. It is brought back into
  // range here because it becomes a child index two steps later.
  if (currentLevel < 1 || currentLevel > kLevelCount) currentLevel = 1;
  if (engine::GameObject* objectives = engine().find("Objectives")) {
    if (engine::GameObject* objective = objectives->child(static_cast<size_t>(currentLevel - 1))) {
      objective->set_active(true);
    }
  }
  // The map goes before the laps and the name are shown, since update would hide them again while
  // it is visible.
  if (manager != nullptr) set_shown(manager->levels, false);
  // Finds the level by the first active objective, so the activation above has to come first.
  lapsSysteminObjective();
  if (manager == nullptr) return;
  set_shown(manager->totallLaps, true);
  if (engine::GameObject* label = manager->CarName.get()) {
    engine::GameObject* cars = showroom(engine());
    engine::GameObject* car = cars != nullptr ? cars->child(static_cast<size_t>(manager->car_counter)) : nullptr;
    if (auto* text = label->get_component<engine::Text>(); text && car)
      text->text = LangMgr::Instance().getWord(car->name());
  }
  set_shown(manager->CarName, true);
  restart_tweens();
}

void LevelSelection::lapsSysteminObjective() {
  engine::GameObject* objectives = engine().find("Objectives");
  MenuManager* manager = MenuManager::instance.get();
  if (objectives == nullptr || manager == nullptr) return;
  // The second bound keeps i inside kLapsText even if "Objectives" has more children than there
  // are levels.
  for (size_t i = 0; i < objectives->child_count() && i < kLevelCount; ++i) {
    if (!objectives->child(i)->active_self()) continue;
    if (engine::GameObject* label = manager->totallLaps.get()) {
      if (auto* text = label->get_component<engine::Text>()) text->text = kLapsText[i];
    }
    return;
  }
}

void LevelSelection::closeObjective() { engine::begin_switch(*this, "close_objective_rewind", 0.4); }

void LevelSelection::close_objective_rewind() {
  engine::end_switch(engine());
  // Shared with MenuManager::back_menu_rewind, which needs the objective gone but not the map
  // shown. That is why showing the map stays out of it.
  close_objective_rewind_profiletostore();
  restart_tweens();
  if (MenuManager* manager = MenuManager::instance.get()) set_shown(manager->levels, true);
}

// Hides every objective rather than the one of currentLevel, so lapsSysteminObjective finds no
// leftover active one next time.
void LevelSelection::close_objective_rewind_profiletostore() {
  if (engine::GameObject* objectives = engine().find("Objectives")) {
    for (size_t i = 0; i < objectives->child_count(); ++i) objectives->child(i)->set_active(false);
  }
  if (MenuManager* manager = MenuManager::instance.get()) set_shown(manager->totallLaps, false);
}

void LevelSelection::play() {
  if (!engine::begin_switch(*this, "play_Rewind", 0.4)) return;
  // Saved only once the switch has been accepted. levelSelectionLogic reads this key to reopen the
  // map on the same level.
  engine().prefs().set_int(keys::currentLevelis, currentLevel);
}

void LevelSelection::play_Rewind() {
  engine::end_switch(engine());
  // LoadScene lets the race scene take over only while this panel is shown, so it has to be up
  // before the load starts two seconds later.
  set_shown(loading, true);
  if (MenuManager* manager = MenuManager::instance.get()) set_shown(manager->totallLaps, false);
  invoke("loadGamePlay", 2.0);
}

// Starts the load at once, without the switch and the two-second wait that play goes through.
void LevelSelection::LoadButton() { start_sequence("LoadScene", LoadScene()); }

void LevelSelection::loadGamePlay() { start_sequence("LoadScene", LoadScene()); }

// Loads the race scene in the background, one look per frame. The scene is held back until
// progress reaches 0.9 and the loading panel is shown, then released after a further 0.1 seconds.
// The loop goes on until the load is done or has failed.
engine::Sequence LevelSelection::LoadScene() {
  co_await engine::next_frame();
  const std::shared_ptr<engine::AsyncLoad> load = engine().scenes().load_async(kRaceScene);
  // Without a race scene the scene manager has said so in the log, and the menu stays.
  if (!load) co_return;
  // Set before the first wait, or a quick load could replace the menu before the panel has shown
  // its progress.
  load->set_allow_activation(false);
  while (!load->done()) {
    // A failed load ends the sequence here; the loading panel is not hidden by it.
    if (load->failed()) co_return;
    const float progress = load->progress();
    if (engine::Text* text = m_Text.get()) text->text = progress_text(progress);
    if (progress >= 0.9f && is_shown(loading)) {
      co_await engine::wait_seconds(0.1);
      load->set_allow_activation(true);
    }
    co_await engine::next_frame();
  }
}

void LevelSelection::unlockAllLevels_Callback() {
  auto& prefs = engine().prefs();
  // 20 is the index of the last button, and the loops in levelstounlock include the frontier
  // itself, so all 21 are covered. The flag then waives the stage requirements.
  prefs.set_int(keys::levels, 20);
  prefs.set_int(keys::unlockAllLevels, 1);
  levelstounlock();
}

void LevelSelection::unlocAllCars_Callback() {
  auto& prefs = engine().prefs();
  // Starts at car 1 because car 0 is the one MenuManager falls back to when the kept car is
  // locked.
  for (int car = 1; car < kCarCount; ++car) {
    prefs.set_int(keys::engin(car), 2);
    prefs.set_int(keys::turbo(car), 2);
    prefs.set_int(keys::tiers(car), 2);
    prefs.set_int(keys::steering(car), 2);
  }
}

void LevelSelection::unlockAllGame_Callback() {
  unlocAllCars_Callback();
  unlockAllLevels_Callback();
  auto& prefs = engine().prefs();
  add_to_balance(prefs, keys::cash, kWholeGameCash, engine().log());
  add_to_balance(prefs, keys::gems, kWholeGameGems, engine().log());
  prefs.set_int(keys::Removeads, 1);
  // Flushed last, so that the cars, the levels, both balances and the ad flag are all in the store
  // by then.
  prefs.flush();
}

}  // namespace vortelo
