#include "engine/pref_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks a database as ours, so a file of some other program is never taken for saved progress.
constexpr std::int32_t kApplicationId = 0x564F5254;  // "VORT"
// Layout of the prefs table; a file with another number is not read.
constexpr int kLayoutVersion = 1;
// How long a statement waits for a lock held by another connection (a second game instance).
constexpr int kBusyTimeoutMs = 2000;

// The kind column: which of the three value types a row holds.
enum Kind : int { kIntKind = 0, kFloatKind = 1, kTextKind = 2 };

constexpr const char* kCreateLayout =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
    " WITHOUT ROWID;"
    "PRAGMA application_id = 1448038996;"  // kApplicationId
    "PRAGMA user_version = 1;"             // kLayoutVersion
    "COMMIT;";
static_assert(kApplicationId == 1448038996 && kLayoutVersion == 1, "kCreateLayout spells both out");

// The companions SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string quoted(const fs::path& path) {
  std::string text(1, '"');
  text += path.native();
  text += '"';
  return text;
}

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
  return fs::path(path.string() + std::string(suffix));
}

bool path_taken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Runs `sql` and collects the first column of every row as text.
int collect(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    rows.emplace_back(text ? text : "");
  }
  sqlite3_finalize(raw);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs `sql` and reads the number in its first row.
int query_number(sqlite3* db, const char* sql, long long& number) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    number = sqlite3_column_int64(raw, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(raw);
  return rc;
}

// Local time as 20261222-205931, for names of files moved aside.
std::string timestamp_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves a bad store and its companions to `<path>.corrupt-<time>` (with -2, -3, ... when that
// name is taken). Returns the new path, or sets `error`.
fs::path move_aside(const fs::path& path, std::string& error) {
  const std::string base = path.string() + ".corrupt-" + timestamp_now();
  fs::path target = base;
  for (int n = 2;; ++n) {
    bool taken = path_taken(target);
    for (const char* suffix : kCompanionSuffixes) taken = taken || path_taken(with_suffix(target, suffix));
    if (!taken) break;
    target = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* suffix : kCompanionSuffixes) {
    const fs::path companion = with_suffix(path, suffix);
    if (!path_taken(companion)) continue;
    fs::rename(companion, with_suffix(target, suffix), ec);
    if (ec) {
      // A stale -wal beside a new store would be replayed into it, so this is a failure too.
      error =
          "moved it to " + quoted(target) + " but not its companion " + quoted(companion) + " (" + ec.message() + ")";
      return {};
    }
  }
  return target;
}

// Reads the first bytes of an existing file: empty when it may be a database (or is empty, a
// store whose creation was cut short), else what is wrong with it.
std::string check_header(const fs::path& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
  std::ifstream in(path, std::ios::binary);
  if (!in) return "could not be read (" + std::string(std::strerror(errno)) + ")";
  char header[sizeof kMagic] = {};
  in.read(header, sizeof header);
  const auto got = in.gcount();
  if (got == 0 && in.eof()) return {};
  if (got != static_cast<std::streamsize>(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    return "is not a database";
  }
  return {};
}

// Makes the folder entry of a newly created file durable.
bool sync_folder(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

struct PrefFile::Problem {
  bool move_aside = true;     // the file itself is bad: put it aside and start anew
  std::string reason;         // what is wrong, completing 'progress store "<path>" ...'
  int unreadable_values = 0;  // rows of a good file skipped because they hold no valid value
};

namespace {

// Turns an SQLite failure while reading an existing file into what to do about it: a file that
// is damaged or cannot be read at all is moved aside (never deleted); a lock, a full disk or
// lack of memory says nothing about the file, so it is left alone.
void classify(int rc, const char* message, bool& move_aside, std::string& reason) {
  const std::string detail = message ? message : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      move_aside = false;
      reason = "is locked by another program (" + detail + ")";
      return;
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
      move_aside = false;
      reason = "could not be opened for saving (" + detail + ")";
      return;
    case SQLITE_NOTADB: reason = "is not a database"; return;
    case SQLITE_CORRUPT: reason = "is corrupt (" + detail + ")"; return;
    default: reason = "could not be read (" + detail + ")"; return;
  }
}

// Reads every row of the prefs table into `values`; rows that do not hold a value of their
// kind (edited by hand, say) are skipped and counted, and read as defaults.
int load_rows(sqlite3* db, PrefValues& values, int& skipped) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
      ++skipped;
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
    const int kind = sqlite3_column_int(raw, 1);
    const int type = sqlite3_column_type(raw, 2);
    if (kind == kIntKind && type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(raw, 2);
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        ++skipped;
        continue;
      }
      values.insert_or_assign(std::move(key), PrefValue(static_cast<std::int32_t>(v)));
    } else if (kind == kFloatKind && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      values.insert_or_assign(std::move(key), PrefValue(static_cast<float>(sqlite3_column_double(raw, 2))));
    } else if (kind == kFloatKind && type == SQLITE_NULL) {
      // SQLite keeps NaN as NULL.
      values.insert_or_assign(std::move(key), PrefValue(std::numeric_limits<float>::quiet_NaN()));
    } else if (kind == kTextKind && type == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
      values.insert_or_assign(std::move(key),
                              PrefValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, 2)))));
    } else {
      ++skipped;
    }
  }
  sqlite3_finalize(raw);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

