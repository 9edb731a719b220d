/*
 * Turns touch, mouse wheel and pinch input into a camera that orbits a target. start takes the
 * angles from the transform and sets the touch area that update tests. update then reads the first
 * finger and leaves a yaw speed, a direction flag and a pitch, which late_update applies together
 * with the zoom before it places the camera.
 */
#include "menu/cam_orbit.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_body.h"
#include "engine/time.h"

namespace vortelo {

namespace {

// Linear interpolation with the factor limited to 0..1.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

const engine::Fields& CamOrbit::fields() const {
  static const auto table = engine::Fields::of<CamOrbit>({
      {"x", &CamOrbit::x},
      {"y", &CamOrbit::y},
      {"x1", &CamOrbit::x1},
      {"distanceCurrent", &CamOrbit::distanceCurrent},
      {"left", &CamOrbit::left},
      {"right", &CamOrbit::right},
      {"move", &CamOrbit::move},
  });
  return table;
}

void CamOrbit::start() {
  const engine::Input* input = engine::Input::of(engine());
  const engine::Vec2 screen = input != nullptr ? input->screen_size() : engine::Vec2{1280, 720};
  // The bottom fifth of the screen holds the menu's buttons: touches there do not turn the camera.
  TouchArea = {0, 0.2f * screen.y, screen.x, 0.8f * screen.y};
  const engine::Vec3 angles = transform()->euler_angles();
  x = angles.y;
  // Brings a pitch above 180 into the signed range of the limits: 350 becomes -10, which
  // late_update would otherwise clamp to yMaxLimit.
  y = angles.x > 180 ? angles.x - 360 : angles.x;
  distanceCurrent = distanceInitial;
  if (auto* body = game_object()->get_component<engine::Rigidbody>()) body->set_freeze_rotation(true);
}

void CamOrbit::update() {
  const engine::Input* input = engine::Input::of(engine());
  const float dt = engine().time().delta();
  if (input != nullptr && input->touch_count() > 0 && TouchArea.contains(input->touches()[0].position)) {
    const engine::Touch& touch = input->touches()[0];
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        startPos = touch.position;
        move = false;
        break;
      case engine::TouchPhase::Stationary: move = false; break;
      case engine::TouchPhase::Moved: {
        move = true;
        // Measured from where the touch began, not from the last frame, so a finger held
        // off-centre and still moving keeps adding speed.
        const float dx = touch.position.x - startPos.x;
        right = dx >= 0;
        left = dx < 0;
        // The lerp adds dx / 90 scaled by 10 * dt: a 90 pixel drag at dt 0.02 raises the speed by
        // 0.2.
        x1 = lerp(x1, x1 + dx / 90.0f, 10.0f * dt);
        const float dy = touch.position.y - startPos.y;
        y = lerp(y, y - dy / 90.0f, 40.0f * dt);
        break;
      }
      case engine::TouchPhase::Ended:
        move = false;
        left = false;
        right = false;
        break;
      case engine::TouchPhase::Canceled: break;
    }
  } else {
    move = false;
  }
  x1 = std::clamp(x1, -5.0f, 5.0f);
}

void CamOrbit::late_update() {
  const engine::Input* input = engine::Input::of(engine());
  const float dt = engine().time().delta();
  // Without a drag the yaw speed fades, by 4% a frame at dt 0.02. This runs before the target
  // check, so it fades without a target too.
  if (!move) x1 = lerp(x1, 0.0f, 2.0f * dt);
  engine::GameObject* around = target.get();
  if (around == nullptr) return;
  // The extra 0.2 keeps the camera turning slowly while a direction flag is set, even after x1 has
  // faded to 0.
  if (right) {
    x = lerp(x, x + x1 + 0.2f, 40.0f * dt);
  } else if (left) {
    x = lerp(x, x + x1 - 0.2f, 40.0f * dt);
  }
  if (input != nullptr) {
    distanceCurrent -= input->mouse_wheel() * scrollSpeed;
    if (input->touch_count() >= 2) {
      const engine::Touch& a = input->touches()[0];
      const engine::Touch& b = input->touches()[1];
      const float now = (a.position - b.position).length();
      // Last frame's finger gap, rebuilt from the touch deltas. Fingers 10 pixels farther apart at
      // dt 0.02 bring the camera 1 unit nearer.
      const float before = ((a.position - a.delta) - (b.position - b.delta)).length();
      const float d = distanceCurrent;
      distanceCurrent = lerp(d, d + (now - before) * -0.5f, 10.0f * dt);
    }
  }
  // Wheel and pinch both change the distance unchecked, so the limit comes after them.
  distanceCurrent = std::clamp(distanceCurrent, distanceMin, distanceMax);
  if (y < -180) y += 180;
  if (y > 180) y -= 180;
  y = std::clamp(y, yMinLimit, yMaxLimit);
  const engine::Quat rotation = engine::Quat::euler(y, x, 0);
  transform()->set_position_and_rotation(
      around->transform().position() + rotation * engine::Vec3{0, 0, -distanceCurrent}, rotation);
}

void GetFocusOnEnable::on_enable() {
  if (engine::Input* input = engine::Input::of(engine())) input->select(game_object());
}

}  // namespace vortelo
