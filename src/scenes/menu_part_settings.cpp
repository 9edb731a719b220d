#include "scenes/menu_parts.h"

namespace vortelo {

// The settings panel's controllers join the menu here.
void build_menu_settings(MenuBuild& /*build*/) {}

}  // namespace vortelo
