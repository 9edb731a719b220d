/*
 * Turns a scene into an error screen: the error is recorded on the scene and logged, the root
 * objects made so far are switched off, and a panel with the message is built. The order matters,
 * because the panel is a root object too and would be hidden with the rest if it were created
 * before the loop.
 */
#include "scenes/load_error.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace vortelo {

void show_load_error(engine::Scene& scene, const std::string& error) {
  scene.set_error(error);
  scene.engine().log().error(error);
  // Controllers made before the problem was found must not start on a half-built scene.
  for (size_t i = 0; i < scene.root_count(); ++i) scene.root(i)->set_active(false);

  engine::GameObject& panel = scene.create(std::string(kLoadErrorPanel));
  auto& backdrop = panel.add_component<engine::Image>();  // no rectangle: the whole canvas
  backdrop.color = {0.08f, 0.08f, 0.1f, 1.0f};
  engine::GameObject& label = panel.create_child(std::string(kLoadErrorText));
  auto& rect = label.add_component<engine::RectTransform>();
  // The anchors run from 0.1 to 0.9 and from 0.2 to 0.8, which keeps long messages off the edges.
  rect.anchor_min = {0.1f, 0.2f};
  rect.anchor_max = {0.9f, 0.8f};
  rect.size_delta = {0.0f, 0.0f};
  auto& text = label.add_component<engine::Text>();
  text.text = "The game cannot go on: its data could not be loaded.\n\n" + error +
              "\n\nReinstall the game or restore the file, then start it again. Close the window or press "
              "Escape to quit.";
  text.font_size = 26;
  text.alignment = engine::TextAlignment::MiddleCenter;
  text.raycast_target = false;
}

}  // namespace vortelo
