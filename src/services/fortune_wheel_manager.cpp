/*
 * Runs a prize wheel from the charge for a spin to the payment of its prize. TurnWheel takes the
 * price from the cash copy and draws a target angle; update turns the wheel towards it frame by
 * frame, stores the cash and, at the stop, fixes prize_. Delayed calls do the rest:
 * GiveAwardByAngle grants a part or announces cash or gems, the prize panel opens, and
 * CloseWinPanel leads to the payment. While prize_ is set, TurnWheel refuses a new spin. Cash
 * lives both in CurrentCoinsAmount and in the preferences, with stored_cash_ as the baseline that
 * reveals changes made elsewhere.
 */
#include "services/fortune_wheel_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ads/ads_manager.h"
#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/random.h"
#include "engine/sequence.h"
#include "engine/time.h"
#include "engine/tweens.h"
#include "engine/ui_space.h"
#include "progress/balance.h"
#include "progress/keys.h"

namespace vortelo {

namespace {

using Kind = WheelSector::Kind;

// An empty handle is passed over, so a layout without the element loses only that effect.
void set_shown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

void set_text(const engine::Handle<engine::Text>& text, std::string_view value) {
  if (engine::Text* t = text.get()) t->text = std::string(value);
}

// The wheel's sounds are heard at the player's sound-effect volume.
void play(engine::Engine& engine, const engine::Handle<engine::AudioSource>& sound) {
  engine::AudioSource* source = sound.get();
  if (source == nullptr) return;
  // The volume is read at each play, so a moved slider counts from the next sound on; without a
  // stored value the sound plays at 1.
  source->set_volume(engine.prefs().get_float(keys::menuAudio, 1.0f));
  source->play();
}

}  // namespace

// Drawn angle A stops the wheel at -A modulo 360; the art puts each prize there.
const std::array<WheelSector, 15> kWheelSectors = {{
    {-24, Kind::Cash, 250, "恭喜! 你获得250金币", 5, 1},
    {-48, Kind::Cash, 2000, "恭喜! 你获得2000金币", 5, 1},
    {-72, Kind::Tyres, 0, "恭喜! 你获得了轮胎", 3, 4},
    {-96, Kind::Gems, 2, "恭喜! 你获得了2钻石", 4, 2},
    {-120, Kind::Empty, 0, "", -1, 3},
    {-144, Kind::Cash, 550, "恭喜! 你获得了550金币", 5, 1},
    {-168, Kind::Gems, 5, "恭喜! 你获得看5钻石", 4, 2},
    {-192, Kind::Cash, 1000, "恭喜! 你获得了1000金币", 5, 1},
    {-216, Kind::Empty, 0, "", -1, 3},
    {-240, Kind::Gems, 3, "恭喜! 你获得了3钻石", 4, 2},
    {-264, Kind::Nitro, 0, "恭喜! 你获得了氮气装置", 1, 0},
    {-288, Kind::Cash, 750, "恭喜! 你获得了750金币", 5, 1},
    {-312, Kind::Gems, 10, "恭喜! 你获得了10钻石", 4, 2},
    {-336, Kind::Empty, 0, "", -1, 3},
    {0, Kind::Engine, 0, "恭喜! 你获得了引擎", 0, 4},
}};

// Matches exactly, which works because the drawn angles are whole degrees that a float holds
// without rounding: a final angle of -1848 leaves -48, the 2000 cash sector. The returned pointer
// refers to the constant table, so prize_ can keep it across frames.
const WheelSector* wheel_sector_at(int stop) {
  for (const WheelSector& sector : kWheelSectors) {
    if (sector.stop == stop) return &sector;
  }
  return nullptr;
}

engine::Handle<FortuneWheelManager> FortuneWheelManager::instance;

const engine::Fields& FortuneWheelManager::fields() const {
  static const auto table = engine::Fields::of<FortuneWheelManager>({
      {"_isStarted", &FortuneWheelManager::_isStarted},
      {"_finalAngle", &FortuneWheelManager::_finalAngle},
      {"_startAngle", &FortuneWheelManager::_startAngle},
      {"_currentLerpRotationTime", &FortuneWheelManager::_currentLerpRotationTime},
      {"TurnCost", &FortuneWheelManager::TurnCost},
      {"CurrentCoinsAmount", &FortuneWheelManager::CurrentCoinsAmount},
      {"PreviousCoinsAmount", &FortuneWheelManager::PreviousCoinsAmount},
      {"isturn", &FortuneWheelManager::isturn},
      {"maxLerpRotationTime", &FortuneWheelManager::maxLerpRotationTime},
      {"coinMove", &FortuneWheelManager::coinMove},
      {"dimondMove", &FortuneWheelManager::dimondMove},
  });
  return table;
}

const engine::Operations& FortuneWheelManager::operations() const {
  // The names passed to invoke in this file all appear in this table; keep the spellings the same
  // when renaming an operation.
  static const auto table = engine::Operations::of<FortuneWheelManager>({
      {"TurnWheel", &FortuneWheelManager::TurnWheel},
      {"CloseWinPanel", &FortuneWheelManager::CloseWinPanel},
      {"watchRewardedVideoForSpinner", &FortuneWheelManager::watchRewardedVideoForSpinner},
      {"coinsendpanelGOtoInapp", &FortuneWheelManager::coinsendpanelGOtoInapp},
      {"coinsendpanelClose", &FortuneWheelManager::coinsendpanelClose},
      {"spinnerRewaredVideoCallback", &FortuneWheelManager::spinnerRewaredVideoCallback},
      {"checkSpinnerText", &FortuneWheelManager::checkSpinnerText},
      {"GiveAwardByAngle", &FortuneWheelManager::GiveAwardByAngle},
      {"GiveAwardByAngleAfterClickonAcceptReward", &FortuneWheelManager::GiveAwardByAngleAfterClickonAcceptReward},
      {"ShowWinPanel", &FortuneWheelManager::ShowWinPanel},
      {"ShowWinPanel_rewind", &FortuneWheelManager::ShowWinPanel_rewind},
      {"RewardCoins", &FortuneWheelManager::RewardCoins},
      {"RewardGems", &FortuneWheelManager::RewardGems},
      {"carsEnginFunc", &FortuneWheelManager::carsEnginFunc},
      {"carsTurboFunc", &FortuneWheelManager::carsTurboFunc},
      {"carsTiersFuc", &FortuneWheelManager::carsTiersFuc},
      {"carsSteerFunc", &FortuneWheelManager::carsSteerFunc},
      {"Empty", &FortuneWheelManager::Empty},
      {"light1on", &FortuneWheelManager::light1on},
      {"light2on", &FortuneWheelManager::light2on},
      {"bothlighton", &FortuneWheelManager::bothlighton},
      {"button_on", &FortuneWheelManager::button_on},
      {"selector_off", &FortuneWheelManager::selector_off},
      {"coins_dimonds_False", &FortuneWheelManager::coins_dimonds_False},
      {"reload_cash", &FortuneWheelManager::reload_cash},
  });
  return table;
}

void FortuneWheelManager::awake() {
  instance = this;
  checkSpinnerText();
  CurrentCoinsAmount = engine().prefs().get_int(keys::cash);
  // The copy and its baseline start equal, so the first take_outside_cash sees only what changes
  // after this point.
  stored_cash_ = CurrentCoinsAmount;
  engine().log().info("currentCash is:" + std::to_string(engine().prefs().get_int(keys::cash)) +
                      "current anount: " + std::to_string(CurrentCoinsAmount));
  PreviousCoinsAmount = CurrentCoinsAmount;
  set_text(CurrentCoinsText, engine::grouped(CurrentCoinsAmount));
}

// Replaces the copy instead of merging, so a charge or prize not yet stored would be dropped.
// Setting PreviousCoinsAmount as well makes the next count start from the reloaded amount.
void FortuneWheelManager::reload_cash() {
  CurrentCoinsAmount = engine().prefs().get_int(keys::cash);
  stored_cash_ = CurrentCoinsAmount;
  PreviousCoinsAmount = CurrentCoinsAmount;
  set_text(CurrentCoinsText, engine::grouped(CurrentCoinsAmount));
}

// The lights, the button and the part names are handled in each frame, idle or not; what follows
// the _isStarted test runs only during a rotation. The frame that ends the spin still passes
// through the drawing and store_cash at the bottom.
void FortuneWheelManager::update() {
  if (isturn) {
    if (engine::Button* button = TurnButton.get()) button->interactable = false;
    // Fast flicker at the start and the end of a spin, slower in the middle.
    const float t = _currentLerpRotationTime;
    if (t <= 4 || t > 7) {
      invoke("light1on", 0.008);
      invoke("light2on", 0.006);
    } else {
      invoke("light1on", 0.01);
      invoke("light2on", 0.02);
    }
  } else {
    // Requested in each idle frame and carried out 0.8 s later. A request made just before a spin
    // can therefore come due during it; the next update locks the button again, and TurnWheel
    // tests isturn itself.
    invoke("button_on", 0.8);
  }
  checkSpinnerText();
  if (!_isStarted) return;

  // Set again in each frame of a rotation, so another value written to this field does not last
  // through a spin.
  maxLerpRotationTime = 10;
  _currentLerpRotationTime += engine().time().delta();
  if (_currentLerpRotationTime > maxLerpRotationTime) {
    // Capping the time makes the progress below exactly 1 in the last frame, however far the frame
    // overshot, so the wheel ends on its target.
    _currentLerpRotationTime = maxLerpRotationTime;
    _isStarted = false;
    // The remainder keeps the dividend's sign: the stop lies in (-360, 0].
    _startAngle = std::fmod(_finalAngle, 360.0f);
    bothlighton();
    isturn = false;
    set_shown(selector, true);
    set_needle(false);
    // Fixed at the stop and not at payment, so the prize no longer depends on _startAngle. From
    // here settling() is true and keeps the button locked. A drawn 360 gives -2160, whose
    // remainder is 0, the engine sector.
    prize_ = wheel_sector_at(static_cast<int>(_startAngle));
    invoke("GiveAwardByAngle", 0.5);
    start_hiding_delta();
  }
  const float t = _currentLerpRotationTime / maxLerpRotationTime;
  // Smootherstep, 6t^5 - 15t^4 + 10t^3: slow at both ends and fastest in the middle. At 5 s of 10,
  // t is 0.5 and the result 0.125 * (0.5 * (3 - 15) + 10) = 0.5, half the way.
  const float eased = std::clamp(t * t * t * (t * (6 * t - 15) + 10), 0.0f, 1.0f);
  if (engine::GameObject* wheel = Circle.get()) {
    // In the last frame _startAngle is already the remainder, but with eased at 1 the sum is still
    // _finalAngle. The next spin starts from the remainder, which looks the same on screen: -1848
    // and -48 are five turns apart.
    engine::set_canvas_turn(*wheel, _startAngle + (_finalAngle - _startAngle) * eased);
  }
  // TurnWheel charges only the copy; the first update of the rotation writes the lower amount to
  // the preferences.
  store_cash();
}

// Adds the difference between the store and the baseline to the copy. With a baseline of 5000, a
// copy of 4000 after a charge and a store of 5500 after a purchase of 500, the copy becomes 4500.
// The arithmetic is 64-bit because the difference or the sum can exceed an int; the result is held
// between 0 and the largest int.
void FortuneWheelManager::take_outside_cash() {
  const int stored = engine().prefs().get_int(keys::cash);
  if (stored == stored_cash_) return;
  const int64_t outside = static_cast<int64_t>(stored) - stored_cash_;
  CurrentCoinsAmount = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(CurrentCoinsAmount) + outside, 0,
                                                            std::numeric_limits<int>::max()));
  stored_cash_ = stored;
}

