/*
 * Finds a scene's settings component by scanning the roots; the path for the game makes the holder
 * when the scan fails, while the renderer's path copies out the quality and leaves the scene
 * untouched.
 */
#include "engine/render_settings.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

namespace {
constexpr std::string_view kHolder = "RenderSettings";
}

RenderSettings& render_settings(Scene& scene) {
  // Looked for among the roots, shown or not: hiding the holder does not make a second one.
  for (size_t i = 0; i < scene.root_count(); ++i) {
    GameObject* root = scene.root(i);
    if (root->name() != kHolder) continue;
    if (auto* settings = root->get_component<RenderSettings>()) return *settings;
  }
  // Also reached when a root has the name but lacks the component: that root stays as it is and
  // another of the same name is made.
  return scene.create(std::string(kHolder)).add_component<RenderSettings>();
}

DrawQuality& draw_quality(Engine& engine) { return render_settings(engine.persistent_scene()).quality; }

DrawQuality current_draw_quality(Engine& engine) {
  Scene& scene = engine.persistent_scene();
  for (size_t i = 0; i < scene.root_count(); ++i) {
    GameObject* root = scene.root(i);
    if (root->name() != kHolder) continue;
    if (auto* settings = root->get_component<RenderSettings>()) return settings->quality;
  }
  return {};
}

}  // namespace engine
