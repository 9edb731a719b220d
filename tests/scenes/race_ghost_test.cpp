// The best run's ghost in a race: where the best run was at each of its checkpoints, the ghost
// is, at the same race time; the gap the HUD shows there is the time between them; the
// settings' choice takes it away. And a recording of another version of a level's data is
// refused before anything is played.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "progress/race_recording.h"
#include "race/gameplay_manager.h"
#include "rules/wrong_direction.h"
#include "scenes/game_runtime.h"
#include "scenes/headless_race.h"
#include "scenes/race_ghost.h"
#include "scenes/race_pilot.h"
#include "scenes/race_replay.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"
#include "support/temp_dir.h"

namespace {

using namespace vortelo;

constexpr int kLevel = 3;  // two laps of eleven checkpoints

vortelo::RuntimeOptions kept_in(const std::filesystem::path& dir) {
  vortelo::RuntimeOptions options;
  options.recordings_dir = dir;
  return options;
}

// Races level 3 with the autopilot until the finish, calling `each_frame` after every frame.
template <class EachFrame>
void race_to_the_finish(GameRuntime& game, EachFrame each_frame) {
  engine::Engine& engine = game.engine();
  choose_race(engine, kLevel, 0);
  engine.scenes().load_now(kRaceScene);
  engine.frame(kFrameSeconds);
  while (!gameplayManager::instance->HUD->active_self()) engine.frame(kFrameSeconds);
  engage_autopilot(engine, 1.0f);
  for (int i = 0; i < 70 * 400 && wrongDirection::instance->pos == 0; ++i) {
    engine.frame(kFrameSeconds);
    each_frame();
  }
  ASSERT_GT(wrongDirection::instance->pos, 0) << "the race was finished";
}

TEST(RaceGhost, AtEveryCheckpointTheGhostIsWhereTheBestRunWasAndTheGapIsItsTime) {
  const test::TempDir dir("vortelo-ghost");
  {
    GameRuntime first(kept_in(dir.path()));
    const HeadlessRaceResult result =
        play_headless_race(first, HeadlessRace{.level = kLevel, .car = 0, .autopilot = true});
    ASSERT_TRUE(result.finished);
  }
  const RecordingRead best = read_recording_file(dir / "best-level03.vrec");
  ASSERT_TRUE(best.recording) << best.error;
  const std::vector<GhostSample>& checkpoints = best.recording->checkpoints;
  ASSERT_EQ(checkpoints.size(), 22u) << "two laps of eleven";

  // The same race again, from the same start: the player drives the best run once more, so at
  // each checkpoint the ghost is exactly where the car is and the gap is nothing.
  GameRuntime second(kept_in(dir.path()));
  engine::GameObject* ghost = nullptr;
  int told = 0;
  race_to_the_finish(second, [&] {
    if (ghost == nullptr) ghost = second.engine().find("ghostCar");
    ASSERT_NE(ghost, nullptr) << "the level has a best run: the ghost races";
    const RaceGhost* driver = ghost->get_component<RaceGhost>();
    if (driver->checkpoints_passed == told) return;
    told = driver->checkpoints_passed;
    ASSERT_LE(told, static_cast<int>(checkpoints.size()));
    const GhostSample& c = checkpoints[static_cast<size_t>(told - 1)];
    const engine::Vec3 at = ghost->transform().position();
    EXPECT_NEAR(at.x, c.position.x, 1e-4f) << "checkpoint " << told;
    EXPECT_NEAR(at.y, c.position.y, 1e-4f) << "checkpoint " << told;
    EXPECT_NEAR(at.z, c.position.z, 1e-4f) << "checkpoint " << told;
    const engine::Vec3 car = second.engine().find_with_tag("Player")->transform().position();
    EXPECT_NEAR(car.x, c.position.x, 1e-4f) << "the car drives the best run again";
    EXPECT_EQ(driver->gap, 0.0f);
    EXPECT_EQ(RaceGhost::gap_text(driver->gap), "+0.00");
  });
  EXPECT_EQ(told, 22) << "the gap was told at every checkpoint";
  EXPECT_EQ(RaceGhost::gap_text(-1.234f), "−1.23");
  EXPECT_EQ(RaceGhost::gap_text(0.5f), "+0.50");
}

TEST(RaceGhost, BetweenSamplesTheGhostMovesInAStraightLineAndStopsAtTheEnds) {
  const std::vector<GhostSample> track = {{0, {0, 0, 0}, {}}, {1, {10, 0, 0}, {}}, {1, {10, 0, 5}, {}}, {2, {20, 0, 5}, {}}};
  EXPECT_FLOAT_EQ(ghost_at(track, 0.5f).position.x, 5.0f);
  EXPECT_FLOAT_EQ(ghost_at(track, 1.0f).position.z, 5.0f) << "a checkpoint's sample of the same time wins";
  EXPECT_FLOAT_EQ(ghost_at(track, -1.0f).position.x, 0.0f);
  EXPECT_FLOAT_EQ(ghost_at(track, 9.0f).position.x, 20.0f);
}

TEST(Replays, TheGhostSettingTakesTheGhostAwayAndAForeignLevelIsRefused) {
  const test::TempDir dir("vortelo-ghost-off");
  RaceRecording r;
  r.level = kLevel;
  r.level_fingerprint = level_fingerprint(kLevel);
  r.frames = 10;
  r.position = 1;
  r.race_time = 60;
  r.ghost = {{0, {0, 0, 0}, {}}};
  std::filesystem::create_directories(dir.path());
  { std::ofstream(dir / "best-level03.vrec") << write_recording(r); }

  for (const int wanted : {1, 0}) {
    GameRuntime game(kept_in(dir.path()));
    game.engine().prefs().set_int(keys::ghostCar, wanted);
    choose_race(game.engine(), kLevel, 0);
    game.engine().scenes().load_now(kRaceScene);
    EXPECT_EQ(game.engine().find("ghostCar") != nullptr, wanted == 1) << wanted;
  }

  // The level's data changed since: the race would go another way; nothing plays, nothing is lost.
  r.level_fingerprint ^= 1;
  { std::ofstream(dir / "race-1.vrec") << write_recording(r); }
  GameRuntime game(kept_in(dir.path()));
  const std::string error = watch_replay(game.engine(), dir / "race-1.vrec");
  EXPECT_NE(error.find("was recorded on another version of level 3's data"), std::string::npos) << error;
  EXPECT_NE(error.find("moved aside as race-1.vrec.refused"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::exists(dir / "race-1.vrec.refused"));
  EXPECT_FALSE(game.recordings().pending_replay) << "no replay is on its way";
}

}  // namespace
