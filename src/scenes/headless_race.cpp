#include "scenes/headless_race.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "progress/keys.h"
#include "race/gameplay_manager.h"
#include "rules/wrong_direction.h"
#include "scenes/level_data.h"
#include "scenes/race_pilot.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"

namespace vortelo {

namespace {

constexpr double kFrame = 1.0 / 70.0;

std::map<std::string, int> snapshot(engine::Engine& engine, int level) {
  auto& prefs = engine.prefs();
  return {
      {std::string(keys::gems), prefs.get_int(keys::gems)},
      {std::string(keys::cash), prefs.get_int(keys::cash)},
      {std::string(keys::levels), prefs.get_int(keys::levels)},
      {keys::S_level(level), prefs.get_int(keys::S_level(level))},
      {keys::C_level(level), prefs.get_int(keys::C_level(level))},
      {std::string(keys::drifting_experience), prefs.get_int(keys::drifting_experience)},
  };
}

}  // namespace

HeadlessRaceResult play_headless_race(engine::Engine& engine, const HeadlessRace& race) {
  HeadlessRaceResult result;
  result.laps = laps_of_level(race.level);
  // A slow careful lap takes about two minutes on the longest tracks.
  result.time_limit = 60.0 + 150.0 * result.laps;
  result.before = snapshot(engine, race.level);

  register_race_scene(engine);
  choose_race(engine, race.level, race.car);
  engine.scenes().load_now(kRaceScene);
  gameplayManager* manager = gameplayManager::instance.get();
  if (manager == nullptr) return result;

  engine.frame(kFrame);  // the start sequence hides the HUD on its first frame
  while (!manager->HUD->active_self() && engine.time().time() < 30) engine.frame(kFrame);
  const double released = engine.time().time();
  if (race.autopilot) engage_autopilot(engine, race.autopilot_speed);

  while (engine.time().time() - released < result.time_limit) {
    engine.frame(kFrame);
    if (const wrongDirection* rules = wrongDirection::instance.get(); rules && rules->pos > 0) {
      result.finished = true;
      result.position = rules->pos;
      break;
    }
  }
  result.race_time = engine.time().time() - released;
  result.timed_out = !result.finished;
  if (result.finished) {
    // The result panel shows 4 s after the finish and counts its stars and crowns after that.
    const double end = engine.time().time() + 12.0;
    while (engine.time().time() < end) engine.frame(kFrame);
  }
  result.after = snapshot(engine, race.level);
  return result;
}

std::string summary(const HeadlessRace& race, const HeadlessRaceResult& result) {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\n"; };
  line("level = " + std::to_string(race.level));
  line("car = " + std::to_string(race.car));
  line("laps = " + std::to_string(result.laps));
  if (result.finished) {
    line("position = " + std::to_string(result.position));
    line("race time = " + engine::format_general(static_cast<float>(result.race_time)) + " s");
  } else {
    line("position = none: the race was not finished within " +
         engine::format_general(static_cast<float>(result.time_limit)) + " s of game time" +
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
