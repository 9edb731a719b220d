#pragma once
// The menu's level selection. The race scene reads and moves the chosen level through its
// static instance, which keeps the record alive after the menu scene has been unloaded. The
// selection's own work (locks, stages, the objective panel) joins this class with the menu.

#include <memory>

#include "engine/behaviour.h"

namespace vortelo {

class LevelSelection : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "LevelSelection"; }
  const engine::Fields& fields() const override;

  // The selection's record; stays readable from the race scene.
  static std::shared_ptr<LevelSelection> instance;

  int currentLevel = 1;  // the level to race, 1 to 21 (1 is the tutorial)

 protected:
  void awake() override { instance = shared_self<LevelSelection>(); }
};

}  // namespace vortelo
