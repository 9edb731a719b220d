#include "scenes/menu_parts.h"

namespace vortelo {

// The profile panel's controllers join the menu here.
void build_menu_profile(MenuBuild& /*build*/) {}

}  // namespace vortelo
