#pragma once
// The daily prize window: the eight day tiles in a scrolling row, the countdown to the next
// prize (or the line that says today's prize is ready, which the main menu copies), the claim
// button and the prize panel that pays what was claimed.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/widgets.h"
#include "services/prize_calendar.h"

namespace engine {
class ScrollView;
}

namespace vortelo {

// One day of the row.
class PrizeDayTile : public engine::Behaviour {
 public:
  enum State { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

  std::string_view type_name() const override { return "PrizeDayTile"; }
  const engine::Fields& fields() const override;

  int day = 0;                                           // 1..8
  Reward reward;                                         // its entry
  int state = UNCLAIMED_UNAVAILABLE;                     // one of State
  engine::Handle<engine::Text> textDay;                  // "Day N"
  engine::Handle<engine::Text> textReward;               // the prize's amount and name
  engine::Handle<engine::Image> imageRewardBackground;   // the tile's face
  engine::Handle<engine::Image> imageReward;             // the prize's picture; its first child is the tick
  engine::Color colorClaim{0.36f, 0.62f, 0.36f, 1};      // face of a claimed day
  engine::Color colorUnclaimed{0.32f, 0.38f, 0.52f, 1};  // face of a day still to come
  bool showRewardName = true;                            // the amount is followed by the prize's name

  // Draws the tile in its state.
  void redraw();
};

class PrizeCalendarPanel : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "PrizeCalendarPanel"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The one window; empty once its scene is gone. The main menu reads its countdown.
  static engine::Handle<PrizeCalendarPanel> instance;

  // What textTimeDue shows while a prize is ready to be claimed.
  static constexpr std::string_view kReadyText = "恭喜! 你获得了今天的奖励";
  // The car the eighth day gives (its lock key is tested and its four parts are granted).
  static constexpr int kCarPrize = 5;

  engine::Handle<engine::GameObject> extraText;                      // the line around the countdown
  engine::Handle<engine::GameObject> canvas;                         // the calendar's window
  engine::Handle<engine::GameObject> panelReward;                    // the prize panel
  engine::Handle<engine::Text> textReward;                           // its message
  engine::Handle<engine::Image> imageReward;                         // its picture
  engine::Handle<engine::Button> buttonCloseReward;                  // accepts the prize
  std::array<std::string, 3> rewardSprites{};                        // prize pictures: 0 cash, 1 gems, 2 car
  engine::Handle<engine::GameObject> buttonClaim;                    // claims the available day
  engine::Handle<engine::GameObject> buttonClose;                    // closes the window when nothing is ready
  engine::Handle<engine::Button> buttonCloseWindow;                  // hides the window
  engine::Handle<engine::Text> textTimeDue;                          // the countdown, or the ready line
  engine::Handle<engine::ScrollView> row;                            // the scrolling row of tiles
  engine::Handle<engine::GameObject> debugControls;                  // the developer's clock buttons
  std::array<engine::Handle<engine::AudioSource>, 2> prizeAudios{};  // prize sounds: 0 cash and car, 1 gems
  bool readyToClaim = false;                                         // a day can be claimed; the countdown rests
  bool isRewardAvailableNow = false;                                 // a tile is available in this display
  std::vector<engine::Handle<PrizeDayTile>> tiles;                   // days 1 to 8
  engine::Handle<PrizeCalendar> calendar;                            // the rules and the saved state

  // Whether the developer controls (a day or an hour forward, reset) are offered; set from the
  // game's developer option before the menu is built.
  static bool debug_controls_enabled;

  // The countdown, run every frame by the window and by the main menu.
  void CheckTimeDifference();
  // Redraws the tiles, the buttons and the ready line from the claim rules.
  void UpdateUI();
  // The claim button.
  void OnClaim();
  // Pays the claimed day and shows the prize panel.
  void OnClaimPrize(int day);
  // The prize panel's button.
  void OnCloseReward();
  // Hides the calendar's window.
  void OnCloseWindow();
  // The developer's controls: the clock a day or an hour forward, the saved claims forgotten.
  void debug_add_day();
  void debug_add_hour();
  void debug_reset();

  // Run on the claim's prize panel, before the window closes (the switcher's close step).
  std::function<void()> close_window;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void scroll_to_available();
  void shift_debug_time(engine::Duration by);
  void play(size_t sound);
};

}  // namespace vortelo
