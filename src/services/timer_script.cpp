#include "services/timer_script.h"

#include "engine/engine.h"
#include "engine/pref_store.h"
#include "engine/time.h"
#include "progress/keys.h"

namespace vortelo {

const engine::Fields& Timer_Script::fields() const {
  static const auto table = engine::Fields::of<Timer_Script>({
      {"secondsCount", &Timer_Script::secondsCount},
      {"minuteCount", &Timer_Script::minuteCount},
      {"hourCount", &Timer_Script::hourCount},
  });
  return table;
}

void Timer_Script::start() {
  const auto& prefs = engine().prefs();
  secondsCount = prefs.get_float(keys::secondcount);
  minuteCount = prefs.get_int(keys::mintcount);
  hourCount = prefs.get_int(keys::hourscount);
}

void Timer_Script::update() {
  auto& prefs = engine().prefs();
  secondsCount += engine().time().delta();
  prefs.set_float(keys::secondcount, secondsCount);
  if (engine::Text* text = timerText.get()) {
    text->text = std::to_string(hourCount) + "h:" + std::to_string(minuteCount) +
                 "m:" + std::to_string(static_cast<int>(secondsCount)) + "s";
  }
  // The minute is counted one frame after the seconds reach 60, so the text may show 60 s for
  // that frame; an hour is stored together with its minutes put back to 0, so a restart right
  // after it does not count it twice.
  if (secondsCount >= 60) {
    ++minuteCount;
    prefs.set_int(keys::mintcount, minuteCount);
    secondsCount = 0;
    prefs.set_float(keys::secondcount, secondsCount);
  } else if (minuteCount >= 60) {
    ++hourCount;
    prefs.set_int(keys::hourscount, hourCount);
    minuteCount = 0;
    prefs.set_int(keys::mintcount, minuteCount);
  }
}

}  // namespace vortelo
