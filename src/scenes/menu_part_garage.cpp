#include "scenes/menu_parts.h"

namespace vortelo {

// The garage panel's controllers join the menu here.
void build_menu_garage(MenuBuild& /*build*/) {}

}  // namespace vortelo
