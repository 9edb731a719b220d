#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"

namespace engine {

namespace {

// Below this speed (canvas pixels per second) coasting stops.
constexpr float kRestingSpeed = 1.0f;

}  // namespace

void ScrollView::awake() {
  // Bars tied before the view woke (by a scene builder) show its place from the start.
  update_bars();
}

GameObject* ScrollView::viewport_object() const {
  if (GameObject* v = viewport.get()) return v;
  return game_object();
}

Vec2 ScrollView::canvas() const {
  if (const Input* input = Input::of(engine())) return canvas_size_for(input->screen_size());
  return kReferenceCanvas;
}

void ScrollView::set_horizontal_bar(ScrollBar* bar) {
  if (ScrollBar* old = horizontal_bar_.get(); old != nullptr && old != bar) old->view.reset();
  horizontal_bar_ = Handle<ScrollBar>(bar);
  if (bar != nullptr) bar->view = Handle<ScrollView>(this);
  update_bars();
}

void ScrollView::set_vertical_bar(ScrollBar* bar) {
  if (ScrollBar* old = vertical_bar_.get(); old != nullptr && old != bar) old->view.reset();
  vertical_bar_ = Handle<ScrollBar>(bar);
  if (bar != nullptr) bar->view = Handle<ScrollView>(this);
  update_bars();
}

ScrollView::Range ScrollView::range() const {
  Range r;
  const RectTransform* moved = content.get();
  const GameObject* window = viewport_object();
  if (moved == nullptr || moved->game_object() == nullptr || window == nullptr) return r;
  const Vec2 c = canvas();
  const Rect content_rect = canvas_rect(*moved->game_object(), c);
  const Rect view_rect = canvas_rect(*window, c);
  r.raw = {content_rect.width - view_rect.width, content_rect.height - view_rect.height};
  r.overflow = {std::max(0.0f, r.raw.x), std::max(0.0f, r.raw.y)};
  r.offset = {view_rect.x - content_rect.x, view_rect.y - content_rect.y};
  return r;
}

Vec2 ScrollView::normalized_position() const {
  const Range r = range();
  return {r.overflow.x > 0.0f ? clamp01(r.offset.x / r.overflow.x) : 0.0f,
          r.overflow.y > 0.0f ? clamp01(r.offset.y / r.overflow.y) : 0.0f};
}

Vec2 ScrollView::move_content(Vec2 delta) {
  RectTransform* moved = content.get();
  if (moved == nullptr || moved->game_object() == nullptr) return {};
  if (std::isnan(delta.x) || !horizontal) delta.x = 0.0f;
  if (std::isnan(delta.y) || !vertical) delta.y = 0.0f;
  const Range r = range();
  // Content moved right by d shows what lies further left: the offset falls by d. Clamped so the
  // offset stays within 0..overflow (a content smaller than its window rests at its start: the
  // left, or the top).
  auto limit = [](float offset, float raw, float d, bool top_start) {
    const float next = raw > 0.0f ? clamp(offset - d, 0.0f, raw) : (top_start ? raw : 0.0f);
    return offset - next;  // the delta that gets there
  };
  Vec2 done{horizontal ? limit(r.offset.x, r.raw.x, delta.x, false) : 0.0f,
            vertical ? limit(r.offset.y, r.raw.y, delta.y, true) : 0.0f};
  const Vec2 scale = anchored_scale(*moved->game_object(), canvas());
  if (scale.x != 0.0f) moved->anchored_position.x += done.x / scale.x;
  if (scale.y != 0.0f) moved->anchored_position.y += done.y / scale.y;
  if (done.x != 0.0f || done.y != 0.0f) update_bars();
  return done;
}

void ScrollView::set_normalized_position(Vec2 position) {
  const Range r = range();
  Vec2 delta;
  // Offset wanted = position * overflow; moving by d changes the offset by -d.
  if (horizontal && r.overflow.x > 0.0f && !std::isnan(position.x)) {
    delta.x = r.offset.x - clamp01(position.x) * r.overflow.x;
  }
  if (vertical && r.overflow.y > 0.0f && !std::isnan(position.y)) {
    delta.y = r.offset.y - clamp01(position.y) * r.overflow.y;
  }
  stop_movement();
  move_content(delta);
  update_bars();
}

void ScrollView::set_horizontal_position(float value) { set_normalized_position({value, normalized_position().y}); }

void ScrollView::set_vertical_position(float value) { set_normalized_position({normalized_position().x, value}); }

void ScrollView::scroll_into_view(const GameObject& object) {
  const GameObject* window = viewport_object();
  if (window == nullptr) return;
  const Vec2 c = canvas();
  const Rect view = canvas_rect(*window, c);
  const Rect target = canvas_rect(object, c);
  // The least movement that brings the target's rectangle inside the window.
  auto shift = [](float lo, float hi, float view_lo, float view_hi) {
    if (hi - lo > view_hi - view_lo) return view_lo - lo;  // larger than the window: its start
    if (lo < view_lo) return view_lo - lo;
    if (hi > view_hi) return view_hi - hi;
    return 0.0f;
  };
  stop_movement();
  move_content({shift(target.x, target.x + target.width, view.x, view.x + view.width),
                shift(target.y, target.y + target.height, view.y, view.y + view.height)});
}

void ScrollView::begin_drag(Vec2 point) {
  dragging_ = true;
  drag_pointer_ = point;
  drag_moved_ = Vec2::zero();
  stop_movement();
}

void ScrollView::drag_to(Vec2 point) {
  if (!dragging_) return;
  const Vec2 done = move_content(point - drag_pointer_);
  drag_pointer_ = point;
  drag_moved_ += done;
}

void ScrollView::end_drag() { dragging_ = false; }

void ScrollView::scroll_wheel(float amount) {
  if (std::isnan(amount) || amount == 0.0f) return;
  stop_movement();
  // A wheel turned away from the player shows what lies above (or, sideways only, to the left).
  if (vertical) {
    move_content({0.0f, -amount * wheel_step});
  } else {
    move_content({amount * wheel_step, 0.0f});
  }
}

void ScrollView::follow_bar(const ScrollBar& bar) {
  if (updating_bars_) return;
  if (&bar == horizontal_bar_.get()) set_horizontal_position(bar.value());
  if (&bar == vertical_bar_.get()) set_vertical_position(bar.value());
}

void ScrollView::update_bars() {
  if (updating_bars_) return;
  updating_bars_ = true;
  const Range r = range();
  const Vec2 place = normalized_position();
  auto show = [&](ScrollBar* bar, float value, float overflow, float view_size) {
    if (bar == nullptr) return;
    const float whole = overflow + view_size;
    bar->set_size(whole > 0.0f ? view_size / whole : 1.0f);
    // A content that fits has nothing to scroll: its bar stays where code put it.
    if (overflow > 0.0f) bar->set_value(value);
  };
  if (const GameObject* window = viewport_object()) {
    const Rect view = canvas_rect(*window, canvas());
    show(horizontal_bar_.get(), place.x, r.overflow.x, view.width);
    show(vertical_bar_.get(), place.y, r.overflow.y, view.height);
  }
  updating_bars_ = false;
}

void ScrollView::late_update() {
  const float dt = engine().time().unscaled_delta();
  if (!(dt > 0.0f)) return;
  if (dragging_) {
    // The release speed: the recent movement, smoothed over a few frames.
    velocity_ = lerp(velocity_, drag_moved_ / dt, dt * 10.0f);
    drag_moved_ = Vec2::zero();
    return;
  }
  if (!inertia) {
    velocity_ = Vec2::zero();
    return;
  }
  if (velocity_.sqr_length() < kRestingSpeed * kRestingSpeed) {
    velocity_ = Vec2::zero();
    return;
  }
  const Vec2 wanted = velocity_ * dt;
  const Vec2 done = move_content(wanted);
  // Against an end the content stops on that axis.
  if (std::fabs(done.x - wanted.x) > 1e-4f) velocity_.x = 0.0f;
  if (std::fabs(done.y - wanted.y) > 1e-4f) velocity_.y = 0.0f;
  velocity_ *= std::pow(deceleration_rate, dt);
}

}  // namespace engine
