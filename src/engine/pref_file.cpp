#include "engine/pref_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/data_file.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks a database as ours, so a file of some other program is never taken for saved progress.
constexpr std::int32_t kApplicationId = 0x564F5254;  // "VORT"
// Layout of the prefs table. Version 1 had no check sums; a file of version 1 is read as it is
// and given its sums when it is next opened for saving. A file with any other number is not ours.
constexpr int kLayoutVersion = 2;
// How long a statement waits for a lock held by another connection (a second game reading).
constexpr int kBusyTimeoutMs = 2000;

// The kind column: which of the three value types a row holds.
enum Kind : int { kIntKind = 0, kFloatKind = 1, kTextKind = 2 };

constexpr const char* kCreateLayout =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, sum INTEGER)"
    " WITHOUT ROWID;"
    "PRAGMA application_id = 1448038996;"  // kApplicationId
    "PRAGMA user_version = 2;"             // kLayoutVersion
    "COMMIT;";
static_assert(kApplicationId == 1448038996 && kLayoutVersion == 2, "kCreateLayout spells both out");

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

// What kind of thing a path is, in words, for a path that is not a regular file.
std::string kind_of(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "a directory";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block: return "a block device";
    case fs::file_type::character: return "a character device";
    case fs::file_type::symlink: return "a symbolic link";
    default: return "not a regular file";
  }
}

// The row's check sum: FNV-1a over the key, the kind and the value's bytes. It finds a value
// that changed on disk without SQLite noticing; it is no defence against someone who edits the
// file on purpose.
std::int64_t row_sum(std::string_view key, const PrefValue& value) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash ^= bytes[i];
      hash *= 0x100000001b3ull;
    }
  };
  const std::uint64_t key_size = key.size();
  mix(&key_size, sizeof key_size);
  mix(key.data(), key.size());
  const unsigned char kind = static_cast<unsigned char>(value.index());
  mix(&kind, 1);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    mix(i, sizeof *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    // NaN is kept as NULL and reads back as the quiet NaN, whatever its bits were.
    const std::uint32_t bits =
        std::bit_cast<std::uint32_t>(std::isnan(*f) ? std::numeric_limits<float>::quiet_NaN() : *f);
    mix(&bits, sizeof bits);
  } else {
    const auto& text = std::get<std::string>(value);
    const std::uint64_t text_size = text.size();
    mix(&text_size, sizeof text_size);
    mix(text.data(), text.size());
  }
  return std::bit_cast<std::int64_t>(hash);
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

// A name beside `path` for a kept file: `<path><tag><time>`, with -2, -3, ... when that name (or
// one of its companions) is taken.
fs::path free_name(const fs::path& path, std::string_view tag, std::string_view suffix = {}) {
  const std::string base = path.string() + std::string(tag) + timestamp_now() + std::string(suffix);
  fs::path target = base;
  for (int n = 2;; ++n) {
    bool taken = path_taken(target);
    for (const char* suffix : kCompanionSuffixes) taken = taken || path_taken(with_suffix(target, suffix));
    if (!taken) return target;
    target = base + "-" + std::to_string(n);
  }
}

// The part of a kept copy's name that tells which damage it holds: "-" and 8 hex digits.
std::string fingerprint_suffix(std::uint64_t fingerprint) {
  char text[16];
  std::snprintf(text, sizeof text, "-%08x", static_cast<unsigned>(fingerprint ^ (fingerprint >> 32)));
  return text;
}

// A copy kept earlier beside `path` under `tag` whose name ends in `suffix`: the same damage,
// already kept. Empty when there is none.
fs::path kept_copy(const fs::path& path, std::string_view tag, std::string_view suffix) {
  const std::string prefix = path.filename().string() + std::string(tag);
  std::error_code ec;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    // A copy may carry -2, -3, ... after its fingerprint when two were made in one second.
    const std::size_t at = name.find(suffix, prefix.size());
    if (at != std::string::npos && (at + suffix.size() == name.size() || name[at + suffix.size()] == '-') &&
        !name.ends_with("-wal") && !name.ends_with("-shm")) {
      return entry.path();
    }
  }
  return {};
}

