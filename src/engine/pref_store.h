#pragma once
// The preference store: every bit of saved progress, as ints, floats and texts under text keys.
//
// Reads come from memory (the game reads some values every frame); a write changes memory at
// once and is saved to an SQLite file in the user's data folder by a writer thread shortly
// after. Killing the game at any moment loses nothing written more than half a second earlier
// and never leaves a file that fails to open.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/pref_value.h"

namespace engine {

class Log;
class PrefFile;

class PrefStore {
 private:
  // Only the factories make stores; the tag keeps the constructor out of other hands.
  struct Private {
    explicit Private() = default;
  };

 public:
  // A store that keeps nothing beyond its own life: for tests and tools.
  static std::unique_ptr<PrefStore> in_memory();

  // The game's store, saved in the SQLite file `file` (its folders are created). A file that
  // is not a usable store is moved aside and the store starts from defaults; when even that is
  // impossible the store runs from memory for the session. Both are logged in `log`, which
  // must outlive the store (the writer thread logs failures to save).
  static std::unique_ptr<PrefStore> open(const std::filesystem::path& file, Log& log);

  PrefStore(Private, std::unique_ptr<PrefFile> file, PrefValues values, Log* log);
  // Saves what is still pending, durably, and stops the writer thread.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // A missing key, or a key that holds another type, reads as `def`.
  int get_int(std::string_view key, int def = 0) const;
  float get_float(std::string_view key, float def = 0.0f) const;
  std::string get_string(std::string_view key, std::string_view def = {}) const;

  // A write replaces the key's value whatever type it had; every later read sees it at once.
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);

  bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);
  void delete_all();

  // Saves every pending change now, on the calling thread, in one transaction. The writer
  // thread does this by itself; calling it only moves the moment forward.
  void commit_pending();

  // Saves every pending change and forces it onto permanent storage: when this returns, the
  // progress survives a power loss. Blocks for a disk sync, so the game calls it at rare,
  // chosen moments (going home from a race, a purchase), not every frame.
  void flush();

  // Whether writes reach a file (false for in_memory() and for a session that could not open
  // or create its file).
  bool is_saving() const { return file_ != nullptr; }

  // The one place the durability bound is enforced: the writer thread commits a change at most
  // this long after the first write that is not saved yet (the commit itself then takes a few
  // milliseconds), well inside the half second a killed game may lose. It runs on its own
  // thread, so a stalled frame cannot hold it back.
  static constexpr std::chrono::milliseconds kCommitDelay{100};
  // After a failed commit (disk full, I/O error), how long the writer thread waits before it
  // tries again with the same changes.
  static constexpr std::chrono::milliseconds kRetryDelay{1000};

 private:
  using Clock = std::chrono::steady_clock;  // real time: the bound is about a real crash

  // Writes `value` under `key` unless it already holds exactly that.
  void put(std::string_view key, PrefValue value);
  // Records a change for the writer thread; nullopt deletes the key.
  void mark_dirty(std::string_view key, std::optional<PrefValue> value);
  // Takes the pending changes and commits them; on failure puts them back for a retry.
  // Returns whether everything taken was saved.
  bool commit();
  // The writer thread: sleeps until something is pending, then commits it in time.
  void writer_loop();

  PrefValues values_;               // every value, read by the game; main thread only
  std::unique_ptr<PrefFile> file_;  // where values are saved; null when nothing is saved
  Log* log_;                        // where failures to save are reported; may be null

  std::mutex file_mutex_;  // one commit at a time, in the order changes were taken
  bool failing_ = false;   // the last commit failed (logged once per failure streak)

  std::mutex dirty_mutex_;            // guards the members below, shared with the writer thread
  std::condition_variable dirty_cv_;  // wakes the writer thread for new changes or shutdown
  PrefChanges dirty_;                 // changes not yet committed
  Clock::time_point first_dirty_;     // when the oldest uncommitted change was made
  Clock::time_point retry_at_;        // no commit before this after a failure
  bool stopping_ = false;             // the destructor asks the writer thread to end

  std::thread writer_;  // last, so it starts after everything it uses exists
};

}  // namespace engine
