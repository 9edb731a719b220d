/*
 * Drives an object round a rectangle at constant speed, turning it a quarter turn whenever it
 * passes the limit for its current heading. Headings run 1, 2, 3, 4 and back to 1; with other
 * values it goes straight on.
 */
#include "race/player_move.h"

#include "engine/engine.h"
#include "engine/game_object.h"

namespace vortelo {

const engine::Fields& Player_move::fields() const {
  static const auto table = engine::Fields::of<Player_move>({
      {"z_to_change_one", &Player_move::z_to_change_one},
      {"x_to_change_two", &Player_move::x_to_change_two},
      {"z_to_change_three", &Player_move::z_to_change_three},
      {"x_to_change_four", &Player_move::x_to_change_four},
      {"speed", &Player_move::speed},
      {"headingto", &Player_move::headingto},
  });
  return table;
}

void Player_move::update() {
  auto& own = *transform();
  own.translate(own.forward() * (static_cast<float>(speed) * engine().time().delta()));
  // Read once, after the move, and used by all four tests. The limits named z_ are compared with
  // x, and those named x_ with z.
  const engine::Vec3 p = own.position();
  auto face = [&](float yaw) { own.set_euler_angles({0, yaw, 0}); };
  // A heading set by one test is tested again by the next, in the same frame.
  if (headingto == 1 && p.x < z_to_change_one) {
    headingto = 2;
    face(0);
  }
  if (headingto == 2 && p.z > x_to_change_two) {
    headingto = 3;
    face(90);
  }
  if (headingto == 3 && p.x > z_to_change_three) {
    headingto = 4;
    face(180);
  }
  if (headingto == 4 && p.z < x_to_change_four) {
    headingto = 1;
    face(270);
  }
}

}  // namespace vortelo
