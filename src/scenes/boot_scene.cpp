/*
 * Registers a recipe that fills a canvas from the "boot" layout, adds the AA component on an
 * object of its own, wires the layout's text into it and then resolves the layout's bindings,
 * ending early with the load error display if the layout or a wired object is missing.
 */
#include "scenes/boot_scene.h"

#include <string>

#include "ads/aa.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "scenes/load_error.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"

namespace vortelo {

namespace {

const UiWiring<AA> kBootWiring = {wire("m_Text", "bootText", &AA::m_Text)};

void build_boot_scene(engine::Scene& scene) {
  engine::Engine& engine = scene.engine();
  engine::GameObject& canvas = scene.create("Canvas");
  UiLayout ui = load_ui_layout(ui_layout_path("boot"), canvas);
  // A boot screen without its layout shows the problem instead, and scripts stop with it.
  if (!ui.ok()) return show_load_error(scene, "boot scene: " + ui.error());
  auto& boot = scene.create("AA").add_component<AA>();
  // A count above zero stops the build here, before any binding is resolved.
  if (apply_wiring(kBootWiring, boot, ui, engine.log(), "boot scene") > 0) {
    return show_load_error(scene, "boot scene: the layout " + ui.source() + " lacks objects the boot screen needs");
  }
  resolve_bindings(ui, scene_resolver(scene), engine.log());
}

}  // namespace

void register_boot_scene(engine::Engine& engine) {
  engine::SceneRecipe recipe;
  // The layout is read inside the build, so nothing is taken from the std::any argument.
  recipe.build = [](engine::Scene& scene, std::any&) { build_boot_scene(scene); };
  engine.scenes().register_scene(std::string(kBootScene), std::move(recipe));
}

}  // namespace vortelo
