#include "services/ui_script.h"

#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "services/player_records.h"

namespace vortelo {

std::shared_ptr<GameServicesScript> GameServicesScript::instance;
std::shared_ptr<UIScript> UIScript::Instance;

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

void GameServicesScript::awake() { instance = shared_self<GameServicesScript>(); }

void GameServicesScript::SignIn() { engine().log().info("games services: sign in (none on this platform)"); }

void GameServicesScript::UnlockAchievement(std::string_view id) {
  engine().log().info("games services: unlock achievement " + std::string(id));
  engine().prefs().set_int(achievement_key(id), 1);
}

void GameServicesScript::IncrementAchievement(std::string_view id, int steps) {
  engine().log().info("games services: increment achievement " + std::string(id) + " by " + std::to_string(steps));
}

void GameServicesScript::ShowAchievementsUI() {
  engine().log().info("games services: show achievements");
  engine::GameObject* panel = achievementsPanel.get();
  if (panel == nullptr) return;
  size_t unlocked_count = 0;
  for (size_t i = 0; i < kAchievements.size(); ++i) {
    engine::GameObject* row = panel->child(i);
    auto* text = row != nullptr ? row->get_component<engine::Text>() : nullptr;
    if (text == nullptr) continue;
    const bool unlocked = engine().prefs().get_int(achievement_key(kAchievements[i].id)) == 1;
    unlocked_count += unlocked ? 1 : 0;
    text->text = std::string(unlocked ? "★ " : "☆ ") + LangMgr::Instance().form(kAchievements[i].name) + "  " +
                 LangMgr::Instance().getWord(unlocked ? "已解锁" : "未解锁");
    text->color = unlocked ? engine::Color{1, 0.82f, 0.2f, 1} : engine::Color{0.62f, 0.66f, 0.74f, 1};
  }
  // How far the player has come: "1 / 9 unlocked".
  if (engine::GameObject* progress = panel->find_child("achievementsProgress")) {
    if (auto* text = progress->get_component<engine::Text>()) {
      text->text = std::to_string(unlocked_count) + " / " + std::to_string(kAchievements.size()) + " " +
                   LangMgr::Instance().getWord("已解锁");
    }
  }
  panel->set_active(true);
}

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

void UIScript::on_enable() {
  if (!Instance) Instance = shared_self<UIScript>();
}

void UIScript::unlock(std::string_view id) {
  if (GameServicesScript::instance) GameServicesScript::instance->UnlockAchievement(id);
}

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

UIScript& ensure_achievements(engine::Engine& engine) {
  if (UIScript::Instance && UIScript::Instance->has_engine() && &UIScript::Instance->engine() == &engine &&
      UIScript::Instance->game_object() != nullptr) {
    return *UIScript::Instance;
  }
  UIScript::Instance.reset();
  GameServicesScript::instance.reset();
  engine::GameObject& object = engine.persistent_scene().create("UIScript");
  object.add_component<GameServicesScript>();
  return object.add_component<UIScript>();
}

}  // namespace vortelo
