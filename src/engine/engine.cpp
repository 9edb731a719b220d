#include "engine/engine.h"

#include <utility>

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/pref_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/system.h"

namespace engine {

Engine::Engine(EngineOptions options)
    : random_(std::make_unique<Random>(options.seed)),
      prefs_(options.prefs ? std::move(options.prefs) : PrefStore::in_memory()),
      clock_(options.clock ? std::move(options.clock) : std::make_unique<SystemClock>()),
      persistent_(std::make_unique<Scene>(*this, "persistent")),
      active_(std::make_unique<Scene>(*this, "")) {
  scenes_.set_threaded(options.threaded_loads);
}

Engine::~Engine() {
  // Scene objects go first, with their callbacks, while everything they may use still exists.
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    while (scene->root_count() > 0) destroy_now(scene->release_root(*scene->root(0)));
  }
}

void Engine::set_prefs(std::unique_ptr<PrefStore> prefs) { prefs_ = std::move(prefs); }
std::unique_ptr<PrefStore> Engine::exchange_prefs(std::unique_ptr<PrefStore> prefs) {
  return std::exchange(prefs_, std::move(prefs));
}
void Engine::set_clock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }

void Engine::make_persistent(GameObject& object) {
  if (object.parent() != nullptr) object.set_parent(nullptr);
  if (&object.scene() == persistent_.get()) return;
  std::unique_ptr<GameObject> root = object.scene().release_root(object);
  if (!root) return;
  root->set_scene(*persistent_);
  persistent_->adopt_root(std::move(root));
}

template <class Look>
GameObject* Engine::cached(LookupCache& cache, std::string_view key, const Look& look) const {
  auto it = cache.find(key);
  if (it != cache.end()) {
    GameObject* kept = it->second.object.get();
    // An answer whose object has gone since (destroyed while its own callbacks looked it up)
    // is looked up again.
    if (kept != nullptr || !it->second.found) return kept;
  } else {
    it = cache.emplace(std::string(key), KeptAnswer{}).first;
  }
  GameObject* found = look();
  it->second = KeptAnswer{Handle<GameObject>(found), found != nullptr};
  return found;
}

void Engine::hierarchy_changed(const GameObject& object) {
  if (!by_name_.empty()) {
    if (const auto it = by_name_.find(std::string_view(object.name())); it != by_name_.end()) by_name_.erase(it);
  }
  if (!by_tag_.empty()) {
    if (const auto it = by_tag_.find(std::string_view(object.tag())); it != by_tag_.end()) by_tag_.erase(it);
  }
}

void Engine::subtree_changed(const GameObject& object) {
  hierarchy_changed(object);
  for (size_t i = 0; i < object.child_count(); ++i) subtree_changed(*object.child(i));
}

GameObject* Engine::find(std::string_view name) const {
  return cached(by_name_, name, [&] {
    if (GameObject* found = active_->find(name)) return found;
    return persistent_->find(name);
  });
}

GameObject* Engine::find_including_hidden(std::string_view name) const {
  if (GameObject* found = active_->find_including_hidden(name)) return found;
  return persistent_->find_including_hidden(name);
}

std::vector<Behaviour*> Engine::behaviours() const {
  std::vector<Behaviour*> out;
  out.reserve(behaviours_.size());
  for (const auto& handle : behaviours_) {
    if (Behaviour* b = handle.get()) out.push_back(b);
  }
  return out;
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
  return cached(by_tag_, tag, [&] {
    if (GameObject* found = active_->find_with_tag(tag)) return found;
    return persistent_->find_with_tag(tag);
  });
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> found;
  active_->find_all_with_tag(tag, found);
  persistent_->find_all_with_tag(tag, found);
  return found;
}

std::vector<GameObject*> Engine::find_all_named(std::string_view name) const {
  std::vector<GameObject*> found;
  active_->find_all_named(name, found);
  persistent_->find_all_named(name, found);
  return found;
}

void Engine::destroy(GameObject& object) {
  if (object.destroy_queued_) return;
  object.destroy_queued_ = true;
  to_destroy_.emplace_back(object);
}

void Engine::add_system(EngineSystem& system) {
  if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
  system_answers_.clear();
  draws_frames_ =
      std::any_of(systems_.begin(), systems_.end(), [](const EngineSystem* s) { return s->draws_frames(); });
}

void Engine::remove_system(EngineSystem& system) {
  std::erase(systems_, &system);
  system_answers_.clear();
  draws_frames_ =
      std::any_of(systems_.begin(), systems_.end(), [](const EngineSystem* s) { return s->draws_frames(); });
}

// The one frame, in this order:
//  1. time: the real frame time, limited against stalls, is scaled by the time scale that the
//     last write of the previous frame left; the frame counter goes up by one;
//  2. input and widget clicks (systems);
//  3. first-frame calls (start) of behaviours that are enabled and have not started;
//  4. fixed steps for the scaled time accumulated: fixed updates, then the physics step with its
//     trigger and contact callbacks;
//  5. update, then the systems' per-frame work (tweens);
//  6. delayed calls that are due, then timed sequences whose wait is over;
//  7. late update;
//  8. render (systems; reads state only);
//  9. sequences waiting for the end of the frame;
// 10. deferred destruction, the scene switch, the systems' frame end;
// 11. the frame's preference writes are complete: the store's own thread saves them together,
//     so a payout of several values reaches the file whole or not at all.
void Engine::still_frame() {
  standing_still_ = true;
  for (EngineSystem* system : systems_) system->on_input(*this);
  standing_still_ = false;
  for (EngineSystem* system : systems_) system->on_render(*this);
}

