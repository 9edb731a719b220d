#pragma once
// Wiring a controller's fields to the objects of an interface layout, by one table per scene:
// each row names the field, the layout object and what the field holds (the object itself or
// one of its components). A scene builder lists its rows once and applies them; a row whose
// object is not in the layout, or lacks the component, is an error with one log line naming the
// scene, the field and the object, never a silently empty handle.
//
//   const UiWiring<gameplayManager> kRaceWiring = {
//       wire("HUD", &gameplayManager::HUD),                      field and object share a name
//       wire("m_Text", "loadingText", &gameplayManager::m_Text), a Text on "loadingText"
//       wire_at("position_images", 0, "firstPlace", &gameplayManager::position_images),
//   };
//   int missing = apply_wiring(kRaceWiring, race, ui, log, "race scene");

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "scenes/ui_layout.h"

namespace vortelo {

// One row of a wiring table for controller class C.
template <class C>
struct UiWire {
  std::string field;   // the controller's field, as log lines name it ("position_images[0]")
  std::string object;  // the layout object's name
  std::string kind;    // what the field holds, for log lines ("object", "Text", "Button", ...)
  // Fills the field from the object; false when the object lacks what the field holds.
  std::function<bool(C&, engine::GameObject&)> set;
};

template <class C>
using UiWiring = std::vector<UiWire<C>>;

namespace wiring_detail {

// The object itself for a GameObject field, else its first component of type T.
template <class T>
T* pick(engine::GameObject& object) {
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    return &object;
  } else {
    return object.get_component<T>();
  }
}

template <class T>
std::string kind_name() {
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    return "object";
  } else {
    return "component";
  }
}

}  // namespace wiring_detail

// A handle field filled from the layout object `object`.
template <class C, class T>
UiWire<C> wire(std::string field, std::string object, engine::Handle<T> C::*member) {
  return {std::move(field), std::move(object), wiring_detail::kind_name<T>(), [member](C& c, engine::GameObject& o) {
            T* found = wiring_detail::pick<T>(o);
            c.*member = found;
            return found != nullptr;
          }};
}

// A handle field filled from the layout object of the same name.
template <class C, class T>
UiWire<C> wire(std::string field, engine::Handle<T> C::*member) {
  std::string object = field;
  return wire(std::move(field), std::move(object), member);
}

// Element `index` of an array of handles, filled from the layout object `object`.
template <class C, class T, size_t N>
UiWire<C> wire_at(const std::string& field, size_t index, std::string object, std::array<engine::Handle<T>, N> C::*member) {
  return {field + "[" + std::to_string(index) + "]", std::move(object), wiring_detail::kind_name<T>(),
          [member, index](C& c, engine::GameObject& o) {
            T* found = wiring_detail::pick<T>(o);
            (c.*member)[index] = found;
            return found != nullptr;
          }};
}

// Fills every field of `controller` that `table` lists from `ui`. Each row that cannot be
// filled writes one error line ("race scene: gameplayManager.m_Text: the layout data/ui/race.json
// has no object \"loadingText\"") and leaves its field empty. Returns the number of such rows.
template <class C>
int apply_wiring(const UiWiring<C>& table, C& controller, const UiLayout& ui, engine::Log& log,
                 std::string_view scene) {
  int missing = 0;
  for (const UiWire<C>& row : table) {
    engine::GameObject* object = ui.object(row.object);
    const std::string where = std::string(scene) + ": " + std::string(controller.type_name()) + "." + row.field + ": ";
    if (object == nullptr) {
      log.error(where + "the layout " + ui.source() + " has no object \"" + row.object + "\"");
      ++missing;
    } else if (!row.set(controller, *object)) {
      log.error(where + "the object \"" + row.object + "\" of " + ui.source() + " has no " + row.kind +
                " of the kind the field holds");
      ++missing;
    }
  }
  return missing;
}

}  // namespace vortelo
