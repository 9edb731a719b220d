#pragma once
// The play clock: the total time the player has spent in the game, kept across runs and shown
// as hours, minutes and seconds ("1h:5m:42s").

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/widgets.h"

namespace vortelo {

class Timer_Script : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Timer_Script"; }
  const engine::Fields& fields() const override;

  engine::Handle<engine::Text> timerText;  // shows the clock
  float secondsCount = 0;                  // seconds into the current minute
  int minuteCount = 0;                     // minutes into the current hour
  int hourCount = 0;                       // hours

 protected:
  void start() override;
  void update() override;
};

}  // namespace vortelo
