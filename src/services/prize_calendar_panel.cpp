/*
 * Shows the daily prizes as a row of tiles, counts down to the next one and pays out a claim. Each
 * frame CheckTimeDifference asks PrizeCalendar for the time left; once it has run out, UpdateUI
 * has the rules worked out again and redraws the tiles and buttons. A claim goes to
 * PrizeCalendar::Claim, which calls back into OnClaimPrize to pay before it saves the new claim
 * state. readyToClaim ties the two paths together: while it is set the countdown rests. The
 * developer controls shift the calendar's time offset and end in the same redraw.
 */
#include "services/prize_calendar_panel.h"

#include "ads/ads_manager.h"
#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/scroll_view.h"
#include "progress/balance.h"
#include "progress/keys.h"
#include "progress/saved_values.h"

namespace vortelo {

namespace {

void set_shown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

void set_text(const engine::Handle<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.get()) t->text = std::move(value);
}

// The available tile's face and its picture a little enlarged.
constexpr engine::Color kAvailableFace = engine::Color::yellow();
constexpr float kAvailableScale = 1.15f;

}  // namespace

// --- PrizeDayTile ---

const engine::Fields& PrizeDayTile::fields() const {
  static const auto table = engine::Fields::of<PrizeDayTile>({
      {"day", &PrizeDayTile::day},
      {"state", &PrizeDayTile::state},
      {"showRewardName", &PrizeDayTile::showRewardName},
  });
  return table;
}

// Draws the tile wholly from day, state and reward, so the caller sets the state first. An entry
// with an amount below 1, such as the car, shows its name alone.
void PrizeDayTile::redraw() {
  set_text(textDay, "Day " + std::to_string(day));
  if (reward.reward >= 1) {
    const std::string unit = LangMgr::Instance().getWord(reward.unit);
    set_text(textReward, showRewardName ? std::to_string(reward.reward) + " " + unit : std::to_string(reward.reward));
  } else {
    set_text(textReward, LangMgr::Instance().getWord(reward.unit));
  }
  engine::Image* picture = imageReward.get();
  if (picture != nullptr) picture->sprite = reward.sprite;
  engine::GameObject* holder = picture != nullptr ? picture->game_object() : nullptr;
  if (engine::Image* face = imageRewardBackground.get()) {
    face->color = state == UNCLAIMED_AVAILABLE ? kAvailableFace : state == CLAIMED ? colorClaim : colorUnclaimed;
  }
  if (picture != nullptr)
    picture->color = state == UNCLAIMED_AVAILABLE ? engine::Color::white() : engine::Color::gray();
  // The rest works on the picture's own object; without one the texts and the face colour are
  // already done.
  if (holder == nullptr) return;
  // The scale is set outright, not multiplied, so redrawing an available tile again does not make
  // it grow.
  const float scale = state == UNCLAIMED_AVAILABLE ? kAvailableScale : 1.0f;
  holder->transform().set_local_scale({scale, scale, 1});
  if (auto* animation = holder->get_component<engine::Animation>()) {
    // Only a change reaches set_enabled; a redraw in the same state leaves the animation alone.
    if (animation->enabled() != (state == UNCLAIMED_AVAILABLE)) animation->set_enabled(state == UNCLAIMED_AVAILABLE);
  }
  if (engine::GameObject* tick = holder->child(0)) tick->set_active(state == CLAIMED);
}

// --- PrizeCalendarPanel ---

engine::Handle<PrizeCalendarPanel> PrizeCalendarPanel::instance;
// Read in awake to restore the saved offset and show the controls, so it has to be set before the
// panel wakes. The debug operations test it again on each call.
bool PrizeCalendarPanel::debug_controls_enabled = false;

const engine::Fields& PrizeCalendarPanel::fields() const {
  static const auto table = engine::Fields::of<PrizeCalendarPanel>({
      {"readyToClaim", &PrizeCalendarPanel::readyToClaim},
      {"isRewardAvailableNow", &PrizeCalendarPanel::isRewardAvailableNow},
  });
  return table;
}

const engine::Operations& PrizeCalendarPanel::operations() const {
  static const auto table = engine::Operations::of<PrizeCalendarPanel>({
      {"CheckTimeDifference", &PrizeCalendarPanel::CheckTimeDifference},
      {"UpdateUI", &PrizeCalendarPanel::UpdateUI},
      {"OnClaim", &PrizeCalendarPanel::OnClaim},
      {"OnClaimPrize", &PrizeCalendarPanel::OnClaimPrize},
      {"OnCloseReward", &PrizeCalendarPanel::OnCloseReward},
      {"OnCloseWindow", &PrizeCalendarPanel::OnCloseWindow},
      {"debug_add_day", &PrizeCalendarPanel::debug_add_day},
      {"debug_add_hour", &PrizeCalendarPanel::debug_add_hour},
      {"debug_reset", &PrizeCalendarPanel::debug_reset},
  });
  return table;
}

