// The race scene controller after the race and around it: the race end with its rewards and
// the unlock progression, the result panel, pause and resume, and the ways out of the race
// (home to the menu behind the loading panel, next, the garage, Retry).

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "ads/ads_manager.h"
#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene_manager.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/balance.h"
#include "progress/keys.h"
#include "progress/saved_values.h"
#include "race/gameplay_manager.h"
#include "race/level_groups.h"
#include "race/race_rules.h"
#include "race/shown.h"

namespace vortelo {

namespace {

// The scene the race returns to, and the race scene itself.
constexpr std::string_view kMenuScene = "Menu";
constexpr std::string_view kRaceScene = "after";
// Time scale at the moment of pausing; the controller's next frame holds it at kPausedTimeScale.
constexpr float kPauseTimeScale = 0.000001f;
// A lost race pays this much, and offers the upgrade panel this long after the race end.
constexpr int kLossCash = 100;
constexpr int kLossGems = 1;
constexpr double kUpgradeOfferDelay = 10;
// The interstitial comes this long after the race end.
constexpr double kAdvertDelay = 8;
// The first return home from a race before a profile was saved pays this once.
constexpr int kFirstHomeGift = 1000;
// A stage opens with enough stars and crowns: checkStage tests the frontier after the stage's
// first level has been won, checkStageFirst the one before it.
struct StageRow {
  int check_stage_frontier;        // "levels" tested by checkStage
  int check_stage_first_frontier;  // "levels" tested by checkStageFirst
  bool gameplayManager::*flag;     // the stage flag set
  int stars;                       // stars needed at least
  int crowns;                      // crowns needed at least
};
constexpr std::array<StageRow, 3> kStages = {{
    {6, 5, &gameplayManager::stage2, 13, 9},
    {11, 10, &gameplayManager::stage3, 26, 20},
    {16, 15, &gameplayManager::stage4, 40, 34},
}};

bool is_stage_frontier(int levels) { return levels == 6 || levels == 11 || levels == 16; }
bool is_first_frontier(int levels) { return levels == 5 || levels == 10 || levels == 15; }

// Sets the flag of the row whose frontier (`frontier_of`) is the saved "levels", when the
// totals of before this race reach the row's minimums; other flags stay as they are.
void check_stage_rows(gameplayManager& race, int StageRow::*frontier_of) {
  // The totals are the menu record's: it recomputes them from the grades, so the main menu
  // shows this race's progress when the player goes back.
  const engine::PrefStore& prefs = race.engine().prefs();
  engine::Log& log = race.engine().log();
  if (!MenuManager::instance) MenuManager::instance = std::make_shared<MenuManager>();
  MenuManager& menu = *MenuManager::instance;
  menu.totalStarOnleveComplete(prefs, log);
  menu.totalCrownOnleveComplete(prefs, log);
  const int stars = menu.total_stars;
  const int crowns = menu.total_crowns;
  const int levels = saved::read_int(prefs, keys::levels, saved::kFrontier, log);
  for (const StageRow& row : kStages) {
    if (levels == row.*frontier_of && stars >= row.stars && crowns >= row.crowns) race.*(row.flag) = true;
  }
}

void set_text(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

void set_sprite(const engine::Handle<engine::GameObject>& object, const std::string& sprite) {
  if (auto* image = component_on<engine::Image>(object)) image->sprite = sprite;
}

void set_volume(const engine::Handle<engine::GameObject>& object, float volume) {
  if (auto* source = component_on<engine::AudioSource>(object)) source->set_volume(volume);
}

// The unlock progression of a won race (rows A1 to C2, the first matching row applies).
void apply_progression(gameplayManager& race) {
  auto& prefs = race.engine().prefs();
  engine::Log& log = race.engine().log();
  const int L = saved::read_int(prefs, keys::levels, saved::kFrontier, log);
  LevelSelection* selection = LevelSelection::instance.get();
  const int c = selection != nullptr ? selection->currentLevel : 0;
  // Before this race's stars are saved.
  const bool first = saved::read_int(prefs, keys::S_level(c), saved::kGrade, log) == 0;

  // The frontier never passes the last level, however often the progression moves it.
  const auto unlock = [&] {
    if (first) prefs.set_int(keys::levels, std::min(L + 1, saved::kFrontier.max));
  };
  const auto advance = [&] {
    if (selection == nullptr) return;
    race.retry = true;
    selection->currentLevel += 1;
    prefs.set_int(keys::currentLevelis, selection->currentLevel);
  };
  const bool stage_flag = race.stage2 || race.stage3 || race.stage4;

  if (is_stage_frontier(L)) {
    if (stage_flag) {  // A1
      unlock();
      advance();
    } else if (level_root_shown(race.Levels, 5) || level_root_shown(race.Levels, 10) ||
               level_root_shown(race.Levels, 15)) {
      // A2: the stage's first level waits for its stars and crowns; nothing moves.
    } else {  // A3
      advance();
    }
  } else if (is_first_frontier(L)) {
    race.checkStageFirst();
    unlock();                                                  // B1 and B2
    if (race.stage2 || race.stage3 || race.stage4) advance();  // B1
  } else if (level_root_shown(race.Levels, 20)) {              // C1: after the last level the first comes next
    if (selection != nullptr) {
      race.retry = true;
      selection->currentLevel = 1;
      prefs.set_int(keys::currentLevelis, 1);
    }
  } else {  // C2
    unlock();
    advance();
  }
}

// The result panel's position digit and pictures.
void fill_result_panel(gameplayManager& race, int p) {
  set_shown(race.HUD, false);
  set_shown(race.newGui, false);
  set_text(race.finishedPosition, std::to_string(p));
  if (p >= 1 && p <= 3) {
    for (int k = 0; k < 3; ++k) set_shown(race.position_images[static_cast<size_t>(k)], k == p - 1);
    set_sprite(race.pos_img, race.positions_img[static_cast<size_t>(p - 1)]);
  } else {
    set_sprite(race.position_final_completePanel, race.position_final_completePanel_img);
    // The lost header's words are texts over its picture, in the player's language.
    if (engine::GameObject* header = race.position_final_completePanel.get()) {
      if (engine::GameObject* words = header->find_child("lostWords")) words->set_active(true);
    }
    for (const auto& image : race.position_images) set_shown(image, false);
    set_sprite(race.pos_img, race.positions_img[3]);
  }
}

}  // namespace

void gameplayManager::Level_complete() {
  if (!isComplete) return;
  invoke("adsOnComplete", kAdvertDelay);
  RaceRuleHooks& rules = race_rule_hooks();
  const int p = rules.finishing_position ? rules.finishing_position() : 0;
  auto& prefs = engine().prefs();

  if (p >= 1 && p <= 3) {
    set_shown(finished, true);
    rewardsOnComplete();
    apply_progression(*this);
    if (rules.save_star_grade) rules.save_star_grade();
  } else {
    // A loss moves neither the frontier nor the level number and keeps the star grade.
    add_to_balance(prefs, keys::cash, kLossCash, engine().log());
    cashPaid += kLossCash;
    set_text(cashOnComplete, std::to_string(cashPaid));
    add_to_balance(prefs, keys::gems, kLossGems, engine().log());
    set_text(gemsOnComplete, std::to_string(kLossGems));
    invoke("upgradePanel", kUpgradeOfferDelay);
  }
  fill_result_panel(*this, p);
}

void gameplayManager::rewardsOnComplete() {
  const auto& finishing_position = race_rule_hooks().finishing_position;
  const int p = finishing_position ? finishing_position() : 0;
  const auto group = shown_level_group(Levels);
  if (group && p >= 1 && p <= 3) {
    const int gems = kWinGems[static_cast<size_t>(*group)][static_cast<size_t>(p - 1)];
    add_to_balance(engine().prefs(), keys::gems, gems, engine().log());
    set_text(gemsOnComplete, std::to_string(gems));
  }
  if (is_stage_frontier(saved::read_int(engine().prefs(), keys::levels, saved::kFrontier, engine().log())))
    checkStage();
}

void gameplayManager::checkStage() { check_stage_rows(*this, &StageRow::check_stage_frontier); }

void gameplayManager::checkStageFirst() { check_stage_rows(*this, &StageRow::check_stage_first_frontier); }

void gameplayManager::adsOnComplete() {
  if (adsManager* ads = adsManager::Instance()) ads->ShowInterstitail();
}

void gameplayManager::upgradePanel() { set_shown(upgrade_panel, true); }

void gameplayManager::CloseupgradePanel() { set_shown(upgrade_panel, false); }

void gameplayManager::upgradeButton() {
  if (!leave()) return;
  engine().prefs().set_int(keys::IsUpgradePanel, 1);
  set_shown(upgrade_panel, false);
  go_to_menu();
}

void gameplayManager::complete_Panel() {
  set_shown(finished, false);
  set_shown(finishedfail, false);
  set_shown(completePanel1, true);
  focus_result_panel();
}

void gameplayManager::focus_result_panel() {
  const auto* next = component_on<engine::Button>(NextBtn);
  if (next == nullptr || next->usable()) return;  // Next takes the focus itself when shown
  engine::Input* input = engine::Input::of(engine());
  if (engine::GameObject* again = retryBtn.get(); again != nullptr && input != nullptr) input->select(again);
}

void gameplayManager::next() {
  if (!leave()) return;
  engine().prefs().set_int(keys::IsNext, 1);
  go_to_menu();
}

bool gameplayManager::leave() {
  if (left_) return false;
  left_ = true;
  return true;
}

bool gameplayManager::racing() const { return is_shown(HUD); }

void gameplayManager::Home() {
  if (leave()) go_to_menu();
}

void gameplayManager::go_to_menu() {
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->rewind_all(true);
  auto& prefs = engine().prefs();
  if (prefs.get_int(keys::isSave) == 0) {
    // The gift and the mark that it was given reach the disk together, so a crash cannot
    // leave the cash saved without the mark and pay the gift a second time.
    add_to_balance(prefs, keys::cash, kFirstHomeGift, engine().log());
    prefs.set_int(keys::isSave, 1);
    prefs.flush();
  }
  invoke("loading_on", 0.2);
}

void gameplayManager::loading_on() {
  set_shown(loading, true);
  if (go_home) return;  // a second press of home: the load is already on its way
  go_home = true;
  invoke("Home_rewind", 0.2);
}

void gameplayManager::Home_rewind() {
  start_sequence("LoadScene", LoadScene());
  if (adsManager* ads = adsManager::Instance()) ads->ShowInterstitail();
}

void gameplayManager::Home_pause() {
  if (!leave()) return;
  // Leaving the pause ends it: with isPause still set, the per-frame time scale would go back
  // to the paused value and hold the delayed load for ever.
  isPause = false;
  engine().time().set_time_scale(1.0f);
  set_shown(pausePanel, false);
  set_shown(loading, true);
  invoke("Home_rewind", 0.1);
}

void gameplayManager::LoadButton() { start_sequence("LoadScene", LoadScene()); }

engine::Sequence gameplayManager::LoadScene() {
  co_await engine::next_frame();
  const std::shared_ptr<engine::AsyncLoad> load = engine().scenes().load_async(kMenuScene);
  // Without a menu scene the scene manager has said so in the log, and the race stays.
  if (!load) co_return;
  load->set_allow_activation(false);
  while (!load->done()) {
    const float progress = load->progress();
    const double percent = static_cast<double>(progress * 100.0f);
    set_text(m_Text, LangMgr::Instance().getWord("加载:") + " " +
                         engine::format_general(engine::round_half_even(percent, 2)) + "%");
    if (progress >= 0.9f && is_shown(loading)) {
      set_text(m_Text, LangMgr::Instance().getWord("加载:") + " " +
                           engine::format_general(engine::round_half_even(percent)) + "%");
      co_await engine::wait_seconds(0.1);
      load->set_allow_activation(true);
    }
    co_await engine::next_frame();
  }
}

void gameplayManager::pause() {
  isPause = true;
  onPauseObjectiveShow();
  auto& prefs = engine().prefs();
  const float effects = prefs.get_float(keys::menuAudio) * 0.5f;
  for (const auto& source : allAudios) {
    if (engine::AudioSource* s = source.get()) s->set_volume(effects);
  }
  set_volume(gameplayMusic, prefs.get_float(keys::menuMusic) * 0.5f);
  if (const auto& pitch = race_rule_hooks().set_engine_pitch) pitch(0);
  set_shown(pausePanel, true);
  set_shown(newGui, false);
  engine().time().set_time_scale(kPauseTimeScale);
  if (adsManager* ads = adsManager::Instance()) {
    ads->ShowInterstitail();
    ads->showBanner();
  }
}

void gameplayManager::resume() {
  isPause = false;
  auto& prefs = engine().prefs();
  const float effects = prefs.get_float(keys::menuAudio);
  for (const auto& source : allAudios) {
    if (engine::AudioSource* s = source.get()) s->set_volume(effects);
  }
  engine().time().set_time_scale(1.0f);
  set_volume(gameplayMusic, prefs.get_float(keys::menuMusic));
  if (const auto& pitch = race_rule_hooks().set_engine_pitch) pitch(1);
  // The driving controls come back only to a race still being driven: a pause taken in the
  // frame of the finish resumes to the finish and its result panel.
  set_shown(newGui, racing());
  set_shown(pausePanel, false);
  if (adsManager* ads = adsManager::Instance()) ads->hideBanner();
}

void gameplayManager::onPauseObjectiveShow() {
  // The level's drift targets for one, two and three crowns; the tutorial's stay as they are.
  if (const auto group = shown_level_group(Levels)) {
    const auto& targets = kDriftTargets[static_cast<size_t>(*group)];
    for (size_t k = 0; k < targets.size(); ++k) set_text(DFPauseObj[k], std::to_string(targets[k]));
  }
  moreRandom = engine().random().range(0, 2);
  set_sprite(moreGames, moreGamesBanners[static_cast<size_t>(moreRandom)]);
  // The banner's words are texts over its picture: the name and kind of the game it shows.
  if (engine::GameObject* banner = moreGames.get()) {
    for (int k = 0; k < 2; ++k) {
      if (engine::GameObject* words = banner->find_child("moreGamesWords" + std::to_string(k + 1)))
        words->set_active(k == moreRandom);
    }
  }
}

void gameplayManager::Retry() {
  if (!leave()) return;
  engine().time().set_time_scale(1.0f);
  // The level number moved on after this race (or back to 1 after the last level): step it
  // back to the level just raced.
  if (retry && LevelSelection::instance) {
    int& level = LevelSelection::instance->currentLevel;
    level = level == 1 ? 21 : level - 1;
  }
  engine().scenes().load(kRaceScene);
}

void gameplayManager::moreGameslinks() {
  // The maker's other games are still to come and have no store pages: the banner shows them
  // without being a button, and this does nothing but say so.
  engine().log().info("more games: no store page yet for the game on the banner");
}

}  // namespace vortelo
