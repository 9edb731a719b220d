// The race recording file: what the game writes it reads back exactly; a damaged, foreign or
// hand-edited one is refused with a message that says which; the data folder keeps the last
// 20 races and each level's best run, and moves a refused one aside.

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/pref_store.h"
#include "progress/keys.h"
#include "progress/race_recording.h"
#include "progress/race_recordings.h"
#include "support/temp_dir.h"

namespace {

using namespace vortelo;

// Builds one complete race as a fixture and checks how it survives being written, read, kept and
// refused. The text from write_recording goes back through read_recording, either intact or after
// an edit, and yields a recording or an error text. The folder tests pass the same fixture through
// RaceRecordings: keep stores a file and updates the level's record in the preferences, and open
// reads a file back or explains its refusal. Each test builds its own recording, and each folder
// test its own directory and store, so file numbers start again at 1.
RaceRecording sample_recording() {
  RaceRecording r;
  r.level = 3;
  r.car = 2;
  r.velocity = 26.0f;
  r.acceleration = 8.0f;
  r.steering_speed = 3.2f;
  // This and the random state lie above 2^53, so a reader that took them through a double would
  // lose their low bits.
  r.level_fingerprint = 0x0123456789abcdefULL;
  r.random_state = 0xfedcba9876543210ULL;
  // 0.0137 has no exact binary form, so a writer that rounded it to a few digits would be caught
  // by the bit comparison.
  r.clock = {.frame_count = 4711, .time = 67.25, .unscaled_time = 70.125, .fixed_accumulator = 0.0137, .time_scale = 1};
  // One value of each kind a store holds: whole number, float and text. The text is partly outside
  // ASCII, and the negative zero has a sign that ordinary float comparison cannot see.
  r.saved = {{"cash", 1500}, {"menuMusic", 0.75f}, {"username", std::string("飞燕 Ann")}, {"odd", -0.0f}};
  r.controls = {"arrowLeft", "arrowRight", "Gas"};
  // Each change holds a frame, a number and an effect. For presses, releases and clicks the number
  // is an index into the three controls above; key 4 is accepted with only three controls, so key
  // numbers are counted separately. Frame 152 has two changes, whose order must survive.
  r.changes = {{0, 2, engine::ControlEffect::Press},
               {140, 0, engine::ControlEffect::Press},
               {152, 0, engine::ControlEffect::Release},
               {152, 1, engine::ControlEffect::Click},
               {300, 4, engine::ControlEffect::KeyDown},
               {301, 4, engine::ControlEffect::KeyUp}};
  r.frames = 5000;
  r.position = 2;
  r.race_time = 66.5f;
  // The laps add up to the race time, 34.25 + 32.25 = 66.5, and the second is the one best_lap
  // must pick.
  r.lap_times = {34.25f, 32.25f};
  r.drift_points = 1400;
  r.finished_at = "2027-01-04 10:30";
  r.ghost = {{0, {1, 0, 2}, {0, 0, 0, 1}}, {0.1f, {1.5f, 0, 2.5f}, {0, 0.1f, 0, 0.995f}}};
  r.checkpoints = {{0.05f, {1.2f, 0, 2.2f}, {0, 0, 0, 1}}};
  return r;
}

TEST(RaceRecording, WhatTheGameWritesItReadsBackExactly) {
  const RaceRecording r = sample_recording();
  const RecordingRead read = read_recording(write_recording(r));
  // Stops the test on a refusal, because the next line dereferences the recording.
  ASSERT_TRUE(read.recording) << read.error;
  const RaceRecording& back = *read.recording;
  EXPECT_EQ(back.level, 3);
  EXPECT_EQ(back.car, 2);
  EXPECT_EQ(back.level_fingerprint, r.level_fingerprint);
  EXPECT_EQ(back.random_state, r.random_state);
  EXPECT_EQ(back.clock.frame_count, 4711);
  // The clock to the bit: a replay starts on the very physics step its race started on.
  EXPECT_EQ(std::bit_cast<uint64_t>(back.clock.fixed_accumulator), std::bit_cast<uint64_t>(r.clock.fixed_accumulator));
  EXPECT_EQ(back.clock.time, r.clock.time);
  EXPECT_EQ(back.changes, r.changes);
  EXPECT_EQ(back.controls, r.controls);
  EXPECT_EQ(back.frames, 5000u);
  EXPECT_EQ(std::get<std::string>(back.saved.at("username")), "飞燕 Ann");
  // -0.0f == 0.0f is true, so only the bits show whether the sign was kept.
  EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(back.saved.at("odd"))), std::bit_cast<uint32_t>(-0.0f));
  EXPECT_EQ(std::get<std::int32_t>(back.saved.at("cash")), 1500);
  EXPECT_FLOAT_EQ(back.best_lap(), 32.25f);
  ASSERT_EQ(back.ghost.size(), 2u);
  EXPECT_EQ(back.ghost[1].position.z, 2.5f);
  ASSERT_EQ(back.checkpoints.size(), 1u);
  // Comparing the whole text also covers fields not checked one by one above, such as drift_points
  // and finished_at.
  EXPECT_EQ(write_recording(back), write_recording(r)) << "the same values, the same file";
}

