#include "engine/pref_store.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/temp_dir.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using engine::Log;
using engine::PrefStore;
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC: the same clock in both processes

// A fresh folder per test, removed after.
class TempDir : public test::TempDir {
 public:
  TempDir() : test::TempDir("vortelo-prefs") {}
};

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, so a
// missing file and an empty one look the same here.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a file with SQLite directly, to build files the store did not write.
void run_sql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied before SQLite frees it, and the connection is closed before the
  // assertion, because a failed ASSERT returns at once and would leave it open. That return leaves
  // only this helper; the calling test goes on.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first column of the first row of `sql`, or "<error>".
std::string query_text(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result = "<error>";
  // Read-only mode keeps a check from creating a missing file. A file that does not open, a
  // statement that does not compile and a query without rows all give "<error>".
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      // SQLite turns the column into text, so a stored integer 777 compares as "777", and NULL
      // becomes the empty string. The pointer dies with the statement, so the text is copied
      // before the finalize.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      result = text ? text : "";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

// Files beside `store_file` that were moved aside: progress.db.corrupt-..., without companions.
std::vector<fs::path> moved_aside(const fs::path& store_file) {
  std::vector<fs::path> found;
  const std::string prefix = store_file.filename().string() + ".corrupt-";
  for (const auto& entry : fs::directory_iterator(store_file.parent_path())) {
    const std::string name = entry.path().filename().string();
    // A moved database takes its companion files along under the same prefix. Counting those would
    // make one moved store look like two.
    const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
    if (name.starts_with(prefix) && !companion) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Compares floats by representation, since == calls 0.0f and -0.0f equal although their sign bits
// differ.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// ---------------------------------------------------------------------------------------------
// The contract every store keeps, in memory or on file.

struct StoreKind {
  const char* name;  // for the test name
  bool on_file;      // open a file store in a temp folder, else in_memory()
};

// GoogleTest finds this overload by the argument's type and prints the name in its messages;
// without it a parameter shows up as raw bytes.
void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }

// Runs every contract test once per kind of store, so both kinds have to behave alike through the
// same calls.
class PrefStoreContract : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    log_.capture();
    store_ = GetParam().on_file ? PrefStore::open(dir_ / "progress.db", log_) : PrefStore::in_memory();
    ASSERT_EQ(store_->is_saving(), GetParam().on_file);
  }
  void TearDown() override {
    // The store is closed before the log is examined, so that complaints made while saving on
    // close count too. A contract test passes only if nothing at all was logged.
    store_.reset();
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
  }

  // Members are destroyed in reverse order, so standing first keeps the folder in place until the
  // store has closed its file.
  TempDir dir_;                       // holds the file store
  Log log_;                           // must outlive the store
  std::unique_ptr<PrefStore> store_;  // under test
};

TEST_P(PrefStoreContract, MissingKeysReadAsTheCallersDefault) {
  EXPECT_EQ(store_->get_int("cash"), 0);
  EXPECT_EQ(store_->get_int("tab2", 4), 4);
  EXPECT_EQ(store_->get_float("menuMusic"), 0.0f);
  EXPECT_EQ(store_->get_float("menuMusic", 1.0f), 1.0f);
  EXPECT_EQ(store_->get_string("username"), "");
  EXPECT_EQ(store_->get_string("username", "Player"), "Player");
  // The reads above handed out defaults without storing them: asking for a key does not create it.
  EXPECT_FALSE(store_->has_key("cash"));
}

// A value is readable only as the type it was written with. Nothing is converted: the integer 1200
// read as a float gives the caller's 1.5, not 1200.0.
TEST_P(PrefStoreContract, EachTypeReadsBackAndOtherTypesReadAsDefault) {
  store_->set_int("cash", 1200);
  store_->set_float("menuAudio", 0.25f);
  store_->set_string("username", "Ace");

  EXPECT_EQ(store_->get_int("cash", 7), 1200);
  EXPECT_EQ(store_->get_float("cash", 1.5f), 1.5f);
  EXPECT_EQ(store_->get_string("cash", "d"), "d");

  EXPECT_EQ(store_->get_float("menuAudio", 9.0f), 0.25f);
  EXPECT_EQ(store_->get_int("menuAudio", 7), 7);
  EXPECT_EQ(store_->get_string("menuAudio", "d"), "d");

  EXPECT_EQ(store_->get_string("username", "d"), "Ace");
  EXPECT_EQ(store_->get_int("username", 7), 7);
  EXPECT_EQ(store_->get_float("username", 1.5f), 1.5f);
}

// A key holds one value of one type. Writing text over an integer removes the integer, so the old
// type reads as the default from then on.
TEST_P(PrefStoreContract, AWriteReplacesTheValueWhateverItsType) {
  store_->set_int("k", 5);
  store_->set_string("k", "five");
  EXPECT_EQ(store_->get_string("k"), "five");
  EXPECT_EQ(store_->get_int("k", -1), -1);
  store_->set_float("k", 5.5f);
  EXPECT_EQ(store_->get_float("k"), 5.5f);
  EXPECT_EQ(store_->get_string("k", "gone"), "gone");
  store_->set_int("k", 6);
  EXPECT_EQ(store_->get_int("k"), 6);
  EXPECT_EQ(store_->get_float("k", -1.0f), -1.0f);
}

TEST_P(PrefStoreContract, AFloatCreatedAsZeroThenWrittenReadsTheNewValue) {
  store_->set_float("speedupslider3", 0.0f);
  store_->set_float("speedupslider3", 0.333f);
  EXPECT_EQ(store_->get_float("speedupslider3"), 0.333f);
}

