#pragma once
// The physics world: the engine system that simulates rigid bodies and colliders (on Bullet)
// in every fixed step of scaled time, and raises the trigger and contact callbacks.
//
// Rate: one physics step per fixed step, Time::kFixedDelta = 0.02 s of scaled time, so 50
// steps per second of game time (431 steps of contact are 8.62 s). At a time scale of 1e-8 a
// paused race takes no steps at all.
//
// A step, in this order:
//  1. colliders and bodies added, removed or changed since the last step are (re)built;
//  2. objects moved by code since the last step are put where their transforms say
//     (teleports: velocities are kept, a kinematic body gets no velocity from it);
//  3. forces added since the last step and gravity act on the dynamic bodies; kinematic
//     bodies take the moves asked for with move_position / move_rotation;
//  4. the simulation advances by the step (contacts, friction, restitution);
//  5. the bodies' new poses go to their transforms and the damping (drag) is applied;
//  6. events, for the pairs whose touching changed or goes on, in this order: every exit,
//     then every enter, then every collision stay; within each kind in the order the objects
//     joined the simulation.
//
// Events. A body with all its solid colliders counts as one party; each trigger collider and
// each static collider counts on its own. Two parties touch when their shapes overlap (solid
// ones also when they are within 1 cm). A pair that starts touching raises enter, one that
// goes on touching raises collision stay in every later step (triggers raise no stay), one
// that stops raises exit. Each party's events go to every enabled behaviour on its object:
// a body's object, a collider's object, and for a trigger collider on a child of a body also
// the body's object. The `other` of an event is the other party's object: the body's object
// for a body, the collider's object for a trigger or static collider. A callback may destroy,
// hide or move anything: destruction waits for the end of the frame, and a party removed by a
// callback gets no further events from that step.
//
// Same inputs give the same results: parties are kept in the order they joined, the solver
// runs in that order, and nothing depends on addresses or wall time.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math.h"
#include "engine/physics_layers.h"
#include "engine/system.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class PhysicsWorldImpl;
class Rigidbody;

// What a ray query found.
struct RaycastHit {
  Vec3 point;                      // where the ray met the surface
  Vec3 normal;                     // surface normal there, facing the ray
  float distance = 0.0f;           // from the ray's origin
  GameObject* object = nullptr;    // the hit collider's object
  Collider* collider = nullptr;    // the hit collider
  Rigidbody* rigidbody = nullptr;  // the body the collider moves with, or nullptr
};

// Whether ray queries see trigger colliders.
enum class QueryTriggers { Ignore, Hit };

class PhysicsWorld final : public EngineSystem {
 public:
  // Joins `engine` as a system and takes in the colliders and bodies already enabled there.
  // Must not outlive the engine; when it goes first, the components simply stop simulating.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Metres per second squared; default (0, -9.81, 0).
  Vec3 gravity() const;
  void set_gravity(Vec3 gravity);

  // The nearest collider along the ray from `origin` in `direction` (normalized here) within
  // `max_distance`, on a layer in `layer_mask`, not moving with `ignore`. The hit's pointers
  // are for immediate use.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                    uint32_t layer_mask = layers::kDefaultRaycast,
                                    QueryTriggers triggers = QueryTriggers::Ignore, const Rigidbody* ignore = nullptr);

  // Physics steps taken so far.
  uint64_t step_count() const;
  // Bodies and colliders in the simulation (after the last step's rebuild).
  size_t body_count() const;
  size_t collider_count() const;
  // Pairs touching after the last step.
  size_t contact_count() const;

  // Frame step 2: interpolated bodies show their simulated pose again.
  void on_input(Engine& engine) override;
  // Frame step 4: one physics step (see the top of the file).
  void on_physics_step(Engine& engine, float dt) override;
  // Frame step 5: interpolated bodies show the pose blended between the last two steps.
  void on_update(Engine& engine) override;

 private:
  friend class Collider;
  friend class Rigidbody;

  // Called by the components when they join or leave the simulation or change.
  void attach(Collider& collider);
  void detach(Collider& collider);
  void changed(Collider& collider);
  void attach(Rigidbody& body);
  void detach(Rigidbody& body);
  void changed(Rigidbody& body);

  std::unique_ptr<PhysicsWorldImpl> impl_;  // the Bullet world and the bookkeeping
};

}  // namespace engine
