#include "menu/menu_manager.h"

namespace vortelo {

const engine::Fields& MenuManager::fields() const {
  static const auto table = engine::Fields::of<MenuManager>({
      {"car_counter", &MenuManager::car_counter},
      {"rewadedint", &MenuManager::rewadedint},
  });
  return table;
}

std::shared_ptr<MenuManager> MenuManager::instance;

}  // namespace vortelo