TEST_P(PrefStoreContract, DeleteAndHas) {
  store_->set_int("a", 1);
  store_->set_string("b", "");
  EXPECT_TRUE(store_->has_key("a"));
  EXPECT_TRUE(store_->has_key("b"));  // an empty text is a value, not a missing key
  store_->delete_key("a");
  // Deleting a key that was never written is allowed and changes nothing; the fixture also checks
  // that it logs nothing.
  store_->delete_key("never-written");
  EXPECT_FALSE(store_->has_key("a"));
  EXPECT_EQ(store_->get_int("a", 3), 3);
  store_->delete_all();
  EXPECT_FALSE(store_->has_key("b"));
  store_->set_int("a", 2);  // the store keeps working after delete_all
  EXPECT_EQ(store_->get_int("a"), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreContract,
                         testing::Values(StoreKind{"InMemory", false}, StoreKind{"OnFile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// What a file store keeps across runs.

// One value to write, and how to check it after reopening.
struct Written {
  std::string key;
  std::function<void(PrefStore&)> write;
  std::function<void(const PrefStore&)> check;
};

// Pairs each write with its own check, so one list serves both sessions of the test. The defaults
// used in the checks, 42 and "<missing>", are not among the written values, so a lost key cannot
// pass as a stored one. The lambdas keep copies of key and value because the helper's parameters
// are gone by the time they run.
std::vector<Written> values_of_every_kind() {
  auto int_value = [](std::string key, int v) {
    return Written{key, [key, v](PrefStore& s) { s.set_int(key, v); },
                   [key, v](const PrefStore& s) { EXPECT_EQ(s.get_int(key, 42), v) << key; }};
  };
  auto float_value = [](std::string key, float v) {
    return Written{key, [key, v](PrefStore& s) { s.set_float(key, v); },
                   [key, v](const PrefStore& s) { EXPECT_EQ(bits(s.get_float(key, 42.0f)), bits(v)) << key; }};
  };
  auto text_value = [](std::string key, std::string v) {
    return Written{key, [key, v](PrefStore& s) { s.set_string(key, v); },
                   [key, v](const PrefStore& s) { EXPECT_EQ(s.get_string(key, "<missing>"), v) << key; }};
  };
  return {
      int_value("cash", 45000),
      int_value("int-min", std::numeric_limits<int>::min()),
      int_value("int-max", std::numeric_limits<int>::max()),
      int_value("zero", 0),
      float_value("menuMusic", 0.333f),
      float_value("float-zero", 0.0f),
      float_value("negative-zero", -0.0f),
      float_value("tiny", std::numeric_limits<float>::denorm_min()),
      float_value("huge", std::numeric_limits<float>::max()),
      float_value("infinite", -std::numeric_limits<float>::infinity()),
      float_value("whole", 3.0f),
      text_value("chinese", "恭喜! 你获得了今天的奖励"),
      text_value("empty", ""),
      text_value("quotes", "it's \"quoted\"; DROP TABLE prefs; --"),
      text_value("embedded-nul", std::string("a\0b", 3)),
      text_value("LastRewardTime", "2026-12-22T20:59:31.0000000+01:00"),
      int_value("玩家", 1),
      int_value("", 9),  // even the empty key is a key
  };
}

TEST(PrefStoreFile, EveryValueSurvivesReopeningExactly) {
  TempDir dir;
  Log log;
  log.capture();
  const auto values = values_of_every_kind();
  {
    auto store = PrefStore::open(dir / "progress.db", log);
    for (const auto& v : values) v.write(*store);
    store->flush();
  }
  // The first store was destroyed at the end of its block, so these values can come only from the
  // file.
  auto store = PrefStore::open(dir / "progress.db", log);
  for (const auto& v : values) v.check(*store);
  EXPECT_TRUE(log.lines().empty());
}

// NaN is unequal to itself and needs isnan instead of a comparison. Each temporary store closes at
// the end of its statement, which saves the value before the next line opens the file. The default
// of 1.0 would show a lost key.
TEST(PrefStoreFile, NaNSurvivesReopening) {
  TempDir dir;
  Log log;
  log.capture();
  PrefStore::open(dir / "progress.db", log)->set_float("odd", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(PrefStore::open(dir / "progress.db", log)->get_float("odd", 1.0f)));
  EXPECT_TRUE(log.lines().empty());
}

TEST(PrefStoreFile, ChangesAfterReopeningReplaceAndDeleteStoredValues) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  {
    auto store = PrefStore::open(file, log);
    store->set_int("type-change", 1);
    store->set_int("deleted", 2);
    store->set_int("kept", 3);
  }  // no flush: closing saves too
  {
    auto store = PrefStore::open(file, log);
    store->set_string("type-change", "now text");
    store->delete_key("deleted");
    store->commit_pending();
  }
  {
    auto store = PrefStore::open(file, log);
    EXPECT_EQ(store->get_string("type-change"), "now text");
    EXPECT_EQ(store->get_int("type-change", -1), -1);
    EXPECT_FALSE(store->has_key("deleted"));
    EXPECT_EQ(store->get_int("kept"), 3);
    // Clearing and writing again before any commit tests their order within one: the clear has to
    // run first, or it would take "after-clear" with it.
    store->delete_all();
    store->set_int("after-clear", 4);  // written after the clear, in the same commit
  }
  auto store = PrefStore::open(file, log);
  EXPECT_FALSE(store->has_key("kept"));
  EXPECT_FALSE(store->has_key("type-change"));
  EXPECT_EQ(store->get_int("after-clear"), 4);
  EXPECT_TRUE(log.lines().empty());
}

TEST(PrefStoreFile, FlushLeavesEverythingInTheDatabaseFileItself) {
  // After flush the values no longer depend on the -wal file: what a power cut could take away.
  TempDir dir;
  Log log;
  const fs::path file = dir / "progress.db";
  auto store = PrefStore::open(file, log);
  store->set_int("cash", 777);
  store->set_string("username", "Ace");
  store->flush();
  // The copy is made while the store is still open, so closing cannot have moved the values into
  // the main file. Whatever the copy holds was put there by the flush.
  fs::copy_file(file, dir / "copy.db");  // the main file alone, as if the -wal were lost
  EXPECT_EQ(query_text(dir / "copy.db", "SELECT value FROM prefs WHERE key = 'cash'"), "777");
  EXPECT_EQ(query_text(dir / "copy.db", "SELECT value FROM prefs WHERE key = 'username'"), "Ace");
}

// Follows one key through failed commits. The file holds cash = 1, then cash = 2 and gems = 5 fail
// to save, then cash = 3 arrives. The retry must write 3, not the older 2, and must still bring
// gems = 5 along although nothing set it again.
TEST(PrefStoreFile, AFailedCommitIsRetriedAndNewerWritesWin) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  auto store = PrefStore::open(file, log);
  store->set_int("cash", 1);
  store->commit_pending();

  // Another connection holds the write lock, so every commit fails after the busy wait.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, so the store
  // is shut out without this connection changing anything.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->set_int("cash", 2);
  store->set_int("gems", 5);
  store->delete_key("cash");
  store->set_int("cash", 2);
  store->commit_pending();
  store->set_int("cash", 3);  // newer than the changes that failed
  store->commit_pending();
  // Reads give the session's newest value even while the file cannot be written.
  EXPECT_EQ(store->get_int("cash"), 3);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  store->commit_pending();
  const auto lines = log.lines();
  // Both explicit commits above fail, but only the first failure of a streak is logged. The
  // success after the rollback ends the streak and gets its own line.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("could not save progress") != std::string::npos; }),
            1)
      << "one line per failure streak, not one per attempt";
  EXPECT_TRUE(log.contains("saving works again"));
  store.reset();

  log.clear();
  store = PrefStore::open(file, log);
  EXPECT_EQ(store->get_int("cash"), 3);
  EXPECT_EQ(store->get_int("gems"), 5);
  EXPECT_TRUE(log.lines().empty());
}

// Checks how a failed batch is put under the changes made since. An entry with a value is a write
// and nullopt is a delete; `clear_all` happens before the entries. Newer {a=2} over older {a=1,
// b=1} gives {a=2, b=1}. An older clear with {a=1} under {b=2} stays a clear followed by both
// writes, while a newer clear makes everything older pointless.
TEST(PrefChanges, ChangesThatFailedGoUnderTheNewerOnes) {
  using engine::PrefChanges;
  auto changes = [](bool clear_all, std::map<std::string, std::optional<engine::PrefValue>, std::less<>> entries) {
    return PrefChanges{clear_all, std::move(entries)};
  };
  struct Case {
    const char* name;
    PrefChanges newer;
    PrefChanges older;
    PrefChanges expected;
  };
  const Case cases[] = {
      {"newer value wins, older keys come back", changes(false, {{"a", 2}}), changes(false, {{"a", 1}, {"b", 1}}),
       changes(false, {{"a", 2}, {"b", 1}})},
      {"a newer delete wins", changes(false, {{"a", std::nullopt}}), changes(false, {{"a", 1}}),
       changes(false, {{"a", std::nullopt}})},
      {"an older delete comes back", changes(false, {}), changes(false, {{"a", std::nullopt}}),
       changes(false, {{"a", std::nullopt}})},
      {"a newer delete_all drops everything older", changes(true, {{"c", 3}}), changes(false, {{"b", 1}}),
       changes(true, {{"c", 3}})},
      {"an older delete_all still runs first", changes(false, {{"b", 2}}), changes(true, {{"a", 1}}),
       changes(true, {{"a", 1}, {"b", 2}})},
  };
  for (const auto& c : cases) {
    // Merging changes the object it is called on, so it works on a copy of the table's entry.
    PrefChanges merged = c.newer;
    merged.merge_older(c.older);
    EXPECT_EQ(merged.clear_all, c.expected.clear_all) << c.name;
    EXPECT_EQ(merged.entries, c.expected.entries) << c.name;
  }
}

TEST(PrefStoreFile, MissingFoldersAreCreated) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "a" / "b" / "c" / "progress.db";
  // The temporary store closes at the end of this statement, so the file can be looked for on the
  // next line.
  PrefStore::open(file, log)->set_int("levels", 5);
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(PrefStore::open(file, log)->get_int("levels"), 5);
  EXPECT_TRUE(log.lines().empty());
}

