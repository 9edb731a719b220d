#pragma once
// Components sit on game objects; behaviours are the components with per-frame hooks, the
// game's controllers among them.
//
// Lifecycle of every component, driven by the engine:
//   awake       once, when its object is first shown in the hierarchy (for a scene built from
//               data: after the whole scene has been built and its fields wired)
//   on_enable   each time it becomes enabled on a shown object (after awake)
//   start       behaviours only: once, at the start of the first frame in which it is enabled
//   on_disable  each time it stops being enabled on a shown object (hidden, disabled, destroyed)
//   on_destroy  once, when it is destroyed, if it ever woke
// Per frame (behaviours that have started and are enabled): fixed_update in each fixed step,
// update, late_update; trigger and contact callbacks come from the physics step.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/fields.h"
#include "engine/handle.h"
#include "engine/operations.h"
#include "engine/sequence.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
struct Collision;

class Component : public Object, public std::enable_shared_from_this<Component> {
 public:
  ~Component() override = default;

  // The object it sits on; nullptr once destroyed (a static instance may outlive its object).
  GameObject* game_object() const { return game_object_; }
  // The object's transform, or nullptr once destroyed.
  Transform* transform() const;
  // The engine it runs in; valid for the component's whole life, also after destruction. A
  // record made outside any engine (a stand-in for a scene not built yet) has none: asking it
  // for its engine stops the game with a message.
  Engine& engine() const {
    if (engine_ == nullptr) fatal_empty_use("a component made outside any engine was asked for its engine");
    return *engine_;
  }
  // Whether it was made by an engine (false for a record made outside any scene).
  bool has_engine() const { return engine_ != nullptr; }
  // The component as a behaviour, or nullptr: the contact and trigger callbacks ask this of
  // every component of the objects that touch, in every step, where a cast costs far more.
  virtual Behaviour* as_behaviour() { return nullptr; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled and on an object shown in the hierarchy.
  bool is_active_and_enabled() const { return live_; }

  // Shared ownership of this component, for records that must outlive its scene.
  template <class T>
  std::shared_ptr<T> shared_self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 protected:
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

 private:
  friend class GameObject;
  friend class Engine;

  // Brings on_enable/on_disable in line with the enabled flag and the object's visibility.
  void refresh();

  GameObject* game_object_ = nullptr;  // owner; cleared on destruction
  Engine* engine_ = nullptr;           // set when attached
  bool enabled_ = true;                // the component's own switch
  bool awoken_ = false;                // awake has run
  bool live_ = false;                  // on_enable ran and on_disable has not since
  bool destroyed_ = false;             // destruction has run
};

class Behaviour : public Component {
 public:
  Behaviour* as_behaviour() final { return this; }
  // Runs the operation `op` from this class's table (with `arg` for operations that take an
  // int). An unknown name writes one log line and does nothing. Returns whether it ran.
  bool call(std::string_view op, std::optional<int> arg = std::nullopt);

  // This class's table of named operations; empty unless the class declares one.
  virtual const Operations& operations() const;
  // This class's table of readable numbers, flags and texts; empty unless the class declares one.
  virtual const Fields& fields() const;

  // Name of the class, for log lines about it.
  virtual std::string_view type_name() const { return "Behaviour"; }

  // Schedules the operation `op` once, `delay` seconds of scaled game time from now.
  void invoke(std::string op, double delay);
  // Starts a timed sequence under a name (stoppable by that name). Does nothing, with a log
  // line, when the object is hidden: hidden objects run no sequences.
  void start_sequence(std::string name, Sequence sequence);
  void stop_sequence(std::string_view name);
  void stop_all_sequences();

  bool started() const { return started_; }

 protected:
  friend class Engine;
  virtual void start() {}
  // The hooks of a class that does not override them do nothing; they say so the first time,
  // and the engine leaves the behaviour out of that hook's pass from then on (a race has some
  // 160 track markers that never update).
  virtual void update() { idle_hooks_ |= kIdleUpdate; }
  virtual void late_update() { idle_hooks_ |= kIdleLateUpdate; }
  virtual void fixed_update() { idle_hooks_ |= kIdleFixedUpdate; }

 public:
  // Physics callbacks, raised by the physics step on every behaviour of the objects involved.
  virtual void on_trigger_enter(GameObject& /*other*/) {}
  virtual void on_trigger_exit(GameObject& /*other*/) {}
  virtual void on_collision_enter(const Collision& /*collision*/) {}
  virtual void on_collision_stay(const Collision& /*collision*/) {}
  virtual void on_collision_exit(const Collision& /*collision*/) {}

 private:
  static constexpr uint8_t kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4;
  bool started_ = false;    // start has run
  uint8_t idle_hooks_ = 0;  // hooks found to do nothing (kIdle... bits)
};

}  // namespace engine
