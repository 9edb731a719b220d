#pragma once
// The preference store: every bit of saved progress, as ints, floats and texts under text keys.
//
// Reads come from memory (the game reads some values every frame); a write changes memory at
// once and is saved to an SQLite file in the user's data folder by a writer thread shortly
// after. Killing the game at any moment loses nothing written more than half a second earlier
// and never leaves a file that fails to open.

#include <atomic>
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
class StoreLock;

class PrefStore {
 private:
  // Only the factories make stores; the tag keeps the constructor out of other hands.
  struct Private {
    explicit Private() = default;
  };

 public:
  // What stands behind a store: the file it saves to and the lock that makes it the file's only
  // writer, or why it saves nothing.
  struct Backing {
    std::unique_ptr<PrefFile> file;   // null: nothing is saved for now
    std::unique_ptr<StoreLock> lock;  // this game's hold on the store, when it has it
    std::filesystem::path path;       // the store file (empty for a store in memory)
    std::string not_saving;           // why nothing is saved, when `file` is null
    bool can_retry = false;           // the values are the file's and the lock is held: saving
                                      // may start later on top of them
  };

  // Whether progress is being saved, and if not why, in words the window can show.
  struct SaveStatus {
    bool saving = false;  // writes reach the file
    std::string reason;   // why they do not ("the data folder is in use by another game")
  };

  // A store that keeps nothing beyond its own life: for tests and tools.
  static std::unique_ptr<PrefStore> in_memory();

  // The game's store, saved in the SQLite file `file` (its folders are created). Only one game
  // at a time saves to a store; another one reads its values and saves nothing. A file shown
  // to be damaged is moved aside and the store starts from defaults; any other trouble leaves
  // the file as it is and the store runs from memory, trying again later where that is safe.
  // Each is logged in `log`, which must outlive the store (the writer thread logs failures to
  // save), and shows in save_status().
  static std::unique_ptr<PrefStore> open(const std::filesystem::path& file, Log& log);

  PrefStore(Private, Backing backing, PrefValues values, Log* log);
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
  // Every value held now (a race's recording keeps what the race started from).
  const PrefValues& values() const { return values_; }
  void delete_key(std::string_view key);
  void delete_all();

  // The engine calls this at the end of every frame: the writes of one frame (a race's payout:
  // gems, unlock and stars) reach the file together or not at all. Until the first call every
  // write is saved on its own. A frame that stalls longer than kStalledFrame has its writes
  // saved anyway, so the durability bound holds.
  void end_frame();

  // Saves every pending change now, on the calling thread, in one transaction. The writer
  // thread does this by itself; calling it only moves the moment forward.
  void commit_pending();

  // Saves every pending change and forces it onto permanent storage: when this returns, the
  // progress survives a power loss. Blocks for a disk sync, so the game calls it at rare,
  // chosen moments (going home from a race, a purchase), not every frame.
  void flush();

  // Whether writes reach a file (false for in_memory(), for a session that could not open or
  // create its file, and while saving fails).
  bool is_saving() const { return saving_.load(); }
  // The same with the reason, for the window's notice.
  SaveStatus save_status() const;

  // The one place the durability bound is enforced: the writer thread commits a change at most
  // this long after the first write that is not saved yet (the commit itself then takes a few
  // milliseconds), well inside the half second a killed game may lose. It runs on its own
  // thread, so a stalled frame cannot hold it back.
  static constexpr std::chrono::milliseconds kCommitDelay{100};
  // Writes of a frame that has not ended after this long are saved without waiting for its end.
  static constexpr std::chrono::milliseconds kStalledFrame{250};
  // After a failed commit (disk full, I/O error), or while the file cannot be opened for
  // saving, how long the writer thread waits before it tries again with the same changes.
  static constexpr std::chrono::milliseconds kRetryDelay{1000};

 private:
  using Clock = std::chrono::steady_clock;  // real time: the bound is about a real crash

  // Writes `value` under `key` unless it already holds exactly that.
  void put(std::string_view key, PrefValue value);
  // Records a change for the writer thread; nullopt deletes the key.
  void mark_dirty(std::string_view key, std::optional<PrefValue> value);
  // Takes the pending changes (with `everything`, also those of a frame still running, else only
  // of one that stalled) and commits them; on failure puts them back for a retry. Returns
  // whether everything taken was saved.
  bool commit(bool everything);
  // Whether anything waits for the writer thread; dirty_mutex_ held.
  bool pending() const { return !dirty_.empty() || !frame_changes_.empty(); }
  // The writer thread: sleeps until something is pending, then commits it in time.
  void writer_loop();
  // Records whether saving works, and why not, for save_status().
  void set_status(bool saving, std::string reason);
  // Starts a log line about the store: progress store "<path>".
  std::string about() const;

  PrefValues values_;                // every value, read by the game; main thread only
  std::unique_ptr<PrefFile> file_;   // where values are saved; null while nothing is saved
  std::unique_ptr<StoreLock> lock_;  // keeps other games from writing the file
  std::filesystem::path path_;       // the store file, for retries and the log
  bool tracking_ = false;            // changes are kept for the file (now or after a retry)
  bool can_retry_ = false;           // the file may be opened for saving later
  Log* log_;                         // where failures to save are reported; may be null

  std::mutex file_mutex_;  // one commit at a time, in the order changes were taken
  bool failing_ = false;   // the last commit failed (logged once per failure streak)

  std::atomic<bool> saving_{false};  // what is_saving() answers
  mutable std::mutex status_mutex_;  // guards reason_
  std::string reason_;               // why nothing is saved

  std::mutex dirty_mutex_;            // guards the members below, shared with the writer thread
  std::condition_variable dirty_cv_;  // wakes the writer thread for new changes or shutdown
  PrefChanges dirty_;                 // changes not yet committed, of frames that have ended
  Clock::time_point first_dirty_;     // when the oldest change in dirty_ was made
  PrefChanges frame_changes_;         // changes of the frame still running (after end_frame())
  Clock::time_point frame_first_;     // when the oldest of frame_changes_ was made
  bool framed_ = false;               // end_frame() has been called: writes wait for it
  Clock::time_point retry_at_;        // no commit before this after a failure
  bool stopping_ = false;             // the destructor asks the writer thread to end

  std::thread writer_;  // last, so it starts after everything it uses exists
};

}  // namespace engine
