/*
 * Plays interface animations: each frame, elapsed real time becomes a position in seconds along a
 * tween, that position becomes an eased fraction, and the blended value is written onto the
 * tween's object. Declared tweens join the registry on awake and start on enable, while moves made
 * from code are added and started in one call. Both kinds share one list of entries, whose state
 * start() and rewind() set, advance() moves on and apply() shows. An entry whose object is gone
 * drops out at the next update.
 */
#include "engine/tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// A zero-length tween still takes this long, so it reaches its end in its first frame without
// dividing by zero.
constexpr float kShortestDuration = 1e-4f;

// Four parabolas that meet at 1, each later one dipping less: to 0.75, 0.9375 and 0.984375. For t
// = 0.5 the second applies: t becomes about -0.045 and the result about 0.766.
float out_bounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

// Progress is limited to 0..1 but the result is not: OutBack at t = 0.5 gives 1 - 0.338 + 0.425,
// about 1.088, and comes back to 1 at the end.
float evaluate(Ease ease, float t) {
  t = clamp01(t);
  constexpr float c1 = 1.70158f;  // the usual overshoot of the Back curves
  constexpr float c2 = c1 * 1.525f;
  constexpr float c3 = c1 + 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                      : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
    case Ease::OutBounce: return out_bounce(t);
  }
  return t;
}

// ---------------------------------------------------------------------------------------------

void Tween::awake() {
  if (Tweens* registry = Tweens::of(engine())) registry->add(*this);
}

// Goes through restart(), which adds the tween again if cancel() took it out. Without a registry
// nothing plays.
void Tween::on_enable() {
  if (!play_on_enable) return;
  if (Tweens* registry = Tweens::of(engine())) registry->restart(*this);
}

// ---------------------------------------------------------------------------------------------

Tweens::Tweens(Engine& engine) : engine_(engine) { engine.add_system(*this); }

Tweens::~Tweens() { engine_.remove_system(*this); }

Tweens* Tweens::of(const Engine& engine) { return engine.system<Tweens>(); }

// The reference points into entries_, so it holds only until the vector next grows or shrinks. A
// tween already listed keeps its entry and id.
Tweens::Entry& Tweens::add(Tween& tween) {
  for (Entry& e : entries_) {
    if (e.declared == &tween) return e;
  }
  Entry e;
  e.id = TweenId{next_id_++};
  e.declared = Handle<Tween>(tween);
  entries_.push_back(std::move(e));
  return entries_.back();
}

