// The saved progress under faults, through the game itself: killed at random moments, started
// on damaged or strange files, on a full disk, as a user who may not write, and twice on one
// folder. Each kill test runs a few trials here; scripts/faults runs them at full size
// (VORTELO_FAULT_TRIALS per kind of moment, VORTELO_FAULT_JOBS at once).

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/pref_store.h"
#include "faults/game_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vortelo::faults::GameRun;
using vortelo::faults::LiveGame;
using Clock = std::chrono::steady_clock;

const std::string kGame = VORTELO_BINARY_PATH;
constexpr uid_t kNobody = 65534;

// A fresh folder per test, open to every user (some runs are as another user), removed after.
class TempDir : public test::TempDir {
 public:
  TempDir() : test::TempDir("vortelo-faults", /*open_to_everyone=*/true) {}
};

int env_number(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::max(1, std::atoi(text)) : fallback;
}

// Trials per kind of moment, and how many run at once.
const int kTrials = env_number("VORTELO_FAULT_TRIALS", 3);
const int kJobs = env_number("VORTELO_FAULT_JOBS", 2);

std::vector<std::string> game_args(const fs::path& data_dir, std::vector<std::string> more = {}) {
  // A cross-built game runs under its emulator (VORTELO_EMULATOR: empty, or e.g. qemu-aarch64).
  std::vector<std::string> args;
  std::istringstream emulator(VORTELO_EMULATOR);
  for (std::string word; emulator >> word;) args.push_back(word);
  args.insert(args.end(), {kGame, "--script", "-", "--data-dir", data_dir.string(), "--seed", "7"});
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Everything at a path, to see that it was left alone: its kind and, for a file, its bytes.
std::string snapshot(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, ec).string();
  if (fs::is_regular_file(status)) return "file " + vortelo::faults::read_file(path);
  return "kind " + std::to_string(static_cast<int>(status.type()));
}

std::vector<fs::path> with_prefix(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) found.push_back(entry.path());
  }
  return found;
}

// What a store holds, read the way the game reads it, with the lines its opening logged.
struct Opened {
  std::map<std::string, int> ints;  // the asked-for keys that hold ints
  std::vector<std::string> log;     // what opening said
  bool saving = false;              // it could be saved to
};

Opened open_store(const fs::path& file, const std::vector<std::string>& keys) {
  engine::Log log;
  log.capture();
  Opened opened;
  {
    auto store = engine::PrefStore::open(file, log);
    opened.saving = store->is_saving();
    for (const auto& key : keys) {
      if (store->has_key(key)) opened.ints[key] = store->get_int(key, -1);
    }
  }
  opened.log = log.lines();
  return opened;
}

// A store holding cash = 5 and enough other values to fill several pages.
void make_store(const fs::path& file) {
  engine::Log log;
  log.capture();
  auto store = engine::PrefStore::open(file, log);
  store->set_int("cash", 5);
  for (int i = 0; i < 300; ++i) store->set_string("note" + std::to_string(i), std::string(100, 'a' + i % 26));
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void run_sql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Runs `body` in a child process of its own with a small tmpfs mounted on `dir`: a disk that
// fills up. Returns the child's failures ("" for none), or "skip" where mounts are not allowed.
std::string with_small_disk(const fs::path& dir, const char* size, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string result;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size + ",mode=0777").c_str()) != 0) {
      result = "skip";
    } else {
      result = body();
    }
    [[maybe_unused]] const ssize_t n = ::write(fds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return result;
}

