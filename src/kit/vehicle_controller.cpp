#include "kit/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/fields.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/physics_world.h"
#include "kit/pedal_button.h"

namespace kit {

using engine::Vec3;

void VehicleController::set_steering_input(float input) {
  steering_input_ = std::isnan(input) ? 0.0f : engine::clamp(input, -1.0f, 1.0f);
}

void VehicleController::set_gas(float amount) { gas_ = std::isnan(amount) ? 0.0f : engine::clamp01(amount); }

float VehicleController::forward_speed() const {
  const engine::Rigidbody* rb = body_.get();
  const engine::Transform* place = transform();
  if (rb == nullptr || place == nullptr) return 0.0f;
  return dot(rb->velocity(), place->forward());
}

float VehicleController::normalized_speed() const {
  if (!(maximum_velocity > 0.0f)) return 0.0f;
  return engine::clamp(forward_speed() / maximum_velocity, -1.0f, 1.0f);
}

const engine::Fields& VehicleController::fields() const {
  static const auto table = engine::Fields::of<VehicleController>({
      {"maximum_velocity", &VehicleController::maximum_velocity},
      {"acceleration", &VehicleController::acceleration},
      {"steering_speed", &VehicleController::steering_speed},
  });
  return table;
}

engine::Rigidbody* VehicleController::body() {
  if (engine::Rigidbody* rb = body_.get()) return rb;
  body_ = game_object() != nullptr ? game_object()->get_component<engine::Rigidbody>() : nullptr;
  if (!body_ && !missing_body_logged_) {
    missing_body_logged_ = true;
    engine().log().warning("VehicleController on '" + game_object()->name() + "' has no Rigidbody to drive");
  }
  return body_.get();
}

void VehicleController::awake() { body(); }

void VehicleController::start() {
  if (engine::Rigidbody* rb = body()) rb->set_interpolation(true);
  // The tyres' grip is modelled here; friction against the road would only brake the car.
  for (engine::Collider* collider : game_object()->get_components<engine::Collider>()) collider->set_friction(0.0f);
  for (size_t i = 0; i < game_object()->child_count(); ++i) {
    std::vector<engine::GameObject*> pending{game_object()->child(i)};
    while (!pending.empty()) {
      engine::GameObject* object = pending.back();
      pending.pop_back();
      if (object->get_component<engine::Rigidbody>() != nullptr) continue;  // a body of its own
      for (engine::Collider* collider : object->get_components<engine::Collider>()) collider->set_friction(0.0f);
      for (size_t k = 0; k < object->child_count(); ++k) pending.push_back(object->child(k));
    }
  }
}

void VehicleController::fixed_update() {
  const float dt = engine().time().delta();
  if (PedalButton* pedal = gas_pedal.get()) set_gas(pedal->amount());
  const float steering_step = steering_speed > 0.0f ? steering_speed * dt : 0.0f;
  steering_ = engine::move_towards(steering_, steering_input_, steering_step);

  engine::Rigidbody* rb = body();
  engine::PhysicsWorld* world = engine().system<engine::PhysicsWorld>();
  grounded_ = false;
  off_road_ = false;
  if (rb == nullptr || world == nullptr || !rb->simulated()) return;

  const engine::Transform& place = *transform();
  const Vec3 up = place.up();
  const Vec3 forward = place.forward();

  // Ground under the front and the rear of the car.
  Vec3 points[2];
  Vec3 normal_sum;
  float height_sum = 0.0f;
  int hits = 0;
  bool on_road = false;
  for (const float along_car : {ground_probe_spacing, -ground_probe_spacing}) {
    const Vec3 origin = place.position() + forward * along_car + up * ground_check_height;
    const auto hit = world->raycast(origin, -up, ground_check_height + ground_check_distance,
                                    engine::layers::kDefaultRaycast, engine::QueryTriggers::Ignore, rb);
    // A wall or the inside of an obstacle (a ray that starts in it) is no ground to drive on.
    if (!hit || hit->distance <= 1e-4f || dot(hit->normal, up) < std::cos(max_ground_slope * engine::kDegToRad)) {
      continue;
    }
    points[hits++] = hit->point;
    normal_sum += hit->normal;
    height_sum += hit->distance - ground_check_height;
    on_road = on_road || hit->object->compare_tag(road_tag);
  }
  grounded_ = hits > 0;
  off_road_ = grounded_ && !on_road;
  if (!grounded_ || rb->is_kinematic()) return;

  // The ground's slope along the car: the line from the rear hit to the front hit, with the
  // surfaces' own tilt across the car.
  Vec3 normal = normal_sum.normalized();
  if (hits == 2) {
    const Vec3 across_car = cross(normal, forward).normalized();
    const Vec3 chord_normal = cross(points[0] - points[1], across_car).normalized();
    if (dot(chord_normal, normal) > 0.5f) normal = chord_normal;
  }
  const float height = height_sum / static_cast<float>(hits);

  // Drive, grip and ride height in the plane of the ground, so that the car runs up a ramp
  // and over the seams of the track rather than striking them.
  Vec3 ahead = (forward - normal * dot(forward, normal)).normalized();
  if (ahead == Vec3{}) ahead = forward;  // a wall under the car: keep its own axes
  const Vec3 side = cross(normal, ahead);
  const Vec3 velocity = rb->velocity();
  float along = dot(velocity, ahead);
  float sideways = dot(velocity, side);
  const float across = (ride_height - height) * std::max(suspension_rate, 0.0f);

  // Grip first: what is left of the sideways slide counts against the speed the engine may add.
  const float hard_steer =
      drift_steering < 1.0f ? engine::clamp01((std::fabs(steering_) - drift_steering) / (1.0f - drift_steering)) : 0.0f;
  drift_ = drift_speed > 0.0f ? hard_steer * engine::clamp01(std::fabs(along) / drift_speed) : hard_steer;
  const float tyre_grip = engine::lerp(grip, drift_grip, drift_) * (off_road_ ? off_road_grip_factor : 1.0f);
  sideways *= 1.0f / (1.0f + std::max(tyre_grip, 0.0f) * dt);

  // The engine drives the forward speed towards the share of the target speed that the slide
  // leaves, so that the car's speed over the ground never passes the target on its own.
  const float top = std::max(maximum_velocity, 0.0f) * (off_road_ ? off_road_speed_factor : 1.0f);
  const float target = top * gas_;
  const float forward_target = std::sqrt(std::max(target * target - sideways * sideways, 0.0f));
  if (along < forward_target) {
    along = std::min(along + std::max(acceleration, 0.0f) * dt, forward_target);
  } else if (along > forward_target) {
    along = std::max(along - std::max(engine_braking, 0.0f) * dt, forward_target);
  }
  // On the ground the suspension carries the car: the step's gravity is taken out again.
  const Vec3 gravity = rb->use_gravity() ? world->gravity() : Vec3{};
  const Vec3 wanted = ahead * along + side * sideways + normal * across;
  rb->add_force(wanted - velocity - gravity * dt, engine::ForceMode::VelocityChange);

  // Turning: yaw about the car's up axis, none at a standstill, mirrored when reversing; and the
  // body's up turned towards the ground's normal. This is the whole spin of the step, so the
  // race's angular drag of 100, which calms every other spin, does not blunt it.
  const float pace = full_turn_speed > 0.0f ? engine::clamp01(std::fabs(along) / full_turn_speed) : 1.0f;
  const float direction = along < 0.0f ? -1.0f : 1.0f;
  const float yaw_rate =
      steering_ * turn_rate * (1.0f + drift_turn_boost * drift_) * pace * direction * engine::kDegToRad;
  Vec3 spin = up * yaw_rate;
  const Vec3 tilt_axis = cross(up, normal);
  const float tilt = std::asin(engine::clamp(tilt_axis.length(), 0.0f, 1.0f));
  if (tilt > 1e-4f) spin += tilt_axis.normalized() * (tilt * std::max(ground_align_rate, 0.0f));
  rb->add_torque(spin - rb->angular_velocity(), engine::ForceMode::VelocityChange);
}

}  // namespace kit
