#pragma once
// The player's own records, the desktop's leaderboard (the menu's top-players button, through
// the games-services gateway): for each level the best time, the best lap, the most drift points
// of one race and the car of the best time, and the last races kept in the data folder, each with
// a button to watch it again. A platform with games services may show its online boards through
// the same gateway instead.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vortelo {

class PlayerRecords : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "PlayerRecords"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The records of the menu scene, set when it wakes; empty once the scene is gone.
  static engine::Handle<PlayerRecords> instance;

  // The last races listed, at most.
  static constexpr size_t kRows = 6;

  engine::Handle<engine::GameObject> recordsPanel;  // the panel
  engine::Handle<engine::Text> levelColumn;         // one line per level: 1..21
  engine::Handle<engine::Text> timeColumn;          // its best time, m:ss.s, or —
  engine::Handle<engine::Text> lapColumn;           // its best lap
  engine::Handle<engine::Text> driftColumn;         // its most drift points
  engine::Handle<engine::Text> carColumn;           // the car of its best time
  engine::Handle<engine::Text> noRaces;             // shown without a race to list, or when one cannot be played
  std::array<engine::Handle<engine::GameObject>, kRows> raceRows;  // a row for each race listed
  std::array<engine::Handle<engine::Text>, kRows> raceTexts;       // the text of each row
  std::vector<std::string> carNames;                         // the catalogue's names, by car index
  int races_listed = 0;                                      // rows shown at the last ShowRecords

  // m:ss.s, or — for no time.
  static std::string time_text(float seconds);

  // Operations for the panel's buttons and the gateway.
  void ShowRecords();
  void CloseRecords();
  void watch_race(int row);

 protected:
  void awake() override;

 private:
  std::vector<std::filesystem::path> listed_;  // the file of each row shown
};

}  // namespace vortelo
