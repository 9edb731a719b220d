#include "engine/input.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/ui_space.h"
#include "engine/widgets.h"

namespace engine {

namespace {

// True when touches stop at this object: a drawn element that catches them, a control, or a
// scroll view (whose gaps between buttons can be dragged).
bool catches_touches(const GameObject& object) {
  bool catches = false;
  for (const Graphic* g : object.get_components<Graphic>()) {
    if (g->raycast_target && g->is_active_and_enabled()) catches = true;
  }
  // The widget lookup is needed only when no graphic catches. Whichever way an object qualifies,
  // its groups have the last word and can still let touches through.
  if (!catches) {
    const Selectable* s = object.get_component<Selectable>();
    const ScrollView* v = object.get_component<ScrollView>();
    catches = (s != nullptr && s->is_active_and_enabled()) || (v != nullptr && v->is_active_and_enabled());
  }
  return catches && groups_allow_touches(object);
}

// Depth first in scene order, so the last object found under the point is the one on top.
void topmost_at(GameObject& object, Vec2 point, Vec2 canvas, GameObject*& top) {
  // A hidden object ends the walk here, so its whole subtree is skipped.
  if (!object.active_in_hierarchy()) return;
  // A child is visited even when its parent misses the point, so one that sticks out of its parent
  // is still found. A later hit overwrites top, which is why the parent is tested before its
  // children.
  if (catches_touches(object) && hit_test(object, point, canvas)) top = &object;
  for (size_t i = 0; i < object.child_count(); ++i) topmost_at(*object.child(i), point, canvas, top);
}

// Every shown, usable button under the object, depth first.
// The usable buttons the focus can go to: a group that is not focusable leaves out its subtree.
void usable_buttons(GameObject& object, std::vector<Button*>& out) {
  if (!object.active_in_hierarchy()) return;
  if (const auto* g = object.get_component<CanvasGroup>(); g != nullptr && g->enabled() && !g->focusable) return;
  if (auto* b = object.get_component<Button>(); b != nullptr && b->usable()) out.push_back(b);
  for (size_t i = 0; i < object.child_count(); ++i) usable_buttons(*object.child(i), out);
}

// The nearest scroll view on the object or above it, enabled on a shown object.
ScrollView* scroll_view_of(GameObject* object) {
  // A disabled view does not end the search: the climb goes on to an enabled one further out. A
  // null object gives nullptr.
  for (GameObject* o = object; o != nullptr; o = o->parent()) {
    if (auto* v = o->get_component<ScrollView>(); v != nullptr && v->is_active_and_enabled()) return v;
  }
  return nullptr;
}

// An object counts as within itself, and a null object is within nothing.
bool is_within(const GameObject* object, const GameObject* ancestor) {
  for (const GameObject* o = object; o != nullptr; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

// How far along a control's rectangle a canvas point lies, 0..1, in the control's direction.
float fraction_along(Direction direction, const Rect& r, Vec2 p) {
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const float extent = horizontal ? r.width : r.height;
  // Written as a negated test so that a NaN extent is caught along with zero and negative ones,
  // before the division.
  if (!(extent > 0.0f)) return 0.0f;
  // For example, with r.x = 100, r.width = 200 and p.x = 150 the fraction is 0.25; a right-to-left
  // control turns that into 0.75. Points outside the rectangle are clamped to its ends.
  const float f = clamp01(horizontal ? (p.x - r.x) / extent : (p.y - r.y) / extent);
  return direction == Direction::RightToLeft || direction == Direction::TopToBottom ? 1.0f - f : f;
}

}  // namespace

Input::Input(Engine& engine) : engine_(engine) { engine.add_system(*this); }

Input::~Input() { engine_.remove_system(*this); }

Input* Input::of(const Engine& engine) { return engine.system<Input>(); }

// ---------------------------------------------------------------------------------------------
// Feeding

void Input::begin_touch(int id, Vec2 position) {
  queue_.push_back({.kind = Kind::TouchBegin, .touch = id, .position = position});
}
void Input::move_touch(int id, Vec2 position) {
  queue_.push_back({.kind = Kind::TouchMove, .touch = id, .position = position});
}
void Input::end_touch(int id, Vec2 position) {
  queue_.push_back({.kind = Kind::TouchEnd, .touch = id, .position = position});
}
// A cancel carries no position, so the touch keeps the last one it reported.
void Input::cancel_touch(int id) { queue_.push_back({.kind = Kind::TouchCancel, .touch = id}); }
// The wheel bypasses the queue: only the sum is kept, not its order among the other events.
void Input::scroll_wheel(float amount) { pending_wheel_ += amount; }
void Input::press_key(Key key) { queue_.push_back({.kind = Kind::KeyDown, .key = key}); }
void Input::release_key(Key key) { queue_.push_back({.kind = Kind::KeyUp, .key = key}); }
// The queue holds a handle because the button may be destroyed before the next input step; the
// event then finds it empty and does nothing.
void Input::press(Button& button) { queue_.push_back({.kind = Kind::Tap, .button = Handle<Button>(button)}); }
void Input::hold(Button& button) { queue_.push_back({.kind = Kind::Hold, .button = Handle<Button>(button)}); }
void Input::release(Button& button) { queue_.push_back({.kind = Kind::Release, .button = Handle<Button>(button)}); }
void Input::type_text(std::string utf8) { queue_.push_back({.kind = Kind::Text, .text = std::move(utf8)}); }
void Input::erase_character() { queue_.push_back({.kind = Kind::Erase}); }
void Input::edit_text(TextEdit edit) { queue_.push_back({.kind = Kind::Edit, .edit = edit}); }
void Input::compose_text(std::string utf8) { queue_.push_back({.kind = Kind::Compose, .text = std::move(utf8)}); }

bool Input::typing() const {
  // Reads the selection, not the marked focus, so a field selected by a touch counts too.
  const GameObject* object = selected_.get();
  const auto* field = object ? object->get_component<InputField>() : nullptr;
  return field != nullptr && field->usable();
}

bool Input::queue_by_name(Kind kind, std::string_view name) {
  // The name is resolved now, not at the input step. A button that becomes unusable in between is
  // turned away when a tap or hold is handled.
  GameObject* object = engine_.find(name);
  Button* button = object ? object->get_component<Button>() : nullptr;
  if (button == nullptr) {
    engine_.log().warning("Input: no shown object '" + std::string(name) + "' with a button");
    return false;
  }
  queue_.push_back({.kind = kind, .button = Handle<Button>(button)});
  return true;
}

bool Input::press(std::string_view name) { return queue_by_name(Kind::Tap, name); }
bool Input::hold(std::string_view name) { return queue_by_name(Kind::Hold, name); }
bool Input::release(std::string_view name) { return queue_by_name(Kind::Release, name); }

void Input::select(GameObject* object) {
  GameObject* current = selected_.get();
  // Only a marked focus goes into the history; a selection made by a touch does not. Selecting the
  // same object again changes nothing in it.
  if (focus_marked_ && current != nullptr && current != object) {
    // Taking out the earlier entry keeps each object in the history once, at its latest place, and
    // clears out handles of destroyed objects on the way. With history [A, B] and focus A,
    // selecting C leaves [B, A].
    std::erase_if(focus_history_, [&](const Handle<GameObject>& h) { return h.get() == current || !h; });
    focus_history_.push_back(selected_);
    if (focus_history_.size() > kFocusHistory) focus_history_.erase(focus_history_.begin());
  }
  selected_ = Handle<GameObject>(object);
  // Selecting nullptr clears the mark as well, so return_focus will not bring an earlier focus
  // back after a deliberate clear.
  focus_marked_ = object != nullptr;
}

void Input::return_focus() {
  const GameObject* current = selected_.get();
  // Acts only on a marked focus whose object is hidden or destroyed. After a touch the mark is
  // off, so nothing is restored.
  if (!focus_marked_ || (current != nullptr && current->active_in_hierarchy())) return;
  // Counts down with the decrement inside the test, since an unsigned index cannot go below zero;
  // an empty history skips the loop.
  for (size_t i = focus_history_.size(); i-- > 0;) {
    const GameObject* earlier = focus_history_[i].get();
    if (earlier == nullptr || !earlier->active_in_hierarchy()) continue;
    selected_ = focus_history_[i];
    // Drops the restored entry and those after it, which were found hidden or gone. With history
    // [A, B, C], C hidden and B shown, B becomes the selection and [A] is left. The copy above
    // must come first, because this destroys the entry.
    focus_history_.resize(i);
    return;
  }
}

GameObject* Input::focused() const {
  GameObject* object = selected_.get();
  return focus_marked_ && object != nullptr && object->active_in_hierarchy() ? object : nullptr;
}

void Input::navigate(NavDirection direction) { queue_.push_back({.kind = Kind::Navigate, .direction = direction}); }

void Input::submit() { queue_.push_back({.kind = Kind::Submit}); }

// ---------------------------------------------------------------------------------------------
// The input step

void Input::on_input(Engine& engine) {
  // A still frame takes fed input only: the tape waits for the next frame of the game.
  const bool still = engine.standing_still();
  for (KeyState& k : keys_) k.down = k.up = false;
  for (KeyState& k : live_keys_) k.down = k.up = false;
  // Fingers lifted last frame are gone; the others have not moved until events say so.
  std::erase_if(touch_states_, [](const TouchState& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (TouchState& t : touch_states_) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.delta = Vec2::zero();
  }
  wheel_ = std::exchange(pending_wheel_, 0.0f);
  return_focus();

  // Handlers run by these events may feed more input; that waits for the next frame.
  std::vector<Event> events = std::exchange(queue_, {});
  std::vector<Event> later;
  std::vector<int> touches_changed;  // fingers that began or ended in this frame
  // The tape's changes come first: in the race it was made from, fed events on anything but
  // the taped controls (which a tape leaves alone) could not change what they did.
  if (tape_mode_ == TapeMode::Playing && !still) play_step();
  feeding_ = true;
  for (const Event& e : events) {
    const bool touch_event = e.kind == Kind::TouchBegin || e.kind == Kind::TouchMove || e.kind == Kind::TouchEnd ||
                             e.kind == Kind::TouchCancel;
    if (touch_event && std::find(touches_changed.begin(), touches_changed.end(), e.touch) != touches_changed.end()) {
      later.push_back(e);
      continue;
    }
    handle(e, touches_changed);
  }
  feeding_ = false;
  if (tape_mode_ != TapeMode::Off && !still) ++tape_step_;
  later.insert(later.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_ = std::move(later);

  drop_unusable_holds();

  touches_.clear();
  for (const TouchState& t : touch_states_) touches_.push_back(t.touch);
}

Input::TouchState* Input::find_touch(int id) {
  for (TouchState& t : touch_states_) {
    if (t.touch.id == id) return &t;
  }
  return nullptr;
}

void Input::handle(const Event& e, std::vector<int>& touches_changed) {
  switch (e.kind) {
    case Kind::TouchBegin: {
      if (TouchState* known = find_touch(e.touch)) {
        // A second begin without an end: the front end lost the lift; take it as a move.
        known->touch.delta += e.position - known->touch.position;
        known->touch.position = e.position;
        known->touch.phase = TouchPhase::Moved;
        return;
      }
      TouchState state;
      state.touch = Touch{e.touch, e.position, Vec2::zero(), TouchPhase::Began};
      state.began_canvas = screen_to_canvas(e.position, screen_);
      touches_changed.push_back(e.touch);
      GameObject* top = object_at_canvas(state.began_canvas);
      Selectable* control = control_of(top);
      // A touch selects what it lands on, and so takes the focus from an input field elsewhere;
      // the touch's selection is not the marked focus.
      selected_ = Handle<GameObject>(control ? control->game_object() : nullptr);
      focus_marked_ = false;
      // A drag may scroll the view it landed in, unless it landed on a slider or bar of its own.
      if (ScrollView* view = scroll_view_of(top);
          view != nullptr && (control == nullptr || dynamic_cast<Button*>(control) != nullptr ||
                              !is_within(control->game_object(), view->game_object()))) {
        state.scroll = Handle<ScrollView>(view);
      }
      const auto* pressed = dynamic_cast<const Button*>(control);
      if (control != nullptr && control->usable() && (pressed == nullptr || !tape_owns(*pressed))) {
        state.control = Handle<Selectable>(control);
        if (auto* button = dynamic_cast<Button*>(control)) {
          begin_hold(*button, e.touch);
        } else {
          drag(*control, e.position);
        }
      }
      touch_states_.push_back(std::move(state));
      return;
    }
    case Kind::TouchMove: {
      TouchState* t = find_touch(e.touch);
      if (t == nullptr) return;
      t->touch.delta += e.position - t->touch.position;
      t->touch.position = e.position;
      if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
      if (t->scroll) scroll_with(*t);
      if (t->scrolling) return;
      if (Selectable* control = t->control.get(); control != nullptr && control->usable()) drag(*control, e.position);
      return;
    }
    case Kind::TouchEnd:
    case Kind::TouchCancel: {
      TouchState* t = find_touch(e.touch);
      if (t == nullptr) return;
      const bool lifted = e.kind == Kind::TouchEnd;
      if (lifted) {
        t->touch.delta += e.position - t->touch.position;
        t->touch.position = e.position;
      }
      t->touch.phase = lifted ? TouchPhase::Ended : TouchPhase::Canceled;
      touches_changed.push_back(e.touch);
      if (t->scrolling) {
        if (ScrollView* view = t->scroll.get()) view->end_drag();
        t->scrolling = false;
      }
      if (auto* button = dynamic_cast<Button*>(t->control.get())) {
        // Lifting the finger over the button clicks it; sliding off first, or a cancel, does not.
        const Vec2 point = screen_to_canvas(t->touch.position, screen_);
        const bool over =
            button->game_object() != nullptr && hit_test(*button->game_object(), point, canvas_size_for(screen_));
        end_hold(*button, e.touch, lifted && over);
      }
      return;
    }
    case Kind::KeyDown:
    case Kind::KeyUp: {
      const bool down = e.kind == Kind::KeyDown;
      KeyState& live = live_keys_[index(e.key)];
      if (live.held != down) (down ? live.down : live.up) = true;
      live.held = down;
      // A tape playing back holds the game's keys itself.
      if (tape_mode_ == TapeMode::Playing) return;
      KeyState& k = keys_[index(e.key)];
      if (k.held != down) {
        (down ? k.down : k.up) = true;
        if (tape_mode_ == TapeMode::Taping) {
          tape_.push_back({tape_step_, static_cast<uint16_t>(index(e.key)),
                           down ? ControlEffect::KeyDown : ControlEffect::KeyUp});
        }
      }
      k.held = down;
      return;
    }
    case Kind::Tap: {
      Button* button = e.button.get();
      if (button == nullptr || !button->usable() || covered(*button) || tape_owns(*button)) return;
      tap(*button);
      return;
    }
    case Kind::Hold: {
      Button* button = e.button.get();
      if (button == nullptr || !button->usable() || covered(*button) || tape_owns(*button)) return;
      for (const Hold& h : holds_) {
        if (h.button == button && !h.touch) return;  // already held from code
      }
      begin_hold(*button, std::nullopt);
      return;
    }
    case Kind::Release: {
      Button* button = e.button.get();
      if (button == nullptr || tape_owns(*button)) return;
      const bool from_code =
          std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.button == button && !h.touch; });
      if (from_code) end_hold(*button, std::nullopt, true);
      return;
    }
    case Kind::Navigate: move_focus(e.direction); return;
    case Kind::Submit: submit_focus(); return;
    case Kind::Text:
    case Kind::Erase:
    case Kind::Edit:
    case Kind::Compose: {
      GameObject* object = selected_.get();
      auto* field = object ? object->get_component<InputField>() : nullptr;
      if (field == nullptr || !field->usable()) return;
      if (e.kind == Kind::Text) {
        field->insert(e.text);
      } else if (e.kind == Kind::Erase) {
        field->erase_before_caret();
      } else if (e.kind == Kind::Compose) {
        field->set_composition(e.text);
      } else {
        switch (e.edit) {
          case TextEdit::Delete: field->erase_after_caret(); break;
          case TextEdit::Left: field->move_caret(-1); break;
          case TextEdit::Right: field->move_caret(1); break;
          case TextEdit::Home: field->caret_to_start(); break;
          case TextEdit::End: field->caret_to_end(); break;
        }
      }
      return;
    }
  }
}

GameObject* Input::object_at_canvas(Vec2 point) const {
  const Vec2 canvas = canvas_size_for(screen_);
  GameObject* top = nullptr;
  // A modal panel takes every touch: one beside it lands on nothing.
  if (const PanelStack* stack = PanelStack::of(engine_)) {
    if (const Panel* modal = stack->top_modal(); modal != nullptr && modal->game_object() != nullptr) {
      topmost_at(*modal->game_object(), point, canvas, top);
      return top;
    }
  }
  for (Scene* scene : {&engine_.active_scene(), &engine_.persistent_scene()}) {
    for (size_t i = 0; i < scene->root_count(); ++i) topmost_at(*scene->root(i), point, canvas, top);
  }
  return top;
}

Selectable* Input::control_of(GameObject* object) {
  // The touch goes to the first control on the object it landed on or above it (the label of
  // a button lands on the label).
  for (GameObject* o = object; o != nullptr; o = o->parent()) {
    if (auto* s = o->get_component<Selectable>(); s != nullptr && s->is_active_and_enabled()) return s;
  }
  return nullptr;
}

Selectable* Input::control_at(Vec2 screen_point) const {
  return control_of(object_at_canvas(screen_to_canvas(screen_point, screen_)));
}

void Input::scroll_with(TouchState& t) {
  ScrollView* view = t.scroll.get();
  if (view == nullptr || !view->is_active_and_enabled()) {
    t.scrolling = false;
    return;
  }
  const Vec2 point = screen_to_canvas(t.touch.position, screen_);
  if (!t.scrolling) {
    const Vec2 travel = point - t.began_canvas;
    // Only the directions the view scrolls in count. For a vertical view, a travel of (30, 4)
    // gives 16, however far the finger went sideways. Squares are compared with squares, so no
    // root is needed.
    const float along = (view->horizontal ? travel.x * travel.x : 0.0f) + (view->vertical ? travel.y * travel.y : 0.0f);
    if (along < ScrollView::kDragThreshold * ScrollView::kDragThreshold) return;
    t.scrolling = true;
    // The drag takes the touch from the button it landed on: no click when it lifts.
    if (auto* button = dynamic_cast<Button*>(t.control.get())) end_hold(*button, t.touch.id, false);
    // With the control forgotten, later moves cannot drag it and the lift finds no button to
    // click.
    t.control.reset();
    // The drag starts from where the finger came down, not from where it crossed the threshold.
    view->begin_drag(t.began_canvas);
  }
  view->drag_to(point);
}

bool Input::reachable(const Button& button) const {
  const GameObject* object = button.game_object();
  if (object == nullptr) return false;
  const Vec2 canvas = canvas_size_for(screen_);
  // A button in a scroll view is reachable while the view's window is: scrolled out of sight,
  // it comes into view when it takes the focus.
  if (ScrollView* view = scroll_view_of(const_cast<GameObject*>(object))) {
    const GameObject* window = view->viewport_object();
    if (window == nullptr) return false;
    // Tests the middle of the window, not the button: if the topmost object there lies outside
    // this view, something covers it.
    const GameObject* top = object_at_canvas(drawn_quad(*window, canvas).center());
    return top != nullptr && is_within(top, view->game_object());
  }
  const Vec2 center = drawn_quad(*object, canvas).center();
  if (center.x < 0.0f || center.y < 0.0f || center.x > canvas.x || center.y > canvas.y) return false;
  // A panel on top makes this yield another control or none, while a hit on the button's own label
  // still climbs to the button.
  return control_of(object_at_canvas(center)) == &button;
}

void Input::move_focus(NavDirection direction) {
  std::vector<Button*> buttons;
  for (Scene* scene : {&engine_.active_scene(), &engine_.persistent_scene()}) {
    for (size_t i = 0; i < scene->root_count(); ++i) usable_buttons(*scene->root(i), buttons);
  }
  const Vec2 canvas = canvas_size_for(screen_);
  std::vector<Button*> candidates;
  std::vector<Vec2> centers;
  const GameObject* current = focused();
  std::optional<Vec2> from;
  // Fills candidates and centers in step, so the index that pick_focus returns is valid for both.
  // The focused button gives the starting point and is never a candidate itself; without one, from
  // stays empty.
  for (Button* b : buttons) {
    if (b->game_object() == current) {
      from = drawn_quad(*current, canvas).center();
      continue;
    }
    if (!reachable(*b)) continue;
    candidates.push_back(b);
    centers.push_back(drawn_quad(*b->game_object(), canvas).center());
  }
  const auto pick = pick_focus(centers, from, direction);
  if (!pick) return;  // nothing lies that way: the focus stays
  GameObject* next = candidates[*pick]->game_object();
  // The focus moves before the view scrolls to it, and the button left behind goes into the focus
  // history.
  select(next);
  if (ScrollView* view = scroll_view_of(next)) view->scroll_into_view(*next);
}

void Input::submit_focus() {
  GameObject* object = focused();
  Button* button = object ? object->get_component<Button>() : nullptr;
  if (button == nullptr || !button->usable() || covered(*button) || tape_owns(*button)) return;
  tap(*button);
}

void Input::tap(Button& button) {
  if (!held(button)) {
    note(button, ControlEffect::Press);
    run_bindings(button.on_press);
    note(button, ControlEffect::Release);
    run_bindings(button.on_release);
  }
  note(button, ControlEffect::Click);
  button.click();
}

void Input::drag(Selectable& control, Vec2 screen_point) const {
  GameObject* object = control.game_object();
  if (object == nullptr) return;
  const Vec2 canvas = canvas_size_for(screen_);
  // This rectangle is without the control's own turn and scale, so the point is brought back by
  // the inverse transform to be compared with it. Where there is no inverse, as with a zero scale,
  // the canvas point is used as it is.
  const Rect r = canvas_rect(*object, canvas);
  Vec2 point = screen_to_canvas(screen_point, screen_);
  // Along the control as it is drawn: a turned slider follows the finger along its own length.
  if (const auto back = canvas_affine(*object, canvas).inverse()) point = back->apply(point);
  if (auto* slider = dynamic_cast<Slider*>(&control)) {
    slider->set_normalized_value(fraction_along(slider->direction, r, point));
  } else if (auto* bar = dynamic_cast<ScrollBar*>(&control)) {
    // The handle's middle follows the finger; a bar whose handle fills it cannot scroll.
    if (bar->size() < 1.0f) {
      // With size 0.2 the handle's middle can travel from 0.1 to 0.9. A finger at 0.5 gives (0.5 -
      // 0.1) / 0.8 = 0.5, and one at 0.9 gives 1. The size test above keeps the divisor positive.
      const float f = fraction_along(bar->direction, r, point);
      bar->set_value((f - bar->size() * 0.5f) / (1.0f - bar->size()));
    }
  }
}

bool Input::reachable_past_panels(const Button& button) const {
  const PanelStack* stack = PanelStack::of(engine_);
  const GameObject* object = button.game_object();
  return stack == nullptr || object == nullptr || stack->reachable(*object);
}

bool Input::covered(const Button& button) const {
  if (reachable_past_panels(button)) return false;
  const GameObject* object = button.game_object();
  const PanelStack* stack = PanelStack::of(engine_);
  engine_.log().info("Input: " + object->name() + " is under the panel " + stack->top_modal()->game_object()->name() +
                     " and cannot be reached");
  return true;
}

bool Input::held(const Button& button) const {
  return std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.button == &button; });
}

void Input::begin_hold(Button& button, std::optional<int> touch) {
  const bool already = held(button);
  holds_.push_back({Handle<Button>(button), touch});
  button.pressed_ = true;
  if (!already) {
    note(button, ControlEffect::Press);
    run_bindings(button.on_press);
  }
}

void Input::end_hold(Button& button, std::optional<int> touch, bool click) {
  auto it = std::find_if(holds_.begin(), holds_.end(),
                         [&](const Hold& h) { return h.button == &button && h.touch == touch; });
  if (it == holds_.end()) return;
  holds_.erase(it);
  if (!held(button)) {
    button.pressed_ = false;
    note(button, ControlEffect::Release);
    run_bindings(button.on_release);
  }
  if (click) {
    note(button, ControlEffect::Click);
    button.click();
  }
}

void Input::drop_unusable_holds() {
  std::vector<Handle<Button>> dropped;  // each button once
  std::erase_if(holds_, [&](const Hold& h) {
    const Button* button = h.button.get();
    if (button != nullptr && button->usable() && reachable_past_panels(*button)) return false;
    if (button != nullptr && std::find(dropped.begin(), dropped.end(), h.button) == dropped.end()) {
      dropped.push_back(h.button);
    }
    return true;
  });
  // An unusable button loses all its holds at once, so none of these is still held.
  for (const Handle<Button>& handle : dropped) {
    if (Button* button = handle.get()) {
      button->pressed_ = false;
      run_bindings(button->on_release);
    }
  }
}

// The tape's holds are told from a finger's and from code's by a finger no front end uses.
constexpr int kTapeFinger = -0x7fff;

void Input::start_tape(std::vector<Handle<Button>> controls) {
  tape_mode_ = TapeMode::Taping;
  tape_controls_ = std::move(controls);
  tape_.clear();
  tape_next_ = 0;
  tape_step_ = 0;
}

void Input::play_tape(std::vector<Handle<Button>> controls, std::vector<ControlChange> changes) {
  tape_mode_ = TapeMode::Playing;
  tape_controls_ = std::move(controls);
  tape_ = std::move(changes);
  tape_next_ = 0;
  tape_step_ = 0;
  // The keys start as the race's did: none held. What a finger or code holds on the taped
  // buttons is let go quietly; the tape holds them from now on.
  for (KeyState& k : keys_) k = {};
  std::erase_if(holds_, [this](const Hold& h) { return h.button && taped(*h.button) >= 0; });
}

void Input::stop_tape() {
  if (tape_mode_ == TapeMode::Playing) {
    for (const Handle<Button>& control : tape_controls_) {
      if (Button* button = control.get()) end_hold(*button, kTapeFinger, false);
    }
  }
  tape_mode_ = TapeMode::Off;
  tape_controls_.clear();
}

int Input::taped(const Button& button) const {
  for (size_t i = 0; i < tape_controls_.size(); ++i) {
    if (tape_controls_[i] == &button) return static_cast<int>(i);
  }
  return -1;
}

void Input::note(const Button& button, ControlEffect effect) {
  if (tape_mode_ != TapeMode::Taping || !feeding_) return;
  if (const int at = taped(button); at >= 0) tape_.push_back({tape_step_, static_cast<uint16_t>(at), effect});
}

void Input::play_step() {
  for (; tape_next_ < tape_.size() && tape_[tape_next_].frame <= tape_step_; ++tape_next_) {
    const ControlChange& change = tape_[tape_next_];
    if (change.frame < tape_step_) continue;  // a change out of order is passed over
    if (change.effect == ControlEffect::KeyDown || change.effect == ControlEffect::KeyUp) {
      if (change.control >= kKeyCount) continue;
      const bool down = change.effect == ControlEffect::KeyDown;
      KeyState& k = keys_[change.control];
      if (k.held != down) (down ? k.down : k.up) = true;
      k.held = down;
      continue;
    }
    Button* button = change.control < tape_controls_.size() ? tape_controls_[change.control].get() : nullptr;
    if (button == nullptr) continue;
    switch (change.effect) {
      case ControlEffect::Press: begin_hold(*button, kTapeFinger); break;
      case ControlEffect::Release:
        // A tap's release: the press ran its bindings without a hold.
        if (std::none_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.button == button; })) {
          run_bindings(button->on_release);
        } else {
          end_hold(*button, kTapeFinger, false);
        }
        break;
      case ControlEffect::Click: button->click(); break;
      default: break;
    }
  }
}

}  // namespace engine