// Moves a damaged store and its companions to `<path>.corrupt-<time>`. Returns the new path, or
// sets `error`.
fs::path move_aside(const fs::path& path, std::string& error) {
  const fs::path target = free_name(path, ".corrupt-");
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

// What a look at the -wal found: whether it holds frames SQLite will not apply.
struct WalCheck {
  bool damaged = false;                             // committed changes in it fail their checks
  std::string detail;                               // which, for the log line
  std::uint64_t fingerprint = 0xcbf29ce484222325ull;  // the bytes of the -wal, hashed
};

// Reads a big-endian 32-bit number.
std::uint32_t big_endian(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

// SQLite's check sum of a -wal's header and frames, continued from `s` over `size` bytes (a
// multiple of 8), reading its words in the byte order the -wal's magic number names.
void wal_checksum(const unsigned char* bytes, std::size_t size, bool big, std::uint32_t s[2]) {
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    auto word = [&](std::size_t at) {
      return big ? big_endian(bytes + at)
                 : (std::uint32_t{bytes[at + 3]} << 24) | (std::uint32_t{bytes[at + 2]} << 16) |
                       (std::uint32_t{bytes[at + 1]} << 8) | std::uint32_t{bytes[at]};
    };
    s[0] += word(i) + s[1];
    s[1] += word(i + 4) + s[0];
  }
}

// Checks the -wal of a store the way SQLite reads it on opening: frames are applied from the
// start for as long as each one passes its check and belongs to the log's current run (its
// salts); the changes of the last complete commit among them are what the store shows. A frame
// of the current run that fails its check while a commit of that run follows it (or is itself
// one) means committed changes that will not be applied: damage. A frame cut short at the end,
// or frames of an unfinished commit, are what a killed game leaves, and a -wal that is no
// SQLite log at all is ignored by SQLite: neither is damage.
WalCheck check_wal(const fs::path& wal) {
  WalCheck check;
  const int fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return check;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return check;
  }
  auto read_at = [fd](unsigned char* into, std::size_t size, off_t at) {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::pread(fd, into + got, size - got, at + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  auto mix = [&check](const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      check.fingerprint ^= bytes[i];
      check.fingerprint *= 0x100000001b3ull;
    }
  };
  unsigned char header[32];
  const off_t size = info.st_size;
  if (size < 32 || !read_at(header, sizeof header, 0)) {
    ::close(fd);
    return check;
  }
  mix(header, sizeof header);
  const std::uint32_t magic = big_endian(header);
  const std::uint32_t page_size = big_endian(header + 8);
  const bool is_log = (magic == 0x377f0682 || magic == 0x377f0683) && big_endian(header + 4) == 3007000 &&
                      page_size >= 512 && page_size <= 65536 && (page_size & (page_size - 1)) == 0;
  if (!is_log) {
    ::close(fd);
    return check;
  }
  const bool big = (magic & 1) != 0;
  const off_t frame_size = 24 + static_cast<off_t>(page_size);
  const off_t frames = (size - 32) / frame_size;
  std::uint32_t sum[2] = {0, 0};
  wal_checksum(header, 24, big, sum);
  if (sum[0] != big_endian(header + 24) || sum[1] != big_endian(header + 28)) {
    // SQLite then applies none of the log: only damage when there were frames to apply.
    check.damaged = frames > 0;
    check.detail = "its header fails its check, so none of its " + std::to_string(frames) + " frames are applied";
    ::close(fd);
    return check;
  }
  std::vector<unsigned char> frame(static_cast<std::size_t>(frame_size));
  off_t valid = 0;                 // frames that pass, from the start
  off_t last_commit = 0;           // the last of them that ends a commit
  bool broken = false;             // a frame failed: the rest are not applied
  for (off_t i = 0; i < frames; ++i) {
    if (!read_at(frame.data(), frame.size(), 32 + i * frame_size)) break;
    mix(frame.data(), frame.size());
    const bool this_run = std::memcmp(frame.data() + 8, header + 16, 8) == 0;
    const bool commits = big_endian(frame.data() + 4) != 0;
    if (!broken) {
      std::uint32_t next[2] = {sum[0], sum[1]};
      wal_checksum(frame.data(), 8, big, next);
      wal_checksum(frame.data() + 24, page_size, big, next);
      if (this_run && big_endian(frame.data()) != 0 && next[0] == big_endian(frame.data() + 16) &&
          next[1] == big_endian(frame.data() + 20)) {
        sum[0] = next[0];
        sum[1] = next[1];
        ++valid;
        if (commits) last_commit = valid;
        continue;
      }
      broken = true;
    }
    if (this_run && commits) {
      check.damaged = true;
      check.detail = "frame " + std::to_string(valid + 1) + " of its " + std::to_string(frames) +
                     " fails its check; what was committed after frame " + std::to_string(last_commit) +
                     " is not applied";
    }
  }
  ::close(fd);
  return check;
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

// Escapes a path for an SQLite file: URI.
std::string file_uri(const fs::path& path, std::string_view query) {
  std::string uri = "file:";
  for (const unsigned char c : path.native()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The lock

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

StoreLock::StoreLock(StoreLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

StoreLock StoreLock::take(const fs::path& store, std::string& why, bool& busy) {
  busy = false;
  const fs::path path = with_suffix(store, ".lock");
  StoreLock lock;
  // The lock file is never removed: removing it would let two games lock two different files.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    const int error = errno;
    why = (error == EROFS || error == EACCES || error == EPERM)
              ? "is in a folder this game cannot write to (" + std::string(std::strerror(error)) + ")"
              : "could not be locked for saving (" + quoted(path) + ": " + std::strerror(error) + ")";
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      busy = true;
      char text[32] = {};
      const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      const std::string holder = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
      why = "is in use by another game" + (holder.empty() ? std::string() : " (process " + holder + ")");
    } else {
      why = "could not be locked for saving (" + quoted(path) + ": " + std::strerror(error) + ")";
    }
    ::close(fd);
    return lock;
  }
  // Who holds it, for the message of a second game; a full disk may refuse even this, which is
  // harmless.
  const std::string pid = std::to_string(::getpid());
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  lock.fd_ = fd;
  return lock;
}

// ---------------------------------------------------------------------------------------------
// Checking and loading

struct PrefFile::Problem {
  bool damaged = false;                  // the file itself is shown to be bad: put it aside and start anew
  std::string reason;                    // what is wrong, completing 'progress store "<path>" ...'
  bool values_loaded = false;            // every readable value of the file is in the values
  int unreadable_values = 0;             // rows of a good file skipped because they hold no valid value
  std::vector<std::string> failed_sums;  // keys of rows whose check sum does not match
  std::uint64_t failed_fingerprint = 0xcbf29ce484222325ull;  // the bytes of those rows, hashed
  std::string out_of_order;              // the first key found out of order, and the one before it
  bool salvage = false;                  // a damaged store of our layout: its readable rows are worth saving
};

namespace {

using Problem = PrefFile::Problem;

// Turns an SQLite failure while reading an existing file into what it says about the file: only
// "not a database" and "corrupt" show the file to be damaged; a lock, a disk or permission error,
// a full disk or lack of memory say nothing about it.
void classify(int rc, const char* message, Problem& problem) {
  const std::string detail = message ? message : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      problem.damaged = true;
      problem.reason = "is not a database";
      return;
    case SQLITE_CORRUPT:
      problem.damaged = true;
      problem.reason = "is corrupt (" + detail + ")";
      return;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: problem.reason = "is locked by another program (" + detail + ")"; return;
    case SQLITE_READONLY: problem.reason = "is read-only (" + detail + ")"; return;
    case SQLITE_FULL: problem.reason = "could not be opened for saving: the disk is full (" + detail + ")"; return;
    default: problem.reason = "could not be read (" + detail + ")"; return;
  }
}

// One row of the prefs table as read: its key and value, or why it holds none.
enum class RowRead { kValue, kUnreadable, kFailedSum };

// Reads the row `stmt` stands on (key, kind, value and, `with_sums`, the check sum). The key is
// set for every row whose key is a text.
RowRead read_row(sqlite3_stmt* stmt, bool with_sums, std::string& key, std::optional<PrefValue>& value) {
  key.clear();
  value.reset();
  if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return RowRead::kUnreadable;
  key.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
             static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
  const int kind = sqlite3_column_int(stmt, 1);
  const int type = sqlite3_column_type(stmt, 2);
  if (kind == kIntKind && type == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
      value = PrefValue(static_cast<std::int32_t>(v));
    }
  } else if (kind == kFloatKind && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    value = PrefValue(static_cast<float>(sqlite3_column_double(stmt, 2)));
  } else if (kind == kFloatKind && type == SQLITE_NULL) {
    // SQLite keeps NaN as NULL.
    value = PrefValue(std::numeric_limits<float>::quiet_NaN());
  } else if (kind == kTextKind && type == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
    value = PrefValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2))));
  }
  if (!value) return RowRead::kUnreadable;
  if (with_sums &&
      (sqlite3_column_type(stmt, 3) != SQLITE_INTEGER || sqlite3_column_int64(stmt, 3) != row_sum(key, *value))) {
    return RowRead::kFailedSum;
  }
  return RowRead::kValue;
}

