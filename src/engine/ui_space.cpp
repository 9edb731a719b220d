/*
 * Turns screen points and upright layout rectangles into each other for interface elements that
 * are rotated. Each element's turn becomes an affine about its upright pivot, and canvas_affine
 * chains these from the element up to its root. Drawing maps the corners of canvas_rect forward
 * through that chain, while hit tests map the point back through its inverse and compare it with
 * the upright rectangle. Nothing is cached, so each call walks the parents again.
 */
#include "engine/ui_space.h"

#include <cmath>

#include "engine/game_object.h"

namespace engine {

CanvasAffine CanvasAffine::then(const CanvasAffine& o) const {
  // o(this(p)).
  return {o.a * a + o.c * b, o.b * a + o.d * b,       o.a * c + o.c * d,
          o.b * c + o.d * d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
}

std::optional<CanvasAffine> CanvasAffine::inverse() const {
  const float det = a * d - b * c;
  // Written as a negated comparison so that a NaN determinant is refused along with a collapsed
  // one.
  if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
  CanvasAffine r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // The shift uses the already inverted r.a to r.d, so it must come after them.
  r.e = -(r.a * e + r.c * f);
  r.f = -(r.b * e + r.d * f);
  return r;
}

CanvasAffine CanvasAffine::about(Vec2 pivot, float degrees, float scale) {
  const float radians = degrees * kDegToRad;
  CanvasAffine r;
  r.a = std::cos(radians) * scale;
  r.b = std::sin(radians) * scale;
  r.c = -r.b;
  r.d = r.a;
  // Chosen so that the pivot maps to itself: pivot (10, 0) turned by 90 degrees gives a shift of
  // (10, -10).
  r.e = pivot.x - (r.a * pivot.x + r.c * pivot.y);
  r.f = pivot.y - (r.b * pivot.x + r.d * pivot.y);
  return r;
}

float canvas_turn(const GameObject& object) {
  // Only the turn about the screen's axis shows on a flat interface: where the object's up points.
  const Vec3 up = object.transform().local_rotation() * Vec3::up();
  // A turn of 90 degrees points up at (-1, 0), giving atan2(1, 0) = 90; results stay within
  // -180..180.
  return std::atan2(-up.x, up.y) * kRadToDeg;
}

void set_canvas_turn(GameObject& object, float degrees) {
  // Roll turns up towards the left, which is anticlockwise on the screen.
  object.transform().set_local_rotation(Quat::euler(0.0f, 0.0f, degrees));
}

namespace {

CanvasAffine own_turn(const GameObject& object, Vec2 canvas) {
  if (object.get_component<RectTransform>() == nullptr) return {};
  const float turn = canvas_turn(object);
  // Returning the exact identity for tiny or NaN turns lets is_identity, which compares exactly,
  // skip the inversion in to_upright.
  if (!(std::fabs(turn) > 1e-3f)) return {};
  return CanvasAffine::about(canvas_pivot(object, canvas), turn);
}

}  // namespace

CanvasAffine canvas_affine(const GameObject& object, Vec2 canvas) {
  CanvasAffine affine = own_turn(object, canvas);
  for (const GameObject* up = object.parent(); up != nullptr; up = up->parent()) {
    // The child's turn goes first because every pivot is taken from the upright layout; an outer
    // turn then carries the inner ones along.
    affine = affine.then(own_turn(*up, canvas));
  }
  return affine;
}

CanvasQuad drawn_quad(const GameObject& object, Vec2 canvas) {
  const Rect r = canvas_rect(object, canvas);
  const CanvasAffine m = canvas_affine(object, canvas);
  return {{m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}), m.apply({r.x + r.width, r.y + r.height}),
           m.apply({r.x, r.y + r.height})}};
}

namespace {

// The point in the object's upright layout space, or none when the object has collapsed.
std::optional<Vec2> to_upright(const GameObject& object, Vec2 point, Vec2 canvas) {
  const CanvasAffine m = canvas_affine(object, canvas);
  if (m.is_identity()) return point;
  const auto back = m.inverse();
  if (!back) return std::nullopt;
  return back->apply(point);
}

bool on_rect(const GameObject& object, Vec2 point, Vec2 canvas) {
  const auto upright = to_upright(object, point, canvas);
  return upright && canvas_rect(object, canvas).contains(*upright);
}

}  // namespace

bool inside_masks(const GameObject& object, Vec2 point, Vec2 canvas, bool include_self) {
  for (const GameObject* o = include_self ? &object : object.parent(); o != nullptr; o = o->parent()) {
    const RectMask* mask = o->get_component<RectMask>();
    // Each mask undoes its own chain of turns, so a turned mask clips along its turned edges.
    if (mask != nullptr && mask->enabled() && !on_rect(*o, point, canvas)) return false;
  }
  return true;
}

bool hit_test(const GameObject& object, Vec2 point, Vec2 canvas) {
  return on_rect(object, point, canvas) && inside_masks(object, point, canvas);
}

}  // namespace engine