void FortuneWheelManager::store_cash() {
  // Must come before the write, which would otherwise overwrite an outside change and hide it from
  // the next comparison.
  take_outside_cash();
  engine().prefs().set_int(keys::cash, CurrentCoinsAmount);
  stored_cash_ = CurrentCoinsAmount;
}

int FortuneWheelManager::first_without(std::string_view prefix) const {
  const auto& prefs = engine().prefs();
  for (int car = 1; car <= 7; ++car) {
    if (prefs.get_int(keys::indexed(prefix, car)) == 1) return car;
  }
  return 0;
}

// Recomputes the four part names from the stored keys, so a part gained elsewhere shows up at the
// next update.
void FortuneWheelManager::checkSpinnerText() {
  const std::pair<std::string_view, const engine::Handle<engine::Text>*> kinds[] = {
      {keys::prefix::steering, &steer},
      {keys::prefix::engin, &engin},
      {keys::prefix::turbo, &turbo},
      {keys::prefix::tiers, &tier},
  };
  for (const auto& [prefix, text] : kinds) {
    // Once every car owns the part, the text keeps what it shows.
    if (const int car = first_without(prefix); car > 0) {
      set_text(*text, LangMgr::Instance().getWord(carNames[static_cast<size_t>(car)]));
    }
  }
}