TEST(PrefStoreFile, AnEmptyFileIsANewStoreNotACorruptOne) {
  // A crash right after the file was created leaves it empty: that is a first run.
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  write_bytes(file, "");
  auto store = PrefStore::open(file, log);
  EXPECT_TRUE(store->is_saving());
  store->set_int("cash", 1);
  store.reset();
  EXPECT_EQ(PrefStore::open(file, log)->get_int("cash"), 1);
  // An empty file must not be treated as damaged: it is used in place, with no moved copy beside
  // it and no log line.
  EXPECT_TRUE(moved_aside(file).empty());
  EXPECT_TRUE(log.lines().empty());
}

// ---------------------------------------------------------------------------------------------
// A bad store file is put aside, never overwritten, and the game starts from defaults.

struct BadFile {
  const char* name;                                           // for the test name
  std::function<void(const fs::path&)> make;                  // writes the bad file
  std::function<void(const fs::path& moved)> still_has_data;  // checks the moved file
};

// The text at the start is not an SQLite header, and the distinct ending makes a cut or
// overwritten copy differ from the original.
const std::string kGarbage = std::string("definitely not a database\n") + std::string(5000, '\x7f') + "end";

std::vector<BadFile> bad_files() {
  return {
      {"GarbageBytes",
       [](const fs::path& file) {
         write_bytes(file, kGarbage);
         // The log beside the bad file has to move too. Left in place, it would lie next to the
         // new database that is created under the same name.
         write_bytes(fs::path(file.string() + "-wal"), "stale log");
       },
       [](const fs::path& moved) {
         EXPECT_EQ(read_bytes(moved), kGarbage);
         EXPECT_EQ(read_bytes(fs::path(moved.string() + "-wal")), "stale log");
       }},
      {"SqliteWithAnotherTable",
       [](const fs::path& file) {
         run_sql(file, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('ace', 99);");
       },
       [](const fs::path& moved) {
         EXPECT_EQ(query_text(moved, "SELECT points FROM scores WHERE name = 'ace'"), "99");
       }},
      {"SqliteWithAnotherTableInItsWriteAheadLog",
       // Another program's database whose newest row is only in its -wal: both must move together
       // and the -wal must not be folded into the database on the way.
       [](const fs::path& file) {
         const fs::path other = file.parent_path() / "other.db";
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
         // Turning off automatic checkpoints keeps the new row in the write-ahead log instead of
         // letting SQLite copy it into the database.
         sqlite3_exec(db,
                      "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                      "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('ace', 99);",
                      nullptr, nullptr, nullptr);
         fs::copy_file(other, file);  // copied while open: the row is only in the -wal
         fs::copy_file(fs::path(other.string() + "-wal"), fs::path(file.string() + "-wal"));
         // Closing comes after the copies, because the last connection to close normally folds the
         // log into the database and deletes it.
         sqlite3_close(db);
         fs::remove(other);
       },
       [](const fs::path& moved) {
         // A non-empty log shows that it moved with its database, and the query shows that the
         // pair still works together under the new names.
         EXPECT_GT(fs::file_size(fs::path(moved.string() + "-wal")), 0u);
         EXPECT_EQ(query_text(moved, "SELECT points FROM scores WHERE name = 'ace'"), "99");
       }},
      {"OurLayoutFromALaterVersion",
       [](const fs::path& file) {
         // A `user_version` of 99 lies above the 2 that the store writes itself. The table and its
         // row are readable, yet the file has to be put aside rather than used or downgraded.
         run_sql(file,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                 "INSERT INTO prefs VALUES('cash', 0, 5);"
                 "PRAGMA application_id = 1448038996; PRAGMA user_version = 99;");
       },
       [](const fs::path& moved) { EXPECT_EQ(query_text(moved, "SELECT value FROM prefs WHERE key = 'cash'"), "5"); }},
      {"TruncatedStore",
       [](const fs::path& file) {
         {
           // The store has to close before the cut, so that its rows are in the main file. 400
           // values of 200 characters are about 80 KB, so halving the file removes many whole
           // pages and not just spare room at the end.
           Log quiet;
           auto store = PrefStore::open(file, quiet);
           for (int i = 0; i < 400; ++i) store->set_string("key" + std::to_string(i), std::string(200, 'x'));
         }
         fs::resize_file(file, fs::file_size(file) / 2);
       },
       [](const fs::path& moved) { EXPECT_GT(fs::file_size(moved), 0u); }},
  };
}

void PrintTo(const BadFile& file, std::ostream* os) { *os << file.name; }

class PrefStoreBadFile : public testing::TestWithParam<BadFile> {};

// Every bad file goes the same way: opening moves it, leaves a working empty store in its place,
// and logs one line with both paths.
TEST_P(PrefStoreBadFile, IsMovedAsideWithOneLogLineAndDefaultsLoad) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  GetParam().make(file);

  auto store = PrefStore::open(file, log);
  EXPECT_TRUE(store->is_saving());
  EXPECT_FALSE(store->has_key("cash"));
  EXPECT_EQ(store->get_int("cash"), 0);

  const auto moved = moved_aside(file);
  ASSERT_EQ(moved.size(), 1u);
  // The name ends in eight digits, a dash and six digits. A full match also rules out any further
  // suffix when a single file is moved.
  EXPECT_TRUE(std::regex_match(moved[0].filename().string(), std::regex(R"(progress\.db\.corrupt-\d{8}-\d{6})")))
      << moved[0];
  GetParam().still_has_data(moved[0]);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("\"" + file.string() + "\""), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("\"" + moved[0].string() + "\""), std::string::npos) << log.lines()[0];

  // The new store saves as usual.
  store->set_int("cash", 10);
  store.reset();
  log.clear();
  EXPECT_EQ(PrefStore::open(file, log)->get_int("cash"), 10);
  EXPECT_TRUE(log.lines().empty());
  // Still one moved file: the store that replaced the bad one is accepted when it is opened again.
  EXPECT_EQ(moved_aside(file).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefStoreBadFile, testing::ValuesIn(bad_files()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefStoreBadFile, EveryBadFileKeepsItsOwnAsideName) {
  // Two bad files within the same second must not land on one name.
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  write_bytes(file, "first bad file");
  // Opening is what moves the bad file, and resetting at once closes the new store so that its
  // file can be removed and replaced by the second bad one.
  PrefStore::open(file, log).reset();
  fs::remove(file);
  write_bytes(file, "second bad file");
  PrefStore::open(file, log).reset();

  const auto moved = moved_aside(file);
  ASSERT_EQ(moved.size(), 2u);
  // The contents are sorted because the order of the two names need not be the order in which the
  // files were moved. Finding both texts proves that neither move replaced the other.
  std::vector<std::string> contents{read_bytes(moved[0]), read_bytes(moved[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST(PrefStoreBadFile, ThatCannotBeMovedIsLeftUntouchedAndTheSessionRunsFromMemory) {
  // A name so long that no longer name fits beside it: the move fails even for root.
  TempDir dir;
  Log log;
  log.capture();
  // The name has 243 characters. ".corrupt-" and the 15 characters of date and time add 24, which
  // makes 267, above the usual limit of 255 for one file name, while the original itself still
  // fits.
  const fs::path file = dir / (std::string(240, 'p') + ".db");
  write_bytes(file, kGarbage);

  auto store = PrefStore::open(file, log);
  EXPECT_FALSE(store->is_saving());
  store->set_int("cash", 5);  // still works for the session
  EXPECT_EQ(store->get_int("cash"), 5);
  store->flush();
  store.reset();

  // Byte equality shows that neither the session's write nor the flush and close touched the file
  // that could not be moved.
  EXPECT_EQ(read_bytes(file), kGarbage);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos);
  EXPECT_NE(log.lines()[0].find("could not be moved aside"), std::string::npos) << log.lines()[0];
}

TEST(PrefStoreBadFile, AFolderThatCannotBeCreatedRunsFromMemory) {
  TempDir dir;
  Log log;
  log.capture();
  // A regular file stands where the folder should be, so creating the folder fails whatever rights
  // the test runs with.
  write_bytes(dir / "not-a-folder", "x");
  auto store = PrefStore::open(dir / "not-a-folder" / "progress.db", log);
  EXPECT_FALSE(store->is_saving());
  store->set_int("gems", 3);
  EXPECT_EQ(store->get_int("gems"), 3);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("not-a-folder"), std::string::npos);
}

TEST(PrefStoreBadFile, UnreadableRowsReadAsDefaultsAndTheRestIsKept) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  PrefStore::open(file, log)->set_int("cash", 50);
  // Three rows that SQLite accepts but the store cannot use: text under kind 0, which holds
  // integers; 99999999999, which is above the int maximum of 2147483647; and kind 7, which is none
  // of the kinds the store writes. The file as a whole is sound, so only these rows are dropped
  // and it is not moved aside.
  run_sql(file,
          "INSERT INTO prefs(key, kind, value) VALUES('gems', 0, 'not a number');"
          "INSERT INTO prefs(key, kind, value) VALUES('rank', 0, 99999999999);"
          "INSERT INTO prefs(key, kind, value) VALUES('avatar', 7, 1);");
  auto store = PrefStore::open(file, log);
  EXPECT_TRUE(store->is_saving());
  EXPECT_EQ(store->get_int("cash"), 50);
  EXPECT_FALSE(store->has_key("gems"));
  EXPECT_FALSE(store->has_key("rank"));
  EXPECT_FALSE(store->has_key("avatar"));
  EXPECT_TRUE(moved_aside(file).empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("3 unreadable"), std::string::npos) << log.lines()[0];
}

// ---------------------------------------------------------------------------------------------
// Trouble that says nothing about the file itself: the file stays exactly as it is, the values
// load where they can be read, nothing is saved, and the store says why.

// Everything at a path, to see that it was left alone: its kind and, for a file, its bytes.
std::string snapshot(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, ec).string();
  if (fs::is_regular_file(status)) return "file " + read_bytes(path);
  return "kind " + std::to_string(static_cast<int>(status.type()));
}

// A store holding cash = 5, closed cleanly (so without a -wal).
void make_good_store(const fs::path& file) {
  Log quiet;
  quiet.capture();
  auto store = PrefStore::open(file, quiet);
  store->set_int("cash", 5);
}

// One kind of trouble around a store. `values_load` separates a sound store with a blocked
// companion file, whose cash = 5 is still read, from a path that holds no store at all.
struct NotDamaged {
  const char* name;                           // for the test name
  std::function<void(const fs::path&)> make;  // builds the trouble around the store file
  bool values_load;                           // cash = 5 is read for the session
  const char* says;                           // part of the one log line
};

std::vector<NotDamaged> not_damaged_cases() {
  // Both helpers are captured by value, because the returned lambdas run long after this function
  // has ended.
  auto wal = [](const fs::path& file) { return fs::path(file.string() + "-wal"); };
  auto shm = [](const fs::path& file) { return fs::path(file.string() + "-shm"); };
  return {
      {"WalIsADirectory",
       [wal](const fs::path& file) {
         make_good_store(file);
         fs::create_directory(wal(file));
       },
       true, "-wal\" is a directory"},
      {"ShmIsAFifo",
       [shm](const fs::path& file) {
         make_good_store(file);
         ASSERT_EQ(::mkfifo(shm(file).c_str(), 0644), 0);
       },
       true, "-shm\" is a FIFO"},
      {"StoreIsAFifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, false, "is a FIFO"},
      {"StoreIsADirectory", [](const fs::path& file) { fs::create_directory(file); }, false, "is a directory"},
      {"StoreIsALinkToNowhere", [](const fs::path& file) { fs::create_symlink(file.parent_path() / "nowhere", file); },
       false, "leads nowhere"},
      {"StoreIsALinkToAFolder",
       [](const fs::path& file) {
         fs::create_directory(file.parent_path() / "folder");
         fs::create_symlink(file.parent_path() / "folder", file);
       },
       false, "a symbolic link to a directory"},
  };
}

void PrintTo(const NotDamaged& c, std::ostream* os) { *os << c.name; }

class PrefStoreNotDamaged : public testing::TestWithParam<NotDamaged> {};

// Takes snapshots of the store and both companions before opening and compares them after closing,
// so reading, playing, flushing and closing must all leave them alone. The store has to work from
// memory meanwhile and give a reason for not saving.
TEST_P(PrefStoreNotDamaged, IsLeftAsItIsAndTheSessionRunsFromMemory) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  GetParam().make(file);
  const std::string before = snapshot(file);
  const std::string wal_before = snapshot(fs::path(file.string() + "-wal"));
  const std::string shm_before = snapshot(fs::path(file.string() + "-shm"));

  Log log;
  log.capture();
  auto store = PrefStore::open(file, log);
  EXPECT_FALSE(store->is_saving());
  const auto status = store->save_status();
  EXPECT_FALSE(status.saving);
  EXPECT_FALSE(status.reason.empty());
  // The default of -1 tells a store that was not read from one that held 5.
  EXPECT_EQ(store->get_int("cash", -1), GetParam().values_load ? 5 : -1);
  store->set_int("cash", 9);  // the session still plays
  EXPECT_EQ(store->get_int("cash"), 9);
  store->flush();
  store.reset();

  EXPECT_EQ(snapshot(file), before);
  EXPECT_EQ(snapshot(fs::path(file.string() + "-wal")), wal_before);
  EXPECT_EQ(snapshot(fs::path(file.string() + "-shm")), shm_before);
  EXPECT_TRUE(moved_aside(file).empty());
  // One line says what is wrong; a store that was waiting to save adds, on closing, that it could
  // not.
  const auto lines = log.lines();
  ASSERT_GE(lines.size(), 1u);
  EXPECT_NE(lines[0].find(GetParam().says), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("not be saved"), std::string::npos) << lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("could not be saved before closing"), std::string::npos) << lines[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreNotDamaged, testing::ValuesIn(not_damaged_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The link is not trouble: opening goes through it to the real store. After saving, the link must
// still be a link, since replacing it with a new file would leave the real store at its old value
// of 5.
TEST(PrefStoreNotDamaged, ALinkToAStoreIsFollowedAndTheStoreSavesThere) {
  TempDir dir;
  Log log;
  log.capture();
  fs::create_directory(dir / "elsewhere");
  const fs::path target = dir / "elsewhere" / "progress.db";
  make_good_store(target);
  const fs::path link = dir / "progress.db";
  fs::create_symlink(target, link);

  auto store = PrefStore::open(link, log);
  EXPECT_TRUE(store->is_saving());
  EXPECT_EQ(store->get_int("cash"), 5);
  store->set_int("cash", 8);
  store.reset();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(query_text(target, "SELECT value FROM prefs WHERE key = 'cash'"), "8");
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Nothing is written or flushed after the blocking folder is removed, so the store has to notice
// by itself that it can save. Both values set in the meantime must then reach the file, with cash
// = 7 replacing the 5 that was there.
TEST(PrefStoreNotDamaged, SavingStartsOnceTheTroubleIsGoneAndNothingMadeMeanwhileIsLost) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  make_good_store(file);
  const fs::path wal = file.string() + "-wal";
  fs::create_directory(wal);

  auto store = PrefStore::open(file, log);
  ASSERT_FALSE(store->is_saving());
  store->set_int("cash", 7);
  store->set_int("gems", 2);
  fs::remove(wal);
  // Recovery takes place at a time the test does not control, so it polls for up to 10 seconds and
  // moves on as soon as saving works.
  const auto deadline = Clock::now() + 10s;
  while (!store->is_saving() && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(store->is_saving());
  EXPECT_TRUE(log.contains("saving works again"));
  store.reset();

  log.clear();
  store = PrefStore::open(file, log);
  EXPECT_EQ(store->get_int("cash"), 7);
  EXPECT_EQ(store->get_int("gems"), 2);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// ---------------------------------------------------------------------------------------------
// One game at a time saves to a store.

TEST(PrefStoreLock, ASecondGameReadsTheValuesSavesNothingAndSaysWhy) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  Log first_log;
  first_log.capture();
  auto first = PrefStore::open(file, first_log);
  first->set_int("cash", 300);
  // Only committed values are in the file, so without this commit the second store would not find
  // cash = 300.
  first->commit_pending();

  Log second_log;
  second_log.capture();
  auto second = PrefStore::open(file, second_log);
  EXPECT_FALSE(second->is_saving());
  EXPECT_EQ(second->save_status().reason, "the data folder is in use by another game");
  EXPECT_EQ(second->get_int("cash"), 300);
  ASSERT_EQ(second_log.lines().size(), 1u);
  EXPECT_NE(second_log.lines()[0].find("in use by another game (process " + std::to_string(::getpid()) + ")"),
            std::string::npos)
      << second_log.lines()[0];
  second->set_int("cash", 600);  // a race won in the second window stays in that window
  // The second store closes first, and that must not take the lock away from the first, which
  // writes once more below. The 600 is dropped with its window, so the third store reads 300.
  second.reset();

  first->set_int("gems", 1);
  first.reset();
  EXPECT_TRUE(first_log.lines().empty()) << first_log.lines().front();

  Log log;
  log.capture();
  auto third = PrefStore::open(file, log);
  EXPECT_TRUE(third->is_saving());  // the lock went with the first game
  EXPECT_EQ(third->get_int("cash"), 300);
  EXPECT_EQ(third->get_int("gems"), 1);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// ---------------------------------------------------------------------------------------------
// Silent damage: a value that changed on disk while SQLite saw nothing wrong.

TEST(PrefStoreChecks, AValueChangedOnDiskReadsAsMissingAndTheFileIsKept) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  {
    auto store = PrefStore::open(file, log);
    store->set_int("cash", 45000);
    store->set_int("gems", 12);
    store->set_float("menuMusic", 0.5f);
    store->set_string("username", "Ace");
  }
  // Only the value column is changed, so the check recorded with each row no longer fits it.
  run_sql(file,
          "UPDATE prefs SET value = 99999 WHERE key = 'cash'; UPDATE prefs SET value = 0.75 WHERE key = 'menuMusic'");

  auto store = PrefStore::open(file, log);
  EXPECT_TRUE(store->is_saving());
  EXPECT_FALSE(store->has_key("cash"));
  EXPECT_FALSE(store->has_key("menuMusic"));
  EXPECT_EQ(store->get_int("gems"), 12);
  EXPECT_EQ(store->get_string("username"), "Ace");
  EXPECT_TRUE(moved_aside(file).empty());
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string line = log.lines()[0];
  EXPECT_NE(line.find("2 values (\"cash\", \"menuMusic\")"), std::string::npos) << line;
  // Damage to single rows leaves a copy named ".damaged-" while the original goes on being used,
  // unlike a ".corrupt-" file, which is moved away. The copy must hold the altered 99999, so it
  // shows the file as it was found.
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("progress.db.damaged-")) copies.push_back(entry.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NE(line.find(copies[0].string()), std::string::npos) << line;
  EXPECT_EQ(query_text(copies[0], "SELECT value FROM prefs WHERE key = 'cash'"), "99999");

  store->set_int("cash", 10);  // a new value replaces the damaged row
  store.reset();
  log.clear();
  EXPECT_EQ(PrefStore::open(file, log)->get_int("cash"), 10);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Replaces the first `from` in the bytes of `file` by `to` (the same length); false when absent.
bool replace_bytes(const fs::path& file, const std::string& from, const std::string& to) {
  std::string bytes = read_bytes(file);
  const std::size_t at = bytes.find(from);
  if (at == std::string::npos) return false;
  bytes.replace(at, from.size(), to);
  write_bytes(file, bytes);
  return true;
}

std::vector<fs::path> kept_copies(const fs::path& store_file, const std::string& tag) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(store_file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(store_file.filename().string() + tag) && !name.ends_with("-wal")) found.push_back(entry.path());
  }
  return found;
}

// A closed store of the ints "engin0" = 0 ... "engin9" = 9, cash = 45000 and 200 notes: enough
// rows for several pages.
void make_numbered_store(const fs::path& file) {
  Log quiet;
  quiet.capture();
  auto store = PrefStore::open(file, quiet);
  store->set_int("cash", 45000);
  for (int i = 0; i < 10; ++i) store->set_int("engin" + std::to_string(i), i);
  for (int i = 0; i < 200; ++i) store->set_string("note" + std::to_string(100 + i), std::string(60, 'n'));
}

TEST(PrefStoreSalvage, AKeyOutOfOrderIsSeenAndEveryOtherValueIsCarriedIntoANewStore) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  make_numbered_store(file);
  // One byte of a key: "engin5" becomes "engin|", which sorts after every other "engin" key.
  ASSERT_TRUE(replace_bytes(file, "engin5", "engin|"));

  Log log;
  log.capture();
  {
    auto store = PrefStore::open(file, log);
    EXPECT_TRUE(store->is_saving());
    EXPECT_FALSE(store->has_key("engin5"));
    EXPECT_FALSE(store->has_key("engin|"));
    EXPECT_EQ(store->get_int("cash"), 45000);
    for (int i = 0; i < 10; ++i) {
      if (i == 5) continue;
      EXPECT_EQ(store->get_int("engin" + std::to_string(i), -1), i) << i;
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("carried its 210 readable values into a new store; 1 value was lost"),
              std::string::npos)
        << log.lines()[0];
    store->set_int("engin6", 7);
    store->delete_key("engin7");
  }
  ASSERT_EQ(moved_aside(file).size(), 1u);
  // The writes land in the new store, and the next starts find nothing wrong and copy nothing.
  for (int start = 0; start < 3; ++start) {
    log.clear();
    auto store = PrefStore::open(file, log);
    EXPECT_EQ(store->get_int("engin6"), 7);
    EXPECT_FALSE(store->has_key("engin7"));
    EXPECT_EQ(store->get_int("engin8"), 8);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
  EXPECT_EQ(moved_aside(file).size(), 1u);
  EXPECT_TRUE(kept_copies(file, ".damaged-").empty());
}

TEST(PrefStoreSalvage, ADamagedStoreThatCannotBeMovedShowsWhatCanBeRead) {
  // A name so long that the kept copy's name does not fit beside it.
  TempDir dir;
  const fs::path file = dir / (std::string(240, 'p') + ".db");
  make_numbered_store(file);
  ASSERT_TRUE(replace_bytes(file, "engin5", "engin|"));
  const std::string damaged = read_bytes(file);
  Log log;
  log.capture();
  auto store = PrefStore::open(file, log);
  EXPECT_FALSE(store->is_saving());
  EXPECT_EQ(store->get_int("engin6"), 6);
  EXPECT_EQ(store->get_int("cash"), 45000);
  EXPECT_FALSE(store->has_key("engin5"));
  store.reset();
  EXPECT_EQ(read_bytes(file), damaged);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("could not be moved aside"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("its 210 readable values are shown"), std::string::npos) << log.lines()[0];
}

TEST(PrefStoreSalvage, TwoRowsOfOneKeyAreNeverRead) {
  // A table with two rows of the key "gems", both with valid check sums (what writes to a
  // damaged table could leave): neither is read, whichever would have been found first.
  TempDir dir;
  const fs::path file = dir / "progress.db";
  Log quiet;
  quiet.capture();
  PrefStore::open(file, quiet)->set_int("gems", 3);
  const std::string sum_of_three = query_text(file, "SELECT sum FROM prefs WHERE key = 'gems'");
  {
    auto store = PrefStore::open(file, quiet);
    store->set_int("cash", 5);
    store->set_int("gemr", 1);
    store->set_int("gems", 9);
  }
  run_sql(file, "UPDATE prefs SET value = 3, sum = " + sum_of_three + " WHERE key = 'gemr'");
  ASSERT_TRUE(replace_bytes(file, "gemr", "gems"));
  Log log;
  log.capture();
  auto store = PrefStore::open(file, log);
  EXPECT_EQ(store->get_int("cash"), 5);
  EXPECT_FALSE(store->has_key("gems")) << store->get_int("gems");
  EXPECT_EQ(moved_aside(file).size(), 1u);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("2 values were lost"), std::string::npos) << log.lines()[0];
}

TEST(PrefStoreSalvage, AKeyChangedIntoAnotherKeyLosesOnlyItsOwnValue) {
  // "gemr" damaged into a second "gems": its check sum was made over "gemr", so only the row
  // that really is "gems" is read.
  TempDir dir;
  const fs::path file = dir / "progress.db";
  {
    Log quiet;
    quiet.capture();
    auto store = PrefStore::open(file, quiet);
    store->set_int("cash", 5);
    store->set_int("gemr", 3);
    store->set_int("gems", 9);
  }
  ASSERT_TRUE(replace_bytes(file, "gemr", "gems"));
  Log log;
  log.capture();
  auto store = PrefStore::open(file, log);
  EXPECT_EQ(store->get_int("cash"), 5);
  EXPECT_EQ(store->get_int("gems"), 9);
  EXPECT_FALSE(store->has_key("gemr"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("1 value was lost"), std::string::npos) << log.lines()[0];
}

TEST(PrefStoreSalvage, ADamagedPageLosesOnlyTheRowsOnIt) {
  // A leaf in the middle of the table, and the table's root (the page that leads to every leaf,
  // page 2 of a new store): only the rows on the damaged page are lost, also those behind it.
  for (const bool root : {false, true}) {
    SCOPED_TRACE(root ? "the root page" : "a leaf page");
    TempDir dir;
    const fs::path file = dir / "progress.db";
    {
      Log quiet;
      quiet.capture();
      auto store = PrefStore::open(file, quiet);
      for (int i = 0; i < 400; ++i) store->set_string("note" + std::to_string(1000 + i), std::string(100, 'n'));
    }
    ASSERT_GE(fs::file_size(file), 8 * 4096u);
    ASSERT_EQ(query_text(file, "SELECT rootpage FROM sqlite_master WHERE name = 'prefs'"), "2");
    // The header of the page becomes noise.
    std::string bytes = read_bytes(file);
    const std::size_t page = root ? 1 : (fs::file_size(file) / 4096) / 2;
    for (std::size_t i = 0; i < 12; ++i) bytes[page * 4096 + i] = static_cast<char>(0xA5 + i);
    write_bytes(file, bytes);

    Log log;
    log.capture();
    auto store = PrefStore::open(file, log);
    EXPECT_TRUE(store->is_saving());
    ASSERT_EQ(moved_aside(file).size(), 1u);
    int kept = 0;
    for (int i = 0; i < 400; ++i) {
      const std::string key = "note" + std::to_string(1000 + i);
      if (!store->has_key(key)) continue;
      EXPECT_EQ(store->get_string(key), std::string(100, 'n')) << key;
      ++kept;
    }
    EXPECT_GT(kept, root ? 380 : 300);
    EXPECT_LT(kept, 400);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("carried its " + std::to_string(kept) + " readable values"), std::string::npos)
        << log.lines()[0];
    store.reset();
    // The new store holds them.
    log.clear();
    EXPECT_EQ(PrefStore::open(file, log)->get_string("note1100"), std::string(100, 'n'));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
}

TEST(PrefStoreSalvage, ReadingPageByPageBringsBackNothingDeletedOrReplaced) {
  // Rows deleted and rows overwritten leave their old bytes in the file (on freed pages, in a
  // page's free space); with the table's root damaged the store is read page by page, and none
  // of the old values comes back.
  TempDir dir;
  const fs::path file = dir / "progress.db";
  {
    Log quiet;
    quiet.capture();
    auto store = PrefStore::open(file, quiet);
    for (int i = 0; i < 400; ++i) store->set_string("note" + std::to_string(1000 + i), std::string(100, 'o'));
    store->commit_pending();
    for (int i = 0; i < 400; ++i) {
      if (i % 2 == 0) {
        store->delete_key("note" + std::to_string(1000 + i));
      } else if (i % 3 == 0) {
        store->set_string("note" + std::to_string(1000 + i), "new");
      }
    }
    store->flush();
  }
  std::string bytes = read_bytes(file);
  ASSERT_EQ(query_text(file, "SELECT rootpage FROM sqlite_master WHERE name = 'prefs'"), "2");
  for (std::size_t i = 0; i < 12; ++i) bytes[4096 + i] = static_cast<char>(0xA5 + i);
  write_bytes(file, bytes);

  Log log;
  log.capture();
  auto store = PrefStore::open(file, log);
  ASSERT_EQ(moved_aside(file).size(), 1u);
  int kept = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string key = "note" + std::to_string(1000 + i);
    if (i % 2 == 0) {
      EXPECT_FALSE(store->has_key(key)) << key << " was deleted";
      continue;
    }
    if (!store->has_key(key)) continue;
    ++kept;
    EXPECT_EQ(store->get_string(key), i % 3 == 0 ? "new" : std::string(100, 'o')) << key;
  }
  EXPECT_GT(kept, 150);
}

TEST(PrefStoreChecks, TheSameDamageFoundAgainIsCopiedOnce) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  {
    Log quiet;
    quiet.capture();
    auto store = PrefStore::open(file, quiet);
    store->set_int("cash", 45000);
    store->set_int("gems", 12);
  }
  run_sql(file, "UPDATE prefs SET value = 99999 WHERE key = 'cash'");
  const std::string damaged = read_bytes(file);
  Log log;
  log.capture();
  for (int start = 0; start < 3; ++start) {
    // Each start finds the file as it was first damaged (restored from a backup, say).
    write_bytes(file, damaged);
    log.clear();
    auto store = PrefStore::open(file, log);
    EXPECT_FALSE(store->has_key("cash"));
    EXPECT_EQ(store->get_int("gems"), 12);
    ASSERT_EQ(log.lines().size(), 1u);
    if (start > 0) {
      EXPECT_NE(log.lines()[0].find("already kept"), std::string::npos) << log.lines()[0];
    }
  }
  EXPECT_EQ(kept_copies(file, ".damaged-").size(), 1u);
  // Other damage is copied again.
  run_sql(file, "UPDATE prefs SET value = 77 WHERE key = 'gems'");
  log.clear();
  EXPECT_FALSE(PrefStore::open(file, log)->has_key("gems"));
  EXPECT_EQ(kept_copies(file, ".damaged-").size(), 2u);
}

// A store whose last commits live only in its -wal, as a killed game leaves it: copies of the
// files taken while the game still had them open. cash is 1, then 2, then 3 in three commits.
void make_store_with_wal(const fs::path& file) {
  TempDir live;
  const fs::path open_file = live / "progress.db";
  Log quiet;
  quiet.capture();
  auto store = PrefStore::open(open_file, quiet);
  for (int cash = 1; cash <= 3; ++cash) {
    store->set_int("cash", cash);
    store->set_int("gems", 10 * cash);
    store->commit_pending();
  }
  fs::copy_file(open_file, file);
  fs::copy_file(fs::path(open_file.string() + "-wal"), fs::path(file.string() + "-wal"));
}

TEST(PrefStoreChecks, DamageInTheWriteAheadLogIsSaidAndItsFilesAreKept) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  const fs::path wal = file.string() + "-wal";
  make_store_with_wal(file);
  {
    Log log;
    log.capture();
    EXPECT_EQ(PrefStore::open(file, log)->get_int("cash"), 3);  // an intact -wal is no damage
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
  fs::remove(file);
  fs::remove(wal);
  make_store_with_wal(file);
  // One bit of the last frame's page: SQLite drops the last commit.
  std::string bytes = read_bytes(wal);
  bytes[bytes.size() - 100] = static_cast<char>(bytes[bytes.size() - 100] ^ 0x08);
  write_bytes(wal, bytes);
  const std::string damaged_store = read_bytes(file);
  const std::string damaged_wal = bytes;

  Log log;
  log.capture();
  {
    auto store = PrefStore::open(file, log);
    EXPECT_TRUE(store->is_saving());
    EXPECT_EQ(store->get_int("cash"), 2);  // the last intact commit, both of its values
    EXPECT_EQ(store->get_int("gems"), 20);
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("write-ahead log \"" + wal.string() + "\" is damaged"), std::string::npos)
      << log.lines()[0];
  const auto copies = kept_copies(file, ".wal-damaged-");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(read_bytes(copies[0]), damaged_store);
  EXPECT_EQ(read_bytes(copies[0].string() + "-wal"), damaged_wal);
  EXPECT_NE(log.lines()[0].find(copies[0].string()), std::string::npos) << log.lines()[0];

  // The next start finds nothing wrong; the same damage found again is not copied again.
  log.clear();
  EXPECT_EQ(PrefStore::open(file, log)->get_int("cash"), 2);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  write_bytes(file, damaged_store);
  write_bytes(wal, damaged_wal);
  log.clear();
  EXPECT_EQ(PrefStore::open(file, log)->get_int("cash"), 2);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("already kept"), std::string::npos) << log.lines()[0];
  EXPECT_EQ(kept_copies(file, ".wal-damaged-").size(), 1u);
}

