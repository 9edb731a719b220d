#include "app/background.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/widgets.h"

namespace vortelo::app {

namespace {

// The race's pause button: shown and usable only while the race is being driven.
constexpr const char* kPauseButton = "pauseBtn";

}  // namespace

void enter_background(engine::Engine& engine) {
  engine.set_in_background(true);
  engine::GameObject* object = engine.find(kPauseButton);
  engine::Button* button = object != nullptr ? object->get_component<engine::Button>() : nullptr;
  engine::Input* input = engine::Input::of(engine);
  if (input != nullptr && button != nullptr && button->usable()) {
    engine.log().info("the window went to the background: the race pauses");
    input->press(*button);
  }
}

void return_to_foreground(engine::Engine& engine) { engine.set_in_background(false); }

}  // namespace vortelo::app
