#include "scenes/menu_parts.h"

namespace vortelo {

// The wheel panel's controllers join the menu here.
void build_menu_wheel(MenuBuild& /*build*/) {}

}  // namespace vortelo
