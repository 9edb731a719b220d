// Saved values read with their range: whatever a damaged or hand-edited store holds, the race
// gets a value it can use, and the log names what was refused.

#include "progress/saved_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/pref_store.h"
#include "progress/keys.h"

namespace {

namespace saved = vortelo::saved;
namespace keys = vortelo::keys;

// Fills in-memory stores with good, missing and unusable values and reads them through the
// range-checked functions. An unusable number gives the caller's default, or 0 within a total, and
// one log line naming the key and what it held; a missing one gives the same result silently.
// Every case has a fresh store and log, so the line counts are exact. The lock reader differs:
// what it cannot use means locked, not the default for a missing key.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// How a case fills the key before it is read.
using Store = std::function<void(engine::PrefStore&, const std::string&)>;
// Leaves the key missing, which must give the default without a log line.
Store nothing() {
  return [](engine::PrefStore&, const std::string&) {};
}
Store an_int(int v) {
  // The value is captured by copy, because the parameter is gone by the time the case runs the
  // function.
  return [v](engine::PrefStore& s, const std::string& k) { s.set_int(k, v); };
}
Store a_float(float v) {
  return [v](engine::PrefStore& s, const std::string& k) { s.set_float(k, v); };
}
Store a_text(std::string v) {
  return [v](engine::PrefStore& s, const std::string& k) { s.set_string(k, v); };
}

// Tries both ends of the ranges and the values just past them, for example frontier 21 against 22
// and car 7 against 8. Kind matters as well as size: the float 2 and the text "3" would be fair
// grades as numbers, but neither is converted.
TEST(SavedValues, WholeNumbersOutOfRangeOrOfAnotherKindCountAsMissing) {
  struct Case {
    const char* what;
    saved::IntRange range;
    Store stored;
    // Returned for a missing or refused value. Levels start at 1, so their cases use 1 where the
    // others use 0.
    int def;
    int expected;
    const char* logged;  // nullptr: nothing logged
  };
  const Case cases[] = {
      {"missing", saved::kGrade, nothing(), 0, 0, nullptr},
      {"a grade", saved::kGrade, an_int(3), 0, 3, nullptr},
      {"no grade", saved::kGrade, an_int(kMax), 0, 0, "holds the int 2147483647, not a whole number from 0 to 3"},
      {"a negative grade", saved::kGrade, an_int(-1), 0, 0, "holds the int -1"},
      {"a frontier", saved::kFrontier, an_int(21), 0, 21, nullptr},
      {"past the last level", saved::kFrontier, an_int(22), 0, 0, "not a whole number from 0 to 21"},
      {"a level", saved::kLevel, an_int(1), 1, 1, nullptr},
      {"level 0", saved::kLevel, an_int(0), 1, 1, "counts as missing (1)"},
      {"a car", saved::kCar, an_int(7), 0, 7, nullptr},
      {"car 8", saved::kCar, an_int(8), 0, 0, "from 0 to 7"},
      {"upgrade steps", saved::kUpgradeSteps, an_int(4), 0, 0, "from 0 to 3"},
      {"a float", saved::kGrade, a_float(2.0f), 0, 0, "holds the float 2,"},
      {"a text", saved::kGrade, a_text("3"), 0, 0, "holds the text \"3\","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = engine::PrefStore::in_memory();
    engine::Log log;
    log.capture();
    const std::string key = "value";
    // Filled only after the log captures, so a line logged while storing would count too.
    c.stored(*store, key);
    EXPECT_EQ(saved::read_int(*store, key, c.range, log, c.def), c.expected);
    if (c.logged == nullptr) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      // Stops here when the count is wrong, since the lines below index the first entry.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find("saved value \"value\" "), std::string::npos) << log.lines()[0];
      EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
    }
  }
}

// The ceiling of 100 is itself allowed. 1e30 is finite and above zero, so it is the ceiling that
// refuses it.
TEST(SavedValues, CarValuesMustBeFiniteAndAboveZero) {
  struct Case {
    const char* what;
    Store stored;
    // Handed back as it is, without a range check of its own: the negative case gets its default
    // of 0, a value that would be refused if it were stored.
    float def;
    float expected;
    bool logged;
  };
  const Case cases[] = {
      {"missing", nothing(), 24.0f, 24.0f, false},
      {"an upgraded top speed", a_float(25.5f), 24.0f, 25.5f, false},
      {"the ceiling", a_float(100.0f), 24.0f, 100.0f, false},
      {"NaN", a_float(kNaN), 24.0f, 24.0f, true},
      {"infinity", a_float(kInf), 24.0f, 24.0f, true},
      {"minus infinity", a_float(-kInf), 24.0f, 24.0f, true},
      {"1e30", a_float(1e30f), 24.0f, 24.0f, true},
      {"zero", a_float(0.0f), 24.0f, 24.0f, true},
      {"negative", a_float(-3.0f), 0.0f, 0.0f, true},
      {"an int", an_int(30), 24.0f, 24.0f, true},
      {"a text", a_text("fast"), 24.0f, 24.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = engine::PrefStore::in_memory();
    engine::Log log;
    log.capture();
    const std::string key = keys::SpeedUpgraded(3);
    c.stored(*store, key);
    // Exact comparison is right here, because the result is either the stored float or the
    // default, with no arithmetic between.
    EXPECT_EQ(saved::read_float(*store, key, saved::kCarValue, log, c.def), c.expected);
    EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_TRUE(log.contains("saved value \"SpeedUpgraded3\" holds ")) << log.lines()[0];
    }
  }
}

// 21 levels of at most 3 give 63. Each grade is checked before it is added, so 21 unusable ones
// add nothing and the sum cannot leave 0 to 63.
TEST(SavedValues, GradeTotalsStayWithinThreeALevel) {
  struct Case {
    const char* what;
    int each;  // every level's stored grade
    int expected;
    // Lines for one total, one per refused level.
    size_t logged;
  };
  for (const Case c : {Case{"all three", 3, 63, 0}, Case{"none", 0, 0, 0},
                       Case{"2147483647 each, whose sum overflowed", kMax, 0, 21}, Case{"-5 each", -5, 0, 21}}) {
    SCOPED_TRACE(c.what);
    auto store = engine::PrefStore::in_memory();
    engine::Log log;
    log.capture();
    for (int level = 1; level <= 21; ++level) {
      store->set_int(keys::S_level(level), c.each);
      store->set_int(keys::C_level(level), c.each);
    }
    EXPECT_EQ(saved::star_total(*store, log), c.expected);
    EXPECT_EQ(saved::crown_total(*store, log), c.expected);
    // Stars and crowns have separate keys, so two totals over 21 bad grades each log 42 lines.
    EXPECT_EQ(log.lines().size(), 2 * c.logged);
  }
}

TEST(SavedValues, ADamagedValueReadEveryFrameIsLoggedOnceAndAgainOnlyWhenItChanges) {
  auto store = engine::PrefStore::in_memory();
  engine::Log log;
  log.capture();
  // 100 is outside 0 to 3. The other levels are missing and log nothing, so every line counted
  // below comes from this key.
  store->set_int(keys::S_level(3), 100);
  for (int frame = 0; frame < 700; ++frame) EXPECT_EQ(saved::star_total(*store, log), 0);
  EXPECT_EQ(log.lines().size(), 1u);
  // Still unusable, but a different value, so it earns a second line; the 700 reads after it add
  // no more.
  store->set_string(keys::S_level(3), "x");
  for (int frame = 0; frame < 700; ++frame) EXPECT_EQ(saved::star_total(*store, log), 0);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[1].find("the text \"x\""), std::string::npos) << log.lines()[1];
}

