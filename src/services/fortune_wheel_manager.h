#pragma once
// The fortune wheel of the menu: a spin costs 1000 cash (or one rewarded video), turns the
// wheel for 10 s on the smootherstep curve from where it last stopped to five full turns and
// one of 15 equally likely sectors further, and pays by where it stops: cash and gems once the
// player closes the prize panel, a car part at once to the first car that lacks it, nothing on
// the three empty sectors.
//
// The wheel sits below the menu, so what it asks of the main menu (the pending video reward,
// the no-video notice, the shop) goes through WheelMenuHooks, which the menu's builder fills in;
// videos are asked of the advertising facade, which runs spinnerRewaredVideoCallback once one
// has been watched.
// An unconnected hook does nothing, as a missing scene object would.

#include <array>
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/widgets.h"

namespace vortelo {

// What the wheel asks of the main menu.
struct WheelMenuHooks {
  std::function<void(int)> set_pending_reward;     // writes the menu's pending-reward code
  std::function<void()> show_video_not_available;  // shows the menu's no-video notice
  std::function<void(float)> set_shop_scroll;      // where the shop's list opens (1 = top)
  std::function<void()> open_shop;                 // opens the shop of rewarded-video products
  std::function<void()> refresh_cash_text;         // the main menu's cash text shows the stored cash
};

// One sector of the wheel: where it stops and what it gives.
struct WheelSector {
  enum class Kind { Cash, Gems, Tyres, Nitro, Engine, Empty };
  int stop;                  // whole degrees of the wheel's rotation when it stops on the sector
  Kind kind;                 // what it gives
  int amount;                // cash or gems; 0 for parts and empty sectors
  std::string_view message;  // the prize panel's message; empty for an empty sector
  int picture;               // index into winpanelSprites; -1 for none
  int sound;                 // index into audioWinning
};

// The 15 sectors in the order of their drawn angles 24, 48, ..., 360 (sector k stops at
// -(24 * (k + 1)) modulo 360, the last one at 0).
extern const std::array<WheelSector, 15> kWheelSectors;

// The sector the wheel pays for a stop rotation (whole degrees, truncated), or nullptr.
const WheelSector* wheel_sector_at(int stop);

class FortuneWheelManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "FortuneWheelManager"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The one wheel controller; set when it is first activated, empty once its scene is gone.
  static engine::Handle<FortuneWheelManager> instance;

  // The text the part names show once the seventh car has won its part of a kind.
  static constexpr std::string_view kAlreadyOpened = "Already Opened";

  // --- scene elements ---
  engine::Handle<engine::GameObject> nedel;        // the needle; its animation runs while the wheel turns
  engine::Handle<engine::GameObject> coinsMove;    // coins flying to the balance after a cash prize
  engine::Handle<engine::GameObject> dimondsMove;  // gems flying after a gem prize
  engine::Handle<engine::GameObject> selector;     // the sector highlight; hidden while turning
  engine::Handle<engine::GameObject> light1;       // first rim light
  engine::Handle<engine::GameObject> light2;       // second rim light, alternating with the first
  engine::Handle<engine::Button> TurnButton;       // the spin button
  engine::Handle<engine::GameObject> Circle;       // the wheel, turned on screen
  engine::Handle<engine::Text> CoinsDeltaText;     // the change of cash, for one second
  engine::Handle<engine::Text> CurrentCoinsText;   // the panel's cash display
  engine::Handle<engine::GameObject> winPanel;     // the prize panel
  engine::Handle<engine::Image> winPanelImage;     // its picture
  std::array<std::string, 6> winpanelSprites{};  // prize pictures: 0 engine, 1 nitro, 2 unused, 3 tyres, 4 gems, 5 cash
  engine::Handle<engine::Text> winningText;      // the prize message
  engine::Handle<engine::Text> winCarpartName;   // the car a part prize went to, empty otherwise
  engine::Handle<engine::Text> steer;            // the car the next steering part would go to ("steering")
  engine::Handle<engine::Text> turbo;            // ... the next nitro ("turbo")
  engine::Handle<engine::Text> engin;            // ... the next engine ("engin")
  engine::Handle<engine::Text> tier;             // ... the next tyres ("tiers")
  std::array<std::string, 5> audioWinning{};     // prize clips: 0 nitro, 1 cash, 2 gems, 3 empty, 4 engine and tyres
  engine::Handle<engine::AudioSource> emptyAudio;            // played for an empty sector
  engine::Handle<engine::AudioSource> winAudio;              // its clip becomes the prize's; the prize panel plays it
  engine::Handle<engine::AudioSource> turnWheelSound;        // the spin's sound ("turnWheel Sound")
  engine::Handle<engine::GameObject> CoinsEndedPanel;        // not enough cash for a spin
  engine::Handle<engine::Text> SpinnerRewardedVideoCounter;  // the counter on that panel
  // The names of cars 1 to 7 (index 0 unused), the car catalogue's, as the part texts show them.
  std::array<std::string, 8> carNames{};

