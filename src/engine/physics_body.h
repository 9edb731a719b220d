#pragma once
// A rigid body: makes its object (and the colliders on it and on its children) move under
// forces, gravity and contacts, simulated by the PhysicsWorld in the fixed step.
//
// Units are SI: metres, kilograms, seconds, newtons. Angular velocities are in radians per
// second and torques in newton metres (the one place the engine does not count in degrees:
// spins and torques are computed with these).
//
// Damping ("drag"): at the end of every physics step of dt seconds the body's velocity is
// multiplied by 1 / (1 + drag * dt), and its angular velocity likewise by angular drag. So a
// coasting body loses about 1 - e^-drag of its speed per second, a constant force F settles
// at the speed F / (mass * drag), and any drag >= 0 is stable, even the 100 the race gives its
// cars' angular drag. Because the damping comes after the step, a velocity set by code moves
// the body at its full value in the next step and only then starts to decay.
//
// Moving the object by code (its transform's position or rotation) teleports the body in the
// next physics step, keeping its velocity. A kinematic body is moved only by code and ignores
// forces and velocities; move_position / move_rotation move it over one step with the velocity
// that takes, so that it pushes the dynamic bodies in its way, while a plain transform write
// puts it there with no velocity at all.

#include <cstdint>
#include <optional>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

class PhysicsWorld;
class PhysicsWorldImpl;

// How add_force and add_torque treat their vector. Numbers are stable: the scene data stores them.
enum class ForceMode : int {
  Force = 0,           // newtons (newton metres), spread over the step: dv = F / m * dt
  Acceleration = 1,    // metres per second squared, ignoring the mass: dv = a * dt
  Impulse = 2,         // newton seconds, at once: dv = J / m
  VelocityChange = 3,  // metres per second (radians per second), at once, ignoring the mass
};

class Rigidbody final : public Component {
 public:
  // Kilograms; values at or below zero are raised to a tiny positive mass.
  float mass() const { return mass_; }
  void set_mass(float mass);

  // A kinematic body is placed only by code, ignores forces and gravity, and pushes dynamic
  // bodies without being pushed. Switching either way starts the body at rest.
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);

  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use) { use_gravity_ = use; }

  // Per-second damping of the velocity and of the angular velocity (see the top of the file).
  float drag() const { return drag_; }
  void set_drag(float drag) { drag_ = drag < 0.0f ? 0.0f : drag; }
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag) { angular_drag_ = drag < 0.0f ? 0.0f : drag; }

  // World-space velocity in metres per second; for a kinematic body, the one its last move
  // gave it (setting it does nothing then).
  Vec3 velocity() const { return velocity_; }
  void set_velocity(Vec3 velocity);
  // World-space angular velocity in radians per second, about the centre of mass.
  Vec3 angular_velocity() const { return angular_velocity_; }
  void set_angular_velocity(Vec3 angular_velocity);
  // Velocity of a world point moving with the body (the centre of mass plus the spin).
  Vec3 point_velocity(Vec3 world_point) const;
  // Limit on the angular velocity's length, so that a hard hit cannot spin a body wildly.
  float max_angular_velocity() const { return max_angular_velocity_; }
  void set_max_angular_velocity(float limit) { max_angular_velocity_ = limit < 0.0f ? 0.0f : limit; }

  // No turning at all: contacts and torques leave the rotation alone (code may still set it).
  bool freeze_rotation() const { return freeze_rotation_; }
  void set_freeze_rotation(bool freeze);

  // Centre of mass in the object's own space. Unless set, it is the object's origin, so a car
  // whose origin sits at road level keeps its weight low.
  Vec3 center_of_mass() const { return center_of_mass_; }
  void set_center_of_mass(Vec3 local);
  Vec3 world_center_of_mass() const;
  // Principal moments of inertia (kg m^2) about the centre of mass, from the colliders; zero
  // until the body has been simulated once.
  Vec3 inertia_tensor() const { return inertia_; }

  // Forces in world axes, and in the body's own axes (turned with its rotation at the call).
  // They act in the next physics step; nothing happens to a kinematic body.
  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
  void add_relative_force(Vec3 force, ForceMode mode = ForceMode::Force);
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: the force through the centre of mass plus the torque it makes.
  void add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode = ForceMode::Force);

  // Moves the body to a world position / rotation in the next physics step. A kinematic body
  // gets the velocity of that move; a dynamic one is simply put there.
  void move_position(Vec3 position);
  void move_rotation(Quat rotation);

  // Smooths the drawn motion between physics steps: from the frame's update on, the transform
  // shows the pose blended between the last two steps by the time left over, and at the start
  // of the next frame it holds the simulated pose again, so game code and the fixed step
  // never see the blend. For the cars the camera follows, and for kinematic bodies driven
  // with move_position. A transform written by code is shown as written.
  bool interpolation() const { return interpolation_; }
  void set_interpolation(bool on) { interpolation_ = on; }

  // True while the body takes part in the simulation (enabled, shown, and a world exists).
  bool simulated() const { return world_ != nullptr; }

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;

  // Tells the world that mass, kinematic switch, rotation freeze or centre of mass changed.
  void changed();
  // Forgets forces that were added but not applied.
  void clear_forces();
  // Code has given it something to do since the last step: a force, a torque, an impulse or a
  // velocity of its own (a sleeping body's is zero).
  bool pushed() const;

  float mass_ = 1.0f;                   // kilograms
  bool kinematic_ = false;              // moved only by code
  bool use_gravity_ = true;             // the world's gravity pulls it
  float drag_ = 0.0f;                   // per-second damping of the velocity
  float angular_drag_ = 0.05f;          // per-second damping of the spin
  float max_angular_velocity_ = 50.0f;  // radians per second
  bool freeze_rotation_ = false;        // contacts and torques do not turn it
  bool interpolation_ = false;          // the drawn pose is blended between steps
  Vec3 center_of_mass_;                 // local; the origin unless set
  Vec3 inertia_;                        // principal moments, written by the world
  Vec3 velocity_;                       // world, m/s, as after the last step or a code write
  Vec3 angular_velocity_;               // world, rad/s

  // Forces waiting for the next step, by how they act (world axes).
  Vec3 force_;                    // newtons
  Vec3 acceleration_;             // m/s^2
  Vec3 impulse_;                  // N s
  Vec3 velocity_change_;          // m/s
  Vec3 torque_;                   // N m
  Vec3 angular_acceleration_;     // rad/s^2
  Vec3 angular_impulse_;          // N m s
  Vec3 angular_velocity_change_;  // rad/s

  std::optional<Vec3> move_position_;  // target of move_position for the next step
  std::optional<Quat> move_rotation_;  // target of move_rotation for the next step

  PhysicsWorld* world_ = nullptr;  // the world simulating it, while enabled and shown
  uint64_t id_ = 0;                // stable number given by the world, for contact bookkeeping
};

}  // namespace engine
