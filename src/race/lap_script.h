#pragma once
// The lap counter on "LapSystem": shows the player's lap as "c/n" and "Finished" once the player
// has completed all laps (the finish line of the last lap, or the lap after the last one
// counted by the player's tracker, whichever comes first); "Finished" then stays. Updates on
// one frame in three.

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class Text;
}

namespace vortelo {

class player_pos_gui;

class lap_script : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "lap_script"; }
  const engine::Fields& fields() const override;

  engine::Handle<player_pos_gui> PlayerCar;  // the player's tracker, found at start
  engine::Handle<engine::Text> lapDisplay;   // the lap label
  int numberOfLaps = 3;                      // laps of the race; each level carries its own
  int initialFontSize = 0;                   // the label's size during the race, read at start
  int finishedFontSize = 10;                 // the label's size once "Finished" shows
  bool hasfinished = false;                  // the player has completed all laps; only ever set
  int interval = 3;                          // frame divider of the label update

 protected:
  void start() override;
  void update() override;
};

}  // namespace vortelo
