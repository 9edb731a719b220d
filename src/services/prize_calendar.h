#pragma once
// The daily prize calendar: a row of eight days. Once the last claim is at least 24 hours old
// the player may claim the next day's prize; after 48 hours without a claim the row starts
// again at day 1. Day 8 gives a car; once it has been claimed the eighth tile goes and the row
// runs over days 1 to 7, starting again at day 1 the day after the car.
//
// PrizeCalendar holds the claim rules and the saved state; PrizeCalendarPanel is the window
// with its tiles (PrizeDayTile) and the prize panel; Reward is one day's entry. The time comes
// from the engine's clock, so tests and scripts move days at will.

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace vortelo {

// One day's entry of the calendar (entry i is day i + 1).
struct Reward {
  std::string unit;    // the prize's name ("金币", "钻石", a car's name)
  int reward = 0;      // the amount shown; 0 for the car
  std::string sprite;  // its picture
};

class PrizeCalendar : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "PrizeCalendar"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  std::vector<Reward> rewards;                         // days 1 to 8
  engine::LocalTime now;                               // the local clock, read every frame
  engine::LocalTime lastRewardTime;                    // time of the last claim
  int availableReward = 0;                             // the day that can be claimed now, 0 for none
  int lastReward = 0;                                  // the last claimed day, 0 for none
  bool keepOpen = false;                               // the window stays up after the prize panel closes
  std::vector<std::function<void(int)>> onClaimPrize;  // told the claimed day by every claim
  engine::Duration debugTime;                          // offset of the developer controls, whole hours
  engine::Handle<engine::GameObject> content;          // the row of tiles (tagged "ContentDailyRewad")

  // The claim rules: which day can be claimed now.
  void CheckRewards();
  // Claims the available day; false (with the error line, nothing changed) when there is none.
  bool Claim();
  // The time left until the next day can be claimed (may be zero or negative).
  engine::Duration time_to_next() const;
  // Hides the eighth tile, once the car has been won.
  void hide_car_tile();
  // Forgets the claims (after the car prize): the next claim counts from nothing.
  void clear_claims();
  // Takes the time from the clock. It is read whenever it is used rather than advanced by the
  // frame time: the device's clock also moves while the game sleeps in the background, and the
  // main menu asks for the countdown before the calendar's own frame.
  void read_clock();
  // The clock now, with the developer offset.
  engine::LocalTime shifted_now() const { return now + debugTime; }

 protected:
  void awake() override;
  void update() override;
};

}  // namespace vortelo
