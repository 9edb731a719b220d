/*
 * Switches two camera filters from the state of the nitro buttons and the boost flag. The state is
 * worked out afresh on each update and written whether on or off, so releasing the button is
 * enough to clear both filters.
 */
#include "rules/camera_effect_manager.h"

#include "engine/game_object.h"
#include "kit/hold_button.h"
#include "kit/main_camera.h"
#include "race/gameplay_manager.h"
#include "race/shown.h"

namespace vortelo {

engine::Handle<cameraEffectManager> cameraEffectManager::instance;

namespace {

// A button object without a HoldButton counts as not held.
bool held(const engine::Handle<engine::GameObject>& button) {
  auto* control = component_on<kit::HoldButton>(button);
  return control != nullptr && control->pressed();
}

}  // namespace

const engine::Fields& cameraEffectManager::fields() const {
  static const auto table = engine::Fields::of<cameraEffectManager>({
      {"isBoostEffectOn", &cameraEffectManager::isBoostEffectOn},
  });
  return table;
}

void cameraEffectManager::start() { instance = this; }

void cameraEffectManager::update() {
  const gameplayManager* race = gameplayManager::instance.get();
  // Either of the race's two nitro buttons will do; with no race manager there is no nitro.
  const bool nitro = race != nullptr && (held(race->NOS) || held(race->NOS1));
  // Without a nitro button held the filters are off, whatever the boost flag says.
  const bool on = nitro && isBoostEffectOn;
  if (auto* camera = component_on<kit::MainCamera>(Main_cam)) {
    camera->radial_blur.enabled = on;
    camera->white_flash.enabled = on;
  }
}

}  // namespace vortelo
