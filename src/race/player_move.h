#pragma once
// A demonstration driver: moves its object without physics around a rectangle, turning at the
// four given coordinates.

#include "engine/behaviour.h"

namespace vortelo {

class Player_move : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Player_move"; }
  const engine::Fields& fields() const override;

  float z_to_change_one = 0;    // heading 1 ends when x falls below this
  float x_to_change_two = 0;    // heading 2 ends when z rises above this
  float z_to_change_three = 0;  // heading 3 ends when x rises above this
  float x_to_change_four = 0;   // heading 4 ends when z falls below this
  int speed = 2;                // units per second
  int headingto = 1;            // current side of the rectangle, 1 to 4

 protected:
  void update() override;
};

}  // namespace vortelo
