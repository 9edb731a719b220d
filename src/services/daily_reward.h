#pragma once
// The menu's switcher of the daily prize window and the fortune wheel's panel: each button
// rewinds the interface's tweens and, half a second later, shows or hides its panel. The
// wheel's panel does not open while the wheel turns.

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class dailyReward : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "dailyReward"; }
  const engine::Operations& operations() const override;

  // The one switcher; empty once its scene is gone.
  static engine::Handle<dailyReward> instance;

  engine::Handle<engine::GameObject> daily_Reward;          // the daily prize window
  engine::Handle<engine::GameObject> spinner_panel;         // the fortune wheel's panel
  engine::Handle<engine::GameObject> settingPanel;          // hidden when the wheel opens
  engine::Handle<engine::GameObject> profile_report_panel;  // likewise

  void daily_reward_btn();
  void daily_reward_btn_rewind();
  void Close_daily_reward_btn();
  void Close_daily_reward_btn_rewind();
  void spinner_reward_btn();
  void spinner_reward_btn_rewind();
  void Close_spinner_reward_btn();
  void Close_spinner_reward_btn_rewind();

 protected:
  void awake() override;

 private:
  void rewind_then(const char* second);
  void restart_tweens();
};

}  // namespace vortelo
