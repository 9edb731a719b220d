/*
 * Gathers what game code asks of a body between physics steps and leaves the motion itself to the
 * PhysicsWorld. Forces and torques add up in one accumulator per mode, since each mode is applied
 * differently in the step. The relative and at-position variants end in add_force and add_torque,
 * whose kinematic check therefore covers them too. Setters that alter the simulated body return
 * early when nothing changes and otherwise notify the world, which is skipped while the body is
 * not attached to one.
 */
#include "engine/physics_body.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_world.h"

namespace engine {

namespace {
// Below this a body would take infinite accelerations; scene data that gives less is raised.
constexpr float kMinimumMass = 1e-4f;
}  // namespace

void Rigidbody::set_mass(float mass) {
  float safe = mass;
  if (!(mass >= kMinimumMass)) {  // also catches NaN
    safe = kMinimumMass;
    engine().log().warning("Rigidbody: mass " + std::to_string(mass) + " raised to " + std::to_string(safe));
  }
  // Compared after raising, so a second set_mass(0) logs again but does not disturb the world.
  if (safe == mass_) return;
  mass_ = safe;
  changed();
}

// Move targets are stored only while kinematic and forces only while dynamic, so both are dropped
// here along with the velocities; otherwise leftovers from one mode would carry into the other.
void Rigidbody::set_kinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  velocity_ = {};
  angular_velocity_ = {};
  clear_forces();
  move_position_.reset();
  move_rotation_.reset();
  changed();
}

void Rigidbody::set_velocity(Vec3 velocity) {
  if (!kinematic_) velocity_ = velocity;
}

void Rigidbody::set_angular_velocity(Vec3 angular_velocity) {
  if (!kinematic_ && !freeze_rotation_) angular_velocity_ = angular_velocity;
}

// The spin adds angular velocity x arm: at (0, 2, 0) rad/s, a point 3 m along +x from the centre
// of mass gains (0, 0, -6) m/s.
Vec3 Rigidbody::point_velocity(Vec3 world_point) const {
  return velocity_ + cross(angular_velocity_, world_point - world_center_of_mass());
}

void Rigidbody::set_freeze_rotation(bool freeze) {
  if (freeze == freeze_rotation_) return;
  freeze_rotation_ = freeze;
  if (freeze) angular_velocity_ = {};
  changed();
}

void Rigidbody::set_center_of_mass(Vec3 local) {
  if (local == center_of_mass_) return;
  center_of_mass_ = local;
  changed();
}

Vec3 Rigidbody::world_center_of_mass() const {
  const Transform* t = transform();
  return t ? t->transform_point(center_of_mass_) : center_of_mass_;
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: velocity_change_ += force; break;
  }
}

void Rigidbody::add_relative_force(Vec3 force, ForceMode mode) {
  const Transform* t = transform();
  add_force(t ? t->transform_direction(force) : force, mode);
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angular_acceleration_ += torque; break;
    case ForceMode::Impulse: angular_impulse_ += torque; break;
    case ForceMode::VelocityChange: angular_velocity_change_ += torque; break;
  }
}

void Rigidbody::add_relative_torque(Vec3 torque, ForceMode mode) {
  const Transform* t = transform();
  add_torque(t ? t->transform_direction(torque) : torque, mode);
}

// The torque is arm x force, in the same mode as the force: (0, 0, 10) applied 2 m along +x from
// the centre of mass gives (0, -20, 0). A force whose line passes through the centre gives none.
void Rigidbody::add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode) {
  add_force(force, mode);
  add_torque(cross(world_point - world_center_of_mass(), force), mode);
}

// A kinematic target waits for the step, and a later call replaces it; otherwise the transform is
// written at once.
void Rigidbody::move_position(Vec3 position) {
  if (kinematic_) {
    move_position_ = position;
  } else if (Transform* t = transform()) {
    t->set_position(position);
  }
}

void Rigidbody::move_rotation(Quat rotation) {
  if (kinematic_) {
    move_rotation_ = rotation.normalized();
  } else if (Transform* t = transform()) {
    t->set_rotation(rotation);
  }
}

void Rigidbody::on_enable() {
  // Forces can be added while the body is disabled; without this they would all act in its first
  // step.
  clear_forces();
  if (PhysicsWorld* world = engine().system<PhysicsWorld>()) world->attach(*this);
}

void Rigidbody::on_disable() {
  if (world_ != nullptr) world_->detach(*this);
}

void Rigidbody::changed() {
  if (world_ != nullptr) world_->changed(*this);
}

// The comparison with zero is exact, so the smallest component counts. Pending move targets are
// not considered.
bool Rigidbody::pushed() const {
  const Vec3 zero{};
  for (const Vec3& v : {force_, acceleration_, impulse_, velocity_change_, torque_, angular_acceleration_,
                        angular_impulse_, angular_velocity_change_, velocity_, angular_velocity_}) {
    if (!(v == zero)) return true;
  }
  return false;
}

void Rigidbody::clear_forces() {
  force_ = acceleration_ = impulse_ = velocity_change_ = {};
  torque_ = angular_acceleration_ = angular_impulse_ = angular_velocity_change_ = {};
}

}  // namespace engine