TEST(PrefStoreChecks, AWriteAheadLogCutShortByAKillIsNoDamage) {
  TempDir dir;
  const fs::path file = dir / "progress.db";
  const fs::path wal = file.string() + "-wal";
  make_store_with_wal(file);
  // The last frame's page was not written yet when the game was killed.
  fs::resize_file(wal, fs::file_size(wal) - 1000);
  Log log;
  log.capture();
  EXPECT_EQ(PrefStore::open(file, log)->get_int("cash"), 2);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_TRUE(kept_copies(file, ".wal-damaged-").empty());
}

TEST(PrefStoreChecks, AStoreOfTheFirstLayoutKeepsItsValuesAndGetsItsChecks) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  // The three-column layout with `user_version` 1. Kinds 0, 1 and 2 are integer, float and text. A
  // float row with NULL is a NaN, because SQLite stores NaN as NULL, so it must not be dropped as
  // unreadable.
  run_sql(file,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
          "INSERT INTO prefs VALUES('cash', 0, 5), ('menuMusic', 1, 0.25), ('username', 2, 'Ace'), ('odd', 1, NULL);"
          "PRAGMA application_id = 1448038996; PRAGMA user_version = 1;");
  {
    auto store = PrefStore::open(file, log);
    EXPECT_TRUE(store->is_saving());
    EXPECT_EQ(store->get_int("cash"), 5);
    EXPECT_EQ(store->get_float("menuMusic"), 0.25f);
    EXPECT_EQ(store->get_string("username"), "Ace");
    EXPECT_TRUE(std::isnan(store->get_float("odd")));
  }
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  // One open and close was enough to raise the file to layout 2, with no log line and no value
  // lost. From here on a change behind the store's back can be noticed.
  EXPECT_EQ(query_text(file, "PRAGMA user_version"), "2");

  run_sql(file, "UPDATE prefs SET value = 6 WHERE key = 'cash'");  // now caught by its check
  auto store = PrefStore::open(file, log);
  EXPECT_FALSE(store->has_key("cash"));
  EXPECT_EQ(store->get_string("username"), "Ace");
  EXPECT_TRUE(std::isnan(store->get_float("odd")));
  EXPECT_TRUE(log.contains("\"cash\""));
}

