/*
 * Polls every frame until the result panel and the star grade are both there, then runs one timed
 * sequence that lights the filled stars. The grade flag and finishing position come from
 * wrongDirection and the panel from gameplayManager, both through their instance handles, so
 * nothing starts while either is absent.
 */
#include "rules/stars_system.h"

#include "engine/game_object.h"
#include "race/gameplay_manager.h"
#include "race/shown.h"
#include "rules/wrong_direction.h"

namespace vortelo {

engine::Handle<starsSystem> starsSystem::instance;

namespace {

// Seconds between two stars lighting up, and the pause of a race without stars.
constexpr double kStarStep = 0.1;
constexpr double kNoStarWait = 0.5;

bool result_panel_shown() {
  const gameplayManager* race = gameplayManager::instance.get();
  return race != nullptr && is_shown(race->completePanel1);
}

}  // namespace

const engine::Fields& starsSystem::fields() const {
  static const auto table = engine::Fields::of<starsSystem>({
      {"started_", &starsSystem::started_},
  });
  return table;
}

const engine::Operations& starsSystem::operations() const {
  static const auto table = engine::Operations::of<starsSystem>({
      {"stars_system", &starsSystem::stars_system},
  });
  return table;
}

void starsSystem::start() { instance = this; }

void starsSystem::update() {
  // Whichever comes last, the panel or the grade, starts the stars; they start only once.
  const wrongDirection* rules = wrongDirection::instance.get();
  if (started_ || rules == nullptr || !rules->stars_Anim || !result_panel_shown()) return;
  stars_system();
}

void starsSystem::stars_system() {
  const wrongDirection* rules = wrongDirection::instance.get();
  // Tested again because the operation table lets this be called without going through update().
  if (rules == nullptr || !result_panel_shown()) return;
  // Set as the sequence starts, so the next update() returns early instead of starting a second
  // one.
  started_ = true;
  switch (rules->pos) {
    case 1: start_sequence("ThreeStars", ThreeStars()); break;
    case 2: start_sequence("TwoStars", TwoStars()); break;
    case 3: start_sequence("OneStar", OneStar()); break;
    // A position outside 1 to 3, for example 4, only waits and lights no star.
    default: start_sequence("ZeroStar", ZeroStar()); break;
  }
}

engine::Sequence starsSystem::ThreeStars() {
  // Each wait precedes its star, so they light about 0.1, 0.2 and 0.3 seconds after the start.
  for (size_t star = 0; star < 3; ++star) {
    co_await engine::wait_seconds(kStarStep);
    set_shown(s_filled[star], true);
  }
}

engine::Sequence starsSystem::TwoStars() {
  for (size_t star = 0; star < 2; ++star) {
    co_await engine::wait_seconds(kStarStep);
    set_shown(s_filled[star], true);
  }
}

engine::Sequence starsSystem::OneStar() {
  co_await engine::wait_seconds(kStarStep);
  set_shown(s_filled[0], true);
}

engine::Sequence starsSystem::ZeroStar() { co_await engine::wait_seconds(kNoStarWait); }

}  // namespace vortelo