// Mixes the bytes of a row's stored columns into `hash` (FNV-1a): what tells one damaged row
// from another, so the same damage found again is not copied again.
void mix_row(sqlite3_stmt* stmt, int columns, std::uint64_t& hash) {
  for (int c = 0; c < columns; ++c) {
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, c));
    const int size = sqlite3_column_bytes(stmt, c);
    hash ^= static_cast<std::uint64_t>(sqlite3_column_type(stmt, c));
    hash *= 0x100000001b3ull;
    for (int i = 0; i < size; ++i) {
      hash ^= bytes[i];
      hash *= 0x100000001b3ull;
    }
  }
}

// Reads every row of the prefs table into `values`; rows that do not hold a value of their kind
// (edited by hand, say) are skipped and counted, and rows whose check sum does not match their
// key and value (changed on disk) are skipped and named. Both read as defaults. The rows come
// in the table's own order, which is the order of their keys: a key that is not greater than
// the one before it (out of order, or a second row of one key) shows the table to be damaged,
// since a lookup of that key, or of a key near it, could then find the wrong row.
int load_rows(sqlite3* db, bool with_sums, PrefValues& values, Problem& problem) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(
      db, with_sums ? "SELECT key, kind, value, sum FROM prefs" : "SELECT key, kind, value FROM prefs", -1, &raw,
      nullptr);
  if (rc != SQLITE_OK) return rc;
  std::string key;
  std::string previous;
  bool first = true;
  std::optional<PrefValue> value;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const RowRead read = read_row(raw, with_sums, key, value);
    if (sqlite3_column_type(raw, 0) == SQLITE_TEXT) {
      if (!first && key <= previous) {
        problem.out_of_order = '"' + key;
        problem.out_of_order += "\" after \"";
        problem.out_of_order += previous;
        problem.out_of_order += '"';
        sqlite3_finalize(raw);
        return SQLITE_CORRUPT;
      }
      first = false;
      previous = key;
    }
    if (read == RowRead::kUnreadable) {
      ++problem.unreadable_values;
    } else if (read == RowRead::kFailedSum) {
      mix_row(raw, 4, problem.failed_fingerprint);
      problem.failed_sums.push_back(std::move(key));
    } else {
      values.insert_or_assign(std::move(key), std::move(*value));
    }
  }
  sqlite3_finalize(raw);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What the checks found out about a readable store.
struct Layout {
  bool is_empty = false;  // a new file, or one whose creation was cut short
  long long version = 0;  // its layout version
};

// Checks that the open database `db` is a progress store and loads its values. Only reads, so a
// file that turns out not to be ours is left exactly as it was found.
bool check_and_load(sqlite3* db, PrefValues& values, Problem& problem, Layout& layout) {
  // The full check, not the quick one: only it sees rows out of key order and keys of the
  // table's inner pages that lead a lookup astray, damage that makes writes go to a second row of
  // a key. For a store of a few hundred rows it costs a fraction of a millisecond more.
  std::vector<std::string> rows;
  int rc = collect(db, "PRAGMA integrity_check(1)", rows);
  if (rc != SQLITE_OK) {
    classify(rc, sqlite3_errmsg(db), problem);
    problem.salvage = problem.damaged;
    return false;
  }
  if (rows.size() != 1 || rows.front() != "ok") {
    problem.damaged = true;
    problem.salvage = true;
    problem.reason = "failed its integrity check (" + (rows.empty() ? std::string("no answer") : rows.front()) + ")";
    return false;
  }
  long long application_id = 0;
  long long object_count = 0;
  if ((rc = query_number(db, "PRAGMA application_id", application_id)) != SQLITE_OK ||
      (rc = query_number(db, "PRAGMA user_version", layout.version)) != SQLITE_OK ||
      (rc = query_number(db, "SELECT count(*) FROM sqlite_master", object_count)) != SQLITE_OK) {
    classify(rc, sqlite3_errmsg(db), problem);
    return false;
  }
  layout.is_empty = application_id == 0 && object_count == 0;
  if (layout.is_empty) {
    problem.values_loaded = true;
    return true;
  }
  if (application_id != kApplicationId) {
    problem.damaged = true;
    problem.reason = "is not a progress store (a database of another layout)";
    return false;
  }
  if (layout.version != 1 && layout.version != kLayoutVersion) {
    problem.damaged = true;
    problem.reason = "has an unknown layout version " + std::to_string(layout.version);
    return false;
  }
  rows.clear();
  if ((rc = collect(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", rows)) != SQLITE_OK) {
    classify(rc, sqlite3_errmsg(db), problem);
    return false;
  }
  const bool with_sums = layout.version == kLayoutVersion;
  const std::vector<std::string> columns = with_sums ? std::vector<std::string>{"key", "kind", "value", "sum"}
                                                     : std::vector<std::string>{"key", "kind", "value"};
  if (rows != columns) {
    problem.damaged = true;
    problem.reason = "is not a progress store (its prefs table is missing or different)";
    return false;
  }
  // Rows that cannot be read are no reason to give up the file: the others are the player's
  // progress. They are only counted.
  if ((rc = load_rows(db, with_sums, values, problem)) != SQLITE_OK) {
    values.clear();
    problem.unreadable_values = 0;
    problem.failed_sums.clear();
    if (!problem.out_of_order.empty()) {
      problem.damaged = true;
      problem.reason = "is corrupt (its rows are out of key order: " + problem.out_of_order + ")";
    } else {
      classify(rc, sqlite3_errmsg(db), problem);
    }
    problem.salvage = problem.damaged;
    return false;
  }
  problem.values_loaded = true;
  return true;
}

// Reads the first bytes of an existing regular file: empty when it may be a database (or is
// empty, a store whose creation was cut short); else what is wrong with it, and whether that
// shows it to be damaged (an unreadable file is not).
void check_header(const fs::path& path, Problem& problem) {
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    problem.reason = "could not be read (" + std::string(std::strerror(errno)) + ")";
    return;
  }
  char header[sizeof kMagic] = {};
  std::size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem.reason = "could not be read (" + std::string(std::strerror(errno)) + ")";
      ::close(fd);
      return;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got == 0) return;
  if (got != sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    problem.damaged = true;
    problem.reason = "is not a database";
  }
}

