#include "engine/widgets.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/scroll_view.h"
#include "engine/ui_space.h"

namespace engine {

bool nearly_equal(Color a, Color b, float eps) {
  return nearly_equal(a.r, b.r, eps) && nearly_equal(a.g, b.g, eps) && nearly_equal(a.b, b.b, eps) &&
         nearly_equal(a.a, b.a, eps);
}

void run_bindings(std::vector<Binding> bindings) {
  for (const Binding& binding : bindings) {
    if (Behaviour* target = binding.target.get()) target->call(binding.operation, binding.argument);
  }
}

// ---------------------------------------------------------------------------------------------
// Layout

Vec2 canvas_size_for(Vec2 screen) {
  if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return kReferenceCanvas;
  const float width = kReferenceCanvas.y * screen.x / screen.y;
  if (width >= kMinimumCanvasWidth) return {width, kReferenceCanvas.y};
  // Narrower than 4:3 (a phone held upright): as wide as a 4:3 canvas, and taller.
  return {kMinimumCanvasWidth, kMinimumCanvasWidth * screen.y / screen.x};
}

Vec2 screen_to_canvas(Vec2 point, Vec2 screen) {
  if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return point;
  const float scale = canvas_size_for(screen).y / screen.y;
  return point * scale;
}

Rect RectTransform::rect_in(const Rect& parent) const {
  const Vec2 anchor_lo{parent.x + parent.width * anchor_min.x, parent.y + parent.height * anchor_min.y};
  const Vec2 anchor_hi{parent.x + parent.width * anchor_max.x, parent.y + parent.height * anchor_max.y};
  const Vec2 size{anchor_hi.x - anchor_lo.x + size_delta.x, anchor_hi.y - anchor_lo.y + size_delta.y};
  const Vec2 reference{anchor_lo.x + (anchor_hi.x - anchor_lo.x) * pivot.x,
                       anchor_lo.y + (anchor_hi.y - anchor_lo.y) * pivot.y};
  const Vec2 place = reference + anchored_position;
  return {place.x - size.x * pivot.x, place.y - size.y * pivot.y, size.x, size.y};
}

namespace {

// An object's layout space: its rectangle in that space and how the space maps onto the
// canvas (canvas = offset + local * scale), the scales of the object and its parents folded in.
struct Frame {
  Rect rect;           // the object's rectangle, in its parent's layout space
  Vec2 offset;         // canvas position of the space's origin
  Vec2 scale{1, 1};    // canvas pixels per layout pixel
  Vec2 pivot_local;    // the pivot point, in the parent's layout space
  Vec2 parent_offset;  // the parent space's mapping, for moving the object within it
  Vec2 parent_scale{1, 1};

