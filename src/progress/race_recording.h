#pragma once
// A race as the game keeps it to be watched again: everything the race started from (the saved
// progress, the random source, the clock, the level's data as a fingerprint, the car and its
// values) and what the player did with the controls, change by change, so the same race can be
// played again frame for frame; with the player's car's path and checkpoint times, which the
// best run's ghost drives, and the result for the records.
//
// The file is a small JSON document, versioned and carrying a check sum over the rest of it, so
// a damaged, foreign or hand-edited file is told apart from one the game wrote and refused with
// a message that says which it is.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/pref_value.h"
#include "engine/time.h"

namespace vortelo {

// The recording format this game writes and reads.
inline constexpr int kRecordingFormat = 1;
// The largest recording file read (a long race is a few tens of kilobytes).
inline constexpr std::size_t kMaxRecordingBytes = 8u << 20;
// One ghost sample every this many frames of the race (ten a second): the ghost moves in straight
// lines between them, a few centimetres off the car's curve at most.
inline constexpr int kGhostSampleFrames = 7;

// Where the player's car was at a moment of the race, by race time (seconds from the start).
struct GhostSample {
  float time = 0;
  engine::Vec3 position;
  engine::Quat rotation;
};

struct RaceRecording {
  // --- what the race started from ---
  int level = 0;                  // 1..21
  int car = 0;                    // 0..7, the car driven
  float velocity = 0;             // the car's values as the race applied them
  float acceleration = 0;
  float steering_speed = 0;
  uint64_t level_fingerprint = 0;  // of the level's data file (see data_fingerprint)
  uint64_t random_state = 0;       // the random source when the race was built
  engine::Time::State clock;       // the clock when the race was built
  engine::PrefValues saved;        // every saved value when the race was built

  // --- what the player did ---
  std::vector<std::string> controls;          // the taped buttons, by their layout names
  std::vector<engine::ControlChange> changes;  // in order
  uint32_t frames = 0;                         // input steps taped

  // --- the race ---
  int position = 0;                   // finishing place 1..4
  float race_time = 0;                // seconds from the start to the finish
  std::vector<float> lap_times;       // seconds each
  int drift_points = 0;               // drift points earned
  std::string finished_at;            // local date and time of the finish, as shown in the records
  std::vector<GhostSample> ghost;     // the car's path, by race time, in order
  std::vector<GhostSample> checkpoints;  // where and when each checkpoint was passed, in order

  // The fastest lap, 0 without one.
  float best_lap() const;
};

// The document for `recording`, with its check sum.
std::string write_recording(const RaceRecording& recording);

struct RecordingRead {
  std::optional<RaceRecording> recording;  // set when it was read and passed every check
  std::string error;                       // else why not, in words for the player
};

// Reads a recording document. A text that is not one, one of another format, one whose check
// sum does not match (changed since the game wrote it) or one with a value no race could have
// is refused with its reason.
RecordingRead read_recording(std::string_view text);
// The same from a file; the error starts with the file's name.
RecordingRead read_recording_file(const std::filesystem::path& file);

// A fingerprint of data bytes (FNV-1a, 64 bits): the level's file as a recording was made on.
uint64_t data_fingerprint(std::string_view bytes);

}  // namespace vortelo