// How a store that cannot be saved to is read.
enum class ReadMode {
  kShared,     // beside another game that holds it: through SQLite's shared memory
  kExclusive,  // alone, without touching the -shm file (a full disk, a read-only folder)
  kImmutable,  // the main file only, for a -wal that is missing or is no file at all
};

// Reads the values of `path` without ever writing to it. Damage found here is only reported:
// a file this game does not hold is never moved.
bool read_only_load(const fs::path& path, ReadMode mode, PrefValues& values, Problem& problem) {
  sqlite3* raw = nullptr;
  int rc = mode == ReadMode::kImmutable ? sqlite3_open_v2(file_uri(path, "mode=ro&immutable=1").c_str(), &raw,
                                                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                                        : sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    classify(rc, raw ? sqlite3_errmsg(raw) : nullptr, problem);
    return false;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Set before the first read, exclusive locking keeps the -wal index in memory instead of the
  // -shm file.
  if (mode == ReadMode::kExclusive) sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  Layout layout;
  PrefValues loaded;
  Problem found;
  if (!check_and_load(raw, loaded, found, layout)) {
    problem.damaged = found.damaged;
    problem.reason = found.reason;
    return false;
  }
  values = std::move(loaded);
  problem.values_loaded = true;
  problem.unreadable_values = found.unreadable_values;
  problem.failed_sums = std::move(found.failed_sums);
  return true;
}

// Reads what can be read of a store that cannot be saved to, the way that touches least: a
// store another game holds through SQLite as usual; else the main file alone when there is no
// -wal with changes in it (even a read-only connection would create one); else with the -wal,
// keeping its index in memory. Returns why nothing could be read, or empty.
std::string read_what_can_be_read(const fs::path& path, bool held_elsewhere, PrefValues& values, Problem& problem) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) {
    problem.values_loaded = true;  // nothing there: nothing to show
    return {};
  }
  const auto wal = fs::symlink_status(with_suffix(path, "-wal"), ec);
  const auto shm = fs::symlink_status(with_suffix(path, "-shm"), ec);
  const bool wal_has_changes = fs::is_regular_file(wal) && fs::file_size(with_suffix(path, "-wal"), ec) > 0;
  const bool shm_usable = !fs::exists(shm) || fs::is_regular_file(shm);
  std::vector<ReadMode> modes;
  if (held_elsewhere && fs::is_regular_file(wal) && shm_usable) modes.push_back(ReadMode::kShared);
  if (!held_elsewhere && wal_has_changes && shm_usable) modes.push_back(ReadMode::kExclusive);
  // Reading the main file alone ignores the -wal, which is only right when it holds nothing.
  if (!wal_has_changes) modes.push_back(ReadMode::kImmutable);
  std::string why = "its write-ahead log could not be read safely";
  for (const ReadMode mode : modes) {
    Problem tried;
    if (read_only_load(path, mode, values, tried)) {
      problem.values_loaded = true;
      problem.unreadable_values = tried.unreadable_values;
      problem.failed_sums = std::move(tried.failed_sums);
      return {};
    }
    why = tried.reason;
    if (tried.damaged) break;
  }
  return why;
}

// Reads an SQLite varint at `at` of `bytes` (at most `end`); false when it runs past the end.
bool read_varint(const std::string& bytes, std::size_t& at, std::size_t end, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= end) return false;
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    if (i == 8) {
      value = (value << 8) | byte;
      return true;
    }
    value = (value << 7) | (byte & 0x7f);
    if ((byte & 0x80) == 0) return true;
  }
  return true;
}

