#include "kit/chase_camera.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "kit/smoothing.h"

namespace kit {

namespace {

// Heading of a direction on the ground, degrees: 0 along +z, 90 along +x.
float yaw_of(engine::Vec3 direction) { return std::atan2(direction.x, direction.z) * engine::kRadToDeg; }

}  // namespace

void ChaseCamera::snap() {
  const engine::GameObject* car = target.get();
  if (car == nullptr || transform() == nullptr) return;
  yaw_ = goal_yaw(*car, 0.0f);
  place(*car, yaw_, 1.0f);
  followed_ = target;
  last_target_position_ = car->transform().position();
  placed_ = true;
}

void ChaseCamera::late_update() {
  const engine::GameObject* car = target.get();
  if (car == nullptr) {
    placed_ = false;
    return;
  }
  if (!placed_ || followed_.get() != car) {
    snap();
    return;
  }
  const float dt = engine().time().delta();
  yaw_ = engine::lerp_angle(yaw_, goal_yaw(*car, dt), closing_share(turn_rate, dt));
  place(*car, yaw_, closing_share(follow_rate, dt));
  last_target_position_ = car->transform().position();
}

float ChaseCamera::goal_yaw(const engine::GameObject& car, float dt) {
  const engine::Vec3 forward = car.transform().forward();
  const float heading = yaw_of(forward);
  if (mode != ChaseMode::ThirdPerson || !(dt > 0.0f) || !placed_) return heading;
  engine::Vec3 travel = car.transform().position() - last_target_position_;
  travel.y = 0.0f;
  // Below walking pace, or rolling backwards, the direction of travel says little: keep behind
  // the nose, so that reversing does not swing the camera round to the front.
  constexpr float kMinimumSpeed = 1.0f;  // metres per second
  if (travel.length() < kMinimumSpeed * dt || dot(travel, forward) <= 0.0f) return heading;
  return yaw_of(travel);
}

void ChaseCamera::place(const engine::GameObject& car, float yaw, float blend) {
  engine::Transform& view = *transform();
  const engine::Transform& body = car.transform();
  switch (mode) {
    case ChaseMode::FirstPerson:
    case ChaseMode::Wheel: {
      // Mounted on the car: no lag, or the view would slide about inside it.
      const engine::Vec3 offset = mode == ChaseMode::FirstPerson ? first_person_offset : wheel_offset;
      view.set_position_and_rotation(body.transform_direction(offset) + body.position(), body.rotation());
      return;
    }
    case ChaseMode::ThirdPerson:
    case ChaseMode::Fixed: {
      const engine::Quat heading = engine::Quat::euler(0.0f, yaw, 0.0f);
      const engine::Vec3 goal =
          body.position() + heading * engine::Vec3{0.0f, height * height_scale, -distance * distance_scale};
      const engine::Vec3 position = engine::lerp(view.position(), goal, blend);
      const engine::Vec3 aim =
          body.position() + engine::Vec3::up() * look_height + heading * engine::Vec3{0.0f, 0.0f, look_ahead};
      view.set_position_and_rotation(position, engine::Quat::look_rotation(aim - position));
      return;
    }
  }
}

}  // namespace kit
