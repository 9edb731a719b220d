#pragma once
// The race's share of screenshot sharing: the screenshot controller, the message-only share
// button's controller and the share panel, wired to the race layout's result panel and its
// share panel (both in data/ui/race.json).

namespace engine {
class Scene;
}

namespace vortelo {

class UiLayout;

// Creates and wires the sharing controllers; returns the fields left unwired.
int add_race_sharing(engine::Scene& scene, const UiLayout& ui);

}  // namespace vortelo
