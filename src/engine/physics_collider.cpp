/*
 * Keeps the settings of collision shapes and tells the PhysicsWorld when they change. Setters
 * store a cleaned-up value and then call shape_changed(), which does nothing until on_enable has
 * attached the collider to a world. Settings made earlier are simply stored. The trigger and
 * centre setters skip equal values; the others report every call.
 */
#include "engine/physics_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_world.h"

namespace engine {

namespace {
// Sizes from scene data: negative or NaN values collide as nothing rather than inside out.
float non_negative(float v) { return v > 0.0f ? v : 0.0f; }
}  // namespace

void Collider::set_trigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  shape_changed();
}

void Collider::set_center(Vec3 center) {
  if (center == center_) return;
  center_ = center;
  shape_changed();
}

void Collider::set_friction(float friction) {
  friction_ = non_negative(friction);
  shape_changed();
}

void Collider::set_bounciness(float bounciness) {
  // NaN becomes 0 before the clamp; -0.2 ends as 0 and 1.5 as 1.
  bounciness_ = clamp01(non_negative(bounciness));
  shape_changed();
}

// The search starts at the collider's own object and climbs, so the nearest enabled body wins; a
// disabled one is passed over in favour of one further up.
Rigidbody* Collider::attached_rigidbody() const {
  for (GameObject* o = game_object(); o != nullptr; o = o->parent()) {
    if (auto* body = o->get_component<Rigidbody>(); body != nullptr && body->is_active_and_enabled()) return body;
  }
  return nullptr;
}

void Collider::on_enable() {
  if (PhysicsWorld* world = engine().system<PhysicsWorld>()) world->attach(*this);
}

void Collider::on_disable() {
  if (world_ != nullptr) world_->detach(*this);
}

void Collider::shape_changed() {
  if (world_ != nullptr) world_->changed(*this);
}

void BoxCollider::set_size(Vec3 size) {
  // A negative edge is mirrored, so -2 becomes 2, whereas a negative radius becomes 0.
  size_ = Vec3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  shape_changed();
}

void SphereCollider::set_radius(float radius) {
  radius_ = non_negative(radius);
  shape_changed();
}

void CapsuleCollider::set_radius(float radius) {
  radius_ = non_negative(radius);
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  height_ = non_negative(height);
  shape_changed();
}

void CapsuleCollider::set_direction(Axis axis) {
  direction_ = axis;
  shape_changed();
}

// Only this call reports a change, so new geometry needs a new mesh rather than edits to the
// shared one.
void MeshCollider::set_mesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  shape_changed();
}

}  // namespace engine
