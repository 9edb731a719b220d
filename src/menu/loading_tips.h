#pragma once
// The tips the loading pictures carry, one for each of the four pictures (loading_1..4), as
// texts laid over them in the player's language (the pictures carry no words). Each is the word
// table's Chinese and English in one text; the meadow's picture has none.

#include <array>
#include <string_view>

namespace vortelo {

inline constexpr std::array<std::string_view, 4> kLoadingTips = {
    "",
    "直道上用氮气最划算 · Save your nitro for the straights",
    "按顺序通过每个检查点 · Pass every checkpoint in order",
    "卡住了？点复位 ↻ 回到赛道 · Stuck? Tap ↻ to get back on the road",
};

// The tip of loading picture `picture` (0..3); empty for any other number.
constexpr std::string_view loading_tip(int picture) {
  return picture >= 0 && picture < static_cast<int>(kLoadingTips.size()) ? kLoadingTips[static_cast<size_t>(picture)]
                                                                         : std::string_view();
}

}  // namespace vortelo
