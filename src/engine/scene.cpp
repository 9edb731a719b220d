/*
 * Owns a scene's root objects and answers lookups by walking their trees. Roots are taken in order
 * and a parent comes before its children, so when several objects match, the earliest in that
 * order wins. Lookups among shown objects share one walk, whose visitor decides when to stop; the
 * lookup that includes hidden objects and the count recurse on their own. The engine is told when
 * a root is released or adopted.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace engine {

namespace {

// Visits the shown objects under `object` depth first; stops when `visit` returns true.
template <class Visit>
bool visit_shown(GameObject& object, Visit& visit) {
  // A hidden object cuts off its whole subtree: its children are not looked at.
  if (!object.active_in_hierarchy()) return false;
  if (visit(object)) return true;
  for (size_t i = 0; i < object.child_count(); ++i) {
    if (visit_shown(*object.child(i), visit)) return true;
  }
  return false;
}

GameObject* find_named_any(GameObject& object, std::string_view name) {
  if (object.name() == name) return &object;
  for (size_t i = 0; i < object.child_count(); ++i) {
    if (GameObject* found = find_named_any(*object.child(i), name)) return found;
  }
  return nullptr;
}

size_t count_objects(const GameObject& object) {
  size_t count = 1;
  for (size_t i = 0; i < object.child_count(); ++i) count += count_objects(*object.child(i));
  return count;
}

}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

// Defined here, where GameObject is a complete type, because destroying the owning pointers in
// roots_ needs its full definition.
Scene::~Scene() = default;

GameObject& Scene::create(std::string name) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& ref = *object;
  roots_.push_back(std::move(object));
  // Runs once the object is among the roots. The reference outlives any growth of roots_, since
  // the vector moves only the pointers.
  ref.refresh_hierarchy();
  return ref;
}

template <class Match>
GameObject* Scene::find_first(const Match& match) const {
  GameObject* found = nullptr;
  auto visit = [&](GameObject& o) {
    if (!match(o)) return false;
    found = &o;
    return true;
  };
  for (const auto& root : roots_) {
    if (visit_shown(*root, visit)) break;
  }
  return found;
}

GameObject* Scene::find(std::string_view name) const {
  return find_first([name](const GameObject& o) { return o.name() == name; });
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
  return find_first([tag](const GameObject& o) { return o.tag() == tag; });
}

GameObject* Scene::find_including_hidden(std::string_view name) const {
  for (const auto& root : roots_) {
    if (GameObject* found = find_named_any(*root, name)) return found;
  }
  return nullptr;
}

template <class Match>
void Scene::find_all(const Match& match, std::vector<GameObject*>& out) const {
  auto visit = [&](GameObject& o) {
    if (match(o)) out.push_back(&o);
    // False keeps the walk going to the end; matches are appended, so what `out` already held
    // stays in front.
    return false;
  };
  for (const auto& root : roots_) visit_shown(*root, visit);
}

void Scene::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
  find_all([tag](const GameObject& o) { return o.tag() == tag; }, out);
}

void Scene::find_all_named(std::string_view name, std::vector<GameObject*>& out) const {
  find_all([name](const GameObject& o) { return o.name() == name; }, out);
}

size_t Scene::object_count() const {
  size_t count = 0;
  for (const auto& root : roots_) count += count_objects(*root);
  return count;
}

std::unique_ptr<GameObject> Scene::release_root(GameObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  // Ownership moves out before the erase, which would otherwise destroy the object with its slot.
  std::unique_ptr<GameObject> taken = std::move(*it);
  roots_.erase(it);
  engine_.subtree_changed(*taken);
  return taken;
}

void Scene::adopt_root(std::unique_ptr<GameObject> root) {
  // `root` must not be null: it is dereferenced here, before the move empties it.
  engine_.subtree_changed(*root);
  roots_.push_back(std::move(root));
}

}  // namespace engine
