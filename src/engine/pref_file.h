#pragma once
// The SQLite file behind a saving PrefStore: opening and checking it, moving a bad file aside,
// loading every value, and writing changes in one transaction each.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/pref_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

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
  // What open() found: the file to save to (null when the session must run from memory) and
  // the values it held, kept for the session even when the file cannot be saved to.
  struct Opened {
    std::unique_ptr<PrefFile> file;  // null: nothing will be saved this session
    PrefValues values;               // every value read (empty on a fresh start)
  };

  // Opens the store at `path`, creating it and any missing folders. A file that is not a
  // usable store (not a database, failing its check, an unknown layout) is never overwritten:
  // it is moved aside with its -wal/-shm companions and a new store starts from defaults. If it
  // cannot be moved, the session runs from memory and the file is left untouched. Each such
  // decision is one line in `log`.
  static Opened open(const std::filesystem::path& path, Log& log);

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
  // Why a file could not be used, and whether moving it aside can help.
  struct Problem;
  // Opens, checks and loads `path`: a ready PrefFile, or the problem.
  static std::unique_ptr<PrefFile> attempt(const std::filesystem::path& path, bool create, PrefValues& values,
                                           Problem& problem);

  // Runs a statement without results; false on failure.
  bool exec(const char* sql);
  // The connection's last error message, for the log.
  std::string last_error() const;

  std::filesystem::path path_;  // the store file
  Db db_;                       // the connection; statements below are finalized first
  Stmt upsert_;                 // writes one key's kind and value
  Stmt erase_;                  // deletes one key
  Stmt clear_;                  // deletes every key
  bool folder_synced_ = false;  // the folder entry of a new file has been made durable
};

}  // namespace engine
