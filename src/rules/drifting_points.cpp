/*
 * Defines the shared handle that start points at the counter.
 */
#include "rules/drifting_points.h"

namespace vortelo {

engine::Handle<drifting_points> drifting_points::instance;

}  // namespace vortelo
