#include "progress/balance.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/pref_store.h"
#include "progress/keys.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct BalanceCase {
  std::optional<int> stored;  // nullopt: the key does not exist yet
  int amount;
  int expected;
};

TEST(Balance, AddsTheAmountToTheStoredBalance) {
  const BalanceCase cases[] = {
      {std::nullopt, 100, 100},  // a first win on a fresh install
      {1000, -1000, 0},          // a wheel spin
      {50, -100, -50},           // no floor: the shops check prices before spending
      {kMax - 5, 100, kMax},     // no wrap-around into a negative balance
      {kMin + 5, -100, kMin},
  };
  for (const auto& c : cases) {
    auto store = engine::PrefStore::in_memory();
    if (c.stored) store->set_int(vortelo::keys::cash, *c.stored);
    EXPECT_EQ(vortelo::add_to_balance(*store, vortelo::keys::cash, c.amount), c.expected);
    EXPECT_EQ(store->get_int(vortelo::keys::cash), c.expected);
  }
}

TEST(Balance, ABalanceHoldingAnotherTypeCountsAsZero) {
  auto store = engine::PrefStore::in_memory();
  store->set_float(vortelo::keys::gems, 3.5f);
  EXPECT_EQ(vortelo::add_to_balance(*store, vortelo::keys::gems, 2), 2);
  EXPECT_EQ(store->get_int(vortelo::keys::gems), 2);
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
  };
  for (const auto& c : cases) {
    auto store = engine::PrefStore::in_memory();
    const std::string key = vortelo::keys::S_level(5);
    if (c.stored) store->set_int(key, *c.stored);
    EXPECT_EQ(vortelo::save_best_grade(*store, key, c.grade), c.writes);
    EXPECT_EQ(store->get_int(key, -1), c.after);
  }
}

}  // namespace
