#include "scenes/menu_parts.h"

namespace vortelo {

// The shop panel's controllers join the menu here.
void build_menu_shop(MenuBuild& /*build*/) {}

}  // namespace vortelo
