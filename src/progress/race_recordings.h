#pragma once
// The player's race recordings in the data folder, "replays/": the last 20 races
// (race-<n>.vrec, n counting up) and the best run of each level (best-level<NN>.vrec, the fastest
// finish kept). An engine system of the game's runtime, so the race and the menu find it; a
// runtime without a data folder (tests) keeps nothing.
//
// A recording that is refused (damaged, of another format or level data, changed by hand) is
// moved aside as <name>.refused, so it is not offered again and nothing is lost.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/pref_store.h"
#include "engine/system.h"
#include "progress/race_recording.h"

namespace engine {
class Engine;
class Log;
class PrefStore;
}  // namespace engine

namespace vortelo {

class RaceRecordings final : public engine::EngineSystem {
 public:
  // Races kept beside the best of each level.
  static constexpr std::size_t kLastRaces = 20;

  // Keeps recordings in `dir` (made when the first one is kept); none: nothing is kept.
  explicit RaceRecordings(std::optional<std::filesystem::path> dir = std::nullopt) : dir_(std::move(dir)) {}

  // The recordings of `engine`'s runtime, or nullptr.
  static RaceRecordings* of(const engine::Engine& engine);

  const std::optional<std::filesystem::path>& dir() const { return dir_; }
  void set_dir(std::optional<std::filesystem::path> dir) { dir_ = std::move(dir); }

  // What keep() did.
  struct Kept {
    std::filesystem::path file;  // the race's own file; empty when it could not be written
    bool best = false;           // it is now its level's best run
    std::string error;           // why it was not written
  };
  // Writes `recording` as the newest race, and as its level's best when it is faster than the
  // best kept (or there is none); the oldest races beyond kLastRaces go. Also moves the level's
  // records in `prefs` on (best time, best lap, best drift score, the car of the best time).
  Kept keep(const RaceRecording& recording, engine::PrefStore& prefs, engine::Log& log);

  // The races kept, newest first.
  std::vector<std::filesystem::path> last_races() const;
  // The best run of `level`: its file, whether or not there is one yet.
  std::filesystem::path best_file(int level) const;

  // Reads a recording; a refused one is logged and, when it lies in this folder, moved aside.
  // `error` then says why, for the player.
  std::optional<RaceRecording> open(const std::filesystem::path& file, engine::Log& log, std::string& error);

  // Moves `file` aside as <name>.refused (or .refused-2 ...); returns the new path, or empty.
  static std::filesystem::path set_aside(const std::filesystem::path& file);

  // Starts watching a recording again and loads the race for it (the game's runtime connects
  // it); returns why it was refused, or empty.
  std::function<std::string(engine::Engine&, const std::filesystem::path&)> watch;

  // --- a replay under way (see scenes/race_replay.h) ---
  std::shared_ptr<const RaceRecording> pending_replay;  // the next race scene plays this back
  std::shared_ptr<const RaceRecording> playing;         // the replay the race scene plays now
  std::unique_ptr<engine::PrefStore> player_store;      // the player's own store, aside meanwhile

 private:
  std::optional<std::filesystem::path> dir_;  // the "replays" folder
};

// The records of the player's races kept in the saved progress, per level.
struct LevelRecord {
  float best_time = 0;  // seconds, 0: no finished race yet
  float best_lap = 0;   // seconds
  int best_drift = 0;   // drift points of one race
  int car = -1;         // the car of the best time
};
LevelRecord level_record(const engine::PrefStore& prefs, int level);

}  // namespace vortelo
