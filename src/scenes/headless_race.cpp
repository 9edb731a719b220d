#include "scenes/headless_race.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "race/gameplay_manager.h"
#include "race/lap_script.h"
#include "race/shown.h"
#include "rules/tutorial.h"
#include "rules/wrong_direction.h"
#include "scenes/game_runtime.h"
#include "scenes/level_data.h"
#include "scenes/race_pilot.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"
#include "scenes/tutorial_pilot.h"

namespace vortelo {

namespace {

// Seconds of play beyond the bound of game time that slow motion may take up.
constexpr double kSlowMotionAllowance = 60.0;

std::map<std::string, int> snapshot(const engine::PrefStore& prefs, int level) {
  std::map<std::string, int> values{
      {std::string(keys::gems), prefs.get_int(keys::gems)},
      {std::string(keys::cash), prefs.get_int(keys::cash)},
      {std::string(keys::levels), prefs.get_int(keys::levels)},
      {keys::S_level(level), prefs.get_int(keys::S_level(level))},
      {keys::C_level(level), prefs.get_int(keys::C_level(level))},
      {std::string(keys::drifting_experience), prefs.get_int(keys::drifting_experience)},
  };
  // Completing the tutorial moves the level chosen for the next race on.
  if (level == 1) values.emplace(std::string(keys::currentLevelis), prefs.get_int(keys::currentLevelis));
  return values;
}

// The tutorial's finish line hides the tutorial's triggers and shows the tutorial-complete panel.
bool tutorial_completed(const gameplayManager& race) {
  const tutorial* tut = tutorial::instance.get();
  return is_shown(race.tutorialCompletePanel) || (tut != nullptr && tut->tutsTriggers && !is_shown(tut->tutsTriggers));
}

int tutorial_steps(engine::Engine& engine) {
  const engine::GameObject* car = engine.find_with_tag("Player");
  const TutorialPilot* reader = car != nullptr ? car->get_component<TutorialPilot>() : nullptr;
  return reader != nullptr ? reader->steps_done() : 0;
}

}  // namespace

HeadlessRaceResult play_headless_race(GameRuntime& game, const HeadlessRace& race) {
  choose_race(game.engine(), race.level, race.car);
  return run_headless_race(game, race, nullptr);
}

HeadlessRaceResult run_headless_race(GameRuntime& game, const HeadlessRace& race, const RaceRecording* replay) {
  engine::Engine& engine = game.engine();
  HeadlessRaceResult result;
  result.level = race.level;
  result.car = race.car;
  // What the race starts from: a fresh store has the first-run keys by now; a replay starts
  // from what its race started from.
  if (replay != nullptr) {
    auto saved = engine::PrefStore::in_memory();
    for (const auto& [key, value] : replay->saved) {
      if (const auto* i = std::get_if<std::int32_t>(&value)) saved->set_int(key, *i);
    }
    result.before = snapshot(*saved, race.level);
  } else {
    result.before = snapshot(engine.prefs(), race.level);
  }
  engine.scenes().load_now(kRaceScene);
  if (const std::string& error = engine.active_scene().error(); !error.empty()) {
    result.error = error;
    return result;
  }
  gameplayManager* manager = gameplayManager::instance.get();
  if (manager == nullptr) {
    result.error = "race scene: the scene has no race controller";
    return result;
  }

  engine.frame(kFrameSeconds);  // the start sequence hides the HUD on its first frame
  // The laps the level's own lap counter counts, as the race is run.
  if (const lap_script* counter = manager->lap_scriptObject.get()) result.laps = counter->numberOfLaps;
  // A slow careful lap takes about two minutes on the longest tracks.
  result.time_limit = 60.0 + 150.0 * result.laps;
  while (!manager->HUD->active_self() && engine.time().time() < 30) engine.frame(kFrameSeconds);
  const double released = engine.time().time();
  if (race.autopilot && replay == nullptr) engage_autopilot(engine, race.autopilot_speed);

  result.tutorial = manager->tutorial;
  // Slow motion (a tutorial hint, a jump) holds game time back, so the run is bounded in frames
  // as well: a hint nobody answers (a standing car in the tutorial) holds the game at a crawl.
  const long frame_limit = std::lround((result.time_limit + kSlowMotionAllowance) / kFrameSeconds);
  long frames = 0;
  while (engine.time().time() - released < result.time_limit) {
    if (++frames > frame_limit) {
      result.held_still = true;
      break;
    }
    engine.frame(kFrameSeconds);
    if (result.tutorial) {
      if (tutorial_completed(*manager)) {
        result.tutorial_completed = true;
        break;
      }
    } else if (const wrongDirection* rules = wrongDirection::instance.get(); rules && rules->pos > 0) {
      result.finished = true;
      result.position = rules->pos;
      break;
    }
  }
  result.race_time = engine.time().time() - released;
  result.timed_out = !result.finished && !result.tutorial_completed;
  // The result panel shows 4 s after the finish and counts its stars and crowns after that;
  // after the tutorial the car drives itself on along its path.
  const double run_on = result.finished ? 12.0 : result.tutorial_completed ? 2.0 : 0.0;
  const double end = engine.time().time() + run_on;
  while (engine.time().time() < end) engine.frame(kFrameSeconds);
  result.tutorial_steps = tutorial_steps(engine);
  result.after = snapshot(engine.prefs(), race.level);
  return result;
}

std::string summary(const HeadlessRace& race, const HeadlessRaceResult& result) {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\n"; };
  line("level = " + std::to_string(race.level));
  line("car = " + std::to_string(race.car));
  line("laps = " + std::to_string(result.laps));
  // What ran out: the bound of game time, or the frames while slow motion held game time back.
  const auto seconds = [](double s) { return engine::format_general(static_cast<float>(s)); };
  const std::string limit = result.held_still ? "in " + seconds(result.time_limit + kSlowMotionAllowance) +
                                                    " s of play, slow motion holding the game at " +
                                                    seconds(result.race_time) + " s of game time"
                                              : "within " + seconds(result.time_limit) + " s of game time";
  if (result.tutorial) {
    line("tutorial steps = " + std::to_string(result.tutorial_steps) + " of 5");
    if (result.tutorial_completed) {
      line("tutorial = completed: the finish line was crossed and the tutorial-complete panel shows");
      line("race time = " + engine::format_general(static_cast<float>(result.race_time)) + " s");
    } else {
      line("tutorial = not completed " + limit + (race.autopilot ? "" : " (the car stands without --autopilot)"));
    }
  } else if (result.finished) {
    line("position = " + std::to_string(result.position));
    line("race time = " + engine::format_general(static_cast<float>(result.race_time)) + " s");
  } else {
    line("position = none: the race was not finished " + limit +
         (race.autopilot ? "" : " (the car stands without --autopilot)"));
  }
  const int drift = result.after.at(std::string(keys::drifting_experience)) -
                    result.before.at(std::string(keys::drifting_experience));
  line("drift points = " + std::to_string(drift));
  for (const auto& [key, value] : result.before) {
    if (key == keys::drifting_experience) continue;
    line(key + " = " + std::to_string(value) + " -> " + std::to_string(result.after.at(key)));
  }
  return out;
}

}  // namespace vortelo