// ---------------------------------------------------------------------------------------------
// The writes of one frame reach the file together.

TEST(PrefStoreFrames, AFramesWritesWaitForItsEndUnlessItStalls) {
  TempDir dir;
  Log log;
  log.capture();
  const fs::path file = dir / "progress.db";
  auto store = PrefStore::open(file, log);
  store->end_frame();  // as the engine does after every frame
  // Reads through a connection of its own, so it sees only what has been committed. A key that is
  // not saved yet has no row and gives "<error>".
  auto saved = [&](const char* key) {
    return query_text(file, std::string("SELECT value FROM prefs WHERE key = '") + key + "'");
  };

  const auto start = Clock::now();
  store->set_int("gems", 5);
  std::this_thread::sleep_for(PrefStore::kCommitDelay + 50ms);
  const std::string mid_frame = saved("gems");
  // The clock is read after the query. On a slow machine the frame may by then count as stalled
  // and the store may rightly have saved, so the check applies only if there is time to spare.
  if (Clock::now() - start < PrefStore::kStalledFrame - 20ms) {
    EXPECT_EQ(mid_frame, "<error>") << "a running frame's write was saved before the frame ended";
  }
  store->set_int("levels", 2);
  store->end_frame();
  const auto deadline = Clock::now() + 5s;
  while (saved("levels") != "2" && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  // The loop waited for levels, the later write of the frame. Once it is there, gems from the same
  // frame must be there too, without waiting further.
  EXPECT_EQ(saved("gems"), "5");
  EXPECT_EQ(saved("levels"), "2");

  // A frame that never ends still has its writes saved within the bound.
  store->set_int("cash", 100);
  const auto stall_deadline = Clock::now() + 5s;
  while (saved("cash") != "100" && Clock::now() < stall_deadline) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(saved("cash"), "100");
}

// ---------------------------------------------------------------------------------------------
// A game killed at any moment loses nothing older than half a second and leaves a store that
// opens. The writer runs in a child process that reports every write through a pipe.

// One write the child has finished: set_int(key, value) returned at `when_ns`.
struct WriteRecord {
  std::int64_t when_ns;
  std::int32_t key;
  std::int32_t value;
};

// Values count upwards and each goes to key value % 97, so a value alone tells which key it
// belongs to: 102 can only be in k5.
constexpr int kChildKeys = 97;
constexpr auto kLossBound = std::chrono::milliseconds(500);

std::string child_key(int key) { return "k" + std::to_string(key); }

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The child: opens the store and writes increasing values round-robin over the keys; with
// `stall_after`, stops calling the store at all after that long, like a frozen frame.
[[noreturn]] void child_writes(const fs::path& file, int fd, int first_value, std::chrono::milliseconds stall_after) {
  Log log;
  log.set_sink(nullptr);
  auto store = PrefStore::open(file, log);
  const auto start = Clock::now();
  for (int value = first_value;; ++value) {
    if (stall_after.count() > 0 && Clock::now() - start > stall_after) {
      // The store stays open and its destructor does not run, so values still pending must be
      // saved without any further call from the game.
      for (;;) ::pause();
    }
    const int key = value % kChildKeys;
    store->set_int(child_key(key), value);
    store->set_string("last", std::to_string(value));
    // The time is taken after both writes have returned, so a record is never dated earlier than
    // the write it reports.
    const WriteRecord record{now_ns(), key, value};
    // If the pipe fails, the child leaves without running destructors. The parent then finds an
    // exit instead of a SIGKILL and fails the test.
    if (::write(fd, &record, sizeof record) != static_cast<ssize_t>(sizeof record)) ::_exit(3);
    // At 300 microseconds or more per value, a pass over the 97 keys takes at least 29 ms, so in
    // an ordinary run each key is written several times within the loss bound.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

// Starts the child, kills it with SIGKILL after `kill_after`, and returns what it reported
// together with the moment of the kill.
std::vector<WriteRecord> write_then_kill(const fs::path& file, int first_value, std::chrono::milliseconds kill_after,
                                         std::chrono::milliseconds stall_after, std::int64_t& killed_ns) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    // Does not return, so the child never reaches the parent's code below.
    child_writes(file, fds[1], first_value, stall_after);
  }
  ::close(fds[1]);

  std::string bytes;
  // Reads one chunk and returns false on a timeout, at the end of the pipe or on an error. A chunk
  // may end in the middle of a record, so bytes are collected and cut into records later.
  auto read_some = [&](int timeout_ms) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) return false;
    bytes.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  const auto deadline = Clock::now() + kill_after;
  while (Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Less than a millisecond left would round down to 0 and make the poll return at once, so the
    // loop would spin; it waits at least 1 ms.
    read_some(static_cast<int>(std::max<long>(1, left.count())));
  }
  // Taken just before the kill, so the cutoff derived from it never demands a write that was less
  // than 500 ms old when the child died.
  killed_ns = now_ns();
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child is gone, so what is left in the pipe is all there will be. Draining it here picks up
  // the last writes, which are the ones closest to the kill.
  while (read_some(0)) {
  }
  ::close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own, status " << status;

  // The division drops an incomplete record at the end. The bytes are copied rather than cast,
  // because the string's buffer is not a WriteRecord array, and an empty vector is kept away from
  // memcpy since its pointer may be null.
  std::vector<WriteRecord> records(bytes.size() / sizeof(WriteRecord));
  if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(WriteRecord));
  return records;
}

