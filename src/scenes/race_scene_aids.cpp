#include "scenes/race_scene_aids.h"

#include "engine/scene.h"

namespace vortelo {

void add_race_aids(engine::Scene& /*scene*/) {
  // The driving aids, the tutorial and the scene behaviours are added here as they land.
}

}  // namespace vortelo
