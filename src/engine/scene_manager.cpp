#include "engine/scene_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
  for (auto& pending : pending_) {
    if (pending.worker.joinable()) pending.worker.join();
  }
}

void SceneManager::register_scene(std::string name, SceneRecipe recipe) {
  recipes_[std::move(name)] = std::move(recipe);
}

bool SceneManager::has_scene(std::string_view name) const { return recipe(name) != nullptr; }

const SceneRecipe* SceneManager::recipe(std::string_view name) const {
  auto it = recipes_.find(name);
  return it == recipes_.end() ? nullptr : &it->second;
}

bool SceneManager::load(std::string_view name) {
  if (!has_scene(name)) {
    engine_.log().warning("Scene '" + std::string(name) + "' is not registered; staying in the current scene");
    return false;
  }
  immediate_ = name;
  return true;
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(std::string_view name) {
  const SceneRecipe* found = recipe(name);
  if (found == nullptr) {
    engine_.log().warning("Scene '" + std::string(name) + "' is not registered; staying in the current scene");
    return nullptr;
  }
  auto load = std::make_shared<AsyncLoad>(std::string(name));
  Pending pending{load, {}};
  if (threaded_) {
    // The recipe map is never changed while loads run, so the worker may keep the pointer.
    pending.worker = std::thread([this, load, found] { prepare(*load, *found); });
  }
  pending_.push_back(std::move(pending));
  return load;
}

bool SceneManager::load_now(std::string_view name) {
  const SceneRecipe* found = recipe(name);
  if (found == nullptr) {
    engine_.log().warning("Scene '" + std::string(name) + "' is not registered");
    return false;
  }
  std::any prepared;
  if (found->prepare) prepared = found->prepare([](float) {});
  activate(std::string(name), prepared);
  return true;
}

void SceneManager::prepare(AsyncLoad& load, const SceneRecipe& recipe) {
  // Preparation fills the first 90 %; the rest is the activation the engine holds back.
  constexpr float kPreparedProgress = 0.9f;
  if (recipe.prepare) {
    load.prepared_data_ = recipe.prepare(
        [&load](float fraction) { load.progress_.store(kPreparedProgress * std::clamp(fraction, 0.0f, 1.0f)); });
  }
  load.progress_.store(kPreparedProgress);
  load.prepared_.store(true);
}

void SceneManager::end_of_frame() {
  if (!immediate_.empty()) {
    const std::string name = std::exchange(immediate_, {});
    std::any none;
    if (const SceneRecipe* found = recipe(name); found && found->prepare) none = found->prepare([](float) {});
    activate(name, none);
  }

  // The first prepared load whose activation is allowed replaces the scene; one per frame.
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    AsyncLoad& load = *it->load;
    if (!threaded_ && !load.prepared_.load()) {
      prepare(load, *recipe(load.scene_name()));
      continue;  // prepared this frame: activation comes at the earliest in the next one
    }
    if (!load.prepared_.load() || !load.allow_activation()) continue;
    if (it->worker.joinable()) it->worker.join();
    auto keep = it->load;  // the requester may have dropped its copy
    pending_.erase(it);
    activate(keep->scene_name(), keep->prepared_data_);
    keep->progress_.store(1.0f);
    keep->done_.store(true);
    break;
  }
}

void SceneManager::activate(const std::string& name, std::any& prepared) {
  const SceneRecipe* found = recipe(name);
  engine_.replace_active_scene(name, [&](Scene& scene) {
    if (found->build) found->build(scene, prepared);
  });
}

}  // namespace engine
