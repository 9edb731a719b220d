/*
 * Records achievements as integers in the saved preferences, draws them as a list with progress,
 * and passes leaderboard requests to the player's own records. UIScript takes the calls by name
 * and forwards them to GameServicesScript, which does the saving and drawing. The two find each
 * other through shared static instances, so ensure_achievements has to run before an unlock or a
 * list request can have an effect. Progress is worked out afresh from the saved car parts, stars
 * and crowns whenever the list is opened.
 */
#include "services/ui_script.h"

#include <algorithm>

#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "progress/keys.h"
#include "progress/saved_values.h"
#include "services/player_records.h"

namespace vortelo {


// These own their components, so an object can outlive its engine or game object here;
// ensure_achievements tests for that before reusing one.
std::shared_ptr<GameServicesScript> GameServicesScript::instance;
std::shared_ptr<UIScript> UIScript::Instance;

// UnlockAchievement writes this key and ShowAchievementsUI reads it; changing the prefix or an id
// would make earned achievements show as locked.
std::string achievement_key(std::string_view id) { return "unlocked_" + std::string(id); }

const engine::Operations& GameServicesScript::operations() const {
  static const auto table = engine::Operations::of<GameServicesScript>({
      {"SignIn", &GameServicesScript::SignIn},
      {"ShowAchievementsUI", &GameServicesScript::ShowAchievementsUI},
      {"ShowLeaderboardsUI", &GameServicesScript::ShowLeaderboardsUI},
      {"CloseAchievementsUI", &GameServicesScript::CloseAchievementsUI},
      {"CloseLeaderboardsUI", &GameServicesScript::CloseLeaderboardsUI},
  });
  return table;
}

void GameServicesScript::CloseAchievementsUI() {
  if (engine::GameObject* panel = achievementsPanel.get()) panel->set_active(false);
}

void GameServicesScript::CloseLeaderboardsUI() {
  if (PlayerRecords* records = PlayerRecords::instance.get()) records->CloseRecords();
}

// The newest component takes the place of an earlier one, unlike UIScript::on_enable, which keeps
// the first.
void GameServicesScript::awake() { instance = shared_self<GameServicesScript>(); }

void GameServicesScript::SignIn() { engine().log().info("games services: sign in (none on this platform)"); }

// Repeating an unlock stores the same 1 again. A list already on screen keeps its old rows until
// ShowAchievementsUI runs again.
void GameServicesScript::UnlockAchievement(std::string_view id) {
  engine().log().info("games services: unlock achievement " + std::string(id));
  engine().prefs().set_int(achievement_key(id), 1);
}

// Only logged: the steps are not saved, and the list's progress does not depend on them.
void GameServicesScript::IncrementAchievement(std::string_view id, int steps) {
  engine().log().info("games services: increment achievement " + std::string(id) + " by " + std::to_string(steps));
}

namespace {

// How far the player is towards an achievement, as the list shows it under its name.
struct Progress {
  std::string text;    // "3 / 4 parts", "★ 12 / 13  ♛ 9 / 9"
  float share = 0.0f;  // 0..1, for its bar
};

// An entry with a car number is measured by that car's parts, any other by stars and crowns
// together.
Progress progress_of(const Achievement& a, bool unlocked, const engine::PrefStore& prefs, engine::Log& log) {
  const LangMgr& words = LangMgr::Instance();
  if (a.car > 0) {
    // A car is earned by unlocking it, which its four parts allow.
    int parts = 0;
    // Only a part saved as exactly 2 counts: with two of the four keys at 2 the row reads "2 / 4"
    // and the bar stands at 0.5.
    for (const auto& key : {keys::engin(a.car), keys::turbo(a.car), keys::tiers(a.car), keys::steering(a.car)})
      parts += prefs.get_int(key) == 2 ? 1 : 0;
    // An unlocked car shows a full bar whatever its part keys hold.
    if (unlocked) parts = 4;
    return {std::to_string(parts) + " / 4 " + words.getWord("零件"), static_cast<float>(parts) / 4.0f};
  }
  // Each total is capped at its own goal, so spare stars cannot stand in for missing crowns. With
  // goals of 13 and 9, a player with 20 stars and 4 crowns gets (13 + 4) / 22, about 0.77;
  // uncapped it would be 24 / 22, past the end of the bar.
  const int stars = std::min(saved::star_total(prefs, log), a.stars);
  const int crowns = std::min(saved::crown_total(prefs, log), a.crowns);
  // An unlocked entry shows its goals and a full bar even if the saved totals are lower. The zero
  // test also keeps an entry without goals from dividing by zero below.
  if (unlocked || a.stars + a.crowns == 0) return {"★ " + std::to_string(a.stars) + "  ♛ " + std::to_string(a.crowns), 1.0f};
  return {"★ " + std::to_string(stars) + " / " + std::to_string(a.stars) + "  ♛ " + std::to_string(crowns) + " / " +
              std::to_string(a.crowns),
          static_cast<float>(stars + crowns) / static_cast<float>(a.stars + a.crowns)};
}

}  // namespace

void GameServicesScript::ShowAchievementsUI() {
  engine().log().info("games services: show achievements");
  engine::GameObject* panel = achievementsPanel.get();
  if (panel == nullptr) return;
  size_t unlocked_count = 0;
  // Row i is the panel's child i, so the panel's first children must stand in the order of
  // kAchievements. A row without a text is passed over before it is counted.
  for (size_t i = 0; i < kAchievements.size(); ++i) {
    engine::GameObject* row = panel->child(i);
    auto* text = row != nullptr ? row->get_component<engine::Text>() : nullptr;
    if (text == nullptr) continue;
    const bool unlocked = engine().prefs().get_int(achievement_key(kAchievements[i].id)) == 1;
    unlocked_count += unlocked ? 1 : 0;
    text->text = LangMgr::Instance().form(kAchievements[i].name) + "  " +
                 LangMgr::Instance().getWord(unlocked ? "已解锁" : "未解锁");
    text->color = unlocked ? engine::Color{1, 0.82f, 0.2f, 1} : engine::Color{0.62f, 0.66f, 0.74f, 1};
    // Its medal lit once it is earned, and how far the player has come, in words and on a bar.
    const std::string row_name = row->name();
    // The row's parts are found by the row's own name plus a suffix, so renaming a row means
    // renaming its children too. A part that is not found is left out and the rest is still drawn.
    if (engine::GameObject* icon = row->find_child(row_name + "Icon")) {
      if (auto* image = icon->get_component<engine::Image>())
        image->color = unlocked ? engine::Color::white() : engine::Color{0.42f, 0.45f, 0.52f, 0.8f};
    }
    const Progress progress = progress_of(kAchievements[i], unlocked, engine().prefs(), engine().log());
    if (engine::GameObject* line = row->find_child(row_name + "Progress")) {
      if (auto* words = line->get_component<engine::Text>()) words->text = progress.text;
    }
    if (engine::GameObject* bar = row->find_child(row_name + "Bar")) {
      // The fill is looked up under the bar, not under the row.
      if (engine::GameObject* fill = bar->find_child(row_name + "Fill")) {
        if (auto* image = fill->get_component<engine::Image>()) image->set_fill_amount(progress.share);
      }
    }
  }
  // How far the player has come: "1 / 9 unlocked".
  if (engine::GameObject* progress = panel->find_child("achievementsProgress")) {
    if (auto* text = progress->get_component<engine::Text>()) {
      text->text = std::to_string(unlocked_count) + " / " + std::to_string(kAchievements.size()) + " " +
                   LangMgr::Instance().getWord("已解锁");
    }
  }
  // Shown last, once the rows hold current values.
  panel->set_active(true);
}

// Only logged; the score is not stored here.
void GameServicesScript::AddScoreToLeaderboard(std::string_view board, int score) {
  engine().log().info("games services: score " + std::to_string(score) + " to leaderboard " + std::string(board));
}

void GameServicesScript::ShowLeaderboardsUI() {
  // This platform has no online boards: the board is the player's own records.
  engine().log().info("games services: show leaderboards (the player's own records on this platform)");
  if (PlayerRecords* records = PlayerRecords::instance.get()) records->ShowRecords();
}

const engine::Operations& UIScript::operations() const {
  static const auto table = engine::Operations::of<UIScript>({
      {"achievement_temper_car", &UIScript::achievement_temper_car},
      {"achievement_cosmos_car", &UIScript::achievement_cosmos_car},
      {"achievement_expendition_car", &UIScript::achievement_expendition_car},
      {"achievement_mellenium_car", &UIScript::achievement_mellenium_car},
      {"achievement_majestry_car", &UIScript::achievement_majestry_car},
      {"achievement_mad_truck", &UIScript::achievement_mad_truck},
      {"achievement_stage_2", &UIScript::achievement_stage_2},
      {"achievement_stage_3", &UIScript::achievement_stage_3},
      {"achievement_stage_4", &UIScript::achievement_stage_4},
      {"ShowAchievements", &UIScript::ShowAchievements},
      {"ShowLeaderboards", &UIScript::ShowLeaderboards},
  });
  return table;
}

// Fills an empty Instance only, so enabling a second UIScript, or this one again, changes nothing.
void UIScript::on_enable() {
  if (!Instance) Instance = shared_self<UIScript>();
}

// Without a services component the unlock is dropped, not kept for later.
void UIScript::unlock(std::string_view id) {
  if (GameServicesScript::instance) GameServicesScript::instance->UnlockAchievement(id);
}

// These methods pick their entry by position, cars at 0 to 5 and stages 2 to 4 at 6 to 8, so
// reordering kAchievements would make them unlock the wrong one.
void UIScript::achievement_temper_car() { unlock(kAchievements[0].id); }
void UIScript::achievement_cosmos_car() { unlock(kAchievements[1].id); }
void UIScript::achievement_expendition_car() { unlock(kAchievements[2].id); }
void UIScript::achievement_mellenium_car() { unlock(kAchievements[3].id); }
void UIScript::achievement_majestry_car() { unlock(kAchievements[4].id); }
void UIScript::achievement_mad_truck() { unlock(kAchievements[5].id); }

void UIScript::achievement_stage_2() {
  engine().log().info("unlock stage 2");
  unlock(kAchievements[6].id);
}

void UIScript::achievement_stage_3() { unlock(kAchievements[7].id); }
void UIScript::achievement_stage_4() { unlock(kAchievements[8].id); }

void UIScript::ShowAchievements() {
  if (GameServicesScript::instance) GameServicesScript::instance->ShowAchievementsUI();
}

void UIScript::ShowLeaderboards() {
  engine().log().info("check 3");
  if (GameServicesScript::instance) GameServicesScript::instance->ShowLeaderboardsUI();
}

// Returns the existing UIScript only if it still belongs to this engine and has a game object;
// has_engine is asked first, before engine() is used. Otherwise a new pair is made, so repeated
// calls do not pile up objects.
UIScript& ensure_achievements(engine::Engine& engine) {
  if (UIScript::Instance && UIScript::Instance->has_engine() && &UIScript::Instance->engine() == &engine &&
      UIScript::Instance->game_object() != nullptr) {
    return *UIScript::Instance;
  }
  // Cleared before the new components are added, because on_enable would leave a stale Instance in
  // place.
  UIScript::Instance.reset();
  GameServicesScript::instance.reset();
  // The persistent scene holds the pair, so it is not tied to the menu or to a race.
  engine::GameObject& object = engine.persistent_scene().create("UIScript");
  object.add_component<GameServicesScript>();
  return object.add_component<UIScript>();
}

}  // namespace vortelo
