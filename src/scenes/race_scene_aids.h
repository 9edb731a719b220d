#pragma once
// The driving aids' part of the race scene: the steering buttons' and nitro controller, the
// vehicle behaviour on the player's cars, the drift counter, the speed zones, the tutorial and
// the scene behaviours. Runs at the end of the race scene's build, when every object it wires
// exists: the interface's objects come from the race layout through wiring tables.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace vortelo {

class UiLayout;
class gameplayManager;

// Adds the aids to the race scene being built; `player` is the chosen car. Returns the number
// of fields that could not be wired to the layout (each has written an error line).
int add_race_aids(engine::Scene& scene, const UiLayout& ui, gameplayManager& race, engine::GameObject* player);

}  // namespace vortelo
