#pragma once
// Showing and hiding the scene objects that the race rules hold by handle. An empty handle (a
// missing or destroyed object) makes each of these do nothing, or read as hidden.

#include "engine/game_object.h"
#include "engine/handle.h"

namespace vortelo {

inline void set_shown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

// Shown by itself: the race's panels and level roots sit under parents that stay shown.
inline bool is_shown(const engine::Handle<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o != nullptr && o->active_self();
}

template <class T>
T* component_on(const engine::Handle<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o != nullptr ? o->get_component<T>() : nullptr;
}

}  // namespace vortelo
