#pragma once
// The engine: owns the scenes, the clock of game time, the scheduler, the preference store,
// the log and the random source, and runs the frame loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/clock.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/scene_manager.h"
#include "engine/scheduler.h"
#include "engine/system.h"
#include "engine/time.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Random;
class Scene;

struct EngineOptions {
  uint64_t seed = 0;                   // seed of the random source
  std::unique_ptr<PrefStore> prefs{};  // the preference store; in memory when not given
  std::unique_ptr<Clock> clock{};      // the local clock; the system's when not given
  bool threaded_loads = false;         // background loads prepare on a worker thread
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& scenes() { return scenes_; }
  Log& log() { return log_; }
  Random& random() { return *random_; }
  PrefStore& prefs() { return *prefs_; }
  void set_prefs(std::unique_ptr<PrefStore> prefs);
  // Puts `prefs` in place of the store and hands the store back (a replay plays on a copy of
  // the values its race started from, and gives the player's own store back at its end).
  std::unique_ptr<PrefStore> exchange_prefs(std::unique_ptr<PrefStore> prefs);
  Clock& clock() { return *clock_; }
  void set_clock(std::unique_ptr<Clock> clock);

  // The scene loaded last, and the one that holds objects kept across scene changes.
  Scene& active_scene() { return *active_; }
  Scene& persistent_scene() { return *persistent_; }
  // Scenes made active so far: changes with every scene change, so what is kept per scene (the
  // renderer's) can tell a new scene from the one before.
  uint64_t scenes_activated() const { return scenes_activated_; }
  // Makes a root object survive scene changes (an object with a parent is made a root first).
  void make_persistent(GameObject& object);

  // Lookups among shown objects: the active scene first, then the persistent one, each in
  // scene order. nullptr when none is found.
  GameObject* find(std::string_view name) const;
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_named(std::string_view name) const;
  // The first object named `name` among all objects, shown or hidden: the active scene first,
  // then the persistent one, each in scene order. For scenario scripts and diagnostics; the game
  // itself only ever looks up shown objects.
  GameObject* find_including_hidden(std::string_view name) const;
  // Every behaviour alive (shown or hidden, enabled or not), in update order.
  std::vector<Behaviour*> behaviours() const;
  // The first enabled behaviour of type T on a shown object, in update order.
  template <class T>
  T* find_object_of_type() const {
    for (const auto& handle : behaviours_) {
      if (auto* typed = dynamic_cast<T*>(handle.get()); typed && typed->is_active_and_enabled()) return typed;
    }
    return nullptr;
  }

  // Destroys an object and its children at the end of the frame; until then it stays usable.
  void destroy(GameObject& object);

  // Adds a system (physics, widget input, tweens, renderer); the engine does not own it.
  void add_system(EngineSystem& system);
  void remove_system(EngineSystem& system);
  // The first system of type T (the physics world, the input state), or nullptr.
  template <class T>
  T* system() const {
    const std::type_info* type = &typeid(T);
    for (const SystemAnswer& answer : system_answers_) {
      if (answer.type == type) return static_cast<T*>(answer.system);
    }
    T* found = nullptr;
    for (EngineSystem* s : systems_) {
      if ((found = dynamic_cast<T*>(s)) != nullptr) break;
    }
    system_answers_.push_back({type, found});
    return found;
  }

  // Whether a system draws the frames (a renderer has been added); false in a headless run,
  // where behaviours skip what only the picture needs (turning the wheel models). Such work
  // must never change the game's course, so a race plays the same with a window or without.
  bool draws_frames() const { return draws_frames_; }

  // Runs one frame that took `real_seconds` of real time; `draw` false leaves out the render
  // step (a window catching up on frames draws only the last of them).
  void frame(double real_seconds, bool draw = true);
  // A frame in which the game stands still: only the input step (clicks run their bindings)
  // and the render step. A paused replay answers its buttons and stays on screen this way
  // without a frame of the race going by.
  void still_frame();
  // True during a still frame.
  bool standing_still() const { return standing_still_; }

  // Asks the game to end after this frame (the quit button): the window loop and the script
  // runner stop once they see it.
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // Whether the game is in the background: its window lost the focus or was minimised (a phone
  // sent the app away). The host says so; the sound goes quiet while it is (the audio system
  // asks), and the host pauses a race being driven.
  void set_in_background(bool background) { in_background_ = background; }
  bool in_background() const { return in_background_; }

  // Number of behaviours alive, for benchmarks and diagnostics.
  size_t behaviour_count() const { return behaviours_.size(); }

