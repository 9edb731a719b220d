/*
 * Keeps the player's name label over the car on the screen. start looks up the camera and the
 * arrow and writes the saved name once; update then projects this object's position through that
 * camera and converts the screen point to canvas units.
 */
#include "rules/player_nmaespaceholder.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/widgets.h"
#include "kit/main_camera.h"
#include "progress/keys.h"
#include "rules/race_rules_connection.h"

namespace vortelo {

engine::Handle<playerNmaespaceholder> playerNmaespaceholder::instance;

const engine::Fields& playerNmaespaceholder::fields() const {
  static const auto table = engine::Fields::of<playerNmaespaceholder>({
      {"interval", &playerNmaespaceholder::interval},
  });
  return table;
}

void playerNmaespaceholder::start() {
  instance = this;
  connect_race_rules();
  if (engine::GameObject* camera = engine().find_with_tag(kMainCameraTag))
    main_camera = camera->get_component<kit::MainCamera>();
  if (engine::GameObject* label = nameLabel.get()) {
    if (auto* text = label->get_component<engine::Text>()) text->text = engine().prefs().get_string(keys::username);
  }
  arrow = engine().find_with_tag("arrow");
}

void playerNmaespaceholder::update() {
  // The test for zero or less comes first because the remainder by zero is undefined. With 17, the
  // remainder is 1 on frames 1, 18 and 35.
  if (interval <= 0 || engine().time().frame_count() % interval != 1) return;
  engine::GameObject* label = nameLabel.get();
  const kit::MainCamera* camera = main_camera.get();
  if (label == nullptr || camera == nullptr) return;
  const engine::Input* input = engine::Input::of(engine());
  const engine::Vec2 screen = input != nullptr ? input->screen_size() : engine::kReferenceCanvas;
  // The depth in z tells whether the point lies in front of the camera.
  const engine::Vec3 at = camera->world_to_screen(transform()->position(), screen);
  // Behind the camera the projection means nothing: the label stays where it was.
  if (!(at.z > 0.0f)) return;
  engine::place_on_canvas(*label, engine::screen_to_canvas({at.x, at.y}, screen), engine::canvas_size_for(screen));
}

}  // namespace vortelo
