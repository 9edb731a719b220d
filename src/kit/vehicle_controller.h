#pragma once
// The racing kit's vehicle controller: arcade driving of the dynamic physics body on its own
// object. It sits on the player's car; the race tunes it from the garage values and reads its
// steering, speed, ground and gas back for the car's effects and sounds.
//
// Units. Maximum velocity is in metres per second along the car's forward axis (31.2 m/s, the
// speed zones' cap, is about 112 km/h); acceleration in metres per second squared; steering
// speed in steering amount per second (3 takes the wheel from straight to full lock in a third
// of a second). Values of 0 from missing saved keys leave the car without speed or steering.
//
// How it drives, in every physics step (before the step, from the body's current state):
//  - the steering amount moves towards the steering input by at most steering speed * dt;
//  - two rays along the car's down axis, under its front and its rear, find the ground: any
//    solid collider but the car itself whose surface is tilted less than max_ground_slope
//    from the car's up (a wall is not ground). With either ray on the ground the car is
//    `grounded`; when no ray finds ground tagged `road_tag`, it is off-road;
//  - on the ground the car drives in the plane of the ground, its body tilts towards the
//    ground's slope and a suspension holds its origin `ride_height` above the ground (the
//    step's gravity is taken out again), so that it runs up ramps and over the seams of the
//    track instead of scraping them. The car's colliders belong above its origin;
//  - on the ground, the speed along the car's forward axis climbs by acceleration * dt up to
//    maximum velocity * gas (off-road: times off_road_speed_factor), and above it falls back
//    by engine_braking * dt, so with the gas held the car reaches its maximum velocity and
//    stays there, while an outside push (a nitro force) can take it over for a while;
//  - the tyres kill the sideways sliding at `grip` per second; steered hard at speed the grip
//    drops towards `drift_grip`, so the car slides out and drifts;
//  - the car turns about its up axis at turn_rate * steering amount, less at walking pace and
//    reversed when rolling backwards. The turn and the tilt are set as the body's whole spin
//    for the step, so the race's angular drag of 100 (which calms every other spin) does not
//    blunt them.
// In the air none of this happens: gravity and the body's own motion carry the car.
//
// The controller makes its car's colliders frictionless (the tyres' grip is its own business)
// and turns on the body's interpolation, so that the car glides smoothly at 70 frames per
// second over physics steps of 50 per second. While the body is kinematic (the start sequence
// holds the cars) the controller only steers the wheel and reads the ground.

#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class Rigidbody;
}

namespace kit {

class PedalButton;

class VehicleController : public engine::Behaviour {
 public:
  // The three values the garage upgrades and the race applies.
  float maximum_velocity = 30.0f;  // m/s along the car's forward axis, gas fully down, on the road
  float acceleration = 8.0f;       // m/s^2 gained while below the target speed
  float steering_speed = 3.0f;     // steering amount per second

  // Handling, set with the car.
  float turn_rate = 90.0f;             // degrees per second of yaw at full steering
  float full_turn_speed = 6.0f;        // m/s from which the car turns at its full rate
  float grip = 12.0f;                  // per second: how fast sideways sliding dies out
  float drift_grip = 1.5f;             // the same in a full drift
  float drift_steering = 0.6f;         // |steering amount| at which drifting starts
  float drift_speed = 12.0f;           // m/s at which a hard steer drifts fully
  float drift_turn_boost = 0.35f;      // extra turn in a full drift (0.35: 35 % more)
  float engine_braking = 4.0f;         // m/s^2 lost while faster than the target speed
  float off_road_speed_factor = 0.6f;  // maximum velocity off the road, as a share
  float off_road_grip_factor = 0.7f;   // grip off the road, as a share
  float ground_check_height = 0.5f;    // the ground rays start this far above the origin
  float ground_check_distance = 0.4f;  // and reach this far below it
  float ground_probe_spacing = 2.0f;   // the two rays sit this far ahead of and behind the origin
  float ground_align_rate = 20.0f;     // per second: how fast the body tilts to the ground
  float max_ground_slope = 50.0f;      // degrees from the car's up beyond which a hit is a wall
  float ride_height = 0.1f;            // the origin is held this far above the ground
  float suspension_rate = 25.0f;       // per second: how fast the ride height is regained
  std::string road_tag = "Road";       // ground with this tag is road, other ground off-road

  // When set, the pedal's amount is the gas in every step (the on-screen "Gas" pedal, which
  // also follows its keyboard key); otherwise the gas is what set_gas gave last.
  engine::Handle<PedalButton> gas_pedal;

  std::string_view type_name() const override { return "VehicleController"; }
  // The three values the garage tunes, for scripts and diagnostics.
  const engine::Fields& fields() const override;

  // Steering input, -1 (full left) .. +1 (full right); the game sets it every frame from the
  // steering buttons or an autopilot. Values outside are limited.
  float steering_input() const { return steering_input_; }
  void set_steering_input(float input);
  // Gas, 0..1 (limited).
  void set_gas(float amount);

  // Current steering amount, -1..1, following the input at the steering speed.
  float steering_amount() const { return steering_; }
  // Speed along the car's forward axis in m/s (negative when rolling backwards).
  float forward_speed() const;
  // Forward speed as a share of the maximum velocity, -1..1 (0 when the maximum is 0).
  float normalized_speed() const;
  // On the ground at the last physics step.
  bool grounded() const { return grounded_; }
  // On ground not tagged as road at the last physics step.
  bool off_road() const { return off_road_; }
  // The gas used in the last step, 0..1.
  float gas_pedal_amount() const { return gas_; }
  // How far into a drift the car was at the last step on the ground, 0 (gripping) .. 1.
  float drift_amount() const { return drift_; }

 protected:
  void awake() override;
  void start() override;
  void fixed_update() override;

 private:
  // Finds the body on this object; logs once when there is none.
  engine::Rigidbody* body();

  float steering_input_ = 0.0f;             // -1..1, from the game
  float steering_ = 0.0f;                   // -1..1, follows the input
  float gas_ = 0.0f;                        // 0..1
  bool grounded_ = false;                   // at the last step
  bool off_road_ = false;                   // at the last step
  float drift_ = 0.0f;                      // 0..1 at the last step on the ground
  bool missing_body_logged_ = false;        // the missing body was reported
  engine::Handle<engine::Rigidbody> body_;  // the body it drives
};

}  // namespace kit
