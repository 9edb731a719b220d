#pragma once
// What a scene shows when its data cannot be loaded (a missing or broken level or layout file):
// the problem in plain words on a dark screen, instead of a scene with pieces missing. The
// window keeps running, so the player can read it and quit; the headless runner and the
// scenario scripts stop with it.

#include <string>

namespace engine {
class Scene;
}

namespace vortelo {

// The name of the root object that shows the problem, and of its text.
inline constexpr std::string_view kLoadErrorPanel = "loadError";
inline constexpr std::string_view kLoadErrorText = "loadErrorText";

// Marks `scene` as failed with `error` (Scene::error), logs it, hides whatever the builder had
// already made (so none of it runs) and adds the panel that shows the problem.
void show_load_error(engine::Scene& scene, const std::string& error);

}  // namespace vortelo
