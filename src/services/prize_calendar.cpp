#include "services/prize_calendar.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "progress/keys.h"

namespace vortelo {

const engine::Fields& PrizeCalendar::fields() const {
  static const auto table = engine::Fields::of<PrizeCalendar>({
      {"availableReward", &PrizeCalendar::availableReward},
      {"lastReward", &PrizeCalendar::lastReward},
      {"keepOpen", &PrizeCalendar::keepOpen},
  });
  return table;
}

const engine::Operations& PrizeCalendar::operations() const {
  static const auto table = engine::Operations::of<PrizeCalendar>({
      {"CheckRewards", &PrizeCalendar::CheckRewards},
  });
  return table;
}

void PrizeCalendar::awake() { now = engine().clock().now(); }

void PrizeCalendar::read_clock() { now = engine().clock().now(); }

void PrizeCalendar::update() {
  read_clock();
  auto& prefs = engine().prefs();
  // The second flag is saved as well, so this step runs once and not on each frame; CheckRewards
  // hides the tile again on its one-day branch.
  if (prefs.get_int(keys::lastRewardlessone) == 1 && prefs.get_int(keys::isLastCarFalse) == 0) {
    prefs.set_int(keys::isLastCarFalse, 1);
    hide_car_tile();
  }
}

void PrizeCalendar::hide_car_tile() {
  if (engine::GameObject* row = content.get()) {
    // Children count from 0, so child 7 is day 8; the row must keep its tiles in day order.
    if (engine::GameObject* eighth = row->child(7)) eighth->set_active(false);
  }
}

void PrizeCalendar::CheckRewards() {
  read_clock();
  auto& prefs = engine().prefs();
  const std::string saved = prefs.get_string(keys::LastRewardTime);
  lastReward = prefs.get_int(keys::LastReward);
  if (saved.empty()) {
    availableReward = 1;
    return;
  }
  const std::optional<engine::LocalTime> parsed = engine::LocalTime::parse_round_trip(saved);
  if (!parsed) {
    // A text no claim could have written counts as no claim at all.
    engine().log().warning("PrizeCalendar: LastRewardTime '" + saved + "' is not a time; day 1 is open");
    availableReward = 1;
    lastReward = 0;
    return;
  }
  lastRewardTime = *parsed;
  const engine::Duration since = shifted_now() - lastRewardTime;
  // A clock set before the last claim opens nothing: the next prize waits for a whole day
  // after that claim, by the clock, however the clock was moved.
  const int64_t days = since < engine::Duration{} ? 0 : since.days();
  if (days == 0) {
    availableReward = 0;
  } else if (days == 1) {
    const int last_entry = static_cast<int>(rewards.size()) - 1;
    if (prefs.get_int(keys::lastRewardlessone) == 1) hide_car_tile();
    // Once the car has been won the row runs over days 1 to 7: after day 7, and the day after
    // the car itself, it starts again at day 1.
    if (prefs.get_int(keys::lastRewardlessone) == 1 && lastReward >= last_entry) {
      availableReward = 1;
      lastReward = 0;
    } else {
      availableReward = lastReward + 1;
      engine().log().info(" Player can claim prize " + std::to_string(availableReward));
    }
  } else {
    availableReward = 1;
    lastReward = 0;
    engine().log().info(" Prize reset ");
  }
}

bool PrizeCalendar::Claim() {
  auto& prefs = engine().prefs();
  if (availableReward < 1) {
    engine().log().error("Error! The player is trying to claim the same reward twice.");
    return false;
  }
  // A copy, so the day paid, logged and saved stays the same even if a listener changes
  // availableReward.
  const int day = availableReward;
  // The listeners pay the prize at once; the day-8 car clears the claim state, which this claim
  // then writes afresh.
  for (const auto& listener : onClaimPrize) listener(day);
  const std::string entry = day <= static_cast<int>(rewards.size())
                                ? rewards[static_cast<size_t>(day - 1)].unit + " " +
                                      std::to_string(rewards[static_cast<size_t>(day - 1)].reward)
                                : std::to_string(day);
  engine().log().info(" Reward [" + entry + "] Claimed!");
  // Saved after the listeners: clear_claims would otherwise delete the day-8 record, and the empty
  // time would open day 1 at once.
  prefs.set_int(keys::LastReward, day);
  prefs.set_string(keys::LastRewardTime, shifted_now().to_round_trip());
  prefs.set_int(keys::DebugTime, static_cast<int>(std::lround(debugTime.total_hours())));
  return true;
}

void PrizeCalendar::clear_claims() {
  auto& prefs = engine().prefs();
  prefs.delete_key(keys::LastReward);
  prefs.delete_key(keys::LastRewardTime);
  prefs.delete_key(keys::DebugTime);
  debugTime = {};
  lastRewardTime = engine::LocalTime::min();
}

engine::Duration PrizeCalendar::time_to_next() const {
  // Claimed at 10:00 and read at 09:00 the next day, this gives -23 h + 24 h = 1 h; a debugTime of
  // one hour brings it to zero.
  return lastRewardTime - now - debugTime + engine::Duration::from_ticks(engine::Duration::kTicksPerDay);
}

}  // namespace vortelo
