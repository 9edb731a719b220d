#pragma once
// The boot scene, the first scene the game opens: the loading text over the game's title while
// "Menu" is prepared in the background (data/ui/boot.json), run by its controller AA.

namespace engine {
class Engine;
}

namespace vortelo {

// Registers the boot scene's recipe with the engine's scene manager.
void register_boot_scene(engine::Engine& engine);

}  // namespace vortelo
