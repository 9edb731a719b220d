#pragma once
// The handler on the player's car that keeps the race honest: it follows the car through the
// track's checkpoints in order, warns about a skipped checkpoint or driving the wrong way and
// puts the car back, frees a car stuck on an obstacle, slows time for a jump, completes the
// tutorial at its finish line and, on the last lap's finish line, ends the player's race. It
// also grades the race with stars for the race end.
//
// A checkpoint's tag is its state in the current lap: "forward" not yet passed, "back" passed.

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/physics_body.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vortelo {

class lap_script;
class player_pos_gui;

class wrongDirection : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "wrongDirection"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The one handler of the race scene, set on its first frame; empty once the scene is gone.
  static engine::Handle<wrongDirection> instance;

  // Entries into passed checkpoints that count as driving the wrong way.
  static constexpr int kWrongWayEntries = 30;
  // Physics steps against an obstacle, without steering, after which the car is put back.
  static constexpr int kStuckSteps = 50;
  // Checkpoints a track needs for them to be armed again at the finish line.
  static constexpr int kRearmCheckpoints = 11;
  // A car below the ground, outside it or lying on its roof or side for this long is put back
  // on the track by itself.
  static constexpr float kLostSeconds = 1.0f;
  // Below the ground's top by more than this, the car has fallen off.
  static constexpr float kFallDepth = 3.0f;
  // The car's up axis pointing less upwards than this: on its side or its roof.
  static constexpr float kUprightMin = 0.3f;
  // A car put back before the first checkpoint of a lap stands this far past the lap line, just
  // clear of the line's volume.
  static constexpr float kPastLine = 5.0f;
  // Driving against the road's direction (more than 120 degrees off it, faster than
  // kWrongWaySpeed) for this long shows "Wrong Direction" and puts the car back a second later.
  static constexpr float kWrongWaySeconds = 1.5f;
  static constexpr float kWrongWaySpeed = 4.0f;

  engine::Handle<engine::GameObject> FX_NOS;                    // nitro flame, found by tag "NosFlame"
  engine::Handle<player_pos_gui> positionObject;                // the player's race-position tracker
  engine::Handle<lap_script> lap_scriptObject;                  // the lap counter on "LapSystem"
  engine::Handle<engine::Text> wrongDirectionText;              // the on-screen warning line (scene)
  int b = 0;                                                    // scratch: the player's current marker number
  engine::Handle<engine::GameObject> jumpCamera;                // camera for jumps, tagged "jumpcamera"
  std::string a;                                                // scratch: b in decimal, the reset point's name
  std::vector<engine::Handle<engine::GameObject>> checkpoints;  // the track's checkpoints in driving order
  int backk = 0;                                                // entries into passed checkpoints: wrong way
  int wait = 0;                                                 // physics steps stuck on an obstacle
  int pos = 0;                                                  // finishing position 1..4; 0 until the player finishes
  int counter = 0;                                              // checkpoints passed in order in this lap
  engine::Vec3 torque;                                          // the last torque that turned the car off an obstacle
  engine::ForceMode forcemode = engine::ForceMode::Force;       // how that torque is applied (scene)
  int i = 0;                                                    // star grade 0..3 of this race
  bool stars_Anim = false;                                      // the star grade is ready for the result panel
  float lostTime = 0.0f;      // seconds the car has been below, outside or upside down
  float wrongWayTime = 0.0f;  // seconds the car has been driven against the road
  int autoResets = 0;         // times the car was put back by itself

  // Operations (delayed calls and the scene's bindings name them).
  void fx_nos_on();
  void fx_nos_off();
  void respawnCarPostion();
  void resetCarPostion();
  void stars_pref_save();
  void jumpCameraOff();
  void tutorialCameraMove();
  void complete_Panel();
  void captureSreenshot();
  void finalLap_bar_off();
  void playerCarStop();
  void playerAIrun();
  void playerCamera_on();
  void car1controlOff();

  void on_trigger_enter(engine::GameObject& other) override;
  void on_collision_stay(const engine::Collision& collision) override;
  void on_collision_exit(const engine::Collision& collision) override;

  // One physics step against an obstacle while the steering buttons read `steering` (-1 left,
  // +1 right, anything else none): turns the car off it, or counts towards putting it back.
  void obstacle_contact(float steering);

 protected:
  void start() override;
  void update() override;

 private:
  // Whether the car is off the ground: below it, outside its edges or not upright.
  bool car_lost(const engine::GameObject& car) const;
  // Whether the car moves against the road's driving direction where it is.
  bool against_the_road(const engine::GameObject& car, engine::Vec3 velocity) const;
  // The wrong-way watch of one frame.
  void watch_the_way(const engine::GameObject& car, const engine::Rigidbody& body);
  // The finish line: completes the tutorial, or counts the lap and ends the race.
  void finish_line();
  // The player has crossed the finish line on the last lap.
  void player_finished();

  engine::Handle<engine::GameObject> lapLine_;  // the finish line ("indicator")
  engine::Handle<engine::GameObject> ground_;   // the shown level's ground
  std::vector<engine::Vec3> road_;              // the road's centre line, in driving order
  bool wrongWayShown_ = false;                  // "Wrong Direction" shows and its respawn is on its way
};

}  // namespace vortelo