  // --- used by the scene manager and the object model ---

  // Destroys the active scene's objects and builds a new scene with `build`.
  void replace_active_scene(const std::string& name, const std::function<void(Scene&)>& build);
  // Called for each new component; wakes it now, or after the scene build under way.
  void component_attached(Component& component);
  // True while a scene is being built: components wake when it is complete.
  bool building() const { return building_ > 0; }
  // Called whenever what a lookup by name or tag finds may have changed because of `object`:
  // shown or hidden, renamed or retagged (once under the old and once under the new name or
  // tag), created or destroyed. Forgets the kept answers for its name and its tag only.
  void hierarchy_changed(const GameObject& object);
  // The same for `object` and everything under it: a subtree moved in the scene order.
  void subtree_changed(const GameObject& object);

 private:
  void run_starts();
  void run_fixed_steps();
  // Runs `hook` of every started, enabled behaviour on a shown object in `pass`, in creation
  // order (those created meanwhile join from the next pass), and drops those whose hook said it
  // does nothing (`idle` bit).
  template <class Hook>
  void run_pass(std::vector<Handle<Behaviour>>& pass, uint8_t idle, const Hook& hook);
  void prune_destroyed_behaviours();
  void run_destruction();
  // Destroys `object` and its subtree now (callbacks first, then memory).
  void destroy_now(std::unique_ptr<GameObject> object);
  void mark_dying(GameObject& object);
  void run_destroy_callbacks(GameObject& object);
  void wake_deferred();

  Log log_;                                    // diagnostics
  Time time_;                                  // game time
  Scheduler scheduler_{time_, log_};           // delayed calls and sequences
  std::unique_ptr<Random> random_;             // seeded random source
  std::unique_ptr<PrefStore> prefs_;           // saved progress
  std::unique_ptr<Clock> clock_;               // local clock
  std::unique_ptr<Scene> persistent_;          // objects kept across scene changes
  std::unique_ptr<Scene> active_;              // the scene loaded last
  uint64_t scenes_activated_ = 0;              // scene changes so far
  SceneManager scenes_{*this};                 // recipes and loads
  std::vector<Handle<Behaviour>> behaviours_;  // in creation order: the update order
  // The same behaviours for each pass, less those it has no work for: the ones started (for
  // the starts) and the ones whose hook for that pass turned out to do nothing; a race's
  // frame so visits the few dozen behaviours that work, not every track marker.
  std::vector<Handle<Behaviour>> unstarted_;
  std::vector<Handle<Behaviour>> updaters_;
  std::vector<Handle<Behaviour>> late_updaters_;
  std::vector<Handle<Behaviour>> fixed_updaters_;
  bool behaviours_destroyed_ = false;             // some behaviour went this frame: the lists are pruned
  std::vector<Handle<Component>> deferred_wake_;  // created during a scene build
  std::vector<Handle<GameObject>> to_destroy_;    // destroyed at the end of the frame
  std::vector<EngineSystem*> systems_;            // in the order added
  bool draws_frames_ = false;                     // one of the systems draws the frames
  bool standing_still_ = false;                   // a still frame is running
  // The systems found by type, kept until a system is added or removed: the game's behaviours
  // ask for the input state or the physics world several times a frame.
  struct SystemAnswer {
    const std::type_info* type;  // the type asked for
    void* system;                // the first system of that type, as a pointer to it; or nullptr
  };
  mutable std::vector<SystemAnswer> system_answers_;
  int building_ = 0;  // depth of scene builds under way

  // Lookups by name and tag are asked again and again for the same few objects every frame
  // ("the object tagged Player", "AI_car1"), so their answers, found or not, are kept. Only a
  // change to an object of that name or tag can change an answer, so a change forgets only
  // the answers for its own name and tag: a race that shows and hides its effects every frame
  // keeps the lookups of its cars.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct KeptAnswer {
    Handle<GameObject> object;  // what the lookup found
    bool found = false;         // it found something (the handle empties once that is destroyed)
  };
  using LookupCache = std::unordered_map<std::string, KeptAnswer, TextHash, std::equal_to<>>;
  // The kept answer for `key` in `cache`, or the one `look` gives, kept.
  template <class Look>
  GameObject* cached(LookupCache& cache, std::string_view key, const Look& look) const;
  bool in_background_ = false;   // set_in_background
  bool quit_requested_ = false;  // quit() was called
  mutable LookupCache by_name_;  // kept answers of find
  mutable LookupCache by_tag_;   // kept answers of find_with_tag
};

}  // namespace engine
