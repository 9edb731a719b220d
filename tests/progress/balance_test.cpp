#include "progress/balance.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/pref_store.h"
#include "progress/keys.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct BalanceCase {
  std::optional<int> stored;  // nullopt: the key does not exist yet
  int amount;
  int expected;
  bool stops = false;  // the sum is beyond the range: one log line
};

TEST(Balance, AddsTheAmountToTheStoredBalance) {
  const BalanceCase cases[] = {
      {std::nullopt, 100, 100},  // a first win on a fresh install
      {1000, -1000, 0},          // a wheel spin
      {50, -100, -50},           // no floor: the shops check prices before spending
      {kMax - 5, 100, kMax, true},  // no wrap-around into a negative balance
      {kMax, kMax, kMax, true},
      {kMax - 100, 100, kMax},  // exactly the largest balance
      {kMin + 5, -100, kMin, true},
  };
  for (const auto& c : cases) {
    auto store = engine::PrefStore::in_memory();
    engine::Log log;
    log.capture();
    if (c.stored) store->set_int(vortelo::keys::cash, *c.stored);
    EXPECT_EQ(vortelo::add_to_balance(*store, vortelo::keys::cash, c.amount, log), c.expected);
    ASSERT_EQ(log.lines().size(), c.stops ? 1u : 0u);
    if (c.stops) {
      EXPECT_NE(log.lines()[0].find("\"cash\" " + std::to_string(c.stored.value_or(0))), std::string::npos)
          << log.lines()[0];
      EXPECT_NE(log.lines()[0].find("it stops at " + std::to_string(c.expected)), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(store->get_int(vortelo::keys::cash), c.expected);
    EXPECT_EQ(vortelo::add_saturating(c.stored.value_or(0), c.amount, "cash", log), c.expected);
  }
}

TEST(Balance, ABalanceHoldingAnotherTypeCountsAsZero) {
  struct Case {
    const char* stored;  // how the wrong kind got there
    const char* logged;  // what the one log line says of it
  };
  for (const Case c : {Case{"float", "\"gems\" holds the float 3.5, not a whole number"},
                       Case{"text", "\"gems\" holds the text \"12\\x0d\", not a whole number"}}) {
    SCOPED_TRACE(c.stored);
    auto store = engine::PrefStore::in_memory();
    engine::Log log;
    log.capture();
    if (std::string(c.stored) == "float") {
      store->set_float(vortelo::keys::gems, 3.5f);
    } else {
      store->set_string(vortelo::keys::gems, "12\r");
    }
    EXPECT_EQ(vortelo::add_to_balance(*store, vortelo::keys::gems, 2, log), 2);
    EXPECT_EQ(store->get_int(vortelo::keys::gems), 2);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("replaced by the new whole number"), std::string::npos) << log.lines()[0];
    // Once replaced, the balance is a whole number again and says nothing more.
    vortelo::add_to_balance(*store, vortelo::keys::gems, 2, log);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

struct GradeCase {
  std::optional<int> stored;  // nullopt: never graded
  int grade;
  bool writes;
  int after;
};

TEST(BestGrade, OnlyANotLowerGradeIsWritten) {
  const GradeCase cases[] = {
      {3, 2, false, 3},  // level 5 stored with 3 stars, raced again for 2
      {2, 3, true, 3},
      {2, 2, true, 2},
      {1, 0, false, 1},
      {std::nullopt, 0, true, 0},  // a missing grade counts as 0, so 0 is not lower
      {std::nullopt, 2, true, 2},
      {kMax, 1, true, 1},  // no grade at all: it counts as missing, so any grade is kept
      {-7, 0, true, 0},
      {4, 3, true, 3},
  };
  for (const auto& c : cases) {
    auto store = engine::PrefStore::in_memory();
    engine::Log log;
    log.capture();
    const std::string key = vortelo::keys::S_level(5);
    if (c.stored) store->set_int(key, *c.stored);
    EXPECT_EQ(vortelo::save_best_grade(*store, key, c.grade, log), c.writes);
    const bool absurd = c.stored && (*c.stored < 0 || *c.stored > 3);
    EXPECT_EQ(log.contains("\"S_level5\" holds the int"), absurd);
    EXPECT_EQ(store->get_int(key, -1), c.after);
  }
}

}  // namespace
