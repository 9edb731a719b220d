#pragma once
// The main menu's controller. The race scene reads the chosen car through its static instance,
// which keeps the record alive after the menu scene has been unloaded. The menu's own work
// (panels, balances, first-run keys, the back key) joins this class with the menu scene.

#include <memory>

#include "engine/behaviour.h"

namespace vortelo {

class MenuManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "MenuManager"; }
  const engine::Fields& fields() const override;

  // The menu's record; stays readable from the race scene.
  static std::shared_ptr<MenuManager> instance;

  int car_counter = 0;  // the car chosen in the garage, 0 to 7
  int rewadedint = 0;   // pending reward of a rewarded video: 0 none, 1 steering, 2 spin, 3 gems, 4 cash

 protected:
  void awake() override { instance = shared_self<MenuManager>(); }
};

}  // namespace vortelo