void PrizeCalendarPanel::awake() {
  instance = this;
  if (PrizeCalendar* rules = calendar.get()) {
    rules->onClaimPrize.push_back([this](int day) { OnClaimPrize(day); });
    // The developer's offset lives on only where the developer controls are offered.
    if (debug_controls_enabled) {
      rules->debugTime = engine::Duration::from_hours(engine().prefs().get_int(keys::DebugTime));
    }
  }
  set_shown(debugControls, debug_controls_enabled);
}

void PrizeCalendarPanel::start() { UpdateUI(); }

void PrizeCalendarPanel::update() { CheckTimeDifference(); }

// Runs every frame until a prize is ready. The clock is read here as well, so the countdown does
// not depend on whether the calendar's own update has already run this frame.
void PrizeCalendarPanel::CheckTimeDifference() {
  if (readyToClaim) return;
  PrizeCalendar* rules = calendar.get();
  if (rules == nullptr) return;
  rules->read_clock();
  // If the last claim lies 5 hours ahead of the clock, 5 + 24 = 29 hours remain; they arrive as 1
  // day and 5 hours and are joined again below.
  const engine::Duration remaining = rules->time_to_next();
  if (remaining > engine::Duration{}) {
    set_shown(extraText, true);
    // Whole hours, however many: a clock set back shows the full wait ("29:00:00").
    const int64_t hours = remaining.days() * 24 + remaining.hours();
    set_text(textTimeDue, engine::two_digits(static_cast<int>(hours)) + ":" + engine::two_digits(remaining.minutes()) +
                              ":" + engine::two_digits(remaining.seconds()));
    return;
  }
  // Provisional: UpdateUI replaces it with what the rules say. Zero time left counts as ready,
  // which agrees with CheckRewards, where exactly 24 hours make one whole day.
  readyToClaim = true;
  UpdateUI();
  scroll_to_available();
}

void PrizeCalendarPanel::UpdateUI() {
  PrizeCalendar* rules = calendar.get();
  if (rules == nullptr) return;
  // Has to come first, since the tiles are judged by the availableReward and lastReward it works
  // out. With day 2 claimed and day 3 open, tiles 1 and 2 become claimed, 3 available and the
  // later ones unavailable. After a reset lastReward is 0, so no tile keeps its claimed mark.
  rules->CheckRewards();
  isRewardAvailableNow = false;
  for (const auto& handle : tiles) {
    PrizeDayTile* tile = handle.get();
    if (tile == nullptr) continue;
    if (tile->day == rules->availableReward) {
      tile->state = PrizeDayTile::UNCLAIMED_AVAILABLE;
      isRewardAvailableNow = true;
    } else if (tile->day <= rules->lastReward) {
      tile->state = PrizeDayTile::CLAIMED;
    } else {
      tile->state = PrizeDayTile::UNCLAIMED_UNAVAILABLE;
    }
    tile->redraw();
  }
  // Exactly one of the two buttons is wanted at a time: while a prize is open the window offers
  // the claim in place of closing.
  set_shown(buttonClaim, isRewardAvailableNow);
  set_shown(buttonClose, !isRewardAvailableNow);
  if (isRewardAvailableNow) {
    scroll_to_available();
    set_shown(extraText, false);
    // Shown in the player's language; the main menu recognises both forms.
    set_text(textTimeDue, LangMgr::Instance().getWord(kReadyText));
  }
  // Without an open prize this goes back to false, which sets the countdown running again.
  readyToClaim = isRewardAvailableNow;
}

void PrizeCalendarPanel::scroll_to_available() {
  engine::ScrollView* view = row.get();
  PrizeCalendar* rules = calendar.get();
  if (view == nullptr || rules == nullptr) return;
  for (const auto& handle : tiles) {
    const PrizeDayTile* tile = handle.get();
    // availableReward is 0 when nothing is open; no day matches it then and the row stays where it
    // is.
    if (tile != nullptr && tile->day == rules->availableReward && tile->game_object() != nullptr) {
      view->scroll_into_view(*tile->game_object());
    }
  }
}

void PrizeCalendarPanel::OnClaim() {
  PrizeCalendar* rules = calendar.get();
  if (rules == nullptr) return;
  // Claim pays through OnClaimPrize and then saves the day and time. CheckRewards afterwards loads
  // that saved state back, so the countdown starts from the new claim. When there is nothing to
  // claim, the steps below merely redraw.
  rules->Claim();
  rules->CheckRewards();
  readyToClaim = false;
  UpdateUI();
}

// sound must be a valid index into prizeAudios; the calls here pass 0 or 1. Without a saved volume
// the sound plays at full level.
void PrizeCalendarPanel::play(size_t sound) {
  engine::AudioSource* source = prizeAudios[sound].get();
  if (source == nullptr) return;
  // Heard at the player's sound-effect volume.
  source->set_volume(engine().prefs().get_float(keys::menuAudio, 1.0f));
  source->play();
}

