#include "menu/level_selection.h"

namespace vortelo {

const engine::Fields& LevelSelection::fields() const {
  static const auto table = engine::Fields::of<LevelSelection>({
      {"currentLevel", &LevelSelection::currentLevel},
  });
  return table;
}

std::shared_ptr<LevelSelection> LevelSelection::instance;

}  // namespace vortelo