void PrefFile::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PrefFile::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

PrefFile::PrefFile(Private, fs::path path, Db db) : path_(std::move(path)), db_(std::move(db)) {}
PrefFile::~PrefFile() = default;

bool PrefFile::exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string PrefFile::last_error() const { return sqlite3_errmsg(db_.get()); }

std::unique_ptr<PrefFile> PrefFile::attempt(const fs::path& path, bool create, PrefValues& values, Problem& problem) {
  // SQLite itself would open the companions of a file that is no database at all; the header
  // tells before anything is touched.
  if (!create) {
    if (std::string header_problem = check_header(path); !header_problem.empty()) {
      problem.reason = std::move(header_problem);
      return nullptr;
    }
  }
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Db db(raw);
  auto fail = [&](int code) {
    classify(code, raw ? sqlite3_errmsg(raw) : nullptr, problem.move_aside, problem.reason);
    return nullptr;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Closing the last connection normally checkpoints the -wal into the database: not before the
  // file is known to be ours, so a rejected file and its companions stay exactly as found.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Everything up to the load only reads, so a file that turns out not to be ours is left
  // exactly as it was found.
  std::vector<std::string> rows;
  if ((rc = collect(raw, "PRAGMA quick_check", rows)) != SQLITE_OK) return fail(rc);
  if (rows.size() != 1 || rows.front() != "ok") {
    problem.reason = "failed its integrity check (" + (rows.empty() ? std::string("no answer") : rows.front()) + ")";
    return nullptr;
  }
  long long application_id = 0;
  long long layout_version = 0;
  long long object_count = 0;
  if ((rc = query_number(raw, "PRAGMA application_id", application_id)) != SQLITE_OK ||
      (rc = query_number(raw, "PRAGMA user_version", layout_version)) != SQLITE_OK ||
      (rc = query_number(raw, "SELECT count(*) FROM sqlite_master", object_count)) != SQLITE_OK) {
    return fail(rc);
  }
  // A new file, or one whose creation was cut short before its layout was written.
  const bool is_empty = application_id == 0 && object_count == 0;

  if (!is_empty) {
    if (application_id != kApplicationId) {
      problem.reason = "is not a progress store (a database of another layout)";
      return nullptr;
    }
    if (layout_version != kLayoutVersion) {
      problem.reason = "has an unknown layout version " + std::to_string(layout_version);
      return nullptr;
    }
    rows.clear();
    if ((rc = collect(raw, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", rows)) != SQLITE_OK) {
      return fail(rc);
    }
    if (rows != std::vector<std::string>{"key", "kind", "value"}) {
      problem.reason = "is not a progress store (its prefs table is missing or different)";
      return nullptr;
    }
    // Rows that cannot be read are no reason to give up the file: the others are the player's
    // progress. They are only counted.
    if ((rc = load_rows(raw, values, problem.unreadable_values)) != SQLITE_OK) {
      values.clear();
      return fail(rc);
    }
  }

  // From here on the file is known to be ours and its values are loaded: any failure leaves it
  // as it is and the session keeps the values in memory, rather than putting good progress aside.
  auto cannot_save = [&](std::string what) {
    problem.move_aside = false;
    problem.reason = "could not be prepared for saving (" + what + ")";
    return nullptr;
  };
  if (sqlite3_db_readonly(raw, "main") == 1) return cannot_save("read-only");
  rows.clear();
  // Write-ahead logging: a commit appends to the -wal file, so a process killed mid-commit
  // leaves the previous state readable; NORMAL sync keeps commits cheap (no fsync each time)
  // while still surviving a killed process; PrefFile::sync() covers power loss.
  if ((rc = collect(raw, "PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return cannot_save(sqlite3_errmsg(raw));
  if (rows.empty() || rows.front() != "wal") return cannot_save("write-ahead log unavailable");
  if (sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return cannot_save(sqlite3_errmsg(raw));
  }
  if (is_empty && sqlite3_exec(raw, kCreateLayout, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string what = sqlite3_errmsg(raw);
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    return cannot_save(what);
  }

  auto file = std::make_unique<PrefFile>(Private{}, path, std::move(db));
  auto prepare = [&](const char* sql, Stmt& stmt) {
    sqlite3_stmt* s = nullptr;
    const bool ok = sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK;
    stmt.reset(s);
    return ok;
  };
  if (!prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", file->upsert_) ||
      !prepare("DELETE FROM prefs WHERE key = ?1", file->erase_) || !prepare("DELETE FROM prefs", file->clear_)) {
    return cannot_save(sqlite3_errmsg(raw));
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return file;
}

PrefFile::Opened PrefFile::open(const fs::path& path, Log& log) {
  Opened opened;
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      log.error("progress store folder " + quoted(path.parent_path()) + " could not be created (" + ec.message() +
                "); progress will not be saved this session");
      return opened;
    }
  }

  const bool existed = path_taken(path);
  Problem problem;
  opened.file = attempt(path, !existed, opened.values, problem);
  if (opened.file) {
    if (problem.unreadable_values > 0) {
      log.warning("progress store " + quoted(path) + ": " + std::to_string(problem.unreadable_values) +
                  " unreadable values ignored; they read as defaults");
    }
    return opened;
  }
  if (!problem.move_aside) {
    log.error("progress store " + quoted(path) + " " + problem.reason +
              "; progress will not be saved this session (the file is left as it is)");
    return opened;
  }

  opened.values.clear();
  std::string move_error;
  const fs::path aside = move_aside(path, move_error);
  if (aside.empty()) {
    log.error("progress store " + quoted(path) + " " + problem.reason + " and could not be moved aside (" + move_error +
              "); starting from defaults, progress will not be saved this session");
    return opened;
  }
  Problem fresh_problem;
  PrefValues fresh_values;
  opened.file = attempt(path, true, fresh_values, fresh_problem);
  if (!opened.file) {
    log.error("progress store " + quoted(path) + " " + problem.reason + "; moved it to " + quoted(aside) +
              " and started from defaults, but a new store could not be created (" + fresh_problem.reason +
              "): progress will not be saved this session");
    return opened;
  }
  log.warning("progress store " + quoted(path) + " " + problem.reason + "; moved it to " + quoted(aside) +
              " and started from defaults");
  return opened;
}

std::optional<std::string> PrefFile::write(const PrefChanges& changes) {
  sqlite3* db = db_.get();
  if (!exec("BEGIN IMMEDIATE")) return last_error();
  auto run = [db](sqlite3_stmt* stmt) {
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    std::string error = ok ? std::string() : sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return error;
  };
  auto give_up = [this](std::string error) {
    exec("ROLLBACK");
    return std::optional<std::string>(std::move(error));
  };

  if (changes.clear_all) {
    if (auto error = run(clear_.get()); !error.empty()) return give_up(error);
  }
  for (const auto& [key, value] : changes.entries) {
    sqlite3_stmt* stmt = value ? upsert_.get() : erase_.get();
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value) {
      if (const auto* i = std::get_if<std::int32_t>(&*value)) {
        sqlite3_bind_int(stmt, 2, kIntKind);
        sqlite3_bind_int(stmt, 3, *i);
      } else if (const auto* f = std::get_if<float>(&*value)) {
        sqlite3_bind_int(stmt, 2, kFloatKind);
        if (std::isnan(*f)) {
          sqlite3_bind_null(stmt, 3);
        } else {
          sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
        }
      } else {
        const auto& text = std::get<std::string>(*value);
        sqlite3_bind_int(stmt, 2, kTextKind);
        sqlite3_bind_text64(stmt, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
    }
    if (auto error = run(stmt); !error.empty()) return give_up(error);
  }
  if (!exec("COMMIT")) return give_up(last_error());
  return std::nullopt;
}

std::optional<std::string> PrefFile::sync() {
  // A full checkpoint fsyncs the -wal, copies it into the database and fsyncs that: once it
  // returns, everything committed so far survives a power loss.
  int log_frames = 0;
  int copied_frames = 0;
  if (sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_FULL, &log_frames, &copied_frames) != SQLITE_OK) {
    return "checkpoint failed (" + last_error() + ")";
  }
  if (!folder_synced_) {
    if (!sync_folder(path_)) return "could not sync the folder of " + quoted(path_);
    folder_synced_ = true;
  }
  return std::nullopt;
}

}  // namespace engine