// Checks that every key holds at least the last value written before the loss bound, and only
// a value that was really written to it.
void expect_nothing_old_lost(const PrefStore& store, const std::vector<WriteRecord>& records, std::int64_t killed_ns) {
  const std::int64_t cutoff = killed_ns - std::chrono::nanoseconds(kLossBound).count();
  std::map<int, int> must_have;  // key -> last value written before the cutoff
  std::map<int, int> newest;     // key -> last value written at all
  for (const auto& r : records) {
    // Records arrive in the order they were written, so a plain assignment leaves the last value
    // per key in each map.
    if (r.when_ns < cutoff) must_have[r.key] = r.value;
    newest[r.key] = r.value;
  }
  ASSERT_FALSE(records.empty());
  std::vector<std::string> lost;    // keys whose old write is missing
  std::vector<std::string> forged;  // keys holding a value never written to them
  for (const auto& [key, value] : must_have) {
    const int stored = store.get_int(child_key(key), -1);
    // Values only grow, so a stored value equal to or above the demanded one is fine: it is the
    // same write or a newer one. If k5 had to hold 102, then 199 passes and 5 counts as lost.
    if (stored < value)
      lost.push_back(child_key(key) + " holds " + std::to_string(stored) + ", wrote " + std::to_string(value));
    // A value newer than the last one reported, or one whose remainder belongs to another key, was
    // never written there. A missing key reads as -1, whose remainder is -1, so it appears in both
    // lists.
    if (stored > newest[key] || stored % kChildKeys != key) forged.push_back(child_key(key));
  }
  EXPECT_TRUE(lost.empty()) << lost.size() << " keys lost a write made more than 0.5 s before the kill, e.g. "
                            << lost.front();
  EXPECT_TRUE(forged.empty()) << forged.front();
}

