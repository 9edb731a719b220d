/*
 * Drives what the player sees and hears of the car: body roll, wheel angles, engine loop, tyre
 * smoke, skid marks, rocks and crash sounds. start() looks up the vehicle controller and sound
 * manager and hangs a skid trail on each smoke emitter. update() hands the button steering to the
 * controller, then reads the controller's speed, steering and pedal back for the effects.
 * SkidMarks() also keeps the drift state and points, and sets the smoke multiplier that
 * SmokeControl() uses on the following update.
 */
#include "rules/car_behaviour.h"

#include <cmath>
#include <string>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_layers.h"
#include "engine/trail_renderer.h"
#include "engine/widgets.h"
#include "kit/sound_manager.h"
#include "kit/vehicle_controller.h"
#include "race/gameplay_manager.h"
#include "rules/drifting_points.h"
#include "rules/game_play_controller.h"
#include "rules/race_rules_connection.h"
#include "rules/scene_behaviours.h"

namespace vortelo {

engine::Handle<CarBehaviour> CarBehaviour::instance;

namespace {

// The material the skid marks are drawn with.
constexpr std::string_view kSkidmarkMaterial = "skidmarks";

// A skid-mark trail as the resource "Particles/Skidmarks" makes it: a trail that draws dark
// marks where it is moved, with the material given to it on its first frame.
engine::GameObject& instantiate_skidmarks(engine::GameObject& parent, engine::Vec3 position, engine::Quat rotation) {
  // As a child of the smoke's object the trail moves along with it, between the explicit placings
  // in SkidMarks().
  engine::GameObject& trail = parent.create_child("Skidmarks");
  trail.transform().set_position_and_rotation(position, rotation);
  auto& renderer = trail.add_component<engine::TrailRenderer>();
  renderer.width = 0.3f;
  trail.add_component<skidMaterialAssign>().skidmarkMaterial = std::string(kSkidmarkMaterial);
  return trail;
}

// Gives the zero vector when the emitter or its transform is gone.
engine::Vec3 position_of(const engine::Handle<engine::ParticleEmitter>& emitter) {
  const engine::ParticleEmitter* e = emitter.get();
  const engine::Transform* t = e != nullptr ? e->transform() : nullptr;
  return t != nullptr ? t->position() : engine::Vec3{};
}

void set_emitting(const engine::Handle<engine::ParticleEmitter>& emitter, bool on) {
  if (engine::ParticleEmitter* e = emitter.get()) e->emitting = on;
}

void place(const engine::Handle<engine::GameObject>& object, engine::Vec3 position) {
  if (engine::GameObject* o = object.get()) o->transform().set_position(position);
}

template <class T>
T* component_of(const engine::Handle<engine::GameObject>& object) {
  engine::GameObject* o = object.get();
  return o != nullptr ? o->get_component<T>() : nullptr;
}

void turn(const engine::Handle<engine::GameObject>& object, engine::Vec3 degrees) {
  if (engine::GameObject* o = object.get()) o->transform().set_local_euler_angles(degrees);
}

}  // namespace

const engine::Fields& CarBehaviour::fields() const {
  // Built once and shared by all cars: it holds member pointers, not values of one object.
  static const auto table = engine::Fields::of<CarBehaviour>({
      {"Isdrifting", &CarBehaviour::Isdrifting},
      {"drift_points", &CarBehaviour::drift_points},
      {"MaximumWheelSteeringAngle", &CarBehaviour::MaximumWheelSteeringAngle},
      {"MaximumCarBodyRollAngle", &CarBehaviour::MaximumCarBodyRollAngle},
      {"StartsLeavingSkidmarksAt", &CarBehaviour::StartsLeavingSkidmarksAt},
      {"EmitRocksOnlyOffRoad", &CarBehaviour::EmitRocksOnlyOffRoad},
      {"StartsEmittingRocksAt", &CarBehaviour::StartsEmittingRocksAt},
      {"SmokesMultiplier", &CarBehaviour::SmokesMultiplier},
      {"EngineSound", &CarBehaviour::EngineSound},
      {"CrashSound", &CarBehaviour::CrashSound},
      {"MinimalCrashSpeed", &CarBehaviour::MinimalCrashSpeed},
      {"_smokeAngle", &CarBehaviour::_smokeAngle},
      {"_smokeStartSize", &CarBehaviour::_smokeStartSize},
      {"_engineSoundPitch", &CarBehaviour::_engineSoundPitch},
      {"_steeringBodyRollValue", &CarBehaviour::_steeringBodyRollValue},
  });
  return table;
}

// Steering as the buttons give it, or 0 (straight ahead) when there are no controls.
float CarBehaviour::mobile_steering() {
  const GamePlayController* controls = GamePlayController::instance.get();
  return controls != nullptr ? controls->mobileSteering : 0.0f;
}

void CarBehaviour::start() {
  instance = this;
  connect_race_rules();
  _carController = game_object()->get_component<kit::VehicleController>();
  _soundManager = engine().find_object_of_type<kit::SoundManager>();

  _leftSmokeShape = SmokeLeft;
  _rightSmokeShape = SmokeRight;
  // Read before the first SmokeControl(), which overwrites cone_angle with a scaled value; read
  // later, the full angle would be lost. This replaces whatever value _smokeAngle had, if there is
  // a left emitter.
  if (const engine::ParticleEmitter* left = _leftSmokeShape.get()) _smokeAngle = left->cone_angle;
  _smokeLeftEmission = SmokeLeft;
  _smokeRightEmission = SmokeRight;
  _rocksLeftEmission = RocksLeft;
  _rocksRightEmission = RocksRight;
  set_emitting(_smokeLeftEmission, true);
  set_emitting(_smokeRightEmission, true);
  set_emitting(_rocksLeftEmission, false);
  set_emitting(_rocksRightEmission, false);

  // Both trails take the left smoke's rotation and ride on their smoke emitters.
  engine::ParticleEmitter* left = SmokeLeft.get();
  engine::ParticleEmitter* right = SmokeRight.get();
  // Trails are made as a pair or not at all. Without them the handles stay empty, and place() and
  // lay_marks() do nothing.
  if (left != nullptr && right != nullptr && left->game_object() && right->game_object()) {
    const engine::Quat rotation = left->transform()->rotation();
    _skidmarksLeft = &instantiate_skidmarks(*left->game_object(), left->transform()->position(), rotation);
    _skidmarksRight = &instantiate_skidmarks(*right->game_object(), right->transform()->position(), rotation);
  }
}

void CarBehaviour::update() {
  // The steering buttons steer the car: the vehicle controller follows mobileSteering from the
  // next physics step on.
  if (kit::VehicleController* car = _carController.get()) car->set_steering_input(mobile_steering());

  CarBodyRoll();
  TurnWheels();
  ManageSounds();
  const kit::VehicleController* car = _carController.get();
  // Smoke, skid marks, drift points and rocks are updated only on the ground; roll, wheels and
  // sound go on in the air.
  if (car != nullptr && car->grounded()) {
    SmokeControl();
    // A paused race stands still: a drift caught by the pause earns nothing while it lasts.
    const gameplayManager* race = gameplayManager::instance.get();
    if (race == nullptr || !race->isPause) SkidMarks();
    EmitRocks();
  }
}

void CarBehaviour::CarBodyRoll() {
  const kit::VehicleController* car = _carController.get();
  if (car == nullptr) return;
  const float dt = engine().time().delta();
  // Closes the fraction dt of the gap to the current steering, so the body leans in gradually:
  // from 0 towards 1 with a dt of 0.02 it reaches 0.02.
  _steeringBodyRollValue = engine::lerp(_steeringBodyRollValue, car->steering_amount(), dt);
  // Scaled by speed, so a standing car does not lean; the absolute value keeps the lean on the
  // same side in reverse. A roll value of 0.5, a maximum of 10 and a speed of 0.8 give 4 degrees.
  turn(CarBody, {0, 0, _steeringBodyRollValue * MaximumCarBodyRollAngle * std::fabs(car->normalized_speed())});
}

void CarBehaviour::TurnWheels() {
  // The wheels follow the buttons, not the controller's smoothed steering.
  const float angle = mobile_steering() * MaximumWheelSteeringAngle;
  turn(FrontLeftWheel, {0, angle, 0});
  turn(FrontRightWheel, {0, angle, 0});
}

void CarBehaviour::ManageSounds() {
  engine::AudioSource* sound = _engineSound.get();
  const kit::VehicleController* car = _carController.get();
  if (sound == nullptr || car == nullptr) return;
  const float speed = car->normalized_speed();
  const float steering = car->steering_amount();
  // Louder with speed, quieter in a turn: speed 0.5 gives 0.6 going straight and 0.1 at full
  // steering.
  sound->set_volume(std::fabs(speed) + 0.1f - std::fabs(0.5f * steering));
  // Speed and steering both raise the pitch: speed 0.5 with full steering gives three times
  // _engineSoundPitch, and the same speed going straight gives it unchanged.
  sound->set_pitch(_engineSoundPitch * (std::fabs(2.0f * speed) + std::fabs(2.0f * steering)));
  // The loop was started where the start sequence stands; it is heard from the car.
  if (engine::GameObject* holder = sound->game_object(); holder && transform()) {
    holder->transform().set_position(transform()->position());
  }
}

void CarBehaviour::SmokeControl() {
  const kit::VehicleController* car = _carController.get();
  if (car == nullptr) return;
  // Computed from the stored full angle, not from the emitter's current one, so the scaling does
  // not pile up: an angle of 25 at speed 0.4 gives 10 on each update.
  const float angle = std::fabs(car->normalized_speed()) * _smokeAngle;
  const float size = std::fabs(car->gas_pedal_amount()) * SmokesMultiplier;
  for (const auto* shape : {&_leftSmokeShape, &_rightSmokeShape}) {
    if (engine::ParticleEmitter* smoke = shape->get()) {
      smoke->cone_angle = angle;
      smoke->start_size_multiplier = size;
    }
  }
}

void CarBehaviour::SkidMarks() {
  const kit::VehicleController* car = _carController.get();
  if (car == nullptr) return;
  // The marks lie below the smoke emitters by this drop, in world coordinates.
  const engine::Vec3 drop{0, kSkidmarkDrop, 0};
  const engine::Vec3 left = position_of(SmokeLeft) - drop;
  const engine::Vec3 right = position_of(SmokeRight) - drop;
  const float steering = mobile_steering();
  // A held steering button drifts whatever the speed, even standing still.
  const bool drifting =
      std::fabs(car->steering_amount()) > StartsLeavingSkidmarksAt || steering == 1.0f || steering == -1.0f;
  if (drifting) {
    Isdrifting = true;
    // Drifting smoke is 3.2 times the size of the 0.5 set below for the same pedal. Either branch
    // overwrites the field, so a value set elsewhere lasts only until the next pass through here.
    SmokesMultiplier = 1.6f;
    // One point for each update spent drifting, counted even when there is no counter on screen to
    // show it.
    drift_points += 1;
    if (drifting_points* counter = drifting_points::instance.get()) {
      if (engine::Text* text = counter->driftPoint.get()) text->text = std::to_string(drift_points);
    }
    // The trails are moved before they start laying, so that a new mark does not begin at the
    // hidden spot under the road.
    place(_skidmarksLeft, left);
    place(_skidmarksRight, right);
    lay_marks(true);
  } else {
    Isdrifting = false;
    SmokesMultiplier = 0.5f;
    const engine::Vec3 under{0, kSkidmarkHidden, 0};
    place(_skidmarksLeft, left - under);
    place(_skidmarksRight, right - under);
    // Under the road no mark would show: the trails lay none there rather than draw unseen ones.
    lay_marks(false);
  }
}

// Changes only whether new marks are laid; a missing trail or renderer is passed over.
void CarBehaviour::lay_marks(bool on) {
  for (const auto* trail : {&_skidmarksLeft, &_skidmarksRight}) {
    if (auto* marks = component_of<engine::TrailRenderer>(*trail)) marks->emitting = on;
  }
}

void CarBehaviour::EmitRocks() {
  const kit::VehicleController* car = _carController.get();
  if (car == nullptr) return;
  // Both are switched off first, so rocks stop on the update in which the condition below no
  // longer holds.
  set_emitting(_rocksLeftEmission, false);
  set_emitting(_rocksRightEmission, false);
  if ((!EmitRocksOnlyOffRoad || car->off_road()) && std::fabs(car->steering_amount()) > StartsEmittingRocksAt) {
    set_emitting(_rocksLeftEmission, true);
    set_emitting(_rocksRightEmission, true);
  }
}

void CarBehaviour::on_collision_enter(const engine::Collision& collision) {
  // An empty sound name turns crash sounds off.
  if (CrashSound.empty() || collision.other == nullptr) return;
  // Touching the ground is no crash, however hard the landing.
  if (collision.other->layer() == engine::layers::named("Ground")) return;
  kit::SoundManager* sounds = _soundManager.get();
  if (sounds == nullptr || transform() == nullptr) return;
  // The limit itself counts: an impact at exactly MinimalCrashSpeed is heard.
  if (collision.relative_velocity.length() >= static_cast<float>(MinimalCrashSpeed)) {
    sounds->play_sound(CrashSound, transform()->position(), true);
  }
}

void CarBehaviour::stop_engine_sound() {
  engine::AudioSource* sound = _engineSound.get();
  // Emptied first, so a second call returns early and ManageSounds() no longer touches the loop.
  _engineSound.reset();
  if (sound == nullptr) return;
  sound->stop();
  // The whole object holding the loop is destroyed, so it must not carry anything that should
  // outlive the sound.
  if (engine::GameObject* holder = sound->game_object()) engine().destroy(*holder);
}

// The loop sits on a holder object that is only moved to the car, so it is ended here explicitly.
void CarBehaviour::on_destroy() { stop_engine_sound(); }

}  // namespace vortelo
