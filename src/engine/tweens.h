#pragma once
// Interface tweens: panels that slide, pop and fade in, and the moves the game starts from code
// (the calendar row scrolling to the day that can be claimed).
//
// The menu's panel transitions rely on two calls on all tweens at once: a switching handler
// rewinds them smoothly (every panel plays its entrance backwards), and the second handler,
// after its delay, swaps the panels and restarts them all (the new panel plays in, each tween
// after its own delay).
//
// Time base: tweens run in real (unscaled) time. The pause panel and the tutorial's focus
// panels are shown while the game runs at a time scale of 1e-8 or 0.04; their entrance must
// still play at its normal speed, and a scaled tween would leave a sliding panel stuck off
// screen for the whole pause. In the menu the time scale is 1, so a tween and the delayed call
// that follows it (scaled time) keep step there.
//
// Tweens run whether or not their object is shown: hiding a panel does not stop its tweens,
// and restart_all() restarts those of hidden panels too (their values change unseen).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/system.h"
#include "engine/widgets.h"

namespace engine {

class Engine;

// Easing curves: how a tween's progress 0..1 becomes the fraction of the way travelled.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,  // overshoot a little: the pop of a panel
  OutBounce,
};

// The eased fraction for progress t (limited to 0..1). The Back curves leave 0..1 on the way.
float evaluate(Ease ease, float t);

// What a tween changes on its object.
enum class TweenProperty {
  AnchoredPosition,  // the RectTransform's anchored position
  Scale,             // the Transform's local scale
  Fade,              // the alpha of the object's graphics (image, text, raw image)
  GroupAlpha,        // the alpha of the object's CanvasGroup: the panel fades with its children
  Color,             // the whole colour of the object's graphics
};

// What a tween does at its end.
enum class TweenLoop {
  Once,     // stops at its end value
  Restart,  // jumps back to its start and plays again, for ever
  Yoyo,     // plays backwards to its start, then forwards again, for ever
};

// The description of one tween: from where to where, how long, how.
struct TweenSettings {
  TweenProperty property = TweenProperty::AnchoredPosition;  // what changes
  Vec2 from_position;                                        // AnchoredPosition: start
  Vec2 to_position;                                          // AnchoredPosition: end
  Vec3 from_scale = Vec3::one();                             // Scale: start
  Vec3 to_scale = Vec3::one();                               // Scale: end
  float from_alpha = 0.0f;                                   // Fade, GroupAlpha: start
  float to_alpha = 1.0f;                                     // Fade, GroupAlpha: end
  Color from_color = Color::white();                         // Color: start
  Color to_color = Color::white();                           // Color: end
  float duration = 0.5f;                                     // seconds from start to end (real time)
  float delay = 0.0f;                // seconds before it moves after a (re)start; it holds its start meanwhile
  Ease ease = Ease::OutQuad;         // curve
  TweenLoop loop = TweenLoop::Once;  // what happens at the end
};

// A tween declared by the scene data on an interface object. It belongs to the registry while
// it exists and plays from its start each time it is enabled (when play_on_enable is set).
class Tween : public Component {
 public:
  TweenSettings settings;      // what it animates, on its own object
  bool play_on_enable = true;  // (re)start whenever it becomes enabled on a shown object

 protected:
  void awake() override;
  void on_enable() override;
};

// Names a tween of the registry; the default value names none.
struct TweenId {
  uint64_t value = 0;  // 0: none
  explicit operator bool() const { return value != 0; }
  bool operator==(const TweenId&) const = default;
};

// The registry of all tweens of an engine. It adds itself to the engine's systems when made and
// takes itself out when destroyed; make it before the scenes, so that the scenes' Tween
// components find it, and let it go before the engine.
class Tweens final : public EngineSystem {
 public:
  explicit Tweens(Engine& engine);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The registry added to `engine`, or nullptr when it has none.
  static Tweens* of(const Engine& engine);

  // Sends every tween back to its start and leaves it there, paused. Smooth: it plays backwards
  // from where it is, taking as long as it took to get there (a tween still in its delay goes
  // back at once). Otherwise it jumps.
  void rewind_all(bool smooth);
  // Plays every tween again from its start, each after its own delay.
  void restart_all();
  // Restarts one declared tween (what enabling it does).
  void restart(Tween& tween);

  // Moves `target`'s anchored position from where it is when the move begins (after `delay`) to
  // `to` in `seconds`. The move ends itself when it arrives, or when its object is destroyed.
  TweenId move_anchored(RectTransform& target, Vec2 to, float seconds, Ease ease = Ease::OutQuad, float delay = 0.0f);
  // Stops a tween where it is and forgets it (a declared one joins again when next enabled).
  // False when there is no such tween.
  bool cancel(TweenId id);
  // True while the tween is in the registry and has not reached its end (or its start, when
  // rewound).
  bool is_playing(TweenId id) const;
  // The id of a declared tween, or none while it is not in the registry.
  TweenId id_of(const Tween& tween) const;
  // Tweens in the registry.
  size_t size() const { return entries_.size(); }

  // Frame step 5: advances every tween by the frame's real time.
  void on_update(Engine& engine) override;

 private:
  friend class Tween;

  struct Entry {
    TweenId id;                   // how callers name it
    Handle<Tween> declared;       // the scene's tween; empty for a move made from code
    Handle<RectTransform> moved;  // a move made from code: what it moves
    TweenSettings code_tween;      // a move made from code: what it does (its start once captured)
    bool captured = false;        // a move made from code has read where it starts
    bool ends_itself = false;     // leaves the registry at its end (moves made from code)
    float delay_left = 0.0f;      // real seconds before it moves
    float position = 0.0f;        // seconds along the way, 0..duration
    bool backwards = false;       // heading to the start (a yoyo's way back, or a smooth rewind)
    bool rewinding = false;       // a smooth rewind: stops at the start
    bool playing = false;         // time moves it
  };

  // Adds a declared tween once (at its awake); returns its entry.
  Entry& add(Tween& tween);
  Entry* find(TweenId id);
  const Entry* find(TweenId id) const;
  // The description in force, or nullptr when its owner is gone.
  const TweenSettings* settings_of(const Entry& e) const;
  GameObject* target_of(const Entry& e) const;
  void start(Entry& e);
  void rewind(Entry& e, bool smooth);
  // Moves an entry on by `dt` seconds; false when it has ended and leaves the registry.
  bool advance(Entry& e, float dt);
  // Writes the entry's current value onto its object.
  void apply(Entry& e);

  Engine& engine_;              // whose frames move the tweens
  std::vector<Entry> entries_;  // in the order added
  uint64_t next_id_ = 1;        // id of the next tween
};

}  // namespace engine
