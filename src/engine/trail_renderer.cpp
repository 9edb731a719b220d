/*
 * Turns an object's movement into ribbon points and removes old ribbons. Each late update first
 * expires finished strips, then measures the move from last_point_ and ignores it, appends it to
 * the last strip or opens a new strip. growing_ says whether the last strip still takes points;
 * clearing it finishes that strip, which then ages from its last_time.
 */
#include "engine/trail_renderer.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

std::vector<std::vector<Vec3>> TrailRenderer::strips() const {
  std::vector<std::vector<Vec3>> out;
  for (const Strip& strip : strips_) {
    if (const Renderer* ribbon = strip.ribbon.get()) out.push_back(ribbon->ribbon_points);
  }
  return out;
}

void TrailRenderer::clear() {
  for (const Strip& strip : strips_) {
    if (Renderer* ribbon = strip.ribbon.get()) {
      if (GameObject* object = ribbon->game_object()) engine().destroy(*object);
    }
  }
  strips_.clear();
  growing_ = false;
}

void TrailRenderer::begin_strip(Vec3 point) {
  GameObject* own = game_object();
  if (own == nullptr) return;
  // At the root, with no transform of its own: the ribbon points are world points.
  GameObject& object = own->scene().create(own->name() + " strip");
  object.set_layer(own->layer());
  auto& ribbon = object.add_component<Renderer>();
  ribbon.mesh = MeshKind::Ribbon;
  ribbon.material = material;
  ribbon.color = color;
  ribbon.ribbon_width = width;
  ribbon.ribbon_points.push_back(point);
  strips_.push_back({&ribbon, engine().time().time()});
  last_point_ = point;
  growing_ = true;
}

void TrailRenderer::late_update() {
  expire();
  const Transform* own = transform();
  if (own == nullptr || !emitting) {
    growing_ = false;
    return;
  }
  const Vec3 point = own->position();
  // Null covers three cases with one restart: the strip was finished, there is none yet, or its
  // ribbon was destroyed.
  Renderer* ribbon = growing_ && !strips_.empty() ? strips_.back().ribbon.get() : nullptr;
  if (ribbon == nullptr) {
    begin_strip(point);
    return;
  }
  const float moved = distance(point, last_point_);
  if (moved > break_distance) {
    begin_strip(point);
    return;
  }
  // last_point_ stays put here, so slow moves add up: at 0.1 m a frame in a straight line and the
  // default 0.25 m, the third frame lays a point.
  if (moved < min_vertex_distance) return;
  if (ribbon->ribbon_points.size() >= std::max<size_t>(max_strip_points, 2)) {
    // A full strip is finished; the next one goes on from its last point without a gap.
    const Vec3 joint = last_point_;
    begin_strip(joint);
    // begin_strip has appended a new strip, and the old pointer would still add to the full one.
    // The new strip holds the joint and takes the point next.
    ribbon = strips_.back().ribbon.get();
    if (ribbon == nullptr) return;
  }
  ribbon->ribbon_points.push_back(point);
  ribbon->material = material;
  strips_.back().last_time = engine().time().time();
  last_point_ = point;
}

void TrailRenderer::expire() {
  const double now = engine().time().time();
  // The growing strip is exempt from age, so an object that stands still keeps it.
  const size_t keep_from = growing_ && !strips_.empty() ? strips_.size() - 1 : strips_.size();
  // In place, oldest first: a trail runs this every frame, and most frames drop nothing.
  size_t kept = 0;
  for (size_t k = 0; k < strips_.size(); ++k) {
    Strip& strip = strips_[k];
    Renderer* ribbon = strip.ribbon.get();
    if (ribbon == nullptr) continue;  // destroyed by someone else
    if (k < keep_from && now - strip.last_time > time) {
      if (GameObject* object = ribbon->game_object()) engine().destroy(*object);
      continue;
    }
    if (kept != k) strips_[kept] = std::move(strip);
    ++kept;
  }
  strips_.erase(strips_.begin() + static_cast<std::ptrdiff_t>(kept), strips_.end());
}

void TrailRenderer::on_disable() { growing_ = false; }

void TrailRenderer::on_destroy() { clear(); }

}  // namespace engine
