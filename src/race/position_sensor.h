#pragma once
// A numbered track marker. Markers are numbered 0..N in driving order around the circuit; the
// number wraps from N to 0 near the start and finish line, which is how laps are counted.

#include "engine/behaviour.h"

namespace vortelo {

class position_sensor : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "position_sensor"; }
  const engine::Fields& fields() const override;

  int positionnumber = 0;  // place of the marker in driving order
};

}  // namespace vortelo