// Fills the disk under `dir` until it is full.
void fill_disk(const fs::path& dir) {
  const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

// ---------------------------------------------------------------------------------------------
// The damaged-file table: each start either moves a damaged file aside (and saves in a new
// store) or leaves everything as it is and says that progress is not being saved.

enum class Expect {
  kMovedAside,  // the file was damaged: moved aside with its bytes, a new store saves
  kLeftAlone,   // not damaged: nothing touched, values shown where readable, nothing saved
  kSaves,       // a usable store: it loads and saves as usual
};

struct FileCase {
  const char* name;                               // for the test name
  std::function<void(const fs::path& dir)> make;  // builds the trouble in the data folder
  Expect expect;                                  // what the game must do
  int cash;                                       // what the game shows of cash = 5
  const char* says;                               // part of the game's log ("" none)
  bool as_other_user = false;                     // run without root's rights
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

fs::path store_in(const fs::path& dir) { return dir / "progress.db"; }

std::vector<FileCase> file_cases() {
  auto store = [](const fs::path& dir) { make_store(store_in(dir)); };
  auto companion = [](const fs::path& dir, const char* suffix) { return fs::path(store_in(dir).string() + suffix); };
  auto resize = [store](double share, std::uintmax_t at_most) {
    return [=](const fs::path& dir) {
      store(dir);
      const auto size = fs::file_size(store_in(dir));
      fs::resize_file(store_in(dir), std::min<std::uintmax_t>(at_most, static_cast<std::uintmax_t>(size * share)));
    };
  };
  // The folder and the lock file belong to the user who plays; the store itself may not.
  auto nobody_owns = [](const fs::path& dir) {
    [[maybe_unused]] int rc = ::chown(dir.c_str(), kNobody, kNobody);
    rc = ::chown((dir / "progress.db.lock").c_str(), kNobody, kNobody);
  };
  return {
      {"GarbageBytes", [](const fs::path& dir) { write_bytes(store_in(dir), "not a database at all\n"); },
       Expect::kMovedAside, 0, "is not a database"},
      {"ZeroedHeader",
       [store](const fs::path& dir) {
         store(dir);
         std::fstream f(store_in(dir), std::ios::in | std::ios::out | std::ios::binary);
         f.write(std::string(100, '\0').data(), 100);
       },
       Expect::kMovedAside, 0, "is not a database"},
      {"TruncatedToPartOfItsHeader", resize(1.0, 50), Expect::kMovedAside, 0, "moved it to"},
      // Its first half still holds cash = 5, which is carried into the new store.
      {"TruncatedToHalf", resize(0.5, ~0ull), Expect::kMovedAside, 5, "carried its"},
      {"TruncatedToOnePage", resize(1.0, 4096), Expect::kMovedAside, 0, "moved it to"},
      {"AnotherProgramsDatabase",
       [](const fs::path& dir) {
         run_sql(store_in(dir), "CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('a');");
       },
       Expect::kMovedAside, 0, "is not a progress store"},
      {"OurLayoutOfALaterVersion",
       [](const fs::path& dir) {
         run_sql(store_in(dir),
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INT, value, sum INT, more);"
                 "PRAGMA application_id = 1448038996; PRAGMA user_version = 9;");
       },
       Expect::kMovedAside, 0, "unknown layout version 9"},
      {"EmptyFile", [](const fs::path& dir) { write_bytes(store_in(dir), ""); }, Expect::kSaves, 0, ""},
      {"LinkToAGoodStore",
       [store](const fs::path& dir) {
         fs::create_directory(dir / "real");
         make_store(dir / "real" / "progress.db");
         fs::create_symlink(dir / "real" / "progress.db", store_in(dir));
       },
       Expect::kSaves, 5, ""},
      {"JunkInTheWal",
       [store, companion](const fs::path& dir) {
         store(dir);
         write_bytes(companion(dir, "-wal"), std::string(5000, 'j'));
       },
       Expect::kSaves, 5, ""},
      {"JunkInTheShm",
       [store, companion](const fs::path& dir) {
         store(dir);
         write_bytes(companion(dir, "-shm"), std::string(40000, 'j'));
       },
       Expect::kSaves, 5, ""},
      {"Fifo", [](const fs::path& dir) { ::mkfifo(store_in(dir).c_str(), 0644); }, Expect::kLeftAlone, 0, "is a FIFO"},
      {"Directory", [](const fs::path& dir) { fs::create_directory(store_in(dir)); }, Expect::kLeftAlone, 0,
       "is a directory"},
      {"LinkToNowhere", [](const fs::path& dir) { fs::create_symlink(dir / "gone.db", store_in(dir)); },
       Expect::kLeftAlone, 0, "leads nowhere"},
      {"LinkToAFolder",
       [](const fs::path& dir) {
         fs::create_directory(dir / "folder");
         fs::create_symlink(dir / "folder", store_in(dir));
       },
       Expect::kLeftAlone, 0, "a symbolic link to a directory"},
      {"WalIsADirectory",
       [store, companion](const fs::path& dir) {
         store(dir);
         fs::create_directory(companion(dir, "-wal"));
       },
       Expect::kLeftAlone, 5, "-wal\" is a directory"},
      {"ShmIsAFifo",
       [store, companion](const fs::path& dir) {
         store(dir);
         ::mkfifo(companion(dir, "-shm").c_str(), 0644);
       },
       Expect::kLeftAlone, 5, "-shm\" is a FIFO"},
      {"Unreadable",
       [store, nobody_owns](const fs::path& dir) {
         store(dir);
         nobody_owns(dir);
         fs::permissions(store_in(dir), fs::perms::none);
       },
       Expect::kLeftAlone, 0, "could not be read (Permission denied)", true},
      {"ReadOnlyFile",
       [store, nobody_owns](const fs::path& dir) {
         store(dir);
         nobody_owns(dir);
         fs::permissions(store_in(dir), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       Expect::kLeftAlone, 5, "is read-only", true},
      {"ReadOnlyFolder",
       [store](const fs::path& dir) {
         store(dir);
         fs::remove(fs::path(store_in(dir).string() + ".lock"));
         fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
       },
       Expect::kLeftAlone, 5, "cannot write to", true},
  };
}

class StoreFaultsFile : public testing::TestWithParam<FileCase> {};

// What the table's runs do: show cash and gems, then save gems = 7.
const std::string kFileScript = "print int cash\nprint int gems\nset int gems 7\nframes 3\n";

TEST_P(StoreFaultsFile, IsMovedAsideOnlyWhenDamagedAndOtherwiseLeftAsItIs) {
  const FileCase& c = GetParam();
  TempDir temp;
  const fs::path dir = temp / "data";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms::all);
  c.make(dir);
  std::vector<std::string> argv = game_args(dir);
  if (c.as_other_user && ::geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to run as another user";
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  }
  const fs::path file = store_in(dir);
  const std::string before = snapshot(file);
  const std::string wal_before = snapshot(file.string() + "-wal");
  const std::string shm_before = snapshot(file.string() + "-shm");

  const GameRun run = vortelo::faults::run_to_end(argv, kFileScript, temp.path(), 20s);
  ASSERT_FALSE(run.hung) << "the game hung";
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("cash = " + std::to_string(c.cash) + "\n"), std::string::npos) << run.out;
  if (*c.says) {
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  const auto aside = with_prefix(dir, "progress.db.corrupt-");
  const GameRun again = vortelo::faults::run_to_end(argv, kFileScript, temp.path(), 20s);
  switch (c.expect) {
    case Expect::kMovedAside:
      ASSERT_EQ(aside.size(), 1u) << run.err;
      EXPECT_EQ(snapshot(aside[0]), before);
      EXPECT_NE(again.out.find("gems = 7\n"), std::string::npos) << again.out << again.err;  // the new store saves
      break;
    case Expect::kSaves:
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(run.err.find("progress store"), std::string::npos) << run.err;
      EXPECT_NE(again.out.find("gems = 7\n"), std::string::npos) << again.out << again.err;
      break;
    case Expect::kLeftAlone:
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(snapshot(file), before);
      EXPECT_EQ(snapshot(file.string() + "-wal"), wal_before);
      EXPECT_EQ(snapshot(file.string() + "-shm"), shm_before);
      EXPECT_NE(run.err.find("not be saved"), std::string::npos) << run.err;
      EXPECT_NE(again.out.find("gems = 0\n"), std::string::npos) << again.out;  // nothing was written
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StoreFaultsFile, testing::ValuesIn(file_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreFaultsFile, RandomBytesInAPageNeverGiveAWrongValue) {
  // Damage SQLite may or may not see: the file is moved aside, or a changed value reads as
  // missing; a value that reads at all is the one that was saved.
  std::mt19937 random(20261225);
  for (int trial = 0; trial < std::max(8, kTrials); ++trial) {
    TempDir temp;
    const fs::path file = temp / "progress.db";
    std::vector<std::string> keys;
    {
      engine::Log log;
      auto store = engine::PrefStore::open(file, log);
      for (int i = 0; i < 400; ++i) {
        keys.push_back("k" + std::to_string(i));
        store->set_int(keys.back(), i * 7);
      }
    }
    const auto size = fs::file_size(file);
    const auto pages = size / 4096;
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const std::uintmax_t page = 1 + random() % (pages - 1);
    const std::uintmax_t at = page * 4096 + random() % 4000;
    f.seekp(static_cast<std::streamoff>(at));
    std::string noise(1 + random() % 64, '\0');
    for (char& ch : noise) ch = static_cast<char>(random());
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    f.close();

    const Opened opened = open_store(file, keys);
    const bool moved = !with_prefix(temp.path(), "progress.db.corrupt-").empty();
    for (const auto& [key, value] : opened.ints) {
      EXPECT_EQ(value, std::stoi(key.substr(1)) * 7) << key << " read a value never saved (trial " << trial << ")";
    }
    if (!moved && opened.ints.size() < keys.size()) {
      ASSERT_FALSE(opened.log.empty()) << "values went missing without a word";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Damage the start can meet, as a table. For each kind, in many stores: the game starts on the
// damaged store and writes a few values, starts again and again. After the next start every
// value reads as saved or as missing (never as something else, never missing without a line
// in the log), the values written after the damage are all kept, the start after that reads
// the same, and a damaged file is copied once at most.

constexpr int kDamageKeys = 200;
std::string damage_key(int i) { return "engin" + std::to_string(i); }
int saved_value(int i) { return i * 7 + 1; }  // never 0, which is what a missing key prints

// What the trials of one kind of damage showed.
struct DamageTrial {
  int as_saved = 0;      // values the next start read as saved
  int missing = 0;       // values it read as missing
  int silent = 0;        // of those, missing with no line about the store in the log
  int wrong = 0;         // values read that were never saved
  int writes = 0;        // values written after the damage
  int lost_writes = 0;   // of those, missing or other on the start after
  int changed = 0;       // values that differ between the second and the third start
  bool copied = false;   // a copy of the damaged file is kept
  int extra_copies = 0;  // copies made by the later starts
  std::string note;      // the first problem
};

// The values "int KEY = V" a run printed.
std::map<std::string, int> printed_ints(const std::string& out) {
  std::map<std::string, int> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find(" = ");
    if (!line.starts_with("int ") || eq == std::string::npos) continue;
    values[line.substr(4, eq - 4)] = std::atoi(line.c_str() + eq + 3);
  }
  return values;
}

// The kept copies of damaged files beside the store.
std::size_t kept_copies(const fs::path& dir) {
  return with_prefix(dir, "progress.db.corrupt-").size() + with_prefix(dir, "progress.db.damaged-").size() +
         with_prefix(dir, "progress.db.wal-damaged-").size();
}

// Starts the game three times on the damaged store in `dir`: the first prints every value saved
// (damage_key(0) to damage_key(saved_keys - 1)) and writes `writes`, the others print them all.
DamageTrial three_starts(const fs::path& dir, const fs::path& scratch, int saved_keys,
                         const std::map<std::string, int>& writes,
                         const std::function<bool(const std::string& key, int value)>& was_saved) {
  DamageTrial trial;
  std::string print;
  for (int i = 0; i < saved_keys; ++i) print += "print int " + damage_key(i) + "\n";
  // The keys written that no earlier run saved are read from the second start on.
  std::string print_later = print;
  for (const auto& [key, value] : writes) {
    if (!key.starts_with("engin")) print_later += "print int " + key + "\n";
  }
  std::string write;
  for (const auto& [key, value] : writes) write += "set int " + key + " " + std::to_string(value) + "\n";
  const GameRun first = vortelo::faults::run_to_end(game_args(dir), print + write + "frames 3\n", scratch, 60s);
  const std::size_t copies = kept_copies(dir);
  const GameRun second = vortelo::faults::run_to_end(game_args(dir), print_later + "frames 3\n", scratch, 60s);
  const GameRun third = vortelo::faults::run_to_end(game_args(dir), print_later + "frames 3\n", scratch, 60s);
  if (first.status != 0 || second.status != 0 || third.status != 0) {
    trial.wrong = 1;
    trial.note = "a start failed: " + first.err + second.err + third.err;
    return trial;
  }
  const auto read_first = printed_ints(first.out);
  const auto read_second = printed_ints(second.out);
  const auto read_third = printed_ints(third.out);
  const bool said = first.err.find("progress store") != std::string::npos;
  for (const auto& [key, value] : read_first) {
    if (value == 0) {
      ++trial.missing;
      if (!said) {
        ++trial.silent;
        if (trial.note.empty()) trial.note = key + " went missing without a word";
      }
    } else if (was_saved(key, value)) {
      ++trial.as_saved;
    } else {
      ++trial.wrong;
      if (trial.note.empty()) trial.note = key + " read " + std::to_string(value) + ", never saved";
    }
  }
  for (const auto& [key, value] : read_second) {
    const auto written = writes.find(key);
    if (written != writes.end()) {
      ++trial.writes;
      if (value != written->second) {
        ++trial.lost_writes;
        if (trial.note.empty()) {
          trial.note = key + " = " + std::to_string(written->second) + " was written, the next start read " +
                       std::to_string(value) + "\n" + first.err + second.err;
        }
      }
    } else if (value != 0 && !was_saved(key, value)) {
      ++trial.wrong;
      if (trial.note.empty()) trial.note = key + " read " + std::to_string(value) + " on the second start";
    }
    const auto again = read_third.find(key);
    if (again == read_third.end() || again->second != value) {
      ++trial.changed;
      if (trial.note.empty()) trial.note = key + " changed between the second and third start";
    }
  }
  trial.copied = copies > 0;
  trial.extra_copies = static_cast<int>(kept_copies(dir) - copies);
  if (trial.extra_copies > 0 && trial.note.empty()) trial.note = "a later start copied the damage again";
  return trial;
}

// Adds up the trials of one kind, prints its row of the table and checks it.
void report_damage(const char* kind, const std::vector<DamageTrial>& trials) {
  DamageTrial sum;
  int copied = 0;
  for (const auto& t : trials) {
    sum.as_saved += t.as_saved;
    sum.missing += t.missing;
    sum.silent += t.silent;
    sum.wrong += t.wrong;
    sum.writes += t.writes;
    sum.lost_writes += t.lost_writes;
    sum.changed += t.changed;
    sum.extra_copies += t.extra_copies;
    copied += t.copied ? 1 : 0;
    if (sum.note.empty()) sum.note = t.note;
  }
  std::printf(
      "faults: damage, %s: %zu trials; next start: %d values as saved, %d missing (%d without a word), %d wrong; "
      "start after: %d of %d writes kept, %d values changed on the third start; %d trials kept a copy, %d extra "
      "copies\n",
      kind, trials.size(), sum.as_saved, sum.missing, sum.silent, sum.wrong, sum.writes - sum.lost_writes,
      sum.writes, sum.changed, copied, sum.extra_copies);
  EXPECT_EQ(sum.wrong, 0) << sum.note;
  EXPECT_EQ(sum.silent, 0) << sum.note;
  EXPECT_EQ(sum.lost_writes, 0) << sum.note;
  EXPECT_EQ(sum.changed, 0) << sum.note;
  EXPECT_EQ(sum.extra_copies, 0) << sum.note;
}

// Runs `trial` kTrials times, kJobs at once, each with its own seed.
std::vector<DamageTrial> run_damage_trials(const std::function<DamageTrial(std::uint32_t seed)>& trial) {
  std::vector<DamageTrial> results(static_cast<std::size_t>(kTrials));
  std::vector<std::thread> workers;
  std::mutex mutex;
  int next = 0;
  for (int w = 0; w < kJobs; ++w) {
    workers.emplace_back([&] {
      for (;;) {
        int index;
        {
          std::lock_guard lock(mutex);
          if (next >= kTrials) return;
          index = next++;
        }
        results[static_cast<std::size_t>(index)] = trial(static_cast<std::uint32_t>(index) * 104729u + 3u);
      }
    });
  }
  for (auto& w : workers) w.join();
  return results;
}

// A closed store of kDamageKeys ints, then changed by `damage`, then started three times.
DamageTrial damaged_file_trial(std::uint32_t seed, const std::function<void(std::string& bytes, std::mt19937&)>& damage) {
  std::mt19937 random(seed);
  TempDir temp;
  const fs::path dir = temp / "data";
  fs::create_directory(dir);
  {
    engine::Log log;
    log.capture();
    auto store = engine::PrefStore::open(store_in(dir), log);
    for (int i = 0; i < kDamageKeys; ++i) store->set_int(damage_key(i), saved_value(i));
  }
  std::string bytes = vortelo::faults::read_file(store_in(dir));
  damage(bytes, random);
  write_bytes(store_in(dir), bytes);
  std::map<std::string, int> writes;
  for (int n = 0; n < 10; ++n) {
    const int i = static_cast<int>(random() % kDamageKeys);
    writes[damage_key(i)] = 5000 + i;
  }
  return three_starts(dir, temp.path(), kDamageKeys, writes, [](const std::string& key, int value) {
    return key.starts_with("engin") && value == saved_value(std::stoi(key.substr(5)));
  });
}

// Past the file's header (the first 100 bytes, whose damage makes it no database at all).
std::size_t damage_offset(const std::string& bytes, std::size_t length, std::mt19937& random) {
  return 100 + random() % (bytes.size() - 100 - length);
}

TEST(StoreFaultsDamage, OneByte) {
  report_damage("one byte", run_damage_trials([](std::uint32_t seed) {
                  return damaged_file_trial(seed, [](std::string& bytes, std::mt19937& random) {
                    const std::size_t at = damage_offset(bytes, 1, random);
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 + random() % 255));
                  });
                }));
}

TEST(StoreFaultsDamage, EightBytes) {
  report_damage("eight bytes", run_damage_trials([](std::uint32_t seed) {
                  return damaged_file_trial(seed, [](std::string& bytes, std::mt19937& random) {
                    const std::size_t at = damage_offset(bytes, 8, random);
                    for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(random());
                  });
                }));
}

TEST(StoreFaultsDamage, AByteInsideAKey) {
  report_damage("a byte inside a key", run_damage_trials([](std::uint32_t seed) {
                  return damaged_file_trial(seed, [](std::string& bytes, std::mt19937& random) {
                    std::vector<std::size_t> keys;
                    for (std::size_t at = bytes.find("engin"); at != std::string::npos; at = bytes.find("engin", at + 1))
                      keys.push_back(at);
                    const std::size_t at = keys[random() % keys.size()] + random() % 7;
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 + random() % 255));
                  });
                }));
}

TEST(StoreFaultsDamage, APageOfNoise) {
  report_damage("a page's first 64 bytes", run_damage_trials([](std::uint32_t seed) {
                  return damaged_file_trial(seed, [](std::string& bytes, std::mt19937& random) {
                    const std::size_t page = 1 + random() % (bytes.size() / 4096 - 1);
                    for (std::size_t i = 0; i < 64; ++i) bytes[page * 4096 + i] = static_cast<char>(random());
                  });
                }));
}

TEST(StoreFaultsDamage, TheExampleKeyOutOfOrder) {
  // engin5 becomes engin|: the next start sees it, and the write of engin6 lands for good.
  TempDir temp;
  const fs::path dir = temp / "data";
  fs::create_directory(dir);
  {
    engine::Log log;
    log.capture();
    auto store = engine::PrefStore::open(store_in(dir), log);
    for (int i = 0; i < 10; ++i) store->set_int(damage_key(i), saved_value(i));
  }
  std::string bytes = vortelo::faults::read_file(store_in(dir));
  const std::size_t at = bytes.find("engin5");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.find("engin5", at + 1), std::string::npos);
  bytes[at + 5] = '|';
  write_bytes(store_in(dir), bytes);
  const DamageTrial trial = three_starts(dir, temp.path(), 10, {{"engin6", 7}}, [](const std::string& key, int value) {
    return key.starts_with("engin") && value == saved_value(std::stoi(key.substr(5)));
  });
  report_damage("engin5 made engin|", {trial});
  EXPECT_TRUE(trial.copied);
  EXPECT_EQ(trial.missing, 1);  // engin5
}

TEST(StoreFaultsDamage, OneBitInTheWriteAheadLogAfterAKill) {
  report_damage("one bit of the -wal after a kill", run_damage_trials([](std::uint32_t seed) {
    std::mt19937 random(seed);
    TempDir temp;
    const fs::path dir = temp / "data";
    constexpr int kCommits = 8;
    {
      // Values of engin0.. in commits of their own, then a kill: the commits are in the -wal.
      LiveGame game(game_args(dir), temp / "stderr.txt");
      for (int i = 0; i < kCommits; ++i) {
        game.send("set int " + damage_key(i) + " " + std::to_string(saved_value(i)) + "\nframes 1\n");
        std::this_thread::sleep_for(150ms);
      }
      std::this_thread::sleep_for(300ms);
      game.kill();
    }
    const fs::path wal = store_in(dir).string() + "-wal";
    DamageTrial trial;
    if (!fs::exists(wal) || fs::file_size(wal) < 100) {
      trial.wrong = 1;
      trial.note = "the kill left no write-ahead log";
      return trial;
    }
    std::string bytes = vortelo::faults::read_file(wal);
    // Past the magic number, version and page size, which make it no log SQLite would read.
    const std::size_t at = 12 + random() % (bytes.size() - 12);
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
    write_bytes(wal, bytes);
    trial = three_starts(dir, temp.path(), kCommits, {{"gems", 77}}, [](const std::string& key, int value) {
      return key.starts_with("engin") && value == saved_value(std::stoi(key.substr(5)));
    });
    // A commit dropped by SQLite leaves its value (and every later one) missing: only with a
    // line and a copy.
    if (trial.missing > 0 && !trial.copied) {
      trial.silent += 1;
      if (trial.note.empty()) trial.note = "commits of the -wal were dropped and no copy was kept";
    }
    return trial;
  }));
}

// ---------------------------------------------------------------------------------------------
// A full disk, at start and while the game runs.

TEST(StoreFaultsDisk, FullAtStartLeavesTheStoreAloneAndSavingWorksOnceThereIsRoom) {
  TempDir temp;
  const fs::path dir = temp / "small";
  fs::create_directory(dir);
  const std::string failures = with_small_disk(dir, "512k", [&]() -> std::string {
    const fs::path file = store_in(dir);
    make_store(file);
    const std::string before = snapshot(file);
    fill_disk(dir);
    const GameRun full = vortelo::faults::run_to_end(game_args(dir), kFileScript, temp.path(), 20s);
    std::string failed;
    if (full.status != 0) failed += "exit " + std::to_string(full.status) + "; ";
    if (full.out.find("cash = 5\n") == std::string::npos) failed += "the values were not shown: " + full.out + "; ";
    if (full.err.find("not be saved") == std::string::npos) failed += "no notice: " + full.err + "; ";
    if (snapshot(file) != before) failed += "the store changed; ";
    if (!with_prefix(dir, "progress.db.corrupt-").empty()) failed += "the store was moved aside; ";
    fs::remove(dir / "filler");
    const GameRun roomy = vortelo::faults::run_to_end(game_args(dir), kFileScript, temp.path(), 20s);
    if (roomy.out.find("cash = 5\n") == std::string::npos) failed += "cash lost: " + roomy.out + "; ";
    const GameRun third = vortelo::faults::run_to_end(game_args(dir), kFileScript, temp.path(), 20s);
    if (third.out.find("gems = 7\n") == std::string::npos) failed += "saving did not come back: " + third.out + "; ";
    return failed;
  });
  if (failures == "skip") GTEST_SKIP() << "no permission to mount a small disk";
  EXPECT_EQ(failures, "");
}

TEST(StoreFaultsDisk, FullWhileRunningKeepsTryingAndSavesEverythingOnceThereIsRoom) {
  TempDir temp;
  const fs::path dir = temp / "small";
  fs::create_directory(dir);
  const std::string failures = with_small_disk(dir, "1m", [&]() -> std::string {
    const fs::path file = store_in(dir);
    make_store(file);
    std::string failed;
    const fs::path err = temp / "stderr.txt";
    {
      LiveGame game(game_args(dir), err);
      game.send("set int cash 6\nframes 2\nprint int cash\n");
      if (!game.wait_for("cash = 6", 20s)) return "the game did not start";
      std::this_thread::sleep_for(600ms);  // saved by now
      fill_disk(dir);
      for (int i = 0; i < 60; ++i) {
        game.send("set string big" + std::to_string(i) + " " + std::string(3000, 'b') + "\nframes 1\n");
      }
      game.send("print int cash\n");
      std::this_thread::sleep_for(2500ms);
      if (vortelo::faults::read_file(err).find("could not save progress") == std::string::npos) {
        failed += "no word of the failure: " + vortelo::faults::read_file(err) + "; ";
      }
      fs::remove(dir / "filler");
      const auto deadline = Clock::now() + 15s;
      while (vortelo::faults::read_file(err).find("saving works again") == std::string::npos &&
             Clock::now() < deadline) {
        game.send("frames 1\n");
        std::this_thread::sleep_for(100ms);
      }
      if (game.finish() != 0) failed += "the game did not end well; ";
    }
    const std::string log = vortelo::faults::read_file(err);
    if (log.find("saving works again") == std::string::npos) failed += "saving did not come back: " + log + "; ";
    std::vector<std::string> keys{"cash"};
    for (int i = 0; i < 60; ++i) keys.push_back("big" + std::to_string(i));
    engine::Log quiet;
    quiet.capture();
    auto store = engine::PrefStore::open(file, quiet);
    if (store->get_int("cash") != 6) failed += "cash lost; ";
    for (int i = 0; i < 60; ++i) {
      if (store->get_string("big" + std::to_string(i)).size() != 3000) {
        failed += "big" + std::to_string(i) + " lost; ";
        break;
      }
    }
    if (!with_prefix(dir, "progress.db.corrupt-").empty()) failed += "the store was moved aside; ";
    return failed;
  });
  if (failures == "skip") GTEST_SKIP() << "no permission to mount a small disk";
  EXPECT_EQ(failures, "");
}

// ---------------------------------------------------------------------------------------------
// Two games on one folder: the first saves, the second shows the values and saves nothing.

TEST(StoreFaultsTwoGames, TheSecondGameSavesNothingAndTheFirstLosesNothing) {
  TempDir temp;
  const fs::path dir = temp / "data";
  {
    LiveGame first(game_args(dir), temp / "first.txt");
    first.send("set int cash 300\nframes 2\nprint int cash\n");
    ASSERT_TRUE(first.wait_for("cash = 300", 20s));
    std::this_thread::sleep_for(500ms);  // saved by now

    const GameRun second = vortelo::faults::run_to_end(
        game_args(dir), "print int cash\nset int cash 600\nframes 3\nprint int cash\n", temp.path(), 30s);
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(second.out.find("cash = 300\n"), std::string::npos) << second.out;
    EXPECT_NE(second.err.find("in use by another game"), std::string::npos) << second.err;

    first.send("set int gems 1\nframes 2\n");
    EXPECT_EQ(first.finish(), 0);
  }
  const Opened opened = open_store(store_in(dir), {"cash", "gems"});
  EXPECT_EQ(opened.ints.at("cash"), 300);
  EXPECT_EQ(opened.ints.at("gems"), 1);
  EXPECT_TRUE(opened.log.empty()) << opened.log.front();
}

TEST(StoreFaultsTwoGames, FirstStartsAtOnceCreateOneStoreWithoutErrors) {
  for (int round = 0; round < std::max(3, kTrials / 10); ++round) {
    TempDir temp;
    const fs::path dir = temp / "data";
    constexpr int kGames = 6;
    std::vector<std::future<GameRun>> runs;
    for (int g = 0; g < kGames; ++g) {
      const fs::path scratch = temp / ("game" + std::to_string(g));
      fs::create_directory(scratch);
      runs.push_back(std::async(std::launch::async, [&, g, scratch] {
        return vortelo::faults::run_to_end(game_args(dir),
                                           "set int k" + std::to_string(g) + " 1\nframes 3\nprint int cash\n", scratch);
      }));
    }
    std::vector<GameRun> done;
    for (auto& run : runs) done.push_back(run.get());
    std::vector<std::string> keys;
    for (int g = 0; g < kGames; ++g) keys.push_back("k" + std::to_string(g));
    const Opened opened = open_store(store_in(dir), keys);
    EXPECT_TRUE(opened.saving);
    EXPECT_TRUE(opened.log.empty()) << opened.log.front();
    for (int g = 0; g < kGames; ++g) {
      const GameRun& run = done[static_cast<std::size_t>(g)];
      EXPECT_EQ(run.status, 0) << run.err;
      for (const char* never : {"already exists", "database is locked", "moved it to", "could not save"}) {
        EXPECT_EQ(run.err.find(never), std::string::npos) << run.err;
      }
      // Each game either saved its value or said that it would not.
      const bool saved = opened.ints.count(keys[static_cast<std::size_t>(g)]) > 0;
      const bool said = run.err.find("in use by another game") != std::string::npos;
      EXPECT_NE(saved, said) << "game " << g << ": " << run.err;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// kill -9 at random moments: the store always opens, nothing saved more than half a second
// before the kill is lost, and a race pays all of a payout or none of it.

constexpr auto kLossBound = 500ms;

// What one killed game showed.
struct Trial {
  bool opened_cleanly = true;  // the store opened with no complaint and could be saved to
  int lost = 0;                // values written more than kLossBound before the kill but missing
  int torn_payouts = 0;        // payouts of which only a part was saved
  std::string note;            // the first problem, for the failure message
};

// Counts the trials' problems and prints the figures.
void report(const char* kind, const std::vector<Trial>& trials) {
  int unopened = 0;
  int lost = 0;
  int torn = 0;
  std::string first;
  for (const auto& t : trials) {
    unopened += t.opened_cleanly ? 0 : 1;
    lost += t.lost;
    torn += t.torn_payouts;
    if (first.empty() && !t.note.empty()) first = t.note;
  }
  std::printf(
      "faults: %s: %zu trials, %d stores that did not open cleanly, %d values lost older than 0.5 s, "
      "%d torn payouts\n",
      kind, trials.size(), unopened, lost, torn);
  EXPECT_EQ(unopened, 0) << first;
  EXPECT_EQ(lost, 0) << first;
  EXPECT_EQ(torn, 0) << first;
}

// Runs `trial` kTrials times, kJobs at once, each with its own seed.
std::vector<Trial> run_trials(const std::function<Trial(std::uint32_t seed)>& trial) {
  std::vector<Trial> results(static_cast<std::size_t>(kTrials));
  std::vector<std::thread> workers;
  std::mutex mutex;
  int next = 0;
  for (int w = 0; w < kJobs; ++w) {
    workers.emplace_back([&] {
      for (;;) {
        int index;
        {
          std::lock_guard lock(mutex);
          if (next >= kTrials) return;
          index = next++;
        }
        results[static_cast<std::size_t>(index)] = trial(static_cast<std::uint32_t>(index) * 7919u + 17u);
      }
    });
  }
  for (auto& w : workers) w.join();
  return results;
}

// Opens the store after a kill as the next start would and checks that it opened cleanly.
Opened reopen_after_kill(const fs::path& dir, const std::vector<std::string>& keys, Trial& trial) {
  Opened opened = open_store(store_in(dir), keys);
  if (!opened.saving || !opened.log.empty() || !with_prefix(dir, "progress.db.corrupt-").empty()) {
    trial.opened_cleanly = false;
    trial.note = opened.log.empty() ? "the store could not be saved to" : opened.log.front();
  }
  return opened;
}

// A game that keeps writing values, or writes a burst and then idles, killed at a random moment.
Trial writing_trial(std::uint32_t seed, bool idle_after_burst) {
  std::mt19937 random(seed);
  TempDir temp;
  const fs::path dir = temp / "data";
  Trial trial;
  constexpr int kKeys = 40;
  std::map<int, std::pair<int, Clock::time_point>> confirmed;  // key -> last value seen written, when
  std::map<int, std::vector<std::pair<int, Clock::time_point>>> history;
  Clock::time_point killed;
  {
    LiveGame game(game_args(dir), temp / "stderr.txt");
    const auto kill_after = std::chrono::milliseconds(idle_after_burst ? 300 + random() % 1500 : 200 + random() % 1500);
    const auto start = Clock::now();
    int value = 0;
    const int burst = idle_after_burst ? 30 + static_cast<int>(random() % 60) : 1 << 30;
    while (Clock::now() - start < kill_after) {
      if (value < burst) {
        std::string commands;
        for (int i = 0; i < 3 && value < burst; ++i, ++value) {
          const int key = value % kKeys;
          commands += "set int k" + std::to_string(key) + " " + std::to_string(value) + "\nprint int k" +
                      std::to_string(key) + "\n";
        }
        commands += "frames 1\n";
        if (!game.send(commands)) break;
      }
      game.read_for(1ms);
    }
    killed = game.kill();
    game.read_for(0ms);
    for (const auto& line : game.lines()) {
      // "int k12 = 52": written in memory before this line came out.
      const auto eq = line.text.find(" = ");
      if (!line.text.starts_with("int k") || eq == std::string::npos) continue;
      const int key = std::stoi(line.text.substr(5, eq - 5));
      const int v = std::stoi(line.text.substr(eq + 3));
      history[key].push_back({v, line.when});
    }
  }
  std::vector<std::string> keys;
  for (int k = 0; k < kKeys; ++k) keys.push_back("k" + std::to_string(k));
  const Opened opened = reopen_after_kill(dir, keys, trial);
  for (const auto& [key, writes] : history) {
    int must_have = -1;
    for (const auto& [v, when] : writes) {
      if (when < killed - kLossBound) must_have = v;
    }
    const auto it = opened.ints.find("k" + std::to_string(key));
    const int stored = it == opened.ints.end() ? -1 : it->second;
    if (stored < must_have) {
      ++trial.lost;
      if (trial.note.empty()) {
        trial.note = "k" + std::to_string(key) + " holds " + std::to_string(stored) + ", wrote " +
                     std::to_string(must_have) + " more than 0.5 s before the kill";
      }
    }
  }
  return trial;
}

TEST(StoreFaultsKilled, WhileWriting) {
  report("writing", run_trials([](std::uint32_t seed) { return writing_trial(seed, false); }));
}

TEST(StoreFaultsKilled, WhileIdleAfterWriting) {
  report("idle", run_trials([](std::uint32_t seed) { return writing_trial(seed, true); }));
}

TEST(StoreFaultsKilled, WhileTheStoreIsCreated) {
  report("creating", run_trials([](std::uint32_t seed) {
           std::mt19937 random(seed);
           TempDir temp;
           const fs::path dir = temp / "data";
           Trial trial;
           {
             LiveGame game(game_args(dir), temp / "stderr.txt");
             game.send("set int cash 1\nframes 1\n");
             std::this_thread::sleep_for(std::chrono::microseconds(random() % 80000));
             game.kill();
           }
           reopen_after_kill(dir, {"cash"}, trial);
           return trial;
         }));
}

// A race's payouts, each written in one frame: the race end's and the crowns'.
const std::vector<std::vector<std::string>> kPayouts{{"gems", "levels", "S_level2"},
                                                     {"cash", "drifting_experience", "C_level2"}};
const std::string kRaceScript = "level 2\ncar 0\nautopilot on\nscene after\nseconds 150\nprint int cash\n";

// What a whole race of level 2 leaves in the store, and how long it takes.
struct Reference {
  std::map<std::string, int> values;
  std::chrono::milliseconds duration{};
};

const Reference& reference_race() {
  static const Reference reference = [] {
    Reference r;
    TempDir temp;
    const fs::path dir = temp / "data";
    const auto start = Clock::now();
    const GameRun run = vortelo::faults::run_to_end(game_args(dir), kRaceScript, temp.path(), 120s);
    r.duration = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::vector<std::string> keys;
    for (const auto& payout : kPayouts) keys.insert(keys.end(), payout.begin(), payout.end());
    r.values = open_store(store_in(dir), keys).ints;
    return r;
  }();
  return reference;
}

TEST(StoreFaultsKilled, WhileRacing) {
  const Reference& reference = reference_race();
  for (const auto& payout : kPayouts) {
    for (const auto& key : payout) ASSERT_TRUE(reference.values.count(key)) << key << " is not paid by a whole race";
  }
  report("racing", run_trials([&](std::uint32_t seed) {
           std::mt19937 random(seed);
           TempDir temp;
           const fs::path dir = temp / "data";
           Trial trial;
           {
             LiveGame game(game_args(dir), temp / "stderr.txt");
             game.send(kRaceScript);
             const auto range = static_cast<std::uint32_t>(reference.duration.count()) + 500;
             std::this_thread::sleep_for(std::chrono::milliseconds(random() % range));
             game.kill();
           }
           std::vector<std::string> keys;
           for (const auto& payout : kPayouts) keys.insert(keys.end(), payout.begin(), payout.end());
           const Opened opened = reopen_after_kill(dir, keys, trial);
           for (const auto& payout : kPayouts) {
             // Before the payout each of its keys is missing or holds the value a first run gives
             // it (the race starts by creating them); after it every one holds the race's value.
             static const std::map<std::string, int> first_run{{"gems", 0}, {"cash", 0}, {"levels", 1}};
             int paid = 0;
             int untouched = 0;
             for (const auto& key : payout) {
               const auto it = opened.ints.find(key);
               const auto created = first_run.find(key);
               if (it != opened.ints.end() && it->second == reference.values.at(key)) ++paid;
               if (it == opened.ints.end() || (created != first_run.end() && it->second == created->second))
                 ++untouched;
             }
             if (paid != static_cast<int>(payout.size()) && untouched != static_cast<int>(payout.size())) {
               ++trial.torn_payouts;
               if (trial.note.empty()) trial.note = "a payout of " + payout.front() + " was saved in part";
             }
           }
           return trial;
         }));
}

}  // namespace
