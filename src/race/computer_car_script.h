#pragma once
// An opponent's tracker: counts the opponent's laps, ranks it against the other two opponents
// and the player, and shows its race position on the marker above the car.

#include <array>
#include <string>
#include <vector>

#include "race/car_tracker.h"

namespace vortelo {

class player_pos_gui;

class Computer_Car_Script : public CarTracker {
 public:
  std::string_view type_name() const override { return "Computer_Car_Script"; }
  const engine::Fields& fields() const override;

  bool textureEnabled = true;                                          // show the race position above the car
  engine::Handle<engine::GameObject> objecttochangetexture;            // whose renderer shows it
  std::array<std::string, 4> positionTextures;                         // material per race position
  engine::Handle<engine::GameObject> playercar;                        // the car tagged "Player", found at start
  std::vector<engine::Handle<Computer_Car_Script>> othercomputercars;  // the two other opponents

 protected:
  void start() override;
  void update() override;
};

}  // namespace vortelo
