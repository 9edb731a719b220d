#pragma once
// Scenes by name: the recipes that build them, immediate loads and background loads.
//
// A scene is built by code from data. Its recipe may first prepare (read and parse data files,
// touching no engine state), which a background load does off the frame loop; the build itself
// (creating objects and components) always runs on the main thread, at the end of a frame.
// What the preparation needs to know of the game (which level was chosen) is read on the main
// thread when the load is asked for, by the recipe's request, and handed to the preparation.

#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class Engine;
class Scene;

struct SceneRecipe {
  // Reports preparation progress from 0 to 1.
  using Progress = std::function<void(float)>;
  // Optional; runs on the main thread when the load is asked for (load, load_async, load_now)
  // and reads what the preparation needs from the game's state, which a preparation on a
  // worker thread must not touch. Its result is handed to `prepare`; one that throws fails the
  // load as a preparation that throws does.
  std::function<std::any()> request{};
  // Optional heavy preparation, given the request's result (empty without a request); its
  // result is handed to `build`.
  std::function<std::any(const Progress&, const std::any& requested)> prepare;
  // Creates the scene's objects and wires their fields.
  std::function<void(Scene&, std::any& prepared)> build;
};

// A background load in progress, as its requester sees it.
class AsyncLoad {
 public:
  explicit AsyncLoad(std::string scene) : scene_(std::move(scene)) {}

  const std::string& scene_name() const { return scene_; }
  // 0 to 0.9 while preparing, held at 0.9 until activation is allowed, 1 once the new scene
  // has replaced the old one.
  float progress() const { return progress_.load(); }
  // The new scene is the active one.
  bool done() const { return done_.load(); }
  // Preparation failed (it threw): the load ends without a scene change, and error() says why.
  // Only once the preparation has ended: a background worker notes the error a moment before
  // it finishes, and the frame that ends the load (with its log line) waits for that.
  bool failed() const { return prepared_.load() && failed_.load(); }
  // Why preparation failed; empty unless failed().
  const std::string& error() const { return error_; }
  // Whether the prepared scene may replace the current one; switching it on again does nothing.
  bool allow_activation() const { return allow_activation_.load(); }
  void set_allow_activation(bool allow) { allow_activation_.store(allow); }

 private:
  friend class SceneManager;
  std::string scene_;                         // the scene being loaded
  std::atomic<float> progress_{0.0f};         // as reported
  std::atomic<bool> prepared_{false};         // preparation has finished
  std::atomic<bool> done_{false};             // activated
  std::atomic<bool> allow_activation_{true};  // may activate once prepared
  std::atomic<bool> failed_{false};           // preparation threw (set together with prepared_)
  std::any requested_;                        // the request's result (written before preparing)
  std::any prepared_data_;                    // preparation's result (written before prepared_)
  std::string error_;                         // why preparation failed (written before prepared_)
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Registers (or replaces) the recipe of `name`; safe while background loads run, which keep
  // the recipe they started with.
  void register_scene(std::string name, SceneRecipe recipe);
  bool has_scene(std::string_view name) const;

  // Replaces the active scene at the end of this frame. An unknown name writes one log line
  // and changes nothing; returns whether the load was accepted. A preparation that throws
  // writes one error line and keeps the current scene (for every kind of load).
  bool load(std::string_view name);
  // Starts a background load; nullptr (and a log line) for an unknown name.
  std::shared_ptr<AsyncLoad> load_async(std::string_view name);
  // Builds a scene at once, replacing the active one: for the first scene, before any frame.
  // False (with a log line) for an unknown name or a preparation that failed.
  bool load_now(std::string_view name);

  // Background loads prepare on a worker thread (the desktop game) or, deterministically, on
  // the main thread at the end of the frame after the request (tests, the headless runner).
  void set_threaded(bool threaded) { threaded_ = threaded; }

  // Frame step 10: prepares inline loads, then activates at most one due scene.
  void end_of_frame();

 private:
  using RecipePtr = std::shared_ptr<const SceneRecipe>;
  struct Pending {
    std::shared_ptr<AsyncLoad> load;  // what the requester watches
    RecipePtr recipe;                 // the recipe it was started with
    std::thread worker;               // the preparing thread, if threaded
  };

  RecipePtr recipe(std::string_view name) const;
  // Runs `step`, turning what it throws into the load's failure and error.
  template <class Step>
  static void guarded(AsyncLoad& load, const Step& step);
  // Runs the recipe's request into `load` (on the main thread, at the load request); an
  // exception marks the load failed and prepared instead.
  static void request(AsyncLoad& load, const SceneRecipe& recipe);
  // Runs the recipe's preparation into `load`; an exception marks the load failed instead.
  static void prepare(AsyncLoad& load, const SceneRecipe& recipe);
  // Prepares `load` (already requested) on the calling thread for an immediate load; false
  // (and a log line) on failure.
  bool prepare_now(AsyncLoad& load, const SceneRecipe& recipe);
  void activate(const std::string& name, const SceneRecipe& recipe, std::any& prepared);

  Engine& engine_;
  std::map<std::string, RecipePtr, std::less<>> recipes_;  // by scene name
  std::optional<Pending> immediate_;                       // scene to load at frame end, requested
  std::vector<Pending> pending_;                           // background loads, in request order
  bool threaded_ = false;                                  // prepare on worker threads
};

}  // namespace engine
