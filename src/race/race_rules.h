#pragma once
// The seam between the race and the rules built on it. The checkpoint rules, the driving aids
// and the tutorial (src/rules) read the race controller and its trackers; the race reaches back
// to them only through these hooks, which the rules connect when they start. A hook nobody has
// connected does nothing and reads as nothing, as a missing scene object would.

#include <functional>

#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace vortelo {

struct RaceRuleHooks {
  std::function<int()> finishing_position;              // the player's place 1..4 at the finish line, else 0
  std::function<void()> save_star_grade;                // keeps the star grade of a won race
  std::function<engine::GameObject*()> jump_camera;     // the camera that shows the jumps
  std::function<void()> respawn_player;                 // puts the player's car back on the track
  std::function<float()> steering;                      // the steering buttons: -1 left, +1 right, 0 neither
  std::function<void(float)> set_engine_pitch;          // the engine loop's pitch (0 paused, 1 racing)
  std::function<void(engine::Vec3)> start_engine_loop;  // the engine loop, started at the countdown
  std::function<void(bool)> show_name_label;            // the player's name above the car
  std::function<void()> hide_arrow_and_name;            // the arrow and the name above the car, 5 s into the race
  std::function<void()> show_tutorial_intro;            // the tutorial's introduction panel
};

// The hooks the race calls; the rules fill them in.
RaceRuleHooks& race_rule_hooks();

}  // namespace vortelo
