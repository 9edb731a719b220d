#pragma once
// Where interface elements are once their turns are applied, and whether a canvas point falls on
// one. Layout (widgets.h) places upright rectangles, scales included; an element's Transform may
// also turn it about the screen's axis (the fortune wheel, a spinning badge). The turn goes round
// the element's pivot and carries its children with it, and it is drawn and touched alike: a tap
// on the corner of a turned card lands where the card is drawn, not where it would be upright.
//
// Masks and groups join in the hit test: an element under a RectMask is touched only inside the
// mask's rectangle (the level map's buttons scrolled out of view cannot be tapped), and one
// under a CanvasGroup that does not block touches is never touched.

#include <optional>

#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {

class GameObject;

// A canvas-to-canvas mapping: p' = (a p.x + c p.y + e, b p.x + d p.y + f).
struct CanvasAffine {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;  // the turn and scale
  float e = 0.0f, f = 0.0f;                      // the shift

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // This mapping, followed by `o`.
  CanvasAffine then(const CanvasAffine& o) const;
  // The mapping back; none for one that collapses the plane (a scale of 0).
  std::optional<CanvasAffine> inverse() const;
  bool is_identity() const { return a == 1.0f && b == 0.0f && c == 0.0f && d == 1.0f && e == 0.0f && f == 0.0f; }
  // A turn by `degrees` (anticlockwise on screen) and a uniform `scale` about `pivot`.
  static CanvasAffine about(Vec2 pivot, float degrees, float scale = 1.0f);
};

// The element's own turn on screen in degrees, anticlockwise: its Transform's turn about the
// axis out of the screen (what an interface rotation in the layout data sets).
float canvas_turn(const GameObject& object);
// Turns the element to `degrees` on screen, anticlockwise, keeping nothing else of its rotation.
void set_canvas_turn(GameObject& object, float degrees);

// How the element's upright layout rectangle (canvas_rect) maps onto where it is drawn: its own
// turn about its pivot, then its parents' turns about theirs. The identity for upright elements.
CanvasAffine canvas_affine(const GameObject& object, Vec2 canvas = kReferenceCanvas);

// The four corners of the element as drawn, anticlockwise from its bottom-left.
struct CanvasQuad {
  Vec2 corners[4];
  Vec2 center() const { return (corners[0] + corners[2]) * 0.5f; }
};
CanvasQuad drawn_quad(const GameObject& object, Vec2 canvas = kReferenceCanvas);

// True when the canvas point lies on the element as drawn (edges included) and inside every
// mask above it.
bool hit_test(const GameObject& object, Vec2 point, Vec2 canvas = kReferenceCanvas);
// True when the point lies inside every enabled RectMask on the element's ancestors (and on
// itself when `include_self`).
bool inside_masks(const GameObject& object, Vec2 point, Vec2 canvas = kReferenceCanvas, bool include_self = false);

}  // namespace engine
