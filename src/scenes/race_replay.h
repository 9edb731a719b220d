#pragma once
// Recording races and watching them again.
//
// Every race built is taped: the input tapes what fed input does to the race's buttons and the
// game's keys (engine::Input::start_tape), and the recorder beside it notes the player's car's
// path, each checkpoint's time and place and the result. When the result panel shows, a
// finished race is kept in the data folder (progress/race_recordings.h) with everything it
// started from.
//
// Watching one again builds the same race from the same start (the saved values it started
// from, in a store of their own so nothing of it pays; the random source; the clock) and plays
// the tape back on the same buttons, frame for frame: the race goes exactly as it went. Its
// viewer (the layout's "replayControls") shows the progress, pauses, plays at half, normal or
// double speed, switches the camera and skips to the end; at the end the player's own store
// comes back and the result panel stays, as after the race.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/pref_value.h"
#include "engine/time.h"
#include "progress/race_recording.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Scene;
class Slider;
class Text;
}  // namespace engine

namespace vortelo {

class GameRuntime;
class RaceHud;
class UiLayout;
class gameplayManager;
struct HeadlessRaceResult;

// What a race scene started from, taken when its build begins.
struct RaceStart {
  uint64_t random_state = 0;
  engine::Time::State clock;
  engine::PrefValues saved;
  std::shared_ptr<const RaceRecording> replay;  // set when the build plays this back
};

// The fingerprint of level `level`'s data file as the game has it now (0 when it cannot be read).
uint64_t level_fingerprint(int level);

// Called first thing in the race scene's build: for a replay asked for, puts its store in place
// (the player's own aside) and its random source and clock back; then notes the start.
RaceStart begin_race_build(engine::Engine& engine);

// A replay whose race cannot be built gives the player's store back at once.
void give_back_player_store(engine::Engine& engine);

// Called last in the build: tapes the race and adds its recorder (and the best run's ghost), or
// plays the replay's tape back and adds its viewer. Returns the number of layout objects it
// needed and did not find (each an error line), as the wiring does.
int attach_race_recording(engine::Scene& scene, const UiLayout& ui, gameplayManager& race, engine::GameObject* player,
                          RaceHud& hud, int level, int car, const RaceStart& start);

// Asks for `file` to be watched again: the next race scene built plays it back (the caller
// loads "after"). A recording that is refused is moved aside when it is one of the game's own;
// returns why, or empty when the replay is on its way.
std::string watch_replay(engine::Engine& engine, const std::filesystem::path& file);

// The race's recorder: notes the car's path and checkpoints as the race goes, and keeps the
// race when the result panel shows.
class RaceRecorder : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "RaceRecorder"; }
  const engine::Fields& fields() const override;

  RaceRecording recording;                        // filled as the race goes
  engine::Handle<engine::GameObject> car;         // the player's car
  engine::Handle<RaceHud> hud;                    // its race time and laps
  engine::Handle<engine::GameObject> resultPanel;  // the race is kept when it shows
  std::string kept_file;                          // the file it was kept as, once kept
  bool kept = false;                              // the race has been kept (or given up)

  // The last race kept by a recorder in this game, for the result panel's replay button.
  static std::string last_kept;

 protected:
  // After the physics has placed the car for the frame, as it is drawn.
  void late_update() override;
  // A race left before its end (Home from the pause panel, the tutorial) is not kept: the tape stops.
  void on_destroy() override;

 private:
  void sample(float time);
  int checkpoints_seen_ = 0;  // checkpoints passed in order so far, over all laps
  int last_counter_ = 0;      // the rules' checkpoint counter at the last frame
  int frames_racing_ = 0;     // frames since the car was let go
};

// The replay's viewer, on the layout's "replayControls".
class RaceReplay : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "RaceReplay"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  engine::Handle<engine::GameObject> replayControls;  // the viewer's bar
  engine::Handle<engine::Slider> replayProgress;      // how far the replay has come
  engine::Handle<engine::Text> replayTime;            // the race time shown, m:ss.s
  engine::Handle<engine::Text> replayPauseLabel;      // "Ⅱ" or "▶"
  engine::Handle<engine::Text> replaySpeedLabel;      // "×1"
  engine::Handle<engine::GameObject> resultPanel;     // the replay ends a while after it shows
  engine::Handle<gameplayManager> race;               // the race's cameras
  engine::Handle<RaceHud> hud;                        // the race time
  uint32_t frames = 0;                                // the tape's length
  float speed = 1.0f;                                 // 0.5, 1 or 2
  bool paused = false;
  bool skipping = false;  // fast to the end
  bool ended = false;     // the player's store is back

  // Operations for the viewer's buttons.
  void replay_pause();
  void replay_speed();
  void replay_skip();
  void replay_camera();
  // The result panel's replay button: watch the race just run (or just watched) again.
  void watch_again();
  // A replay is playing and has not ended.
  bool replaying() const;

  // Ends the replay: the player's store comes back, the viewer goes.
  void end_replay();

 protected:
  void update() override;
  void on_destroy() override;

 private:
  void show_state();
  float result_shown_for_ = -1;  // seconds the result panel has shown
};

// Plays `file` headless as the headless runner plays a race, and gives what it printed for the
// race itself. A refused recording gives the reason in `error`.
HeadlessRaceResult play_headless_replay(GameRuntime& game, const std::filesystem::path& file);

}  // namespace vortelo
