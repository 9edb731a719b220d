#pragma once
// The five level groups that choose the race's rewards and drift targets: levels 2 to 4, 5 to 9,
// 10 to 13, 14 to 17 and 18 to 21. Level 1, the tutorial, belongs to none. The race tells the
// level it runs by the level root that is shown, so every lookup here starts from the roots.

#include <array>
#include <optional>

#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace vortelo {

inline constexpr int kLevelGroupCount = 5;

// The group of level root `root` (level root + 1), or nothing for the tutorial's root 0 and
// for indices outside 0..20.
std::optional<int> level_group_of_root(int root);

// The group of the first shown root, testing the groups in their order (2 to 4 first), or
// nothing when no root of a group is shown (the tutorial, or no level at all).
std::optional<int> shown_level_group(const std::array<engine::Handle<engine::GameObject>, 21>& roots);

// Whether level root `root` is shown; false for an empty handle or an index outside 0..20.
bool level_root_shown(const std::array<engine::Handle<engine::GameObject>, 21>& roots, int root);

// Drift points needed for one, two and three crowns, by group. The pause panel shows the same
// numbers as the level's objectives.
inline constexpr std::array<std::array<int, 3>, kLevelGroupCount> kDriftTargets = {{
    {1300, 1400, 1600},
    {1400, 1600, 1800},
    {1600, 1700, 1900},
    {1200, 1400, 1600},
    {1800, 1900, 2400},
}};

// Cash paid for a crown grade of 0, 1, 2 and 3, by group: even no crown pays something.
inline constexpr std::array<std::array<int, 4>, kLevelGroupCount> kCrownCash = {{
    {100, 200, 300, 400},
    {100, 400, 600, 700},
    {100, 500, 700, 900},
    {100, 600, 900, 1200},
    {100, 1000, 1500, 1800},
}};

// Gems for a win in 1st, 2nd and 3rd place, by group.
inline constexpr std::array<std::array<int, 3>, kLevelGroupCount> kWinGems = {{
    {5, 3, 2},
    {7, 6, 4},
    {9, 7, 5},
    {12, 9, 6},
    {18, 15, 10},
}};

// The crown grade 0..3 that `drift_points` reach in `group`: the highest count whose threshold
// they reach.
int crown_grade(int group, int drift_points);

}  // namespace vortelo