std::uint64_t read_big(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Reads the rows of the store in `bytes` (a database file of our second layout) page by page,
// without SQLite: every page of a table of keys that is not on the free list, every cell on it
// that holds a whole row of four columns (key, kind, value, sum) whose check sum passes.
// What a damaged inner page hides from SQLite's reading is found this way. `row` gets each
// row; rows that are there but fail are counted in `failed`.
void scan_pages(const std::string& bytes, const std::function<void(const std::string& key, PrefValue value)>& row,
                int& failed) {
  if (bytes.size() < 512 || std::memcmp(bytes.data(), "SQLite format 3", 16) != 0) return;
  if (read_big(bytes, 68, 4) != static_cast<std::uint64_t>(kApplicationId) || read_big(bytes, 60, 4) != 2) return;
  std::size_t page_size = read_big(bytes, 16, 2);
  if (page_size == 1) page_size = 65536;
  if (page_size < 512 || (page_size & (page_size - 1)) != 0) return;
  const std::size_t usable = page_size - static_cast<unsigned char>(bytes[20]);
  const std::size_t pages = bytes.size() / page_size;
  if (usable < 480) return;
  // The free list: its pages hold what was deleted or replaced, never to be read again. When it
  // cannot be followed, no page can be told from a freed one and nothing is read.
  std::vector<bool> freed(pages + 1, false);
  std::uint64_t trunk = read_big(bytes, 32, 4);
  for (std::size_t walked = 0; trunk != 0; ++walked) {
    if (trunk > pages || walked > pages || freed[trunk]) return;
    freed[trunk] = true;
    const std::size_t base = (trunk - 1) * page_size;
    const std::uint64_t count = read_big(bytes, base + 4, 4);
    if (count > (usable - 8) / 4) return;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t leaf = read_big(bytes, base + 8 + 4 * i, 4);
      if (leaf == 0 || leaf > pages) return;
      freed[leaf] = true;
    }
    trunk = read_big(bytes, base, 4);
  }
  // The most of a cell an index leaf keeps on its page; longer rows go on to other pages.
  const std::size_t local_max = (usable - 12) * 64 / 255 - 23;
  for (std::size_t page = 2; page <= pages; ++page) {
    if (freed[page]) continue;
    const std::size_t base = (page - 1) * page_size;
    // A table of keys keeps rows on its leaves (0x0A) and on its inner pages (0x02), whose
    // cells start with the number of the page to their left.
    const auto type = static_cast<unsigned char>(bytes[base]);
    if (type != 0x0A && type != 0x02) continue;
    const std::size_t header = type == 0x0A ? 8 : 12;
    const std::size_t cells = read_big(bytes, base + 3, 2);
    if (header + 2 * cells > usable) continue;
    for (std::size_t c = 0; c < cells; ++c) {
      std::size_t at = base + read_big(bytes, base + header + 2 * c, 2) + (type == 0x02 ? 4 : 0);
      const std::size_t end = base + usable;
      std::uint64_t payload = 0;
      if (at < base + header || !read_varint(bytes, at, end, payload) || payload > local_max || at + payload > end) {
        ++failed;
        continue;
      }
      // The record: its header of column types, then the columns.
      const std::size_t record_end = at + payload;
      std::size_t header_at = at;
      std::uint64_t header_size = 0;
      std::vector<std::uint64_t> types;
      if (!read_varint(bytes, header_at, record_end, header_size) || header_size > payload) {
        ++failed;
        continue;
      }
      while (header_at < at + header_size && types.size() < 5) {
        std::uint64_t type = 0;
        if (!read_varint(bytes, header_at, at + header_size, type)) break;
        types.push_back(type);
      }
      std::size_t body = at + header_size;
      auto size_of = [](std::uint64_t type) -> std::size_t {
        static constexpr std::size_t kIntSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        if (type < 10) return kIntSizes[type];
        return type >= 12 ? static_cast<std::size_t>((type - 12) / 2) : 0;
      };
      bool fits = types.size() == 4;
      std::size_t total = 0;
      for (const auto type : types) total += size_of(type);
      fits = fits && body + total == record_end && types[0] >= 13 && types[0] % 2 == 1;
      if (!fits) {
        ++failed;
        continue;
      }
      auto integer = [&](std::uint64_t type, std::size_t from, std::int64_t& value) {
        if (type == 8 || type == 9) {
          value = static_cast<std::int64_t>(type - 8);
          return true;
        }
        if (type < 1 || type > 6) return false;
        const int size = static_cast<int>(size_of(type));
        std::uint64_t raw = read_big(bytes, from, size);
        if (size < 8 && (raw >> (8 * size - 1)) != 0) raw |= ~std::uint64_t{0} << (8 * size);
        value = std::bit_cast<std::int64_t>(raw);
        return true;
      };
      std::string key = bytes.substr(body, size_of(types[0]));
      std::size_t from = body + size_of(types[0]);
      std::int64_t kind = -1;
      const bool has_kind = integer(types[1], from, kind);
      from += size_of(types[1]);
      std::optional<PrefValue> value;
      std::int64_t whole = 0;
      if (has_kind && kind == kIntKind && integer(types[2], from, whole) &&
          whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()) {
        value = PrefValue(static_cast<std::int32_t>(whole));
      } else if (has_kind && kind == kFloatKind && types[2] == 7) {
        value = PrefValue(static_cast<float>(std::bit_cast<double>(read_big(bytes, from, 8))));
      } else if (has_kind && kind == kFloatKind && integer(types[2], from, whole)) {
        value = PrefValue(static_cast<float>(whole));
      } else if (has_kind && kind == kFloatKind && types[2] == 0) {
        value = PrefValue(std::numeric_limits<float>::quiet_NaN());
      } else if (has_kind && kind == kTextKind && types[2] >= 13 && types[2] % 2 == 1) {
        value = PrefValue(bytes.substr(from, size_of(types[2])));
      }
      from += size_of(types[2]);
      std::int64_t sum = 0;
      if (!value || !integer(types[3], from, sum) || sum != row_sum(key, *value)) {
        ++failed;
        continue;
      }
      row(key, std::move(*value));
    }
  }
}

// What could be saved from a damaged store.
struct Salvage {
  PrefValues values;      // every row that could be read and passed its check
  int lost = 0;           // rows that were read but hold no value, fail their check or share a key
  bool incomplete = false;  // part of the table could not be reached at all
};