// Only a missing key or the int 0 means unlocked. Even the float 0 locks the car, so a damaged
// store cannot give a car away.
TEST(SavedValues, ALockThatIsNoLockKeepsTheCarLocked) {
  struct Case {
    const char* what;
    std::function<void(engine::PrefStore&)> stored;
    bool locked;
    bool logged;
  };
  // The cases capture this key by reference, so it has to outlive the loop that runs them.
  const std::string key = keys::LockCar(4);
  const Case cases[] = {
      {"missing (the first car has no lock)", [](engine::PrefStore&) {}, false, false},
      {"0", [&](engine::PrefStore& s) { s.set_int(key, 0); }, false, false},
      {"1", [&](engine::PrefStore& s) { s.set_int(key, 1); }, true, false},
      {"2", [&](engine::PrefStore& s) { s.set_int(key, 2); }, true, true},
      {"a text", [&](engine::PrefStore& s) { s.set_string(key, "open"); }, true, true},
      {"a float", [&](engine::PrefStore& s) { s.set_float(key, 0.0f); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = engine::PrefStore::in_memory();
    engine::Log log;
    log.capture();
    c.stored(*store);
    EXPECT_EQ(saved::car_locked(*store, 4, log), c.locked);
    EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
  }
}

TEST(SavedValues, LogLinesShowATextsControlBytesEscaped) {
  auto store = engine::PrefStore::in_memory();
  engine::Log log;
  log.capture();
  // The text starts with the terminal sequence that clears the screen, which would act on a
  // console if logged raw. The carriage return is written \r because \x0d7 would be read as one
  // longer hex escape.
  store->set_string("levels", "\x1b[2J\r7");
  // Called without a default, the reader falls back to 0.
  EXPECT_EQ(saved::read_int(*store, "levels", saved::kFrontier, log), 0);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("the text \"\\x1b[2J\\x0d7\""), std::string::npos) << log.lines()[0];
}

}  // namespace