// Called by PrizeCalendar::Claim while the old claim state is still saved. Days 1 to 7 pay from
// the table and return early; a later day goes on to the car.
void PrizeCalendarPanel::OnClaimPrize(int day) {
  PrizeCalendar* rules = calendar.get();
  if (rules == nullptr || day < 1) return;
  set_shown(panelReward, true);
  if (day <= static_cast<int>(rules->rewards.size())) {
    const Reward& entry = rules->rewards[static_cast<size_t>(day - 1)];
    const LangMgr& words = LangMgr::Instance();
    const std::string got = words.getWord("获得");
    const std::string unit = words.getWord(entry.unit);
    set_text(textReward,
             entry.reward >= 1 ? got + " " + std::to_string(entry.reward) + " " + unit + "!" : got + " " + unit + "!");
  }
  auto& prefs = engine().prefs();
  auto picture = [&](size_t index) {
    if (engine::Image* image = imageReward.get()) image->sprite = rewardSprites[index];
  };
  // What each day pays; the entries' amounts are only what the tiles show.
  struct Paid {
    std::string_view key;  // "cash" or "gems"
    int amount;            // added to it
  };
  static constexpr Paid kPaid[7] = {{keys::cash, 500},  {keys::gems, 6},  {keys::cash, 1000}, {keys::gems, 10},
                                    {keys::cash, 1500}, {keys::gems, 20}, {keys::cash, 2000}};
  if (day <= 7) {
    // Day 4 takes kPaid[3], 10 gems, and so picture and sound 1. The check for day < 1 at the top
    // and the branch around this keep the index within 0 to 6.
    const Paid& paid = kPaid[day - 1];
    add_to_balance(prefs, paid.key, paid.amount, engine().log());
    const bool cash = paid.key == keys::cash;
    picture(cash ? 0 : 1);
    play(cash ? 0 : 1);
    return;
  }
  if (saved::car_locked(prefs, kCarPrize, engine().log())) {
    play(0);
    for (const std::string& key :
         {keys::engin(kCarPrize), keys::turbo(kCarPrize), keys::tiers(kCarPrize), keys::steering(kCarPrize)}) {
      prefs.set_int(key, 2);
    }
    picture(2);
  } else {
    add_to_balance(prefs, keys::cash, 1000, engine().log());
    engine().log().info("you already got this car,1000 coins");
    picture(0);
    // The panel says what was paid instead of the car.
    const LangMgr& words = LangMgr::Instance();
    // Replaces the text set from the calendar's entry above, which names the car.
    set_text(textReward, words.getWord("获得") + " 1000 " + words.getWord("金币") + "!");
  }
  // Set whether the car or the coins were given. From then on PrizeCalendar hides the eighth tile
  // and starts again at day 1 after day 7. clear_claims leaves this mark in place.
  prefs.set_int(keys::lastRewardlessone, 1);
  // Also sets the developer offset to zero. Claim writes day 8 and its time after this returns, so
  // the wait for the next prize counts from the unshifted clock.
  rules->clear_claims();
  readyToClaim = false;
}

void PrizeCalendarPanel::OnCloseReward() {
  if (adsManager* ads = adsManager::Instance()) ads->hideBanner();
  set_shown(canvas, false);
  set_shown(panelReward, false);
  if (close_window) close_window();
  // Has to stay last, because it overrides the hiding of the canvas above.
  if (PrizeCalendar* rules = calendar.get(); rules != nullptr && rules->keepOpen) set_shown(canvas, true);
}

void PrizeCalendarPanel::OnCloseWindow() { set_shown(canvas, false); }

// Moves the calendar's time, not the clock. One hour after a claim, adding a day makes 25 hours,
// and the next prize opens; adding another makes 49, two whole days, and the row starts again at
// day 1. The offset is saved only by the next claim.
void PrizeCalendarPanel::shift_debug_time(engine::Duration by) {
  if (!debug_controls_enabled) return;
  PrizeCalendar* rules = calendar.get();
  if (rules == nullptr) return;
  rules->debugTime += by;
  readyToClaim = false;
  UpdateUI();
}

void PrizeCalendarPanel::debug_add_day() { shift_debug_time(engine::Duration::from_hours(24)); }

void PrizeCalendarPanel::debug_add_hour() { shift_debug_time(engine::Duration::from_hours(1)); }

void PrizeCalendarPanel::debug_reset() {
  if (!debug_controls_enabled) return;
  auto& prefs = engine().prefs();
  // Both car marks go too: the first ends the seven-day row, and without the second
  // PrizeCalendar::update would not hide the tile after another win.
  for (std::string_view key :
       {keys::LastReward, keys::LastRewardTime, keys::DebugTime, keys::lastRewardlessone, keys::isLastCarFalse}) {
    prefs.delete_key(key);
  }
  if (PrizeCalendar* rules = calendar.get()) {
    rules->debugTime = {};
    // Cleared by hand because CheckRewards returns early when no time is saved and would leave the
    // old claim time in the countdown.
    rules->lastRewardTime = engine::LocalTime::min();
    if (engine::GameObject* content = rules->content.get()) {
      // Undoes hide_car_tile, which switches off the same child; UpdateUI sets only the tile's
      // state and does not bring a hidden tile back.
      if (engine::GameObject* eighth = content->child(7)) eighth->set_active(true);
    }
  }
  readyToClaim = false;
  UpdateUI();
}

}  // namespace vortelo