// Reads every row of a damaged store that can still be read, without ever writing to it: the
// table from its first key on, and where that stops at a damaged page, from its last key back.
// Only rows that pass their check sum are kept; two rows of one key that disagree keep neither,
// so no stale value can come back. Nothing is saved from a file that is not a progress store.
Salvage salvage_rows(const fs::path& path) {
  Salvage salvage;
  std::error_code ec;
  const fs::path wal = with_suffix(path, "-wal");
  const bool wal_has_changes = fs::is_regular_file(fs::symlink_status(wal, ec)) && fs::file_size(wal, ec) > 0;
  sqlite3* raw = nullptr;
  const int rc = wal_has_changes ? sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr)
                                 : sqlite3_open_v2(file_uri(path, "mode=ro&immutable=1").c_str(), &raw,
                                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  // Every value found for each key, and how many rows of it one pass saw.
  struct Found {
    std::vector<PrefValue> values;
    int rows_in_a_pass = 0;
  };
  std::map<std::string, Found, std::less<>> found;
  auto keep = [&found](const std::string& key, PrefValue value, std::map<std::string, int, std::less<>>& seen) {
    Found& entry = found[key];
    entry.rows_in_a_pass = std::max(entry.rows_in_a_pass, ++seen[key]);
    if (std::none_of(entry.values.begin(), entry.values.end(),
                     [&](const PrefValue& v) { return same_pref_value(v, value); })) {
      entry.values.push_back(std::move(value));
    }
  };
  auto settle = [&] {
    for (auto& [key, entry] : found) {
      if (entry.values.size() == 1 && entry.rows_in_a_pass == 1) {
        salvage.values.emplace(key, std::move(entry.values.front()));
      } else {
        salvage.lost += entry.rows_in_a_pass;
      }
    }
    return salvage;
  };
  // Page by page as well, for the rows a damaged inner page hides; only where the file itself
  // holds every change (with changes in a -wal its pages may be older than the rows SQLite reads).
  auto read_pages = [&] {
    if (wal_has_changes) return;
    std::string bytes;
    if (!read_data_file(path, 256u << 20, "a progress store", bytes).empty()) return;
    std::map<std::string, int, std::less<>> seen;
    int failed = 0;
    scan_pages(bytes, [&](const std::string& key, PrefValue value) { keep(key, std::move(value), seen); }, failed);
    salvage.lost = std::max(salvage.lost, failed);
  };
  if (rc != SQLITE_OK) {
    read_pages();
    return settle();
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The -wal's index stays in memory: the -shm of a damaged store is not touched either.
  if (wal_has_changes) sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  long long application_id = 0;
  long long version = 0;
  if (query_number(raw, "PRAGMA application_id", application_id) != SQLITE_OK || application_id != kApplicationId ||
      query_number(raw, "PRAGMA user_version", version) != SQLITE_OK || (version != 1 && version != kLayoutVersion)) {
    read_pages();
    return settle();
  }
  const bool with_sums = version == kLayoutVersion;
  auto pass = [&](const char* order) {
    const std::string sql = std::string(with_sums ? "SELECT key, kind, value, sum FROM prefs ORDER BY key "
                                                  : "SELECT key, kind, value FROM prefs ORDER BY key ") +
                            order;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      salvage.incomplete = true;
      return false;
    }
    std::map<std::string, int, std::less<>> seen;
    std::string key;
    std::optional<PrefValue> value;
    int step = SQLITE_ROW;
    int lost = 0;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (read_row(stmt, with_sums, key, value) != RowRead::kValue) {
        ++lost;
        continue;
      }
      keep(key, std::move(*value), seen);
    }
    sqlite3_finalize(stmt);
    salvage.lost = std::max(salvage.lost, lost);
    return step == SQLITE_DONE;
  };
  if (!pass("ASC") && !pass("DESC")) {
    salvage.incomplete = true;
    if (with_sums) read_pages();
  }
  return settle();
}

// "1 value" or "3 values" and the keys, for a log line.
std::string list_keys(const std::vector<std::string>& keys) {
  std::string text = std::to_string(keys.size()) + (keys.size() == 1 ? " value (" : " values (");
  for (std::size_t i = 0; i < keys.size() && i < 8; ++i) {
    if (i > 0) text += ", ";
    text += '"' + keys[i] + '"';
  }
  if (keys.size() > 8) text += ", ...";
  return text + ")";
}