Tweens::Entry* Tweens::find(TweenId id) {
  for (Entry& e : entries_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const Tweens::Entry* Tweens::find(TweenId id) const {
  for (const Entry& e : entries_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

const TweenSettings* Tweens::settings_of(const Entry& e) const {
  if (e.declared) return &e.declared->settings;
  if (e.moved) return &e.code_tween;
  return nullptr;
}

GameObject* Tweens::target_of(const Entry& e) const {
  if (const Tween* t = e.declared.get()) return t->game_object();
  if (const RectTransform* rt = e.moved.get()) return rt->game_object();
  return nullptr;
}

void Tweens::rewind_all(bool smooth) {
  for (Entry& e : entries_) rewind(e, smooth);
}

void Tweens::restart_all() {
  for (Entry& e : entries_) start(e);
}

void Tweens::restart(Tween& tween) { start(add(tween)); }

// start() only arms the delay here: captured is still false, so apply() writes nothing until
// advance() has read where the object stands.
TweenId Tweens::move_anchored(RectTransform& target, Vec2 to, float seconds, Ease ease, float delay) {
  Entry e;
  e.id = TweenId{next_id_++};
  e.moved = Handle<RectTransform>(target);
  e.code_tween.property = TweenProperty::AnchoredPosition;
  e.code_tween.to_position = to;
  e.code_tween.duration = seconds;
  e.code_tween.delay = delay;
  e.code_tween.ease = ease;
  e.ends_itself = true;
  entries_.push_back(std::move(e));
  Entry& added = entries_.back();
  start(added);
  return added.id;
}

bool Tweens::cancel(TweenId id) {
  const auto before = entries_.size();
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  return entries_.size() != before;
}

bool Tweens::is_playing(TweenId id) const {
  const Entry* e = find(id);
  return e != nullptr && e->playing;
}

TweenId Tweens::id_of(const Tween& tween) const {
  for (const Entry& e : entries_) {
    if (e.declared == &tween) return e.id;
  }
  return {};
}

// Leaves captured as it is, so a restarted move from code plays again from the place it first
// read, not from where its object is now.
void Tweens::start(Entry& e) {
  const TweenSettings* settings = settings_of(e);
  if (settings == nullptr) return;
  e.delay_left = std::max(0.0f, settings->delay);
  e.position = 0.0f;
  e.backwards = false;
  e.rewinding = false;
  e.playing = true;
  // The start value shows during the delay, so a panel waiting to slide in is not seen in its
  // final place first.
  apply(e);
}

void Tweens::rewind(Entry& e, bool smooth) {
  if (settings_of(e) == nullptr) return;
  e.delay_left = 0.0f;
  // Only the flags turn here; advance() then walks the position down to 0. A tween 0.3 s along
  // takes 0.3 s to go back. During the delay the position is 0, so the jump below applies.
  if (smooth && e.position > 0.0f) {
    e.backwards = true;
    e.rewinding = true;
    e.playing = true;
    return;
  }
  e.position = 0.0f;
  e.backwards = false;
  e.rewinding = false;
  e.playing = false;
  apply(e);
}

void Tweens::on_update(Engine& engine) {
  const float dt = engine.time().unscaled_delta();
  for (size_t i = 0; i < entries_.size();) {
    if (advance(entries_[i], dt)) {
      ++i;
    } else {
      // The next entry slides into slot i, so i stays. Order is kept: when two tweens write the
      // same value, the one added later wins.
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool Tweens::advance(Entry& e, float dt) {
  const TweenSettings* settings = settings_of(e);
  if (settings == nullptr || target_of(e) == nullptr) return false;  // its object is gone
  if (!e.playing) return true;
  if (e.delay_left > 0.0f) {
    e.delay_left -= dt;
    if (e.delay_left > 0.0f) return true;
    // Time beyond the delay goes into the movement: with 0.010 s left and a frame of 0.016 s, the
    // tween moves on by 0.006 s.
    dt = -e.delay_left;
    e.delay_left = 0.0f;
  }
  if (e.moved && !e.captured) {
    // A move from code starts from wherever its object is when the move begins.
    e.code_tween.from_position = e.moved->anchored_position;
    e.captured = true;
  }
  const float d = std::max(settings->duration, kShortestDuration);

  // Comes before the loop switch, so looping tweens stop at their start too. A move from code also
  // stays listed here, ready for restart_all().
  if (e.rewinding) {
    e.position = std::max(0.0f, e.position - dt);
    if (e.position <= 0.0f) {
      e.rewinding = false;
      e.backwards = false;
      e.playing = false;
    }
    apply(e);
    return true;
  }

  switch (settings->loop) {
    case TweenLoop::Once:
      e.position = std::min(d, e.position + dt);
      // Written before the entry can leave the list, otherwise the object would stay at the
      // previous frame's value, short of its end.
      apply(e);
      if (e.position >= d) {
        e.playing = false;
        if (e.ends_itself) return false;
      }
      return true;
    // The excess carries over: with d = 0.5, 0.49 + 0.02 gives 0.01, so the rhythm does not depend
    // on the frame rate.
    case TweenLoop::Restart: e.position = std::fmod(e.position + dt, d); break;
    case TweenLoop::Yoyo: {
      // One round trip is 2d long; the way back mirrors the way there.
      float q = e.backwards ? 2.0f * d - e.position : e.position;
      // With d = 0.5, a position of 0.4 on the way back is q = 0.6; after 0.1 s q is 0.7, so it is
      // still going back, at position 0.3.
      q = std::fmod(q + dt, 2.0f * d);
      e.backwards = q >= d;
      e.position = e.backwards ? 2.0f * d - q : q;
      break;
    }
  }
  apply(e);
  return true;
}

void Tweens::apply(Entry& e) {
  const TweenSettings* settings = settings_of(e);
  GameObject* object = target_of(e);
  if (settings == nullptr || object == nullptr) return;
  if (e.moved && !e.captured) return;  // a move from code not begun yet has no start to show
  const float d = std::max(settings->duration, kShortestDuration);
  // The position alone decides the value, so a way back runs the same curve in reverse.
  const float f = evaluate(settings->ease, e.position / d);
  switch (settings->property) {
    case TweenProperty::AnchoredPosition:
      // Without the matching component the tween still runs but writes nothing.
      if (auto* rt = object->get_component<RectTransform>()) {
        rt->anchored_position = settings->from_position + (settings->to_position - settings->from_position) * f;
      }
      break;
    case TweenProperty::Scale:
      object->transform().set_local_scale(settings->from_scale + (settings->to_scale - settings->from_scale) * f);
      break;
    case TweenProperty::Fade:
      for (Graphic* g : object->get_components<Graphic>()) {
        g->color.a = settings->from_alpha + (settings->to_alpha - settings->from_alpha) * f;
      }
      break;
    case TweenProperty::GroupAlpha:
      if (auto* group = object->get_component<CanvasGroup>()) {
        group->set_alpha(settings->from_alpha + (settings->to_alpha - settings->from_alpha) * f);
      }
      break;
    case TweenProperty::Color:
      // Replaces alpha along with the colour, unlike Fade, and blends unclamped so the Back curves
      // keep their overshoot.
      for (Graphic* g : object->get_components<Graphic>())
        g->color = lerp_unclamped(settings->from_color, settings->to_color, f);
      break;
  }
}

}  // namespace engine