void FortuneWheelManager::TurnWheel() {
  // The last stop's prize comes first.
  if (settling()) return;
  auto& prefs = engine().prefs();
  // During a spin, update merges outside cash in each frame. At rest nothing does, so it is done
  // here, before the price is compared with the copy.
  if (!isturn) take_outside_cash();
  if (CurrentCoinsAmount < TurnCost) {
    // A spin in progress has already paid, so the copy may well be below the price; this keeps the
    // panel for missing cash from opening over a turning wheel.
    if (isturn) return;
    if (engine::AudioSource* sound = turnWheelSound.get()) sound->stop();
    set_shown(CoinsEndedPanel, true);
    set_text(SpinnerRewardedVideoCounter, std::to_string(prefs.get_int(keys::spinnerRewaredVideoCounter)));
    return;
  }
  if (isturn) return;
  play(engine(), turnWheelSound);
  isturn = true;
  _currentLerpRotationTime = 0;
  set_shown(selector, false);
  set_needle(true);
  for (size_t i = 0; i < _sectorsAngles.size(); ++i) _sectorsAngles[i] = 24.0f * static_cast<float>(i + 1);
  // The upper bound has to be exclusive, as the array's last index is 14. Index 1, for example,
  // draws 48.
  const float drawn = _sectorsAngles[static_cast<size_t>(engine().random().range(0, 15))];
  _isStarted = true;
  // Remembered before the charge, so the display counts down from the old amount to the new one.
  PreviousCoinsAmount = CurrentCoinsAmount;
  CurrentCoinsAmount -= TurnCost;
  // The 1800 adds five full turns, and the negative sign sets the direction. A drawn 48 gives
  // -1848.
  _finalAngle = -(drawn + 1800.0f);
  if (engine::Text* delta = CoinsDeltaText.get()) {
    delta->text = "-" + std::to_string(TurnCost);
    if (engine::GameObject* o = delta->game_object()) o->set_active(true);
  }
  start_hiding_delta();
  start_counting();
}

