#include "menu/level_selection.h"

namespace vortelo {

std::shared_ptr<LevelSelection> LevelSelection::instance;

}  // namespace vortelo
