#pragma once
// Showing and hiding the menu's panels, which its controllers hold by handle. An empty handle
// (a panel the menu does not have yet) does nothing and reads as hidden.

#include "engine/game_object.h"
#include "engine/handle.h"

namespace vortelo::menu {

inline void set_shown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

// Shown by itself: the menu's panels sit under a canvas that stays shown.
inline bool is_shown(const engine::Handle<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o != nullptr && o->active_self();
}

}  // namespace vortelo::menu