  Vec2 map(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
};

Frame frame_of(const GameObject& object, Vec2 canvas) {
  Frame parent;
  if (const GameObject* up = object.parent()) {
    parent = frame_of(*up, canvas);
  } else {
    parent.rect = {0.0f, 0.0f, canvas.x, canvas.y};
    parent.pivot_local = parent.rect.center();
  }
  const auto* rt = object.get_component<RectTransform>();
  if (rt == nullptr) return parent;  // covers the parent's rectangle

  Frame frame;
  frame.parent_offset = parent.offset;
  frame.parent_scale = parent.scale;
  frame.rect = rt->rect_in(parent.rect);
  frame.pivot_local = {frame.rect.x + frame.rect.width * rt->pivot.x, frame.rect.y + frame.rect.height * rt->pivot.y};
  const Vec3 own_scale = object.transform().local_scale();
  const Vec2 s{own_scale.x, own_scale.y};
  const Vec2 p = frame.pivot_local;
  // Scaling about the pivot: local q goes to p + (q - p) * s in the parent's space.
  frame.offset = {parent.offset.x + parent.scale.x * (p.x - p.x * s.x),
                  parent.offset.y + parent.scale.y * (p.y - p.y * s.y)};
  frame.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  return frame;
}

}  // namespace

Rect canvas_rect(const GameObject& object, Vec2 canvas) {
  const Frame f = frame_of(object, canvas);
  const Vec2 a = f.map(f.rect.min());
  const Vec2 b = f.map(f.rect.max());
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vec2 canvas_pivot(const GameObject& object, Vec2 canvas) {
  if (object.get_component<RectTransform>() == nullptr) return canvas_rect(object, canvas).center();
  const Frame f = frame_of(object, canvas);
  // The pivot is a fixed point of the object's own scale, so the parent's mapping places it.
  return {f.parent_offset.x + f.pivot_local.x * f.parent_scale.x,
          f.parent_offset.y + f.pivot_local.y * f.parent_scale.y};
}

void place_on_canvas(GameObject& object, Vec2 point, Vec2 canvas) {
  auto* rt = object.get_component<RectTransform>();
  if (rt == nullptr) return;
  const Frame f = frame_of(object, canvas);
  if (f.parent_scale.x == 0.0f || f.parent_scale.y == 0.0f) return;  // a collapsed parent has no place to go
  const Vec2 wanted{(point.x - f.parent_offset.x) / f.parent_scale.x, (point.y - f.parent_offset.y) / f.parent_scale.y};
  rt->anchored_position += wanted - f.pivot_local;
}

Vec2 anchored_scale(const GameObject& object, Vec2 canvas) {
  if (object.get_component<RectTransform>() == nullptr) return {1.0f, 1.0f};
  return frame_of(object, canvas).parent_scale;
}

// ---------------------------------------------------------------------------------------------
// Groups

void CanvasGroup::set_alpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : clamp01(alpha); }

namespace {

// Visits the enabled groups on the object and above it until `visit` says stop (returns false).
template <class Visit>
void for_each_group(const GameObject& object, Visit visit) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    for (const CanvasGroup* g : o->get_components<CanvasGroup>()) {
      if (g->enabled() && !visit(*g)) return;
    }
  }
}

}  // namespace

