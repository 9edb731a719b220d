#pragma once
// The menu's level selection: which of the 21 level buttons open (the unlock frontier and the
// stage requirements), the chosen level and its objective (laps and the car that will race),
// and the load of the race scene behind the loading panel. The race scene reads and moves the
// chosen level through the static instance, which keeps the record alive after the menu scene
// has been unloaded.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/sequence.h"
#include "engine/widgets.h"

namespace vortelo {

class LevelSelection : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "LevelSelection"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The selection's record; set when the object is created, stays readable from the race scene.
  static std::shared_ptr<LevelSelection> instance;

  // The race scene the play button loads.
  static constexpr std::string_view kRaceScene = "after";

  engine::Handle<engine::GameObject> levels;          // parent of the 21 level buttons, level order
  engine::Handle<engine::GameObject> loading;         // loading panel
  engine::Handle<engine::GameObject> selectorLevels;  // marker on the chosen level's button
  engine::Handle<engine::Text> m_Text;                // progress text of the loading panel
  int currentLevel = 1;                               // the level to race, 1 to 21 (1 is the tutorial)

  // The stage a level button index (0..20) belongs to, 1..4.
  static int stage_of(int index);
  // Whether the stage of button `index` lets it open with these totals: stage 1 always;
  // stages 2, 3 and 4 from 13/9, 26/20 and 40/34 stars/crowns.
  static bool stage_open(int index, int total_stars, int total_crowns);
  // The objective's laps text of a level (1..21); nullopt outside.
  static std::optional<std::string_view> laps_text(int level);
  // "Loading: " and the load's progress as a whole percentage, halves to the even neighbour.
  static std::string progress_text(float progress);

  void OnClickLevel(int level);
  void nextToObjective();
  void onlevelClickRewind();
  void closeObjective();
  void close_objective_rewind();
  void close_objective_rewind_profiletostore();
  void play();
  void play_Rewind();
  void LoadButton();
  void loadGamePlay();
  void unlockAllLevels_Callback();
  void unlocAllCars_Callback();
  void unlockAllGame_Callback();
  // Opens the level buttons the frontier and the stages allow; never closes one.
  void levelstounlock();
  // Puts a lock on the banner of each stage its stars and crowns do not open yet.
  void show_stage_locks();
  // Writes the laps text of the first shown objective.
  void lapsSysteminObjective();
  // Puts the selector on the button of `level`.
  void move_selector(int level);
  // Whether the button of `index` may be pressed (shown, enabled and interactable).
  bool button_open(int index) const;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  engine::Sequence LoadScene();
  engine::GameObject* button(int index) const;
  void restart_tweens();
};

}  // namespace vortelo