  // --- state ---
  bool _isStarted = false;                 // the rotation is in progress
  std::array<float, 15> _sectorsAngles{};  // the stop angles 24 .. 360, filled at every spin
  float _finalAngle = 0;                   // where the current spin ends (degrees, negative)
  float _startAngle = 0;                   // where it began; after a spin, the stop that is paid
  float _currentLerpRotationTime = 0;      // seconds since the spin started
  int TurnCost = 1000;                     // price of a spin
  int CurrentCoinsAmount = 0;              // the wheel's copy of the stored cash
  int PreviousCoinsAmount = 0;             // cash shown before the last change
  bool isturn = false;                     // a spin is under way (spin button locked)
  float maxLerpRotationTime = 10;          // spin duration
  bool coinMove = false;                   // a cash prize waits for the prize panel to close
  bool dimondMove = false;                 // a gem prize waits likewise

  WheelMenuHooks hooks;  // the main menu and the facade, as the menu's builder connects them

  // --- buttons and operations ---
  void TurnWheel();
  // From the stop until its prize is settled (paid, or its panel closed), the spin button stays
  // locked: the prize paid is the one the wheel stopped on, whatever happens meanwhile.
  bool settling() const { return prize_ != nullptr; }
  void CloseWinPanel();
  void watchRewardedVideoForSpinner();
  void coinsendpanelGOtoInapp();
  void coinsendpanelClose();
  // After a rewarded video asked for with the pending-reward code 2: a spin for free.
  void spinnerRewaredVideoCallback();
  void checkSpinnerText();
  void GiveAwardByAngle();
  void GiveAwardByAngleAfterClickonAcceptReward();
  void ShowWinPanel();
  void ShowWinPanel_rewind();
  void RewardCoins(int amount);
  void RewardGems(int amount);
  void carsEnginFunc();
  void carsTurboFunc();
  void carsTiersFuc();
  void carsSteerFunc();
  void Empty();
  void light1on();
  void light2on();
  void bothlighton();
  void button_on();
  void selector_off();
  void coins_dimonds_False();
  // Reloads the wheel's copy of the cash (the spinner panel does so each time it opens).
  void reload_cash();

 protected:
  void awake() override;
  void update() override;

 private:
  engine::Sequence UpdateCoinsAmount();
  engine::Sequence HideCoinsDelta();
  void start_counting();
  void start_hiding_delta();
  // The first car 1..7 whose part key under `prefix` is 1 (not owned), or 0.
  int first_without(std::string_view prefix) const;
  // Gives the part under `prefix` to the first car without it and names the next one in `text`.
  void grant_part(std::string_view prefix, const engine::Handle<engine::Text>& text);
  void set_needle(bool running);
  void set_win_clip(int sound);
  // Writes the wheel's copy of the cash to the store. Cash the rest of the game paid or charged
  // since the wheel last read or wrote it (a purchase landing while the wheel turns, a reward
  // before a prize is paid) is taken into the copy first, so the wheel's write never loses it.
  void store_cash();
  void take_outside_cash();
  int stored_cash_ = 0;  // the stored cash as the wheel last read or wrote it
  // The prize of the stop being settled; nullptr when none.
  const WheelSector* prize_ = nullptr;
  // The stop's prize is settled: the spin button may come back.
  void settle() { prize_ = nullptr; }
};

}  // namespace vortelo
