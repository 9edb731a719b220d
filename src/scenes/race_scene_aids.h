#pragma once
// The driving aids' part of the race scene: the steering buttons' and nitro controller, the
// vehicle behaviour on the player's cars, the drift counter, the speed zones, the tutorial and
// the scene behaviours. Runs at the end of the race scene's build, when every object it wires
// exists; it finds them by name and tag.

namespace engine {
class Scene;
}

namespace vortelo {

void add_race_aids(engine::Scene& scene);

}  // namespace vortelo