// Describes a series of kills. With a shared file each round opens what the previous kill left
// behind, so damage can add up; with fresh files each kill hits the creation of a new store.
struct KillCase {
  const char* name;                       // for the test name
  std::chrono::milliseconds kill_after;   // when the parent kills the child in the first round
  std::chrono::milliseconds kill_step;    // how much later each further round kills, so the kills
                                          // land at different points between two commits
  std::chrono::milliseconds stall_after;  // when the child stops calling the store (0: never)
  int rounds;                             // kills in a row
  bool fresh_file;                        // each round starts a new file, else all share one
};

void PrintTo(const KillCase& kill, std::ostream* os) { *os << kill.name; }

class PrefStoreKilled : public testing::TestWithParam<KillCase> {};

TEST_P(PrefStoreKilled, LosesNothingOlderThanHalfASecondAndStillOpens) {
  TempDir dir;
  const KillCase& kill = GetParam();
  // Moves up after each round to the next multiple of 97: if the last reported value was 250, the
  // next round starts at 291 and so again at k0.
  int first_value = 0;
  for (int round = 0; round < kill.rounds; ++round) {
    const fs::path file = dir / (kill.fresh_file ? "progress" + std::to_string(round) + ".db" : "progress.db");
    std::int64_t killed_ns = 0;
    const auto kill_after = kill.kill_after + round * kill.kill_step;
    const auto records = write_then_kill(file, first_value, kill_after, kill.stall_after, killed_ns);

    Log log;
    log.capture();
    // The first open after a kill has to be uneventful: saving works, nothing is logged and no
    // file is moved aside. A kill is ordinary recovery, not corruption.
    auto store = PrefStore::open(file, log);
    EXPECT_TRUE(store->is_saving());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(moved_aside(file).empty());
    // Values are compared only when the child had at least 1000 ms, twice the loss bound, so that
    // writes older than the cutoff surely exist. The two series with short times check only that
    // the store opens.
    if (kill_after >= kLossBound * 2) expect_nothing_old_lost(*store, records, killed_ns);
    // The next round's values are all larger, so a stale value can never pass for a new one.
    first_value = records.empty() ? first_value : (records.back().value / kChildKeys + 1) * kChildKeys;
  }
}

// The first series kills at 1000, 1173, 1346 and 1519 ms. In the second, writing stops about 350
// ms after opening and the kill at 1100 ms puts the cutoff near 600 ms, so normally every write is
// due although the store was no longer being called. The last two kill within 1 to 10 ms and 60 to
// 123 ms of the start.
INSTANTIATE_TEST_SUITE_P(Kills, PrefStoreKilled,
                         testing::Values(KillCase{"WhileWritingContinuously", 1000ms, 173ms, {}, 4, false},
                                         KillCase{"DuringAStalledFrame", 1100ms, 0ms, 350ms, 2, false},
                                         KillCase{"WhileTheFileIsBeingCreated", 1ms, 1ms, {}, 10, true},
                                         KillCase{"SoonAfterOpening", 60ms, 7ms, {}, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
