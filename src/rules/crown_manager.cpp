/*
 * Waits for the result panel, then turns the car's drift points into a crown grade, a cash payment
 * and a saved grade. The per-frame step calls cowns_system, which reads the points from
 * CarBehaviour and hands them to grade_drift_points. The grade must be in i before
 * crowns_pref_save runs, because the save reads i and takes no argument. The crowns light up in
 * timed sequences, for which the save does not wait.
 */
#include "rules/crown_manager.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "progress/balance.h"
#include "progress/keys.h"
#include "progress/saved_values.h"
#include "race/gameplay_manager.h"
#include "race/level_groups.h"
#include "race/shown.h"
#include "rules/car_behaviour.h"

namespace vortelo {

engine::Handle<crownManager> crownManager::instance;

namespace {

// Seconds between two crowns lighting up; a race without crowns waits as long.
constexpr double kCrownStep = 0.1;

bool result_panel_shown(const gameplayManager* race) { return race != nullptr && is_shown(race->completePanel1); }

void set_text(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

}  // namespace

const engine::Fields& crownManager::fields() const {
  static const auto table = engine::Fields::of<crownManager>({
      {"i", &crownManager::i},
      {"j", &crownManager::j},
      {"k", &crownManager::k},
  });
  return table;
}

const engine::Operations& crownManager::operations() const {
  static const auto table = engine::Operations::of<crownManager>({
      {"cowns_system", &crownManager::cowns_system},
      {"crowns_pref_save", &crownManager::crowns_pref_save},
  });
  return table;
}

void crownManager::start() { instance = this; }

void crownManager::update() {
  // k closes this gate after the first grading; without it every frame with the panel up would pay
  // the cash again.
  if (k == 0 && result_panel_shown(gameplayManager::instance.get())) {
    cowns_system();
    k = 1;
  }
}

void crownManager::cowns_system() {
  // Without a car the race is graded with 0 points.
  const CarBehaviour* car = CarBehaviour::instance.get();
  grade_drift_points(car != nullptr ? car->drift_points : 0);
}

void crownManager::grade_drift_points(int drift_points) {
  gameplayManager* race = gameplayManager::instance.get();
  if (!result_panel_shown(race)) return;
  set_text(race->show_driftPoints, std::to_string(drift_points));
  // j keeps a repeated call from adding the same points to the lifetime total twice.
  if (j == 0) {
    add_to_balance(engine().prefs(), keys::drifting_experience, drift_points, engine().log());
    j = 1;
  }
  // Without a shown level group no cash is paid and no sequence starts, but the save at the end
  // still runs with i as it stands.
  if (const auto group = shown_level_group(race->Levels)) {
    const int grade = crown_grade(*group, drift_points);
    i = grade;
    // Indexed by group, then by grade, with no range check, so crown_grade must stay within the
    // table.
    const int cash = kCrownCash[static_cast<size_t>(*group)][static_cast<size_t>(grade)];
    add_to_balance(engine().prefs(), keys::cash, cash, engine().log());
    // The panel shows all the cash the race paid: a loss's consolation as well as the crowns'.
    race->cashPaid += cash;
    set_text(race->cashOnComplete, std::to_string(race->cashPaid));
    switch (grade) {
      case 3: start_sequence("ThreeCrowns", ThreeCrowns()); break;
      case 2: start_sequence("TwoCrowns", TwoCrowns()); break;
      case 1: start_sequence("OneCrown", OneCrown()); break;
      default: start_sequence("ZeroCrown", ZeroCrown()); break;
    }
  }
  crowns_pref_save();
}

void crownManager::crowns_pref_save() {
  const gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr) return;
  auto& prefs = engine().prefs();
  // Starting at 1 leaves root 0 without a saved grade. Keys count one higher than roots: root 4 is
  // stored under C_level(5).
  for (int root = 1; root < static_cast<int>(race->Levels.size()); ++root) {
    if (!level_root_shown(race->Levels, root)) continue;
    const std::string key = keys::C_level(root + 1);
    const int stored = saved::read_int(prefs, key, saved::kGrade, engine().log());
    const std::string values = std::to_string(stored) + "  i's value is: " + std::to_string(i);
    engine().log().info("crownssss out the pref save: " + values);
    // A value outside 1 to 3 counts as 0. With 2 stored, a race graded 1 leaves the key alone and
    // a race graded 3 replaces it; an equal grade rewrites the same value.
    const int grade = i >= 1 && i <= 3 ? i : 0;
    if (grade >= stored) {
      engine().log().info("crownssss in the pref save: " + values);
      prefs.set_int(key, grade);
    }
  }
}

engine::Sequence crownManager::ThreeCrowns() {
  // The wait comes before each crown, so they appear about 0.1, 0.2 and 0.3 seconds after the
  // start.
  for (size_t crown = 0; crown < 3; ++crown) {
    co_await engine::wait_seconds(kCrownStep);
    set_shown(c_filled[crown], true);
  }
}

engine::Sequence crownManager::TwoCrowns() {
  for (size_t crown = 0; crown < 2; ++crown) {
    co_await engine::wait_seconds(kCrownStep);
    set_shown(c_filled[crown], true);
  }
}

engine::Sequence crownManager::OneCrown() {
  co_await engine::wait_seconds(kCrownStep);
  set_shown(c_filled[0], true);
}

engine::Sequence crownManager::ZeroCrown() { co_await engine::wait_seconds(kCrownStep); }

}  // namespace vortelo