void Engine::frame(double real_seconds, bool draw) {
  time_.advance(real_seconds);
  for (EngineSystem* system : systems_) system->on_input(*this);
  run_starts();
  run_fixed_steps();

  // Behaviours created during a phase join from the next phase on; index loops keep that safe.
  run_pass(updaters_, Behaviour::kIdleUpdate, [](Behaviour& b) { b.update(); });
  for (EngineSystem* system : systems_) system->on_update(*this);

  scheduler_.run_due();

  run_pass(late_updaters_, Behaviour::kIdleLateUpdate, [](Behaviour& b) { b.late_update(); });

  if (draw) {
    for (EngineSystem* system : systems_) system->on_render(*this);
  }
  scheduler_.run_end_of_frame();

  run_destruction();
  scenes_.end_of_frame();
  prune_destroyed_behaviours();
  for (EngineSystem* system : systems_) system->on_frame_end(*this);
  prefs_->end_frame();
}

template <class Hook>
void Engine::run_pass(std::vector<Handle<Behaviour>>& pass, uint8_t idle, const Hook& hook) {
  bool found_idle = false;
  for (size_t i = 0, n = pass.size(); i < n; ++i) {
    Behaviour* b = pass[i].get();
    if (b && b->started_ && b->is_active_and_enabled()) {
      hook(*b);
      // Objects are never freed during a frame, so the behaviour is still there to ask.
      found_idle = found_idle || (b->idle_hooks_ & idle) != 0;
    }
  }
  if (found_idle) {
    std::erase_if(pass, [idle](const Handle<Behaviour>& h) {
      const Behaviour* b = h.get();
      return b == nullptr || (b->idle_hooks_ & idle) != 0;
    });
  }
}

void Engine::prune_destroyed_behaviours() {
  if (!behaviours_destroyed_) return;
  behaviours_destroyed_ = false;
  const auto gone = [](const Handle<Behaviour>& b) { return !b; };
  for (auto* list : {&behaviours_, &unstarted_, &updaters_, &late_updaters_, &fixed_updaters_}) {
    std::erase_if(*list, gone);
  }
}

void Engine::run_starts() {
  // A start may create behaviours that start in this same pass.
  bool started_any = false;
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Behaviour* b = unstarted_[i].get();
    if (b && !b->started_ && b->is_active_and_enabled()) {
      b->started_ = true;
      started_any = true;
      b->start();
    }
  }
  if (started_any) {
    std::erase_if(unstarted_, [](const Handle<Behaviour>& h) {
      const Behaviour* b = h.get();
      return b == nullptr || b->started_;
    });
  }
}

void Engine::run_fixed_steps() {
  while (time_.take_fixed_step()) {
    time_.set_in_fixed_step(true);
    run_pass(fixed_updaters_, Behaviour::kIdleFixedUpdate, [](Behaviour& b) { b.fixed_update(); });
    for (EngineSystem* system : systems_) system->on_physics_step(*this, Time::kFixedDelta);
    time_.set_in_fixed_step(false);
  }
}

void Engine::run_destruction() {
  // Callbacks may ask for more destruction; those objects go in the same pass.
  for (size_t i = 0; i < to_destroy_.size(); ++i) {
    GameObject* object = to_destroy_[i].get();
    if (object == nullptr) continue;  // already gone with a destroyed parent
    std::unique_ptr<GameObject> owned;
    if (GameObject* parent = object->parent()) {
      auto& siblings = parent->children_;
      auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == object; });
      owned = std::move(*it);
      siblings.erase(it);
    } else {
      owned = object->scene().release_root(*object);
    }
    destroy_now(std::move(owned));
  }
  to_destroy_.clear();
}

void Engine::destroy_now(std::unique_ptr<GameObject> object) {
  if (!object) return;
  // The whole subtree counts as hidden first, so that no callback below wakes a part of it.
  mark_dying(*object);
  run_destroy_callbacks(*object);
  // Freed here; handles to it and its components are already empty.
}

void Engine::mark_dying(GameObject& object) {
  hierarchy_changed(object);
  object.dying_ = true;
  for (auto& child : object.children_) mark_dying(*child);
}

void Engine::run_destroy_callbacks(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    c.destroyed_ = true;
    if (c.live_) {
      c.live_ = false;
      c.on_disable();
    }
    if (auto* behaviour = dynamic_cast<Behaviour*>(&c)) {
      scheduler_.stop_all(*behaviour);
      behaviours_destroyed_ = true;
    }
    if (c.awoken_) c.on_destroy();
  }
  for (size_t i = 0; i < object.children_.size(); ++i) run_destroy_callbacks(*object.children_[i]);
  for (auto& c : object.components_) {
    c->mark_destroyed();
    c->game_object_ = nullptr;
  }
  object.mark_destroyed();
}

void Engine::replace_active_scene(const std::string& name, const std::function<void(Scene&)>& build) {
  while (active_->root_count() > 0) destroy_now(active_->release_root(*active_->root(0)));
  prune_destroyed_behaviours();
  active_ = std::make_unique<Scene>(*this, name);
  ++scenes_activated_;
  ++building_;
  build(*active_);
  --building_;
  if (building_ == 0) wake_deferred();
}

void Engine::component_attached(Component& component) {
  component.engine_ = this;
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    for (auto* list : {&behaviours_, &unstarted_, &updaters_, &late_updaters_, &fixed_updaters_}) {
      list->emplace_back(behaviour);
    }
  }
  if (building_ > 0) {
    deferred_wake_.emplace_back(component);
  } else {
    component.refresh();
  }
}

void Engine::wake_deferred() {
  // Wakes in creation order, each component's awake followed by its on_enable.
  for (size_t i = 0; i < deferred_wake_.size(); ++i) {
    if (Component* c = deferred_wake_[i].get()) c->refresh();
  }
  deferred_wake_.clear();
}

}  // namespace engine
