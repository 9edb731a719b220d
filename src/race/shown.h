#pragma once
// Showing and hiding the scene objects that the race rules hold by handle, as the menu does
// its panels (menu/shown.h): an empty handle (a missing or destroyed object) makes each of
// these do nothing, or read as hidden. The race's panels and level roots sit under parents
// that stay shown, so shown means shown by itself.

#include "engine/game_object.h"
#include "engine/handle.h"
#include "menu/shown.h"

namespace vortelo {

using menu::is_shown;
using menu::set_shown;

template <class T>
T* component_on(const engine::Handle<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o != nullptr ? o->get_component<T>() : nullptr;
}

}  // namespace vortelo
