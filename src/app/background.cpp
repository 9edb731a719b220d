#include "app/background.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/widgets.h"
#include "race/gameplay_manager.h"
#include "race/lerp_camera.h"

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
    return;
  }
  // Before the cars are released (the intro cameras, the countdown) the pause button is not
  // shown yet, but the race pauses all the same, as its pause would: the countdown waits on
  // the pause panel and goes on when the player resumes.
  gameplayManager* race = gameplayManager::instance.get();
  lerpCamera* start = lerpCamera::instance.get();
  if (race != nullptr && start != nullptr && start->starting() && !race->isPause) {
    engine.log().info("the window went to the background during the race's start: the race pauses");
    race->pause();
  }
}

void return_to_foreground(engine::Engine& engine) { engine.set_in_background(false); }

}  // namespace vortelo::app
