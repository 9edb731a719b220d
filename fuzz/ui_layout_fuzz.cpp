// An interface layout as a hand edit or a damaged disk may leave it: reading it never crashes
// or throws, builds nothing on a mistake, and what it builds is wired and can run frames.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "scenes/ui_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Engine engine;
  engine.log().set_sink(nullptr);
  engine::GameObject& canvas = engine.active_scene().create("Canvas");
  vortelo::UiLayout layout = vortelo::parse_ui_layout(text, "fuzz.json", canvas);
  if (layout.ok()) {
    vortelo::resolve_bindings(layout, vortelo::scene_resolver(engine.active_scene()), engine.log());
    // Animators, tweens and hide-after timers run on frames.
    for (int i = 0; i < 3; ++i) engine.frame(1.0 / 70.0);
  } else if (canvas.child_count() != 0) {
    __builtin_trap();  // a layout with a mistake must build nothing
  }
  return 0;
}
