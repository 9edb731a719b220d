#include "scenes/menu_parts.h"

namespace vortelo {

// The daily panel's controllers join the menu here.
void build_menu_daily(MenuBuild& /*build*/) {}

}  // namespace vortelo
