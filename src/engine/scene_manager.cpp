/*
 * Takes scenes from a named recipe to the active scene in up to three stages: request, prepare and
 * build. The request runs inside the load call, on the caller's thread; preparation runs on a
 * worker or in the calling thread; the build runs in activate(), inside the engine's scene
 * replacement. An AsyncLoad carries the result of one stage to the next, and its prepared_ flag
 * tells the frame loop that a worker has finished writing. Deferred loads wait in immediate_ or
 * pending_ until end_of_frame(), while load_now() goes through all stages at once.
 */
#include "engine/scene_manager.h"

#include <algorithm>
#include <exception>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
  for (auto& pending : pending_) {
    // Destroying a joinable std::thread ends the program, so shutdown waits for each running
    // preparation to finish.
    if (pending.worker.joinable()) pending.worker.join();
  }
}

void SceneManager::register_scene(std::string name, SceneRecipe recipe) {
  // Replacing a recipe swaps only the pointer in the map; loads already started hold the old
  // recipe through their own share.
  recipes_[std::move(name)] = std::make_shared<const SceneRecipe>(std::move(recipe));
}

bool SceneManager::has_scene(std::string_view name) const { return recipe(name) != nullptr; }

SceneManager::RecipePtr SceneManager::recipe(std::string_view name) const {
  auto it = recipes_.find(name);
  return it == recipes_.end() ? nullptr : it->second;
}

bool SceneManager::load(std::string_view name) {
  RecipePtr found = recipe(name);
  if (found == nullptr) {
    engine_.log().warning("Scene '" + std::string(name) + "' is not registered; staying in the current scene");
    return false;
  }
  auto load = std::make_shared<AsyncLoad>(std::string(name));
  request(*load, *found);
  if (load->failed()) {
    engine_.log().error("Scene '" + load->scene_name() + "' could not be prepared: " + load->error() +
                        "; staying in the current scene");
    return false;
  }
  // A second load() in the same frame replaces the first, so the last accepted one wins; a load
  // refused above leaves an earlier one in place.
  immediate_ = Pending{std::move(load), found, {}};
  return true;
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(std::string_view name) {
  RecipePtr found = recipe(name);
  if (found == nullptr) {
    engine_.log().warning("Scene '" + std::string(name) + "' is not registered; staying in the current scene");
    return nullptr;
  }
  auto load = std::make_shared<AsyncLoad>(std::string(name));
  request(*load, *found);
  Pending pending{load, found, {}};
  // A load whose request failed gets no worker. It is still queued and returned, so the requester
  // can see failed() and end_of_frame() logs and drops it.
  if (threaded_ && !load->failed()) {
    // The worker keeps its own share of the recipe, so a recipe registered meanwhile is safe.
    pending.worker = std::thread([load, found] { prepare(*load, *found); });
  }
  pending_.push_back(std::move(pending));
  return load;
}

bool SceneManager::load_now(std::string_view name) {
  RecipePtr found = recipe(name);
  if (found == nullptr) {
    engine_.log().warning("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  AsyncLoad load{std::string(name)};
  request(load, *found);
  if (!prepare_now(load, *found)) return false;
  activate(load.scene_name(), *found, load.prepared_data_);
  return true;
}

template <class Step>
void SceneManager::guarded(AsyncLoad& load, const Step& step) {
  try {
    step();
  } catch (const std::exception& thrown) {
    // The text is written before the flag, so a thread that sees failed_ set can read a complete
    // error_.
    load.error_ = thrown.what();
    load.failed_.store(true);
  } catch (...) {
    load.error_ = "an unknown error";
    load.failed_.store(true);
  }
}

void SceneManager::request(AsyncLoad& load, const SceneRecipe& recipe) {
  if (!recipe.request) return;
  guarded(load, [&] { load.requested_ = recipe.request(); });
  // A failed request needs no preparation: the load ends as a failed preparation does.
  if (load.failed_.load()) load.prepared_.store(true);
}

void SceneManager::prepare(AsyncLoad& load, const SceneRecipe& recipe) {
  // Preparation fills the first 90 %; the rest is the activation the engine holds back.
  constexpr float kPreparedProgress = 0.9f;
  if (recipe.prepare) {
    guarded(load, [&] {
      // Scales the recipe's own fraction into the first 90 %: a report of 0.5 shows as 0.45, and
      // one of 1.7 is clamped and shows as 0.9.
      load.prepared_data_ = recipe.prepare(
          [&load](float fraction) { load.progress_.store(kPreparedProgress * std::clamp(fraction, 0.0f, 1.0f)); },
          load.requested_);
    });
  }
  if (!load.failed_.load()) load.progress_.store(kPreparedProgress);
  // Must stay the last write: the main thread reads prepared_data_ and error_ once it sees this
  // flag. It is set after a failure too, or the load would stay pending for ever.
  load.prepared_.store(true);
}

bool SceneManager::prepare_now(AsyncLoad& load, const SceneRecipe& recipe) {
  if (!load.failed()) prepare(load, recipe);
  if (load.failed()) {
    engine_.log().error("Scene '" + load.scene_name() + "' could not be prepared: " + load.error() +
                        "; staying in the current scene");
    return false;
  }
  return true;
}

void SceneManager::end_of_frame() {
  if (immediate_) {
    // Taken out before the build runs, so a load() called from within the build is kept for the
    // next frame's end instead of being cleared.
    const Pending due = std::exchange(immediate_, std::nullopt).value();
    if (prepare_now(*due.load, *due.recipe)) activate(due.load->scene_name(), *due.recipe, due.load->prepared_data_);
  }

  // The first prepared load whose activation is allowed replaces the scene; one per frame. A
  // load whose preparation failed ends here with its log line.
  for (auto it = pending_.begin(); it != pending_.end();) {
    AsyncLoad& load = *it->load;
    if (!threaded_ && !load.prepared_.load()) {
      prepare(load, *it->recipe);
      ++it;
      continue;  // prepared this frame: activation comes at the earliest in the next one
    }
    if (load.prepared_.load() && load.failed()) {
      if (it->worker.joinable()) it->worker.join();
      engine_.log().error("Scene '" + load.scene_name() + "' could not be prepared: " + load.error() +
                          "; staying in the current scene");
      it = pending_.erase(it);
      continue;
    }
    if (!load.prepared_.load() || !load.allow_activation()) {
      ++it;
      continue;
    }
    if (it->worker.joinable()) it->worker.join();
    auto keep = it->load;  // the requester may have dropped its copy
    RecipePtr recipe = it->recipe;
    // The entry goes before the build runs, because a build that calls load_async() grows pending_
    // and would invalidate `it`. From here on only the copies `keep` and `recipe` are used, and
    // the loop ends with this activation.
    pending_.erase(it);
    activate(keep->scene_name(), *recipe, keep->prepared_data_);
    keep->progress_.store(1.0f);
    keep->done_.store(true);
    break;
  }
}

void SceneManager::activate(const std::string& name, const SceneRecipe& recipe, std::any& prepared) {
  engine_.replace_active_scene(name, [&](Scene& scene) {
    if (recipe.build) recipe.build(scene, prepared);
  });
}

}  // namespace engine
