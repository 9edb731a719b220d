/*
 * Turns changes of the enabled flag or the object's visibility into lifecycle hooks, and runs a
 * behaviour's named operations and timed work. refresh() compares the wanted state with live_ and
 * calls a hook only when they differ. Delayed operations and sequences go to the engine's
 * scheduler, keyed by the behaviour.
 */
#include "engine/behaviour.h"

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine {

Transform* Component::transform() const { return game_object_ ? &game_object_->transform() : nullptr; }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refresh();
}

void Component::refresh() {
  if (destroyed_ || game_object_ == nullptr || engine_ == nullptr || engine_->building()) return;
  const bool shown = game_object_->active_in_hierarchy();
  if (shown && !awoken_) {
    // Set before awake(), so a refresh() from inside it cannot run it twice.
    awoken_ = true;
    awake();
    if (destroyed_ || game_object_ == nullptr) return;
  }
  // Reads enabled_ after awake(): a component that disables itself there never gets on_enable().
  const bool live = shown && enabled_;
  if (live == live_) return;
  // Stored before the hook, which may re-enter through set_enabled().
  live_ = live;
  if (live) {
    on_enable();
  } else {
    on_disable();
  }
  // Hidden objects run no sequences.
  if (!game_object_->active_in_hierarchy()) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(this)) engine_->scheduler().stop_all(*behaviour);
  }
}

const Operations& Behaviour::operations() const {
  static const Operations none;
  return none;
}

const Fields& Behaviour::fields() const {
  static const Fields none;
  return none;
}

// An operation called without `arg` receives 0.
bool Behaviour::call(std::string_view op, std::optional<int> arg) {
  const Operations::Fn* fn = operations().find(op);
  if (fn == nullptr) {
    engine().log().warning(std::string(type_name()) + " has no operation '" + std::string(op) + "'");
    return false;
  }
  (*fn)(*this, arg.value_or(0));
  return true;
}

void Behaviour::invoke(std::string op, double delay) { engine().scheduler().invoke(*this, std::move(op), delay); }

void Behaviour::start_sequence(std::string name, Sequence sequence) {
  // Only visibility counts: a disabled behaviour on a shown object may still start one.
  if (game_object() == nullptr || !game_object()->active_in_hierarchy()) {
    engine().log().warning(std::string(type_name()) + ": sequence '" + name + "' not started, its object is hidden");
    return;
  }
  engine().scheduler().start(*this, std::move(name), std::move(sequence));
}

void Behaviour::stop_sequence(std::string_view name) { engine().scheduler().stop(*this, name); }

void Behaviour::stop_all_sequences() { engine().scheduler().stop_all(*this); }

}  // namespace engine
