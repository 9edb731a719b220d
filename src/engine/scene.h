#pragma once
// A scene: the root objects of one loaded level of the game ("Menu", "after", ...).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class GameObject;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }

  // Makes a new root object, shown, at the end of the roots.
  GameObject& create(std::string name);
  size_t root_count() const { return roots_.size(); }
  GameObject* root(size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }

  // Lookups among shown objects only, in scene order (roots in order, each depth first).
  GameObject* find(std::string_view name) const;
  GameObject* find_with_tag(std::string_view tag) const;
  void find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
  void find_all_named(std::string_view name, std::vector<GameObject*>& out) const;
  // The first object named `name`, shown or hidden, in scene order.
  GameObject* find_including_hidden(std::string_view name) const;
  // Number of objects in the scene, shown or not.
  size_t object_count() const;

  // Why the scene's data could not be built ("data/ui/race.json: no such file"); empty when it
  // was. The builder that sets it shows the problem instead of a broken scene, and the game's
  // entry points stop the run with it.
  const std::string& error() const { return error_; }
  void set_error(std::string error) { error_ = std::move(error); }

 private:
  friend class GameObject;
  friend class Engine;

  // The first shown object in scene order for which `match` holds.
  template <class Match>
  GameObject* find_first(const Match& match) const;
  // Appends every shown object for which `match` holds, in scene order.
  template <class Match>
  void find_all(const Match& match, std::vector<GameObject*>& out) const;
  // Takes a root out of the scene (to destroy it or move it elsewhere).
  std::unique_ptr<GameObject> release_root(GameObject& root);
  void adopt_root(std::unique_ptr<GameObject> root);

  Engine& engine_;                                  // the engine it is loaded in
  std::string name_;                                // the name it was loaded under
  std::vector<std::unique_ptr<GameObject>> roots_;  // owned, in order
  std::string error_;                               // why the build failed; empty when it did not
};

}  // namespace engine
