#pragma once
// The player car's tracker: counts the player's laps and ranks the player against the three
// opponents every frame. The HUD badge shows PosTextures[raceposition].

#include <array>
#include <string>

#include "race/car_tracker.h"

namespace vortelo {

class Computer_Car_Script;

class player_pos_gui : public CarTracker {
 public:
  std::string_view type_name() const override { return "player_pos_gui"; }
  const engine::Fields& fields() const override;

  std::array<std::string, 4> PosTextures;                           // badge picture per race position
  std::array<engine::Handle<Computer_Car_Script>, 3> computercars;  // refilled every update
  bool showgui = true;  // the tracker's own on-screen read-out; switched off at the finish

 protected:
  void start() override;
  void update() override;
};

}  // namespace vortelo