void FortuneWheelManager::set_needle(bool running) {
  engine::GameObject* needle = nedel.get();
  if (needle == nullptr) return;
  if (auto* animation = needle->get_component<engine::Animation>()) animation->set_enabled(running);
}

// An index outside the clip array leaves the source with its previous clip.
void FortuneWheelManager::set_win_clip(int sound) {
  if (sound < 0 || sound >= static_cast<int>(audioWinning.size())) return;
  if (engine::AudioSource* source = winAudio.get()) source->set_clip(audioWinning[static_cast<size_t>(sound)]);
}

void FortuneWheelManager::GiveAwardByAngle() {
  // The fallback serves a call made with no stop being settled; it looks the sector up from the
  // last resting angle.
  const WheelSector* sector = prize_ != nullptr ? prize_ : wheel_sector_at(static_cast<int>(_startAngle));
  if (sector == nullptr) return;
  auto show_prize = [&] {
    // ShowWinPanel only schedules the panel, so the clip, picture and message set around it are in
    // place before the panel appears and plays the sound. Empty sectors must not come through
    // here: their picture is -1, which would index outside winpanelSprites.
    set_win_clip(sector->sound);
    ShowWinPanel();
    if (engine::Image* image = winPanelImage.get())
      image->sprite = winpanelSprites[static_cast<size_t>(sector->picture)];
    set_text(winningText, LangMgr::Instance().getWord(sector->message));
  };
  switch (sector->kind) {
    case Kind::Cash:
    // Nothing is paid yet. The flag tells CloseWinPanel which flying effect to show and that a
    // payment is still due.
    case Kind::Gems:
      (sector->kind == Kind::Cash ? coinMove : dimondMove) = true;
      set_text(winCarpartName, "");
      show_prize();
      break;
    case Kind::Tyres:
    case Kind::Nitro:
    case Kind::Engine: {
      // The part text names the car that gets it, before the grant moves it on to the next.
      const engine::Handle<engine::Text>& name = sector->kind == Kind::Tyres   ? tier
                                                 : sector->kind == Kind::Nitro ? turbo
                                                                               : engin;
      set_text(winCarpartName, name.get() != nullptr ? name->text : std::string());
      if (sector->kind == Kind::Tyres) carsTiersFuc();
      if (sector->kind == Kind::Nitro) carsTurboFunc();
      if (sector->kind == Kind::Engine) carsEnginFunc();
      show_prize();
      break;
    }
    case Kind::Empty:
      play(engine(), emptyAudio);
      set_win_clip(sector->sound);
      set_text(winCarpartName, "");
      Empty();
      // An empty sector opens no panel, so no later step would release the button; it is settled
      // here.
      settle();
      break;
  }
}

