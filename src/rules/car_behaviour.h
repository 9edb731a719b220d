#pragma once
// The vehicle behaviour on the player's car: steers the car from the steering buttons, turns
// the front wheels, rolls the body, drives the engine sound from speed and steering, controls
// tyre smoke and rock spray, lays skid marks, plays the crash sound, and detects drifting.
// Every rendered frame in which the car drifts on the ground adds one drift point; the drift
// points become the race's crown grade and cash.

#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleEmitter;
}  // namespace engine

namespace kit {
class SoundManager;
class VehicleController;
}  // namespace kit

namespace vortelo {

class CarBehaviour : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "CarBehaviour"; }
  const engine::Fields& fields() const override;

  // The player's car, set on its first frame; empty once the scene is gone.
  static engine::Handle<CarBehaviour> instance;

  // The skid marks sit this far below the smoke emitters, on the road.
  static constexpr float kSkidmarkDrop = 0.15f;
  // Out of a drift the skid-mark trails run this far under the road, where no mark shows.
  static constexpr float kSkidmarkHidden = 3.0f;

  bool Isdrifting = false;                                        // the car drifts (kept while airborne)
  int drift_points = 0;                                           // drift points of this race, one per drifting frame
  float MaximumWheelSteeringAngle = 30.0f;                        // degrees the front wheels turn at a held button
  float MaximumCarBodyRollAngle = 12.0f;                          // degrees the body rolls at full steering and speed
  float StartsLeavingSkidmarksAt = 0.4f;                          // |steering amount| above which the car drifts
  bool EmitRocksOnlyOffRoad = false;                              // rock spray only off the road
  float StartsEmittingRocksAt = 0.6f;                             // |steering amount| above which rocks fly
  float SmokesMultiplier = 1.0f;                                  // tyre smoke size: 1.6 drifting, 0.5 otherwise
  engine::Handle<engine::ParticleEmitter> SmokeLeft, SmokeRight;  // tyre smoke
  engine::Handle<engine::ParticleEmitter> RocksLeft, RocksRight;  // rock spray
  engine::Handle<engine::GameObject> FrontRightWheel, FrontLeftWheel;  // turned by the buttons
  engine::Handle<engine::GameObject> BackRightWheel, BackLeftWheel;    // wheel models, not turned
  engine::Handle<engine::GameObject> CarBody;                          // the body model that rolls
  std::string EngineSound;                                             // engine loop clip; the start sequence plays it
  std::string CrashSound;                                              // played when the car hits something hard
  int MinimalCrashSpeed = 2;                                           // relative speed (m/s) that makes a crash sound

  float _smokeAngle = 0.0f;      // cone angle of the left smoke, read on the first frame
  float _smokeStartSize = 0.0f;  // kept for the scene data; nothing reads it
  engine::Handle<engine::ParticleEmitter> _leftSmokeShape, _rightSmokeShape;        // smoke cone angles
  engine::Handle<engine::GameObject> _skidmarksLeft, _skidmarksRight;               // the two skid trails
  engine::Handle<engine::ParticleEmitter> _smokeLeftEmission, _smokeRightEmission;  // smoke on/off
  engine::Handle<engine::ParticleEmitter> _rocksLeftEmission, _rocksRightEmission;  // rocks on/off
  engine::Handle<kit::SoundManager> _soundManager;        // the kit's sound manager of the scene
  engine::Handle<engine::AudioSource> _engineSound;       // the playing engine loop, or none
  float _engineSoundPitch = 1.0f;                         // base pitch of the engine loop; 0 silences it
  float _steeringBodyRollValue = 0.0f;                    // smoothed steering amount for the body roll
  engine::Handle<kit::VehicleController> _carController;  // the vehicle controller of this car

  void on_collision_enter(const engine::Collision& collision) override;

  // Stops and removes the engine loop, if one plays (before a new one starts, and when the
  // car goes).
  void stop_engine_sound();

 protected:
  void start() override;
  void update() override;
  virtual void ManageSounds();
  virtual void CarBodyRoll();
  virtual void SmokeControl();
  virtual void TurnWheels();
  virtual void SkidMarks();
  virtual void EmitRocks();
  void on_destroy() override;

  // Lets the skid-mark trails lay marks, or not.
  void lay_marks(bool on);
  // The steering buttons' value (-1, 0, +1), 0 without the controller.
  static float mobile_steering();
};

}  // namespace vortelo
