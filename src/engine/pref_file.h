#pragma once
// The SQLite file behind a saving PrefStore: taking the folder's lock, opening and checking the
// file, moving a damaged file aside, loading every value, and writing changes in one transaction
// each.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/pref_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

// The lock that makes one game the only writer of a store: an advisory lock on
// `<store>.lock`, held as long as this object lives and dropped by the system when the process
// ends, however it ends.
class StoreLock {
 public:
  StoreLock() = default;
  ~StoreLock();
  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // Takes the lock of `store` without waiting. On failure the result is not held and `why`
  // completes 'progress store "<path>" ...'; `busy` is set when another game holds it.
  static StoreLock take(const std::filesystem::path& store, std::string& why, bool& busy);

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;  // the open lock file; the lock goes with it
};

class PrefFile {
 private:
  // Closes the connection when the file goes.
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  // Finalizes a prepared statement.
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
  // Only attempt() makes one; the tag keeps the constructor out of other hands.
  struct Private {
    explicit Private() = default;
  };

 public:
  // Why a file could not be used, and whether it is damaged (used by the reading helpers).
  struct Problem;

  // What open() found: the file to save to (null when the session runs from memory), the values
  // it held, and, when nothing is saved, why and whether trying again later may help.
  struct Opened {
    std::unique_ptr<PrefFile> file;  // null: nothing is being saved
    PrefValues values;               // every value read (empty on a fresh start)
    StoreLock lock;                  // this game's hold on the store, when it has it
    std::filesystem::path path;      // the store file, symbolic links resolved
    std::string not_saving;          // why nothing is saved, for the log and the window
    bool can_retry = false;          // `values` are the whole file and this game holds the
                                     // lock: saving may start later with nothing lost
  };

  // Opens the store at `path`, creating it and any missing folders. Only the game holding the
  // store's lock writes to it; another game reads its values and saves nothing. Only a file
  // shown to be damaged (not a database, failing its check, not our layout) is moved aside,
  // with its -wal/-shm companions, and a new store starts from defaults. Anything else (a
  // read-only or unreadable file, a disk error, a full disk, a companion that is not a file,
  // something that is not a regular file at all) leaves the file exactly as it is: the values
  // that can be read are kept for the session, which runs from memory. Each such decision is one
  // line in `log`.
  static Opened open(const std::filesystem::path& path, Log& log);

  // Tries again to open a store that this game holds the lock of and whose values it has
  // already loaded, to save from now on. Null, with `why` set, when it still cannot.
  static std::unique_ptr<PrefFile> reopen(const std::filesystem::path& path, std::string& why);

  PrefFile(Private, std::filesystem::path path, Db db);
  ~PrefFile();
  PrefFile(const PrefFile&) = delete;
  PrefFile& operator=(const PrefFile&) = delete;

  // Applies `changes` in one transaction: after a crash the file holds all of them or none.
  // Returns why it failed (the file is then as before), or nullopt.
  std::optional<std::string> write(const PrefChanges& changes);

  // Forces every committed change onto permanent storage (survives power loss, not just a
  // killed process). Returns why it failed, or nullopt.
  std::optional<std::string> sync();

  // Where the store lives.
  const std::filesystem::path& path() const { return path_; }

 private:
  // Opens, checks and loads `path` for saving: a ready PrefFile, or the problem.
  static std::unique_ptr<PrefFile> attempt(const std::filesystem::path& path, bool create, PrefValues& values,
                                           Problem& problem);

  // Runs a statement without results; false on failure.
  bool exec(const char* sql);
  // The connection's last error message, for the log.
  std::string last_error() const;

  std::filesystem::path path_;  // the store file
  Db db_;                       // the connection; statements below are finalized first
  Stmt upsert_;                 // writes one key's kind, value and check sum
  Stmt erase_;                  // deletes one key
  Stmt clear_;                  // deletes every key
  bool folder_synced_ = false;  // the folder entry of a new file has been made durable
};

}  // namespace engine