void FortuneWheelManager::Empty() { engine().log().info("Emptyyyyyyy"); }

// Writes 2 to the first key that holds 1, and does nothing when no key from 1 to 7 does. If car 3
// is the first, its key becomes 2 and the text names car 4. After car 7 there is no next name, and
// checkSpinnerText then leaves the fixed text standing because first_without returns 0.
void FortuneWheelManager::grant_part(std::string_view prefix, const engine::Handle<engine::Text>& text) {
  const int car = first_without(prefix);
  if (car == 0) return;
  engine().prefs().set_int(keys::indexed(prefix, car), 2);
  set_text(text, car == 7 ? std::string(kAlreadyOpened)
                          : LangMgr::Instance().getWord(carNames[static_cast<size_t>(car + 1)]));
}

void FortuneWheelManager::carsEnginFunc() { grant_part(keys::prefix::engin, engin); }
void FortuneWheelManager::carsTurboFunc() { grant_part(keys::prefix::turbo, turbo); }
void FortuneWheelManager::carsTiersFuc() { grant_part(keys::prefix::tiers, tier); }
void FortuneWheelManager::carsSteerFunc() { grant_part(keys::prefix::steering, steer); }

// Rewinds the tweens first and opens the panel half a second later. As GiveAwardByAngle itself
// runs 0.5 s after the stop, the panel appears about one second after the wheel rests.
void FortuneWheelManager::ShowWinPanel() {
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->rewind_all(true);
  invoke("ShowWinPanel_rewind", 0.5);
}

void FortuneWheelManager::ShowWinPanel_rewind() {
  set_shown(winPanel, true);
  // The prize panel plays the prize's sound as it appears.
  play(engine(), winAudio);
}

