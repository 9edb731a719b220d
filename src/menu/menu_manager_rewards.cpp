// The main menu's side of the fortune wheel and the daily prize calendar: the back key's rule
// for the wheel's panel, the wheel's state the other rules wait for, and the calendar's
// countdown copied into the main menu.

#include "engine/panels.h"
#include "engine/tweens.h"
#include "menu/menu_manager.h"
#include "menu/shown.h"
#include "services/daily_reward.h"
#include "services/fortune_wheel_manager.h"
#include "services/prize_calendar_panel.h"

namespace vortelo {

using menu::is_shown;
using menu::set_shown;

void MenuManager::escape_spinner() {
  if (wheel_idle_and_shown()) engine::begin_switch(*this, "escape_spinnerRewind", 0.4);
}

void MenuManager::escape_spinnerRewind() {
  engine::end_switch(engine());
  if (dailyReward::instance) set_shown(dailyReward::instance->spinner_panel, false);
  restart_tweens();
}

bool MenuManager::wheel_turning() { return FortuneWheelManager::instance && FortuneWheelManager::instance->isturn; }

bool MenuManager::wheel_at_rest() {
  const FortuneWheelManager* wheel = FortuneWheelManager::instance.get();
  return wheel == nullptr || (!wheel->isturn && !is_shown(wheel->winPanel));
}

bool MenuManager::wheel_idle_and_shown() {
  return dailyReward::instance && is_shown(dailyReward::instance->spinner_panel) && wheel_at_rest();
}

void MenuManager::copy_reward_time() {
  PrizeCalendarPanel* calendar = PrizeCalendarPanel::instance.get();
  if (calendar == nullptr) return;
  calendar->CheckTimeDifference();
  const engine::Text* due = calendar->textTimeDue.get();
  if (engine::Text* copy = Reward_time.get(); copy != nullptr && due != nullptr) copy->text = due->text;
}

}  // namespace vortelo
