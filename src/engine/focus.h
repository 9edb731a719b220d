#pragma once
// Moving the keyboard and controller focus between controls by direction: the arrow keys or a
// controller's pad go to the nearest control that lies that way on the screen.
//
// Among the controls whose centres lie ahead (in the direction's half of the screen), the one
// chosen has the lowest cost: its distance squared over its distance ahead. So a near control
// wins, and of two as near the one straight ahead; a far one straight ahead loses to a nearer
// one a little to the side (down from the top bar goes to the middle buttons, not the foot). Without a focused control
// the first step picks where a reader would start from that side: Down the topmost, Up the lowest, Right the leftmost,
// Left the rightmost (ties go to the left, then the top).

#include <optional>
#include <span>

#include "engine/math.h"

namespace engine {

// A way the focus can move.
enum class NavDirection { Up, Down, Left, Right };

// The index of the centre to move to from `from` in `direction`, or none when nothing lies that
// way. Centres are canvas points (y up). Without `from`, the first pick as described above.
std::optional<size_t> pick_focus(std::span<const Vec2> centers, std::optional<Vec2> from, NavDirection direction);

}  // namespace engine
