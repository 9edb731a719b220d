#pragma once
// Lights the stars of the race just driven on the result panel, one after another, once the
// panel shows and the star grade is ready: three for first place, two for second, one for third.

#include <array>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/sequence.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class starsSystem : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "starsSystem"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The star display of the race scene, set on its first frame; empty once the scene is gone.
  static engine::Handle<starsSystem> instance;

  std::array<engine::Handle<engine::GameObject>, 3> s_empty;   // empty stars, shown by the scene
  std::array<engine::Handle<engine::GameObject>, 3> s_filled;  // filled stars, first star first

  // Starts the star sequence for the finishing position, if the result panel shows.
  void stars_system();

 protected:
  void start() override;
  void update() override;

 private:
  engine::Sequence ThreeStars();
  engine::Sequence TwoStars();
  engine::Sequence OneStar();
  engine::Sequence ZeroStar();

  bool started_ = false;  // the sequence of this race has been started
};

}  // namespace vortelo