float group_alpha(const GameObject& object) {
  float alpha = 1.0f;
  for_each_group(object, [&](const CanvasGroup& g) {
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

bool groups_allow_interaction(const GameObject& object) {
  bool allowed = true;
  for_each_group(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

bool groups_allow_touches(const GameObject& object) {
  bool allowed = true;
  for_each_group(object, [&](const CanvasGroup& g) { return allowed = g.blocks_raycasts; });
  return allowed;
}

// ---------------------------------------------------------------------------------------------
// Graphics and controls

void Image::set_fill_amount(float amount) { fill_amount_ = std::isnan(amount) ? 0.0f : clamp01(amount); }

bool Selectable::usable() const {
  return interactable && is_active_and_enabled() && game_object() != nullptr &&
         groups_allow_interaction(*game_object());
}

bool Button::click() {
  if (!usable()) return false;
  run_bindings(on_click);
  return true;
}

float Slider::normalized_value() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

float Slider::limited(float value) const {
  if (std::isnan(value)) value = min_;
  if (whole_numbers_) value = static_cast<float>(round_half_even(value));
  // After rounding, so that a bound that is not whole still holds.
  return clamp(value, min_, max_);
}

bool Slider::assign(float value) {
  const float next = limited(value);
  if (next == value_) return false;
  value_ = next;
  return true;
}

void Slider::set_value(float value) {
  if (assign(value)) run_bindings(on_value_changed);
}

void Slider::set_value_without_notify(float value) { assign(value); }

void Slider::set_normalized_value(float fraction) { set_value(lerp_unclamped(min_, max_, clamp01(fraction))); }

void Slider::set_range(float min_value, float max_value) {
  min_ = std::min(min_value, max_value);
  max_ = std::max(min_value, max_value);
  set_value(value_);
}

void Slider::set_whole_numbers(bool whole) {
  whole_numbers_ = whole;
  set_value(value_);
}

void ScrollBar::set_value(float value) {
  const float before = value_;
  set_value_without_notify(value);
  if (value_ != before) run_bindings(on_value_changed);
}

void ScrollBar::set_value_without_notify(float value) {
  const float before = value_;
  value_ = std::isnan(value) ? 0.0f : clamp01(value);
  if (value_ != before) {
    if (ScrollView* follower = view.get()) follower->follow_bar(*this);
  }
}

void ScrollBar::set_size(float size) { size_ = std::isnan(size) ? 0.0f : clamp01(size); }

namespace {

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t count_characters(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += continuation_byte(c) ? 0 : 1;
  return n;
}

// The text cut after `limit` characters (all of it when it is shorter).
std::string_view first_characters(std::string_view utf8, size_t limit) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (continuation_byte(utf8[i])) continue;
    if (n == limit) return utf8.substr(0, i);
    ++n;
  }
  return utf8;
}

}  // namespace

void InputField::refresh() {
  if (Text* shown = text_component.get()) shown->text = shown_text();
  if (Text* hint = placeholder.get()) hint->set_enabled(text_.empty() && composition_.empty());
}

void InputField::set_text(std::string text) {
  text_ = std::move(text);
  caret_ = text_.size();
  composition_.clear();
  refresh();
}

void InputField::append(std::string_view utf8) {
  caret_to_end();
  insert(utf8);
}

void InputField::erase_last_character() {
  caret_to_end();
  erase_before_caret();
}

size_t InputField::character_count() const { return count_characters(text_); }

size_t InputField::caret() const { return count_characters(std::string_view(text_).substr(0, caret_)); }

void InputField::insert(std::string_view utf8) {
  composition_.clear();
  if (character_limit > 0) {
    const size_t room = character_limit > character_count() ? character_limit - character_count() : 0;
    utf8 = first_characters(utf8, room);
  }
  text_.insert(caret_, utf8);
  caret_ += utf8.size();
  refresh();
}

void InputField::erase_before_caret() {
  if (caret_ == 0) return;
  size_t start = caret_ - 1;
  // Step back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the character.
  while (start > 0 && continuation_byte(text_[start])) --start;
  text_.erase(start, caret_ - start);
  caret_ = start;
  refresh();
}

void InputField::erase_after_caret() {
  if (caret_ >= text_.size()) return;
  size_t end = caret_ + 1;
  while (end < text_.size() && continuation_byte(text_[end])) ++end;
  text_.erase(caret_, end - caret_);
  refresh();
}

void InputField::move_caret(int characters) {
  for (; characters < 0 && caret_ > 0; ++characters) {
    --caret_;
    while (caret_ > 0 && continuation_byte(text_[caret_])) --caret_;
  }
  for (; characters > 0 && caret_ < text_.size(); --characters) {
    ++caret_;
    while (caret_ < text_.size() && continuation_byte(text_[caret_])) ++caret_;
  }
  refresh();
}

void InputField::caret_to_start() {
  caret_ = 0;
  refresh();
}

void InputField::caret_to_end() {
  caret_ = text_.size();
  refresh();
}

void InputField::set_composition(std::string utf8) {
  composition_ = std::move(utf8);
  refresh();
}

std::string InputField::shown_text() const {
  if (composition_.empty()) return text_;
  std::string shown = text_;
  shown.insert(caret_, composition_);
  return shown;
}

// ---------------------------------------------------------------------------------------------
// Animation

namespace {

// Moves a clip's playback on by `dt` and runs the events passed. `still_current` tells after
// each event whether playback may go on (the event may have played another state or switched
// the player off). `time` and `fresh` are updated in place.
template <class StillCurrent>
void advance_clip(const AnimationClip& clip, float& time, bool& fresh, float dt, StillCurrent still_current) {
  if (dt < 0.0f) dt = 0.0f;
  const float length = clip.length;
  // Runs the events in (from, to], or [from, to] for the first advance after a start.
  auto run_window = [&](float from, float to, bool inclusive) {
    std::vector<const AnimationEvent*> due;
    for (const AnimationEvent& e : clip.events) {
      if ((inclusive ? e.time >= from : e.time > from) && e.time <= to) due.push_back(&e);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const AnimationEvent* a, const AnimationEvent* b) { return a->time < b->time; });
    for (const AnimationEvent* e : due) {
      run_bindings({e->binding});
      if (!still_current()) return false;
    }
    return true;
  };

  const bool first = fresh;
  fresh = false;
  if (!(length > 0.0f)) {  // a clip without length is over at once
    time = 0.0f;
    if (first) run_window(0.0f, 0.0f, true);
    return;
  }
  if (!clip.loop) {
    if (time >= length && !first) return;  // finished: holds its last moment
    const float from = time;
    time = std::min(length, time + dt);
    run_window(from, time, first);
    return;
  }
  // Looping: each pass over the end runs the events of the rest of the clip, then those from 0.
  float from = time;
  float remaining = dt;
  bool inclusive = first;
  constexpr int kMaxWraps = 64;  // a clip far shorter than a frame runs its events at most this often
  for (int wraps = 0; wraps <= kMaxWraps; ++wraps) {
    if (from + remaining < length) {
      time = from + remaining;
      run_window(from, time, inclusive);
      return;
    }
    remaining -= length - from;
    if (!run_window(from, length, inclusive)) {
      time = 0.0f;
      return;
    }
    from = 0.0f;
    inclusive = true;
    time = 0.0f;
    if (remaining <= 0.0f) {
      run_window(0.0f, 0.0f, true);  // the new pass has begun: its events at 0 are due
      return;
    }
  }
  time = std::fmod(remaining, length);
}

float frame_delta(const Behaviour& b, bool unscaled) {
  const Time& t = b.engine().time();
  return unscaled ? t.unscaled_delta() : t.delta();
}

}  // namespace

int KeyframeTrack::components(AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Scale: return 2;
    case AnimatedProperty::Rotation:
    case AnimatedProperty::Alpha: return 1;
    case AnimatedProperty::Color: return 4;
  }
  return 1;
}

std::array<float, 4> KeyframeTrack::sample(float time) const {
  std::array<float, 4> out{};
  if (keys.empty()) return out;
  auto copy = [&](const Keyframe& k) {
    for (size_t i = 0; i < 4; ++i) out[i] = k.value[i];
    return out;
  };
  if (!(time > keys.front().time)) return copy(keys.front());
  if (time >= keys.back().time) return copy(keys.back());
  // The first key after `time`; the one before it exists since time is past the first key.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  float t = span > 0.0f ? (time - a.time) / span : 1.0f;
  if (smooth) t = t * t * (3.0f - 2.0f * t);
  for (size_t i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
  return out;
}

void apply_pose(const AnimationClip& clip, float time, GameObject& object) {
  for (const KeyframeTrack& track : clip.tracks) {
    if (track.keys.empty()) continue;
    const std::array<float, 4> v = track.sample(time);
    switch (track.property) {
      case AnimatedProperty::Position:
        if (auto* rt = object.get_component<RectTransform>()) rt->anchored_position = {v[0], v[1]};
        break;
      case AnimatedProperty::Scale: {
        const Vec3 before = object.transform().local_scale();
        object.transform().set_local_scale({v[0], v[1], before.z});
        break;
      }
      case AnimatedProperty::Rotation: set_canvas_turn(object, v[0]); break;
      case AnimatedProperty::Alpha:
        if (auto* group = object.get_component<CanvasGroup>()) {
          group->set_alpha(v[0]);
        } else {
          for (Graphic* g : object.get_components<Graphic>()) g->color.a = v[0];
        }
        break;
      case AnimatedProperty::Color:
        for (Graphic* g : object.get_components<Graphic>()) g->color = {v[0], v[1], v[2], v[3]};
        break;
    }
  }
}

void Animator::add_state(AnimationClip state) { states_.push_back(std::move(state)); }

const AnimationClip* Animator::find(std::string_view name) const {
  for (const AnimationClip& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Animator::play(std::string_view state) {
  if (!is_active_and_enabled()) return false;
  if (find(state) == nullptr) {
    const std::string where = game_object() ? game_object()->name() : std::string("?");
    engine().log().warning("Animator on '" + where + "' has no state '" + std::string(state) + "'");
    return false;
  }
  current_ = std::string(state);
  time_ = 0.0f;
  fresh_ = true;
  ++generation_;
  return true;
}

bool Animator::is_playing() const {
  if (!is_active_and_enabled()) return false;
  const AnimationClip* s = find(current_);
  return s != nullptr && (s->loop || time_ < s->length);
}

void Animator::on_enable() {
  if (!states_.empty()) play(states_.front().name);
}

void Animator::update() {
  const AnimationClip* s = find(current_);
  if (s == nullptr) return;
  const float dt = frame_delta(*this, use_unscaled_time) * speed;
  const uint64_t generation = generation_;
  auto still_current = [&] { return generation_ == generation && is_active_and_enabled(); };
  if (s->events.empty()) {
    advance_clip(*s, time_, fresh_, dt, still_current);  // runs no game code: the state stays put
  } else {
    const AnimationClip clip = *s;  // an event may declare states, which would move the stored ones
    advance_clip(clip, time_, fresh_, dt, still_current);
  }
  // The state now playing (an event may have started another) shows its pose of this moment.
  if (!is_active_and_enabled() || game_object() == nullptr) return;
  if (const AnimationClip* now = find(current_); now != nullptr && !now->tracks.empty()) {
    apply_pose(*now, time_, *game_object());
  }
}

bool Animation::is_playing() const { return is_active_and_enabled() && (clip.loop || time_ < clip.length); }

void Animation::on_enable() {
  time_ = 0.0f;
  fresh_ = true;
  ++generation_;
}

void Animation::on_disable() {
  // Switched off: back to the clip's first pose rather than frozen mid-move.
  if (!clip.tracks.empty() && game_object() != nullptr) apply_pose(clip, 0.0f, *game_object());
}

void Animation::update() {
  const uint64_t generation = generation_;
  auto still_current = [&] { return generation_ == generation && is_active_and_enabled(); };
  if (clip.events.empty()) {
    advance_clip(clip, time_, fresh_, frame_delta(*this, use_unscaled_time), still_current);
  } else {
    const AnimationClip copy = clip;  // an event may change the clip it runs from
    advance_clip(copy, time_, fresh_, frame_delta(*this, use_unscaled_time), still_current);
  }
  if (generation_ == generation && is_active_and_enabled() && !clip.tracks.empty() && game_object() != nullptr) {
    apply_pose(clip, time_, *game_object());
  }
}

// ---------------------------------------------------------------------------------------------
// Sound and view

void AudioSource::set_clip(std::string clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  playing_ = false;
}

void AudioSource::set_volume(float volume) { volume_ = std::isnan(volume) ? 0.0f : clamp01(volume); }

void AudioSource::set_pitch(float pitch) { pitch_ = std::isnan(pitch) ? 0.0f : clamp(pitch, -3.0f, 3.0f); }

void AudioSource::play() {
  if (!is_active_and_enabled() || clip_.empty()) return;
  playing_ = true;
  ++play_count_;
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::playback_ended() {
  if (!loop) playing_ = false;
}

void AudioSource::on_enable() {
  if (play_on_enable) play();
}

void Camera::show_layer(int layer) {
  if (layer >= 0 && layer < 32) culling_mask |= 1u << layer;
}

void Camera::hide_layer(int layer) {
  if (layer >= 0 && layer < 32) culling_mask &= ~(1u << layer);
}

bool Camera::shows_layer(int layer) const { return layer >= 0 && layer < 32 && (culling_mask & (1u << layer)) != 0; }

}  // namespace engine
