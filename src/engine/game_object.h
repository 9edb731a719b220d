#pragma once
// A game object: a named, tagged node of a scene with a transform, ordered children and
// components. Objects are shown or hidden; only objects shown in the hierarchy (themselves and
// all their parents shown) run their behaviours and are found by lookups.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/transform.h"

namespace engine {

class Engine;
class Scene;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  // Shown by itself (its parents may still hide it).
  bool active_self() const { return active_self_; }
  // Shown, and every parent shown.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Shows or hides the object; its components are enabled or disabled accordingly.
  void set_active(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  size_t child_count() const { return children_.size(); }
  // Child number `index` in order, or nullptr when there is no such child.
  GameObject* child(size_t index) const;
  // The first direct child called `name`, shown or not; nullptr if none.
  GameObject* find_child(std::string_view name) const;
  // Position among the parent's children (or the scene's roots).
  size_t sibling_index() const;
  // Makes a new child object at the end of the children.
  GameObject& create_child(std::string name);
  // Moves the object under `parent` (nullptr: a root of its scene), keeping its world place
  // when `keep_world` is set.
  void set_parent(GameObject* parent, bool keep_world = true);

  // Adds a component of type T, constructed from `args`; it wakes at once if the object is
  // shown (or after the scene's build, while one is being built).
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  // The first component of type T (or derived from it), or nullptr.
  template <class T>
  T* get_component() const {
    return static_cast<T*>(answer_for<T>().first);
  }
  template <class T>
  std::vector<T*> get_components() const {
    const TypeAnswer& answer = answer_for<T>();
    if (answer.count == 0) return {};
    if (answer.count == 1) return {static_cast<T*>(answer.first)};
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    return found;
  }
  // The first component of type T on this object or its descendants, depth first; hidden
  // descendants are passed over unless `include_hidden`.
  template <class T>
  T* get_component_in_children(bool include_hidden = false) const {
    if (!include_hidden && !active_in_hierarchy_) return nullptr;
    if (T* own = get_component<T>()) return own;
    for (const auto& child : children_) {
      if (T* found = child->get_component_in_children<T>(include_hidden)) return found;
    }
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  Scene& scene() const { return *scene_; }
  Engine& engine() const;
  // True once destruction has been asked for (it happens at the end of the frame).
  bool destroy_pending() const { return destroy_queued_; }

 private:
  friend class Scene;
  friend class Engine;

  // What a search of the components for one type found: the game asks the same objects for the
  // same kinds of component every frame, and a cast through a deep class tree costs far more
  // than looking the answer up again. Components are only ever added (never removed before
  // their object goes), so the answers hold until the next one is attached.
  struct TypeAnswer {
    const std::type_info* type;  // the type asked for
    void* first;                 // the first match, as a pointer to that type; nullptr if none
    size_t count;                // how many components match
  };
  template <class T>
  const TypeAnswer& answer_for() const {
    const std::type_info* type = &typeid(T);
    for (const TypeAnswer& answer : type_answers_) {
      if (answer.type == type) return answer;
    }
    TypeAnswer answer{type, nullptr, 0};
    for (const auto& c : components_) {
      if (auto* typed = dynamic_cast<T*>(c.get())) {
        if (answer.count++ == 0) answer.first = typed;
      }
    }
    return type_answers_.emplace_back(answer);
  }

  GameObject(Scene& scene, std::string name);

  void attach(std::shared_ptr<Component> component);
  // After the visibility in the hierarchy may have changed: updates it for this subtree and
  // wakes, enables or disables the components that are affected.
  void refresh_hierarchy();
  void set_scene(Scene& scene);

  std::string name_;                                    // found by this name
  std::string tag_ = "Untagged";                        // found by this tag
  int layer_ = 0;                                       // layer number (e.g. the ground's)
  bool active_self_ = true;                             // own shown flag
  bool active_in_hierarchy_ = false;                    // shown with all parents
  bool destroy_queued_ = false;                         // destruction asked for this frame
  bool dying_ = false;                                  // destruction under way: counts as hidden
  Transform transform_{*this};                          // place relative to the parent
  Scene* scene_;                                        // the scene it belongs to
  GameObject* parent_ = nullptr;                        // nullptr for a root
  std::vector<std::unique_ptr<GameObject>> children_;   // owned, in order
  std::vector<std::shared_ptr<Component>> components_;  // in the order added
  mutable std::vector<TypeAnswer> type_answers_;        // searches by type, until a component joins
};

}  // namespace engine
