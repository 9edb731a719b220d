#pragma once
// Grades the player's drifting with 0 to 3 crowns once per race, when the result panel shows:
// the race's drift points against the level group's thresholds. Every grade pays cash, the
// drift points join the lifetime total, the best grade per level is kept, and the crowns light
// up one by one on the result panel. The tutorial gets no crowns.

#include <array>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/sequence.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class crownManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "crownManager"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The crown grading of the race scene, set on its first frame; empty once the scene is gone.
  static engine::Handle<crownManager> instance;

  std::array<engine::Handle<engine::GameObject>, 3> c_empty;   // empty crowns, shown by the scene
  std::array<engine::Handle<engine::GameObject>, 3> c_filled;  // filled crowns, first crown first
  int i = 0;                                                   // crown grade of this race; 0 until graded
  int j = 0;  // 1 once the drift points have joined "drifting_experience"
  int k = 0;  // 1 once the grading has run

  // Grades the race's drift points, pays, and starts the crowns (the per-frame step calls it).
  void cowns_system();
  // Keeps the higher of the stored and this race's crown grade for the level raced.
  void crowns_pref_save();

  // The grading of cowns_system for `drift_points` earned in the race.
  void grade_drift_points(int drift_points);

 protected:
  void start() override;
  void update() override;

 private:
  engine::Sequence ThreeCrowns();
  engine::Sequence TwoCrowns();
  engine::Sequence OneCrown();
  engine::Sequence ZeroCrown();
};

}  // namespace vortelo
