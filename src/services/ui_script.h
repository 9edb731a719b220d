#pragma once
// Achievements: UIScript is the one place the menu reports them through and opens the
// achievement list and the leaderboard from; it passes every request to GameServicesScript,
// the gateway to a games-services platform. The desktop has no such platform: there the
// gateway keeps the unlocked achievements in the saved progress, lists them in the menu's
// achievements panel and answers the leaderboard with a notice. Every request is one log line.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace vortelo {

// One of the nine achievements: its identifier and the name the list shows.
struct Achievement {
  std::string_view id;    // the gateway's identifier
  std::string_view name;  // shown in the achievements panel
  int car = 0;            // the car whose unlocking earns it, 1..7; 0 for a stage's
  int stars = 0;          // a stage's: the stars and crowns that open it
  int crowns = 0;
};

// The nine achievements, in the order the list shows them.
inline constexpr std::array<Achievement, 9> kAchievements = {{
    {"achievement_temper_car", "烈焰 TEMPER", 1},
    {"achievement_cosmos_car", "星尘 COSMOS", 3},
    {"achievement_expendition_car", "远征 EXPEDITION", 4},
    {"achievement_mellenium_car", "千禧 MILLENNIUM", 5},
    {"achievement_majestry_car", "王者 MAJESTY", 6},
    {"achievement_mad_truck", "狂野卡车 MAD TRUCK", 7},
    {"achievement_stage_2", "第二关卡组 STAGE 2", 0, 13, 9},
    {"achievement_stage_3", "第三关卡组 STAGE 3", 0, 26, 20},
    {"achievement_stage_4", "第四关卡组 STAGE 4", 0, 40, 34},
}};

// The saved-progress key that marks an achievement unlocked on the desktop.
std::string achievement_key(std::string_view id);

class GameServicesScript : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "GameServicesScript"; }
  const engine::Operations& operations() const override;

  static std::shared_ptr<GameServicesScript> instance;

  // The menu's panels the desktop gateway shows; set by the menu each time it is built.
  engine::Handle<engine::GameObject> achievementsPanel;  // nine rows, children 0..8, each with a text
  engine::Handle<engine::GameObject> leaderboardPanel;   // the desktop's board: the player's own records

  void SignIn();
  void UnlockAchievement(std::string_view id);
  void IncrementAchievement(std::string_view id, int steps);
  void ShowAchievementsUI();
  void AddScoreToLeaderboard(std::string_view board, int score);
  void ShowLeaderboardsUI();
  // The desktop's panels close again.
  void CloseAchievementsUI();
  void CloseLeaderboardsUI();

 protected:
  void awake() override;
};

class UIScript : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "UIScript"; }
  const engine::Operations& operations() const override;

  static std::shared_ptr<UIScript> Instance;

  void achievement_temper_car();
  void achievement_cosmos_car();
  void achievement_expendition_car();
  void achievement_mellenium_car();
  void achievement_majestry_car();
  void achievement_mad_truck();
  void achievement_stage_2();
  void achievement_stage_3();
  void achievement_stage_4();
  void ShowAchievements();
  void ShowLeaderboards();

 protected:
  void on_enable() override;

 private:
  void unlock(std::string_view id);
};

// The achievements object, made once and kept through scene changes: returns the one there is,
// making it (with its gateway) in the engine's persistent scene the first time.
UIScript& ensure_achievements(engine::Engine& engine);

}  // namespace vortelo
