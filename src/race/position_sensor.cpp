/*
 * Publishes the marker's number as a named field, from one table all markers share.
 */
#include "race/position_sensor.h"

namespace vortelo {

const engine::Fields& position_sensor::fields() const {
  static const auto table = engine::Fields::of<position_sensor>({
      {"positionnumber", &position_sensor::positionnumber},
  });
  return table;
}

}  // namespace vortelo