// The settle test has to come before the flags are cleared below. Made afterwards, it would find
// both false for a cash prize too and drop prize_ before the payment one second later could read
// it.
void FortuneWheelManager::CloseWinPanel() {
  set_shown(winPanel, false);
  // A part was given with the panel; a cash or gem prize is paid a moment later.
  if (!coinMove && !dimondMove) settle();
  if (coinMove) {
    set_shown(coinsMove, true);
    coinMove = false;
    invoke("GiveAwardByAngleAfterClickonAcceptReward", 1.0);
    invoke("coins_dimonds_False", 4.0);
  }
  if (dimondMove) {
    set_shown(dimondsMove, true);
    dimondMove = false;
    invoke("GiveAwardByAngleAfterClickonAcceptReward", 1.0);
    invoke("coins_dimonds_False", 4.0);
  }
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

void FortuneWheelManager::GiveAwardByAngleAfterClickonAcceptReward() {
  // The sector is copied before settle clears prize_. Clearing it before paying means a second
  // call finds nullptr and pays nothing.
  const WheelSector* sector = prize_;
  settle();
  if (sector == nullptr) return;
  if (sector->kind == Kind::Cash) {
    RewardCoins(sector->amount);
    start_hiding_delta();
  } else if (sector->kind == Kind::Gems) {
    RewardGems(sector->amount);
  }
}

void FortuneWheelManager::RewardCoins(int amount) {
  CurrentCoinsAmount = add_saturating(CurrentCoinsAmount, amount, keys::cash, engine().log());
  // Stored before the hook runs, because the main menu's text shows the stored cash and not this
  // copy.
  store_cash();
  if (hooks.refresh_cash_text) hooks.refresh_cash_text();
  if (engine::Text* delta = CoinsDeltaText.get()) {
    delta->text = "+" + std::to_string(amount);
    if (engine::GameObject* o = delta->game_object()) o->set_active(true);
  }
  start_counting();
}

// Gems have no copy in the wheel, so the prize goes straight to the stored balance.
void FortuneWheelManager::RewardGems(int amount) {
  auto& prefs = engine().prefs();
  add_to_balance(prefs, keys::gems, amount, engine().log());
}

void FortuneWheelManager::coins_dimonds_False() {
  set_shown(coinsMove, false);
  set_shown(dimondsMove, false);
}

void FortuneWheelManager::watchRewardedVideoForSpinner() {
  // The code is set before the video is requested, so it is already in place when the reward is
  // paid. If no video is available, it is put back to 0 below.
  if (hooks.set_pending_reward) hooks.set_pending_reward(2);
  // The facade pays the code 2 after the video by running spinnerRewaredVideoCallback.
  if (adsManager* ads = adsManager::Instance(); ads != nullptr && ads->isRewardedVideoAvailable()) {
    ads->WatchAdmobRewardedVideo();
    return;
  }
  if (hooks.show_video_not_available) hooks.show_video_not_available();
  if (hooks.set_pending_reward) hooks.set_pending_reward(0);
}

void FortuneWheelManager::coinsendpanelGOtoInapp() {
  set_shown(CoinsEndedPanel, false);
  if (hooks.set_shop_scroll) hooks.set_shop_scroll(1.0f);
  if (hooks.open_shop) hooks.open_shop();
}

void FortuneWheelManager::coinsendpanelClose() { set_shown(CoinsEndedPanel, false); }

void FortuneWheelManager::spinnerRewaredVideoCallback() {
  set_shown(CoinsEndedPanel, false);
  // The spin takes the 1000 back as its price, so the stored cash ends where it was.
  CurrentCoinsAmount = add_saturating(CurrentCoinsAmount, 1000, keys::cash, engine().log());
  // TurnWheel applies its usual price check and charge: 300 cash becomes 1300 for a moment, then
  // 300 again as the spin starts.
  TurnWheel();
  if (hooks.set_pending_reward) hooks.set_pending_reward(0);
}

void FortuneWheelManager::light1on() {
  set_shown(light1, true);
  set_shown(light2, false);
}

void FortuneWheelManager::light2on() {
  set_shown(light1, false);
  set_shown(light2, true);
}

void FortuneWheelManager::bothlighton() {
  set_shown(light1, true);
  set_shown(light2, true);
}

void FortuneWheelManager::button_on() {
  // Idle frames keep requesting this call, so without the test the button would return between the
  // stop and the payment.
  if (settling()) return;
  if (engine::Button* button = TurnButton.get()) {
    button->interactable = true;
    if (engine::GameObject* o = button->game_object()) {
      if (auto* image = o->get_component<engine::Image>()) image->color = engine::Color::white();
    }
  }
}

void FortuneWheelManager::selector_off() { set_shown(selector, false); }

void FortuneWheelManager::start_counting() { start_sequence("UpdateCoinsAmount", UpdateCoinsAmount()); }

void FortuneWheelManager::start_hiding_delta() { start_sequence("HideCoinsDelta", HideCoinsDelta()); }

engine::Sequence FortuneWheelManager::UpdateCoinsAmount() {
  // The count starts 70 percent of the way and gains the frame time until 1, so it lasts about 0.3
  // s. From 5000 to 4000 the first number shown is 4300. Both amounts are read again in each
  // frame, so a change during the count moves its target.
  for (float e = 0.7f; e < 1.0f; e += engine().time().delta()) {
    const float shown = std::floor(static_cast<float>(PreviousCoinsAmount) +
                                   static_cast<float>(CurrentCoinsAmount - PreviousCoinsAmount) * e);
    set_text(CurrentCoinsText, engine::grouped(static_cast<long long>(shown)));
    co_await engine::end_of_frame();
  }
  // The loop ends short of the target and works in floats, so the exact integer is written last.
  // It also becomes the starting point of the next count, which RewardCoins relies on.
  PreviousCoinsAmount = CurrentCoinsAmount;
  set_text(CurrentCoinsText, engine::grouped(CurrentCoinsAmount));
}

engine::Sequence FortuneWheelManager::HideCoinsDelta() {
  co_await engine::wait_seconds(1.0);
  if (engine::Text* delta = CoinsDeltaText.get()) {
    if (engine::GameObject* o = delta->game_object()) o->set_active(false);
  }
}

}  // namespace vortelo