// A recording the game wrote, changed by `edit`, and the words its refusal must have.
struct BadRecording {
  const char* name;
  std::function<std::string(std::string)> edit;
  // Only a part of the message: the test searches for it, so other words may stand around it.
  const char* refusal;
};

std::string replace_first(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // Text without `from` comes back unchanged. If the writer ever spelled a field differently, the
  // edit would do nothing, the recording would be accepted and the case would fail, not pass
  // unnoticed.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A recording with `change` made before it is written: a value no race could have, with a
// check sum that matches (as a game with a fault, or a careful forger, would write it).
std::string written_with(const std::function<void(RaceRecording&)>& change) {
  RaceRecording r = sample_recording();
  change(r);
  return write_recording(r);
}

TEST(RaceRecording, DamagedForeignAndHandEditedFilesAreRefusedWithTheirReason) {
  // Edits receive this text by value, so every case starts from the undamaged recording.
  const std::string good = write_recording(sample_recording());
  const std::vector<BadRecording> cases = {
      {"empty", [](std::string) { return std::string(); }, "is not a race recording"},
      {"not JSON", [](std::string) { return std::string("PK\x03\x04 zipped"); }, "is not a race recording"},
      {"a list", [](std::string) { return std::string("[1, 2, 3]"); }, "is not a race recording"},
      {"cut short", [](std::string t) { return t.substr(0, t.size() / 2); }, "is not a race recording"},
      {"another format", [](std::string t) { return replace_first(t, "\"format\":1", "\"format\":7"); },
       "another version of the game (recording format 7; this game reads format 1)"},
      {"no check sum", [](std::string t) { return replace_first(t, "\"check\":", "\"chekc\":"); },
       "it has no check sum"},
      {"faster by hand", [](std::string t) { return replace_first(t, "\"position\":2", "\"position\":1"); },
       "has been changed since the game wrote it"},
      {"a control renamed", [](std::string t) { return replace_first(t, "arrowLeft", "arrowLeap"); },
       "has been changed since the game wrote it"},
      {"a level the game has not", [](std::string) { return written_with([](RaceRecording& r) { r.level = 99; }); },
       "level is 99, outside 1..21"},
      {"a car the garage has not", [](std::string) { return written_with([](RaceRecording& r) { r.car = -1; }); },
       "car is -1, outside 0..7"},
      {"a change past the end",
       [](std::string) { return written_with([](RaceRecording& r) { r.changes.push_back({6000, 0, {}}); }); },
       "the controls go on past the race's end"},
      {"a button not taped",
       [](std::string) {
         // Control 9 is past the last index, 2. The change also stands at frame 10 behind one at
         // frame 301, yet the message must be the one about the control.
         return written_with([](RaceRecording& r) { r.changes.push_back({10, 9, engine::ControlEffect::Click}); });
       },
       "the controls name a control there is not"},
      {"a key the game has not",
       [](std::string) {
         // Key 40 is refused where the sample's key 4 is accepted, so keys have a limit of their
         // own.
         return written_with([](RaceRecording& r) { r.changes.push_back({10, 40, engine::ControlEffect::KeyDown}); });
       },
       "the controls name a control there is not"},
      {"a path back in time",
       [](std::string) { return written_with([](RaceRecording& r) { r.ghost[1].time = -1; }); },
       "the ghost's path goes back in time"},
      {"a path that is no number",
       [](std::string) {
         // NaN compares false with every number, so a plain below-or-above range test would let it
         // through.
         return written_with([](RaceRecording& r) { r.checkpoints[0].position.x = std::nanf(""); });
       },
       "the checkpoints holds a number that is no number"},
      {"a race time of no race",
       [](std::string) { return written_with([](RaceRecording& r) { r.race_time = -5; }); }, "race_time is out of range"},
      {"a fourth place beyond four",
       [](std::string) { return written_with([](RaceRecording& r) { r.position = 5; }); }, "position is 5"},
  };
  for (const BadRecording& c : cases) {
    // The checks below do not stop the loop, so one run reports every failing case by name.
    const RecordingRead read = read_recording(c.edit(good));
    EXPECT_FALSE(read.recording) << c.name;
    EXPECT_NE(read.error.find(c.refusal), std::string::npos) << c.name << ": " << read.error;
  }
}

// Keeps 26 races on one shelf and checks three results that follow different rules: the recent
// files, the best run's file and the level's record, whose parts may come from different races.
TEST(RaceRecording, TheFolderKeepsTheLastTwentyRacesAndTheBestOfEachLevel) {
  const test::TempDir dir("vortelo-recordings");
  RaceRecordings shelf(dir / "replays");
  auto prefs = engine::PrefStore::in_memory();
  engine::Log log;
  log.capture();
  // 25 races of level 3, the eighth the fastest; one of level 5.
  for (int i = 1; i <= 25; ++i) {
    RaceRecording r = sample_recording();
    // Race 8 takes 50 s, the others 60 + i, so after race 1 at 61 s only race 8 is an improvement.
    r.race_time = i == 8 ? 50.0f : 60.0f + static_cast<float>(i);
    // Race 12 takes 72 s, so its second lap is 72 / 2 - 20 = 16 s. That beats the 25 s lap of race
    // 8, which puts the best lap and the best time in different races.
    r.lap_times = {r.race_time / 2, r.race_time / 2 + (i == 12 ? -20.0f : 1.0f)};
    r.drift_points = i == 20 ? 5000 : 100;
    r.car = i == 8 ? 6 : 2;
    const RaceRecordings::Kept kept = shelf.keep(r, *prefs, log);
    ASSERT_FALSE(kept.file.empty()) << kept.error;
    // The first race of a level is its best by default; races 2 to 7 are slower than 61 s and
    // races 9 to 25 slower than 50 s.
    EXPECT_EQ(kept.best, i == 1 || i == 8) << i;
  }
  RaceRecording other = sample_recording();
  other.level = 5;
  // File numbers run on across levels, so this becomes race 26 and takes one of the same 20
  // places.
  shelf.keep(other, *prefs, log);

  const auto races = shelf.last_races();
  ASSERT_EQ(races.size(), RaceRecordings::kLastRaces);
  EXPECT_EQ(races.front().filename(), "race-26.vrec") << "newest first";
  // 26 races with 20 kept leaves numbers 7 to 26.
  EXPECT_EQ(races.back().filename(), "race-7.vrec") << "the oldest go";
  std::string error;
  const auto best = shelf.open(shelf.best_file(3), log, error);
  ASSERT_TRUE(best) << error;
  EXPECT_EQ(best->race_time, 50.0f) << "the best run stays though its race is gone";
  // One race is enough to give a level its best file.
  EXPECT_TRUE(std::filesystem::exists(shelf.best_file(5)));

  // The record is put together from three races: time and car from race 8, lap from race 12, drift
  // points from race 20.
  const LevelRecord record = level_record(*prefs, 3);
  EXPECT_EQ(record.best_time, 50.0f);
  EXPECT_EQ(record.car, 6) << "the car of the best time";
  EXPECT_FLOAT_EQ(record.best_lap, 72.0f / 2 - 20.0f) << "the best lap, of another race";
  EXPECT_EQ(record.best_drift, 5000);
  EXPECT_EQ(level_record(*prefs, 4).best_time, 0.0f) << "a level not raced has no record";
}

TEST(RaceRecording, ARefusedFileOfTheFolderIsMovedAsideNotDeleted) {
  const test::TempDir dir("vortelo-recordings");
  RaceRecordings shelf(dir / "replays");
  auto prefs = engine::PrefStore::in_memory();
  engine::Log log;
  log.capture();
  const auto kept = shelf.keep(sample_recording(), *prefs, log);
  // The temporary stream closes at the end of the statement, so the extra byte is on disk before
  // open reads the file. Text after the end of the JSON makes it unparsable, hence the refusal as
  // no recording at all.
  std::ofstream(kept.file, std::ios::app) << "x";  // one byte more than the game wrote
  std::string error;
  EXPECT_FALSE(shelf.open(kept.file, log, error));
  EXPECT_NE(error.find("race-1.vrec: is not a race recording"), std::string::npos) << error;
  EXPECT_NE(error.find("moved aside as race-1.vrec.refused"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(kept.file));
  EXPECT_TRUE(std::filesystem::exists(dir / "replays/race-1.vrec.refused"));
  // The added .refused ending keeps the file on disk but out of the list.
  EXPECT_TRUE(shelf.last_races().empty()) << "a refused race is offered no more";

  // A file elsewhere is the player's own: refused, left where it is.
  const std::filesystem::path outside = dir / "mine.vrec";
  // This lies beside the replays folder, not in it. An empty object is valid JSON, so the refusal
  // here comes from its content, not from parsing.
  std::ofstream(outside) << "{}";
  EXPECT_FALSE(shelf.open(outside, log, error));
  EXPECT_TRUE(std::filesystem::exists(outside));
}

}  // namespace