// The warnings about rows of a loaded store that read as defaults, completing
// 'progress store "<path>"'; empty when there are none.
std::string row_warnings(const Problem& problem, const std::string& copy_note) {
  std::string text;
  if (problem.unreadable_values > 0) {
    text += ": " + std::to_string(problem.unreadable_values) + " unreadable values ignored; they read as defaults";
  }
  if (!problem.failed_sums.empty()) {
    const bool one = problem.failed_sums.size() == 1;
    text += (text.empty() ? ": " : "; ") + list_keys(problem.failed_sums) +
            (one ? " changed on disk and failed its check; it reads as missing"
                 : " changed on disk and failed their checks; they read as missing") +
            copy_note;
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The file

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
    check_header(path, problem);
    if (!problem.reason.empty()) return nullptr;
  }
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    classify(rc, raw ? sqlite3_errmsg(raw) : nullptr, problem);
    return nullptr;
  }
  // SQLite quietly opens a file it may not write read-only; that is no store to save to.
  if (sqlite3_db_readonly(raw, "main") == 1) {
    problem.reason = "is read-only";
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Closing the last connection normally checkpoints the -wal into the database: not before the
  // file is known to be ours, so a rejected file and its companions stay exactly as found.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Layout layout;
  if (!check_and_load(raw, values, problem, layout)) return nullptr;

  // From here on the file is known to be ours and its values are loaded: any failure leaves it
  // as it is and the session keeps the values in memory, rather than putting good progress aside.
  auto cannot_save = [&](std::string what) {
    problem.reason = "could not be prepared for saving (" + what + ")";
    return nullptr;
  };
  std::vector<std::string> rows;
  // A new store is built without waiting for the disk: until the first flush() nothing in it is
  // worth a sync, and a killed process cannot lose what the system already has.
  if (layout.is_empty && sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return cannot_save(sqlite3_errmsg(raw));
  }
  // Write-ahead logging: a commit appends to the -wal file, so a process killed mid-commit
  // leaves the previous state readable; NORMAL sync keeps commits cheap (no fsync each time)
  // while still surviving a killed process; PrefFile::sync() covers power loss.
  if ((rc = collect(raw, "PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return cannot_save(sqlite3_errmsg(raw));
  if (rows.empty() || rows.front() != "wal") return cannot_save("write-ahead log unavailable");
  if (layout.is_empty && sqlite3_exec(raw, kCreateLayout, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string what = sqlite3_errmsg(raw);
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    return cannot_save(what);
  }
  if (sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return cannot_save(sqlite3_errmsg(raw));
  }

  auto file = std::make_unique<PrefFile>(Private{}, path, std::move(db));
  auto prepare = [&](const char* sql, Stmt& stmt) {
    sqlite3_stmt* s = nullptr;
    const bool ok = sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK;
    stmt.reset(s);
    return ok;
  };
  // A store of the first layout gets its check sums, all in one transaction, from the values
  // just read: they are the best knowledge of what the file should hold.
  if (!layout.is_empty && layout.version == 1) {
    if (!file->exec("BEGIN IMMEDIATE") || !file->exec("ALTER TABLE prefs ADD COLUMN sum INTEGER")) {
      std::string what = file->last_error();
      file->exec("ROLLBACK");
      return cannot_save(what);
    }
    Stmt add_sum;
    if (!prepare("UPDATE prefs SET sum = ?2 WHERE key = ?1", add_sum)) {
      std::string what = file->last_error();
      file->exec("ROLLBACK");
      return cannot_save(what);
    }
    for (const auto& [key, value] : values) {
      sqlite3_bind_text64(add_sum.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      sqlite3_bind_int64(add_sum.get(), 2, row_sum(key, value));
      if (sqlite3_step(add_sum.get()) != SQLITE_DONE) {
        std::string what = file->last_error();
        add_sum.reset();
        file->exec("ROLLBACK");
        return cannot_save(what);
      }
      sqlite3_reset(add_sum.get());
    }
    add_sum.reset();
    if (!file->exec("PRAGMA user_version = 2") || !file->exec("COMMIT")) {
      std::string what = file->last_error();
      file->exec("ROLLBACK");
      return cannot_save(what);
    }
  }
  if (!prepare("INSERT OR REPLACE INTO prefs(key, kind, value, sum) VALUES(?1, ?2, ?3, ?4)", file->upsert_) ||
      !prepare("DELETE FROM prefs WHERE key = ?1", file->erase_) || !prepare("DELETE FROM prefs", file->clear_)) {
    return cannot_save(sqlite3_errmsg(raw));
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return file;
}

PrefFile::Opened PrefFile::open(const fs::path& path, Log& log) {
  Opened opened;
  opened.path = path;
  std::error_code ec;
  auto not_saving = [&](std::string reason, std::string line) {
    opened.not_saving = std::move(reason);
    log.error(line);
    return std::move(opened);
  };
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      return not_saving("its folder could not be created (" + ec.message() + ")",
                        "progress store folder " + quoted(path.parent_path()) + " could not be created (" +
                            ec.message() + "); progress will not be saved this session");
    }
  }

  // Only a regular file can be a store; anything else is refused at once (opening a FIFO would
  // wait for a writer forever). A symbolic link to a regular file is followed: the player may
  // keep the store elsewhere, and its lock and companions then sit beside the real file.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (fs::is_symlink(status)) {
    const fs::path target = fs::canonical(path, ec);
    const fs::file_status target_status = ec ? fs::file_status() : fs::status(target, ec);
    if (ec || !fs::is_regular_file(target_status)) {
      const std::string what = ec ? "a symbolic link that leads nowhere"
                                  : "a symbolic link to " + kind_of(target_status.type()) + ", not to a file";
      return not_saving("it is " + what, "progress store " + quoted(path) + " is " + what +
                                             "; it is left as it is and progress will not be saved this session");
    }
    opened.path = target;
  } else if (fs::exists(status) && !fs::is_regular_file(status)) {
    const std::string what = kind_of(status.type());
    return not_saving("it is " + what + ", not a file",
                      "progress store " + quoted(path) + " is " + what +
                          ", not a file; it is left as it is and progress will not be saved this session");
  }
  const fs::path& file = opened.path;

  // One game writes a store at a time. Another one shows the saved values and saves nothing,
  // rather than overwriting what the first one saves.
  std::string lock_problem;
  bool busy = false;
  opened.lock = StoreLock::take(file, lock_problem, busy);
  if (!opened.lock.held()) {
    Problem read;
    const std::string unread = read_what_can_be_read(file, true, opened.values, read);
    return not_saving(
        busy ? "the data folder is in use by another game" : "its folder cannot be written to",
        "progress store " + quoted(file) + " " + lock_problem +
            (unread.empty() ? "; its values are loaded" : "; its values could not be read either (" + unread + ")") +
            row_warnings(read, "") + "; progress will not be saved this session");
  }

  // A companion that is not a file cannot be SQLite's; the store is read without it and left,
  // with the companion, as it is.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = with_suffix(file, suffix);
    const fs::file_status companion_status = fs::symlink_status(companion, ec);
    if (!fs::exists(companion_status) || fs::is_regular_file(companion_status)) continue;
    Problem read;
    const std::string unread = read_what_can_be_read(file, false, opened.values, read);
    opened.can_retry = read.values_loaded;
    const std::string what = kind_of(companion_status.type());
    return not_saving(
        "its companion " + quoted(companion) + " is " + what + ", not a file",
        "progress store " + quoted(file) + ": its companion " + quoted(companion) + " is " + what +
            ", not a file; both are left as they are" +
            (unread.empty() ? ", the values are loaded" : ", the values could not be read (" + unread + ")") +
            row_warnings(read, "") + " and progress will not be saved until it is removed");
  }

  // Committed changes the -wal holds but SQLite will not apply (a damaged frame): the store
  // shows the last intact ones, as SQLite does, and the files as they are now are kept first.
  if (const WalCheck wal = check_wal(with_suffix(file, "-wal")); wal.damaged) {
    const std::string suffix = fingerprint_suffix(wal.fingerprint);
    const fs::path earlier = kept_copy(file, ".wal-damaged-", suffix);
    fs::path copy = earlier;
    std::string kept;
    if (earlier.empty()) {
      copy = free_name(file, ".wal-damaged-", suffix);
      std::error_code copy_ec;
      fs::copy_file(file, copy, copy_ec);
      if (!copy_ec) fs::copy_file(with_suffix(file, "-wal"), with_suffix(copy, "-wal"), copy_ec);
      kept = copy_ec ? "; a copy could not be kept (" + copy_ec.message() + ")"
                     : "; the files as they were are kept as " + quoted(copy) + " and " +
                           quoted(with_suffix(copy, "-wal"));
    } else {
      kept = "; the files as they were are already kept as " + quoted(earlier);
    }
    log.warning("progress store " + quoted(file) + ": its write-ahead log " + quoted(with_suffix(file, "-wal")) +
                " is damaged (" + wal.detail + "); the values are the last ones saved intact" + kept);
  }

  const bool existed = path_taken(file);
  Problem problem;
  PrefValues values;
  opened.file = attempt(file, !existed, values, problem);
  if (opened.file) {
    opened.values = std::move(values);
    std::string copy_note;
    const std::string suffix = fingerprint_suffix(problem.failed_fingerprint);
    const fs::path earlier = problem.failed_sums.empty() ? fs::path() : kept_copy(file, ".damaged-", suffix);
    if (!earlier.empty()) {
      // The same damaged rows were found before and their copy is kept: one copy is enough.
      copy_note = "; a copy of the file as it was is already kept as " + quoted(earlier);
      PrefChanges forget;
      for (const auto& key : problem.failed_sums) forget.entries.emplace(key, std::nullopt);
      if (const auto error = opened.file->write(forget)) copy_note += " (they stay in the file: " + *error + ")";
    } else if (!problem.failed_sums.empty()) {
      // Before any write replaces the damaged rows, a copy of the file as it is keeps them.
      const fs::path copy = free_name(file, ".damaged-", suffix);
      Stmt vacuum;
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(opened.file->db_.get(), "VACUUM INTO ?1", -1, &s, nullptr) == SQLITE_OK) vacuum.reset(s);
      if (vacuum) sqlite3_bind_text(vacuum.get(), 1, copy.c_str(), -1, SQLITE_TRANSIENT);
      const bool copied = vacuum && sqlite3_step(vacuum.get()) == SQLITE_DONE;
      vacuum.reset();
      copy_note = copied ? "; the file as it was is kept as " + quoted(copy)
                         : "; a copy of the file could not be kept (" + opened.file->last_error() + ")";
      // With the copy kept, the damaged rows go, so they are reported once and not copied again.
      if (copied) {
        PrefChanges forget;
        for (const auto& key : problem.failed_sums) forget.entries.emplace(key, std::nullopt);
        if (const auto error = opened.file->write(forget)) copy_note += " (they stay in the file: " + *error + ")";
      }
    }
    if (const std::string warnings = row_warnings(problem, copy_note); !warnings.empty()) {
      log.warning("progress store " + quoted(file) + warnings);
    }
    return opened;
  }
  if (!problem.damaged) {
    // The file is not shown to be bad: it stays exactly as it is. When its values are in memory
    // this game may start saving on top of them later; without them it never writes.
    if (problem.values_loaded) {
      opened.values = std::move(values);
    } else {
      values.clear();
      Problem read;
      read_what_can_be_read(file, false, opened.values, read);
      problem.values_loaded = read.values_loaded;
      problem.unreadable_values = read.unreadable_values;
      problem.failed_sums = std::move(read.failed_sums);
    }
    opened.can_retry = problem.values_loaded;
    return not_saving(
        "it " + problem.reason,
        "progress store " + quoted(file) + " " + problem.reason + "; the file is left as it is" +
            (problem.values_loaded ? ", its values are loaded" : " and its values could not be read") +
            row_warnings(problem, "") +
            (problem.values_loaded ? "; progress will not be saved until that is put right (the game keeps trying)"
                                   : "; progress will not be saved this session"));
  }

  // Before the file goes aside, whatever can still be read of it is carried into the new store.
  Salvage salvage;
  if (problem.salvage) salvage = salvage_rows(file);
  std::string move_error;
  const fs::path aside = move_aside(file, move_error);
  if (aside.empty()) {
    // The file stays as it is; what could be read of it is shown for the session.
    const std::string shown = salvage.values.empty()
                                  ? std::string("starting from defaults")
                                  : "its " + std::to_string(salvage.values.size()) + " readable values are shown";
    opened.values = std::move(salvage.values);
    return not_saving("it " + problem.reason + " and could not be moved aside",
                      "progress store " + quoted(file) + " " + problem.reason + " and could not be moved aside (" +
                          move_error + "); " + shown + ", progress will not be saved this session");
  }
  Problem fresh_problem;
  PrefValues fresh_values;
  opened.file = attempt(file, true, fresh_values, fresh_problem);
  if (!opened.file) {
    return not_saving("a new store could not be created (" + fresh_problem.reason + ")",
                      "progress store " + quoted(file) + " " + problem.reason + "; moved it to " + quoted(aside) +
                          " and started from defaults, but a new store could not be created (" + fresh_problem.reason +
                          "): progress will not be saved this session");
  }
  if (salvage.values.empty()) {
    log.warning("progress store " + quoted(file) + " " + problem.reason + "; moved it to " + quoted(aside) +
                " and started from defaults" +
                (problem.salvage ? " (none of its values could be read)" : std::string()));
    return opened;
  }
  PrefChanges carried;
  for (const auto& [key, value] : salvage.values) carried.entries.emplace(key, value);
  const std::size_t saved = salvage.values.size();
  std::string lost = std::to_string(salvage.lost) + (salvage.lost == 1 ? " value was" : " values were") +
                     " lost (unreadable, failing their checks or found twice)";
  if (salvage.incomplete) lost += " and part of the file could not be read at all";
  if (const auto error = opened.file->write(carried)) {
    // The values are the session's all the same; the copy aside still holds them.
    log.error("progress store " + quoted(file) + " " + problem.reason + "; moved it to " + quoted(aside) + "; " +
              std::to_string(saved) + " values could be read from it but not saved in the new store (" + *error +
              "); they are kept for this session; " + lost);
  } else {
    log.warning("progress store " + quoted(file) + " " + problem.reason + "; moved it to " + quoted(aside) +
                " and carried its " + std::to_string(saved) + " readable values into a new store; " + lost);
  }
  opened.values = std::move(salvage.values);
  return opened;
}

std::unique_ptr<PrefFile> PrefFile::reopen(const fs::path& path, std::string& why) {
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(with_suffix(path, suffix), ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      why = "its companion " + quoted(with_suffix(path, suffix)) + " is " + kind_of(status.type()) + ", not a file";
      return nullptr;
    }
  }
  Problem problem;
  PrefValues values;  // already in memory: the lock kept anyone else from changing them
  auto file = attempt(path, !path_taken(path), values, problem);
  if (!file) why = "it " + problem.reason;
  return file;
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
      sqlite3_bind_int64(stmt, 4, row_sum(key, *value));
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
