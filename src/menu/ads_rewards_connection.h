#pragma once
// Connects the advertising facade's reward hooks (ads/ads_manager.h) to the menu: the
// pending-reward code is the menu record's rewadedint, code 1 runs the menu's
// rewarded_video_callback_buySteering and code 2 the wheel's spinnerRewaredVideoCallback.

namespace vortelo {

// Fills the hooks once; safe to call again. Each hook goes through the menu's static record and
// the scene's controllers at the moment it runs, so it behaves as a direct call would.
void connect_ads_rewards();

}  // namespace vortelo
