/*
 * Keeps a tree of objects in which parents own their children and a scene owns the roots. Showing,
 * hiding, creating and moving all end in refresh_hierarchy, which carries visibility down the tree
 * and lets affected components react. Changes that could alter a lookup by name or tag are
 * reported to the engine, which drops its kept answers.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

void GameObject::set_name(std::string name) {
  engine().hierarchy_changed(*this);  // under the old name
  name_ = std::move(name);
  engine().hierarchy_changed(*this);
}

void GameObject::set_tag(std::string tag) {
  engine().hierarchy_changed(*this);  // under the old tag
  tag_ = std::move(tag);
  engine().hierarchy_changed(*this);
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_hierarchy();
}

GameObject* GameObject::child(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

GameObject* GameObject::find_child(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

// Searches linearly; 0 is also the result when neither list holds the object.
size_t GameObject::sibling_index() const {
  if (parent_ != nullptr) {
    for (size_t i = 0; i < parent_->children_.size(); ++i) {
      if (parent_->children_[i].get() == this) return i;
    }
  }
  for (size_t i = 0; i < scene_->root_count(); ++i) {
    if (scene_->root(i) == this) return i;
  }
  return 0;
}

GameObject& GameObject::create_child(std::string name) {
  // The constructor is private, so make_unique cannot reach it.
  auto object = std::unique_ptr<GameObject>(new GameObject(*scene_, std::move(name)));
  object->parent_ = this;
  GameObject& ref = *object;
  children_.push_back(std::move(object));
  // A new object starts as hidden, so under a shown parent this turns it visible; under a hidden
  // one it changes nothing.
  ref.refresh_hierarchy();
  return ref;
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_) return;
  for (const GameObject* p = parent; p != nullptr; p = p->parent_) {
    if (p == this) return;  // would make the object its own ancestor
  }
  // Read before the parent changes, because the stored place is relative to it.
  const Vec3 position = transform_.position();
  const Quat rotation = transform_.rotation();

  // Owns the object between leaving the old list and joining the new one; without it the erase
  // would destroy the object.
  std::unique_ptr<GameObject> self;
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else {
    // Must run while scene_ is still the old scene, which holds this root.
    self = scene_->release_root(*this);
  }
  parent_ = parent;
  transform_.mark_dirty();
  engine().subtree_changed(*this);  // the whole subtree takes a new place in the scene order
  if (parent != nullptr) {
    if (&parent->scene() != scene_) set_scene(parent->scene());
    parent->children_.push_back(std::move(self));
  } else {
    scene_->adopt_root(std::move(self));
  }
  if (keep_world) transform_.set_position_and_rotation(position, rotation);
  refresh_hierarchy();
}

void GameObject::attach(std::shared_ptr<Component> component) {
  Component& ref = *component;
  ref.game_object_ = this;
  components_.push_back(std::move(component));
  // Cleared before the engine is told, since waking the component may already search by type.
  type_answers_.clear();  // the new component may be the answer to any of them
  engine().component_attached(ref);
}

void GameObject::refresh_hierarchy() {
  const bool shown = active_self_ && (parent_ == nullptr || parent_->active_in_hierarchy_) && !dying_;
  // Children depend on this object only through this flag, so when it stays the same the whole
  // subtree can be skipped.
  if (shown == active_in_hierarchy_) return;
  active_in_hierarchy_ = shown;
  engine().hierarchy_changed(*this);
  // Index loops: a callback may add components or children while this runs.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->refresh();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_hierarchy();
}

void GameObject::set_scene(Scene& scene) {
  scene_ = &scene;
  for (auto& c : children_) c->set_scene(scene);
}

}  // namespace engine
