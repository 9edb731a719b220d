#pragma once
// A scroll view: a window (the viewport) onto content larger than it, which the player drags
// (the level map, the shop's list). The content is clamped at its ends: it never leaves a gap
// at either side of the window. When the finger lets go the content keeps its speed and slows
// down (momentum), stopping at an end.
//
// Its position is a normalized value per axis: horizontally 0 shows the content's left end and 1
// its right end; vertically 0 shows the bottom and 1 the top (so a bottom-to-top scroll bar's
// value is the same number). A scroll bar tied to an axis shows that value and the share of the
// content in view; setting the bar's value (from code or by dragging the bar) moves the content
// there at once, and moving the content moves the bar.
//
// Drags come from engine::Input: a touch that lands in the viewport and travels more than
// kDragThreshold canvas pixels scrolls; if it landed on a button in the content, the button lets
// go without a click, so dragging the map across a level button does not choose that level. The
// scroll view's own object counts as catching touches, so gaps between buttons can be dragged.
//
// Time base: real (unscaled) time, as the interface tweens, so a slowed game still scrolls.

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {

class ScrollView : public Behaviour {
 public:
  // How far a touch travels, in canvas pixels, before it is a drag rather than a tap.
  static constexpr float kDragThreshold = 12.0f;

  Handle<RectTransform> content;     // what moves; its rectangle is the scrolled area
  Handle<GameObject> viewport;       // the window onto it; empty: the scroll view's own object
  bool horizontal = true;            // drags move the content sideways
  bool vertical = true;              // drags move it up and down
  bool inertia = true;               // keeps moving after the finger lets go
  float deceleration_rate = 0.135f;  // share of the speed kept after one second of coasting
  float wheel_step = 40.0f;          // canvas pixels the mouse wheel scrolls per unit

  std::string_view type_name() const override { return "ScrollView"; }

  // Ties a scroll bar to an axis (empty to untie): the bar is set to the content's place now.
  void set_horizontal_bar(ScrollBar* bar);
  void set_vertical_bar(ScrollBar* bar);
  ScrollBar* horizontal_bar() const { return horizontal_bar_.get(); }
  ScrollBar* vertical_bar() const { return vertical_bar_.get(); }

  // Where the content is, 0..1 per axis (see above); 0 on an axis the content does not exceed.
  Vec2 normalized_position() const;
  void set_normalized_position(Vec2 position);
  void set_horizontal_position(float value);
  void set_vertical_position(float value);
  // Scrolls so that `object` (in the content) lies inside the window, by the least movement.
  void scroll_into_view(const GameObject& object);

  // Canvas pixels per second the content is coasting at.
  Vec2 velocity() const { return velocity_; }
  void stop_movement() { velocity_ = Vec2::zero(); }
  bool dragging() const { return dragging_; }

  // --- called by engine::Input with canvas points ---
  void begin_drag(Vec2 point);
  void drag_to(Vec2 point);
  void end_drag();
  // Mouse wheel over the view: positive amounts scroll towards the start (up, or left for a
  // view that only scrolls sideways), as wheels do.
  void scroll_wheel(float amount);

  // The viewport object (the scroll view's own when none is set); nullptr once it is gone.
  GameObject* viewport_object() const;
  // The canvas the view works on: the input's screen, or the reference canvas without input.
  Vec2 canvas() const;

  // A tied bar's value changed (ScrollBar calls this): the content follows.
  void follow_bar(const ScrollBar& bar);

 protected:
  void awake() override;
  void late_update() override;

 private:
  // How far the content may move each way, in canvas pixels, and where it is in that range.
  struct Range {
    Vec2 overflow;  // content size minus viewport size, never below 0
    Vec2 raw;       // content size minus viewport size, negative for a content that fits
    Vec2 offset;    // viewport's lower-left minus content's lower-left: 0..overflow when clamped
  };
  Range range() const;
  // Moves the content by a canvas delta, clamped at its ends; returns the movement done.
  Vec2 move_content(Vec2 delta);
  // Writes the content's place into the tied bars (their value and handle size).
  void update_bars();

  Handle<ScrollBar> horizontal_bar_;  // shows and sets the x position
  Handle<ScrollBar> vertical_bar_;    // shows and sets the y position
  Vec2 velocity_;                     // coasting speed, canvas pixels per second
  bool dragging_ = false;             // a finger is dragging
  Vec2 drag_pointer_;                 // the finger's last canvas point
  Vec2 drag_moved_;                   // movement since the last frame, for the release speed
  bool updating_bars_ = false;        // the bars are being set from the content: do not follow them
};

}  // namespace engine
