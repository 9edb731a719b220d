/*
 * Pins the exact text of the keys under which progress is stored, since a changed spelling would
 * leave existing saves unread. One table pairs each key builder with its expected prefix and
 * serves two tests: one checks the text built for several indices, the other checks that the table
 * and the published prefix lists name the same set. The latter also builds the full range of car
 * and level keys together with the fixed ones and looks for collisions.
 */
#include "progress/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace keys = vortelo::keys;

// Builds the key of one index.
using KeyOfIndex = std::string (*)(int);

struct IndexedKey {
  KeyOfIndex key;        // the builder under test
  const char* expected;  // the prefix as saved games spell it
};

const IndexedKey kIndexedKeys[] = {
    {keys::LockCar, "LockCar"},
    {keys::velocityIs, "velocityIs"},
    {keys::accelerationIs, "accelerationIs"},
    {keys::steeringSpeedIs, "steeringSpeedIs"},
    {keys::SpeedUpgradeCounter, "SpeedUpgradeCounter"},
    {keys::MassUpgradeCounter, "MassUpgradeCounter"},
    {keys::EnginUpgradeCounter, "EnginUpgradeCounter"},
    {keys::SpeedUpgraded, "SpeedUpgraded"},
    {keys::MassUpgraded, "MassUpgraded"},
    {keys::EnginUpgraded, "EnginUpgraded"},
    {keys::speedupslider, "speedupslider"},
    {keys::massupslider, "massupslider"},
    {keys::enginupslider, "enginupslider"},
    {keys::engin, "engin"},
    {keys::turbo, "turbo"},
    {keys::tiers, "tiers"},
    {keys::steering, "steering"},
    {keys::Steeringvideo, "Steeringvideo"},
    {keys::color_selected, "color_selected"},
    {keys::S_level, "S_level"},
    {keys::C_level, "C_level"},
};

TEST(ProgressKeys, IndexedKeysArePrefixThenDecimalIndexWithoutSeparator) {
  EXPECT_EQ(keys::LockCar(3), "LockCar3");
  EXPECT_EQ(keys::S_level(12), "S_level12");
  for (const auto& indexed : kIndexedKeys) {
    // The indices include both ends of the stored ranges, 0 and 8 for cars and 1 and 21 for
    // levels, and two-digit numbers, which must appear without padding.
    for (int index : {0, 1, 7, 8, 10, 21}) {
      EXPECT_EQ(indexed.key(index), indexed.expected + std::to_string(index));
    }
  }
}

TEST(ProgressKeys, SavedGameSpellingsAreKeptEvenWhereTheyLookWrong) {
  // Correcting any of these would make every saved game forget the value.
  EXPECT_EQ(keys::EnginUpgradeCounter(2), "EnginUpgradeCounter2");
  EXPECT_EQ(keys::tiers(2), "tiers2");
  EXPECT_EQ(keys::currentLevelis, "currentLevelis");
  EXPECT_EQ(keys::spinnerRewaredVideoCounter, "spinnerRewaredVideoCounter");
  EXPECT_EQ(keys::lastRewardlessone, "lastRewardlessone");
  EXPECT_EQ(keys::mintcount, "mintcount");
  EXPECT_EQ(keys::Removeads, "Removeads");
}

TEST(ProgressKeys, EveryStoredKeyIsDistinct) {
  // Two names for one key would let one value silently overwrite another.
  std::set<std::string> all;
  std::size_t count = 0;
  auto add = [&](std::string key) {
    // The set drops duplicates while the counter does not, so the sizes differ as soon as two keys
    // match. Without a separator this can happen across prefixes: "x1" with index 2 and "x" with
    // index 12 both give "x12".
    all.insert(std::move(key));
    ++count;
  };
  for (auto key : keys::fixed_keys) add(std::string(key));
  for (auto prefix : keys::prefix::per_car) {
    for (int car = 0; car <= 8; ++car) add(keys::indexed(prefix, car));
  }
  for (auto prefix : keys::prefix::per_level) {
    for (int level = 1; level <= 21; ++level) add(keys::indexed(prefix, level));
  }
  EXPECT_EQ(all.size(), count);
  // Every builder above uses a listed prefix.
  std::set<std::string> prefixes(keys::prefix::per_car.begin(), keys::prefix::per_car.end());
  prefixes.insert(keys::prefix::per_level.begin(), keys::prefix::per_level.end());
  for (const auto& indexed : kIndexedKeys) EXPECT_EQ(prefixes.count(indexed.expected), 1u) << indexed.expected;
  // The loop above finds table prefixes that are not listed; equal sizes catch the reverse, a
  // listed prefix that has no row in the table.
  EXPECT_EQ(prefixes.size(), std::size(kIndexedKeys));
}

}  // namespace
