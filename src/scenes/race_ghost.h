#pragma once
// The best run's ghost: in a race of a level the player has finished before, a see-through
// car (the car that ran it) drives the level's best run, by race time, from its recording. It
// has no collider, no tag and nothing the race looks up, so the race goes exactly as it would
// without it. At each checkpoint the HUD's "ghostGap" shows how far ahead (−) or behind (+)
// of the best run the player is. The settings' ghost choice ("ghostCar" 0) turns it off.

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "progress/race_recording.h"

namespace engine {
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace vortelo {

class RaceHud;
class UiLayout;

// Where the run of `track` is at race time `time`: between two samples in a straight line, at a
// sample exactly (a checkpoint's) when the time is the sample's, at the ends before and after.
GhostSample ghost_at(const std::vector<GhostSample>& track, float time);
// The ghost's track of a recording: its path with its checkpoints in time order.
std::vector<GhostSample> ghost_track(const RaceRecording& recording);

class RaceGhost : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "RaceGhost"; }
  const engine::Fields& fields() const override;

  std::vector<GhostSample> track;                  // the best run's path and checkpoints
  std::vector<float> checkpoint_times;             // race time of each checkpoint of the best run
  engine::Handle<RaceHud> hud;                     // the race time
  engine::Handle<engine::GameObject> player;       // whose checkpoints the gap is told at
  engine::Handle<engine::GameObject> gapPanel;     // the HUD's gap panel
  engine::Handle<engine::Text> gapText;            // "−0.84" or "+1.20"
  float gap = 0;                                   // the last gap told, seconds (negative: ahead)
  int checkpoints_passed = 0;                      // the player's checkpoints so far, over all laps
  float gap_shown_for = 0;                         // seconds the gap has shown

  // The gap as the HUD writes it: "−0.84" ahead of the best run, "+1.20" behind it.
  static std::string gap_text(float seconds);

 protected:
  void late_update() override;

 private:
  int last_counter_ = 0;  // the rules' checkpoint counter at the last frame
};

// Adds the ghost of level `level`'s best run to the race when the player has one and wants it.
// Returns the layout objects it needed and did not find.
int add_race_ghost(engine::Scene& scene, const UiLayout& ui, engine::GameObject& player, RaceHud& hud, int level);

}  // namespace vortelo
