/*
 * Keeps an object's local values and works out the world ones only when they are read. Setters
 * store a local value, raise version_ and pass staleness down to the children, while readers go
 * through refresh(), which brings the parents up to date first. World setters convert their value
 * into the parent's space and end in the local setters, so both kinds take the same path.
 */
#include "engine/transform.h"

#include "engine/game_object.h"

namespace engine {

namespace {
Vec3 scaled(Vec3 a, Vec3 b) { return Vec3{a.x * b.x, a.y * b.y, a.z * b.z}; }
// An axis scaled to 0 gives 0 instead of infinity or NaN: (4, 5, 6) by (2, 0, 1) is (2, 0, 6).
Vec3 divided(Vec3 a, Vec3 b) {
  auto safe = [](float n, float d) { return d == 0.0f ? 0.0f : n / d; };
  return Vec3{safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Transform::~Transform() { tell_watchers(/*position=*/true); }

void Transform::tell_watchers(bool position) const {
  // Index loop: a watcher may stop watching while it is told.
  for (size_t i = 0; i < watchers_.size(); ++i) watchers_[i]->transform_changed(*this, position);
}

void Transform::changed_here(bool position) {
  // A rotation followed by a move, with no read between, tells watchers twice: first with position
  // false, then with true. A further change returns at once.
  const bool was_stale = stale_, was_position_stale = position_stale_;
  if (was_stale && was_position_stale) return;  // everything below is stale already
  stale_ = true;
  position_stale_ = position_stale_ || position;
  // Watchers hear only of a change since the values were last worked out.
  if (!watchers_.empty() && (!was_stale || (position && !was_position_stale))) tell_watchers(position);
  // Children take the full change even when position is false, because turning or scaling a parent
  // also moves what is under it.
  for (size_t i = 0; i < owner_.child_count(); ++i) owner_.child(i)->transform().changed_above();
}

void Transform::changed_above() {
  if (stale_ && position_stale_) return;  // everything below is stale already
  stale_ = true;
  position_stale_ = true;
  if (!watchers_.empty()) tell_watchers(/*position=*/true);
  for (size_t i = 0; i < owner_.child_count(); ++i) owner_.child(i)->transform().changed_above();
}

void Transform::add_watcher(Watcher& watcher) {
  watchers_.push_back(&watcher);
  refresh();
}

void Transform::remove_watcher(Watcher& watcher) { std::erase(watchers_, &watcher); }

void Transform::refresh() const {
  if (!stale_) return;
  if (const Transform* p = parent()) {
    // Parents first, so working out a child leaves no stale parent above it; the early returns in
    // the marking rely on that.
    p->refresh();
    world_position_ = p->transform_point(local_position_);
    world_rotation_ = p->world_rotation_ * local_rotation_;
    world_scale_ = scaled(p->world_scale_, local_scale_);
  } else {
    world_position_ = local_position_;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  }
  stale_ = false;
  position_stale_ = false;
}

void Transform::set_local_position(Vec3 position) {
  local_position_ = position;
  ++version_;
  changed_here(/*position=*/true);
}

void Transform::set_local_rotation(Quat rotation) {
  local_rotation_ = rotation.normalized();
  ++version_;
  changed_here(/*position=*/false);
}

void Transform::set_local_scale(Vec3 scale) {
  local_scale_ = scale;
  ++version_;
  changed_here(/*position=*/false);
}

Vec3 Transform::position() const {
  refresh();
  return world_position_;
}

void Transform::set_position(Vec3 position) {
  const Transform* p = parent();
  set_local_position(p ? p->inverse_transform_point(position) : position);
}

Quat Transform::rotation() const {
  refresh();
  return world_rotation_;
}

void Transform::set_rotation(Quat rotation) {
  const Transform* p = parent();
  // World rotation is parent times local, so the parent's inverse goes on the left.
  set_local_rotation(p ? p->rotation().inverse() * rotation : rotation);
}

Vec3 Transform::lossy_scale() const {
  refresh();
  return world_scale_;
}

void Transform::set_position_and_rotation(Vec3 position, Quat rotation) {
  set_position(position);
  set_rotation(rotation);
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
  const Vec3 direction = target - position();
  if (direction.length() <= 1e-6f) return;  // looking at itself: keep the current rotation
  set_rotation(Quat::look_rotation(direction, world_up));
}

Vec3 Transform::transform_point(Vec3 local) const { return position() + rotation() * scaled(lossy_scale(), local); }

// Undoes transform_point in reverse order. With position (10, 0, 0), scale 2 and no rotation, (12,
// 0, 0) becomes (2, 0, 0) and then (1, 0, 0).
Vec3 Transform::inverse_transform_point(Vec3 world) const {
  return divided(rotation().inverse() * (world - position()), lossy_scale());
}

}  // namespace engine
