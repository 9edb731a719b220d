#include "menu/menu_manager.h"

namespace vortelo {

std::shared_ptr<MenuManager> MenuManager::instance;

}  // namespace vortelo
