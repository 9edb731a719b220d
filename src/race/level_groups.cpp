/*
 * Turns the active level root into the group index used by the reward and target tables, and drift
 * points into a crown grade.
 */
#include "race/level_groups.h"

#include "engine/game_object.h"

namespace vortelo {

namespace {

// First and last level root of each group.
constexpr std::array<std::array<int, 2>, kLevelGroupCount> kGroupRoots = {
    {{1, 3}, {4, 8}, {9, 12}, {13, 16}, {17, 20}}};

}  // namespace

// Both ends of a range belong to the group: root 3 gives group 0, root 4 gives group 1.
std::optional<int> level_group_of_root(int root) {
  for (int g = 0; g < kLevelGroupCount; ++g) {
    if (root >= kGroupRoots[static_cast<size_t>(g)][0] && root <= kGroupRoots[static_cast<size_t>(g)][1]) return g;
  }
  return std::nullopt;
}

bool level_root_shown(const std::array<engine::Handle<engine::GameObject>, 21>& roots, int root) {
  if (root < 0 || root >= static_cast<int>(roots.size())) return false;
  const engine::GameObject* object = roots[static_cast<size_t>(root)].get();
  return object != nullptr && object->active_self();
}

std::optional<int> shown_level_group(const std::array<engine::Handle<engine::GameObject>, 21>& roots) {
  for (int g = 0; g < kLevelGroupCount; ++g) {
    for (int root = kGroupRoots[static_cast<size_t>(g)][0]; root <= kGroupRoots[static_cast<size_t>(g)][1]; ++root) {
      if (level_root_shown(roots, root)) return g;
    }
  }
  return std::nullopt;
}

// Each target passed overwrites the grade: 1500 points in group 0 pass 1300 and 1400 but not 1600,
// giving 2. A group out of range gives 0 before the table is indexed.
int crown_grade(int group, int drift_points) {
  if (group < 0 || group >= kLevelGroupCount) return 0;
  const auto& targets = kDriftTargets[static_cast<size_t>(group)];
  int grade = 0;
  for (int crowns = 1; crowns <= 3; ++crowns) {
    if (drift_points >= targets[static_cast<size_t>(crowns - 1)]) grade = crowns;
  }
  return grade;
}

}  // namespace vortelo
