#pragma once
// How the race looks, apart from what it plays: the cameras' framing and the models the cars and
// the scenery are drawn with. Nothing here touches physics or the race's rules, so a headless
// race runs the same with or without it.

#include <array>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {
class GameObject;
class Log;
class Scene;
}  // namespace engine
namespace kit {
class ChaseCamera;
class VehicleController;
}  // namespace kit

namespace vortelo {

class Camera_smoothfollow;
class CarTracker;
class lap_script;
struct CarEntry;

// The layer of what only the mini-map shows (the road as a band, the cars as dots); every
// other camera of the race leaves it out.
inline constexpr int kMiniMapLayer = 10;

// The chase camera low and close behind the car, looking a little ahead of it, so the car and
// the road ahead fill the view with the sky above the horizon; every setting of the camera button
// keeps its place in the cycle (nearer, lower, the race's view), only in metres that frame a car
// of `size` (chase_size_of: 1 for a middle-sized car, more for a bigger one, the truck about 1.7).
void frame_chase_camera(kit::ChaseCamera& camera, float size = 1.0f);
float chase_size_of(const CarEntry& car);
// The jump camera behind and above the car, far enough back to show the ramp and the landing.
void frame_jump_camera(Camera_smoothfollow& camera);

// The level's ground drawn in its theme's colour (sand, grass, concrete), on the ground object.
void add_ground_look(engine::GameObject& ground, const std::string& theme);
// A soft shadow under `object`, `width` by `length` metres, that stays on the ground when it jumps.
void add_shadow(engine::GameObject& object, float width, float length);
// The finish line as a chequered band across the road, on the finish trigger `line`, and the
// start grid's slots painted at each start place (world poses: position and heading).
void add_finish_line_look(engine::GameObject& line, float road_width, float lift);
void add_grid_slot(engine::GameObject& holder, engine::Vec3 position, engine::Quat rotation, float lift);

// Builds the parts of the model `name` (data/models/<name>.gltf) under `parent` as objects named
// like the parts, each drawn with its own mesh, in the file's order; a car's body is its first
// part. Parts painted "paint" take `paint`. Returns false (and builds nothing) when the model
// cannot be read, with the reason in `error`.
bool add_model(engine::GameObject& parent, const std::string& name, engine::Color paint, std::string& error);

// A car's look from its catalogue model (car_<body kind>): the painted body as the car's first
// child, the four wheels after it (front left, front right, rear left, rear right), their tyres
// rolled by CarWheels, which also steers the front wheels when `steer` is set (the player's car
// has the game's vehicle behaviour to steer them); the tail lights after them, lit by CarLights
// when it brakes; the pools its headlights and tail lights throw on the road in the evening and
// at night. Without the model file the car gets a painted
// box with four wheel discs, and `log` says why.
void add_car_look(engine::GameObject& car, const CarEntry& car_spec, engine::Color paint, engine::Log& log, bool steer);
// How the three opponents of a level look: three different cars of the catalogue (none the
// player's own car, nor the truck, whose bulk would hide the smaller body it drives with), each in
// a paint of its own; the same every time the level is raced with that car.
struct OpponentLooks {
  std::array<int, 3> cars{};               // catalogue indices, for opponents 1, 2, 3
  std::array<engine::Color, 3> paints{};  // their paint
};
OpponentLooks opponent_looks(int level, int player_car);

// A prop's, obstacle's or parked car's look: its model (prop_<kind>) scaled to `size`, standing
// on the object's origin; a box of `fallback` colour without the model file.
void add_prop_look(engine::GameObject& object, const std::string& kind, engine::Vec3 size, engine::Color fallback,
                   engine::Log& log);

// The badge's width and height, metres, and the start arrow's scale (its model is a metre tall).
inline constexpr float kBadgeSize = 1.0f;
inline constexpr float kArrowScale = 0.65f;

// The position badge over an opponent's roof: a picture that always faces the camera, the one
// its tracker names for the car's place; returned so that the tracker can be given it.
engine::GameObject& add_position_badge(engine::GameObject& car, const CarEntry& car_spec);
// The nitro's flame plumes, one from each side of the car's tail, under the object `flame`
// (which the nitro shows and hides), flickering while shown.
void add_nitro_flame(engine::GameObject& flame, const CarEntry& car_spec);
// The arrow over the player's car that points down at it at the start, bobbing and turning,
// under the object `arrow` (which the start sequence shows and hides).
void add_player_arrow(engine::GameObject& arrow, const CarEntry& car_spec);
// The ramp's look: a wedge with a striped slope from its foot at `foot` up to its lip, `size`
// (width, height, length), under `ramp` (which holds the collider and stays as it is).
void add_ramp_look(engine::GameObject& ramps, const engine::Vec3& foot, const engine::Quat& rotation, engine::Vec3 size,
                   engine::Log& log);
// Sparks where the car `car` hits something that is not the ground, and the emitter for them.
void add_contact_sparks(engine::GameObject& car);

// The mini-map: a camera looking straight down over the player's car (the scene behaviour
// miniMap moves it), drawn into the HUD's interface object `view`, that sees only the road as a
// band and the four cars as dots, each dot in its car's colour (the player's brighter and
// larger). Every other camera of `scene` leaves the mini-map's layer out.
void add_mini_map(engine::Scene& scene, engine::GameObject& view, const std::vector<engine::Vec3>& road,
                  float road_width, engine::GameObject& player, const std::vector<engine::GameObject*>& opponents);

// The HUD's read-outs beyond the race's own: the speed in km/h, the race time from the start
// of the race to the player's finish, each lap's time, and the place as "1/4".
class RaceHud : public engine::Behaviour {
 public:
  engine::Handle<engine::Text> speedText;           // the speedometer's figure
  engine::Handle<engine::Text> raceTimeText;        // m:ss.s since the start
  engine::Handle<engine::Text> lapTimesText;        // a line per lap, the current one last
  engine::Handle<engine::Text> positionText;        // "1/4"
  engine::Handle<kit::VehicleController> car;       // the player's car
  engine::Handle<CarTracker> tracker;               // its laps and place
  engine::Handle<lap_script> laps;                  // the laps of the race and the lap label
  engine::Handle<engine::GameObject> welcomePanel;  // the clock holds while it shows (the tutorial's welcome)
  float race_time = 0.0f;                           // seconds raced so far
  float lap_start = 0.0f;                           // race_time when the current lap began
  std::vector<float> lap_times;                     // the laps done, seconds each
  int laps_done = 0;                                // laps counted into lap_times
  bool finished = false;                            // the player is through the last lap's line

  std::string_view type_name() const override { return "RaceHud"; }
  const engine::Fields& fields() const override;

  // m:ss.s, as the HUD writes times.
  static std::string clock(float seconds);

 protected:
  void update() override;

 private:
  // Whole tenths, as the clock shows a time; the texts are rebuilt only when a shown figure changes.
  static long tenths_of(float seconds);

  long shown_speed_ = -1;               // km/h in speedText
  int shown_place_ = -1;                // the place in positionText
  long shown_race_tenths_ = -1;         // race_time in raceTimeText
  long shown_lap_tenths_ = -1;          // the current lap's time in lapTimesText
  size_t shown_laps_ = 0;               // lap_times.size() when lapTimesText was written
  bool shown_finished_ = false;         // finished when lapTimesText was written
  std::vector<std::string> lap_lines_;  // "L1  0:24.0" for each lap done
};

// Makes the nitro's flame flicker: each frame its plumes stretch and shrink a little.
class FlameFlicker : public engine::Behaviour {
 public:
  float time = 0.0f;  // seconds shown, the flicker's clock

  std::string_view type_name() const override { return "FlameFlicker"; }
  const engine::Fields& fields() const override;

 protected:
  void late_update() override;
};

// Moves the start's arrow up and down over the car and turns it.
class ArrowBob : public engine::Behaviour {
 public:
  float height = 3.0f;  // the arrow's tip over the car's origin, metres
  float time = 0.0f;    // seconds shown

  std::string_view type_name() const override { return "ArrowBob"; }
  const engine::Fields& fields() const override;

 protected:
  void late_update() override;
};

// Throws sparks from a hit: on a contact with a solid that is not the ground at 2 m/s or more,
// the sparks emitter moves to the contact point and emits for a moment.
class ContactSparks : public engine::Behaviour {
 public:
  engine::Handle<engine::ParticleEmitter> sparks;  // the emitter moved to the contact
  float burst = 0.18f;                             // seconds it emits after a hit
  float left = 0.0f;                               // seconds of this burst still to go

  std::string_view type_name() const override { return "ContactSparks"; }
  const engine::Fields& fields() const override;

 protected:
  void on_collision_enter(const engine::Collision& collision) override;
  void on_collision_stay(const engine::Collision& collision) override;
  void update() override;

 private:
  void hit(const engine::Collision& collision);
};

// Lights a car's brake lights while it slows hard, read from how it moves, so the player's car and
// the opponents alike show them: the tail lights' part glows twice its evening light, day or
// night. Only the picture reads it, so it works only while frames are drawn.
class CarLights : public engine::Behaviour {
 public:
  engine::Handle<engine::Renderer> tail;  // the tail lights' part
  float braking = 5.0f;                   // m/s² of slowing that counts as braking
  float hold = 0.35f;                     // seconds the lights stay on after the last such frame
  float lit = 0.0f;                       // seconds they stay on from now
  float speed = 0.0f;                     // the car's smoothed speed along its nose, m/s

  std::string_view type_name() const override { return "CarLights"; }
  const engine::Fields& fields() const override;

 protected:
  void late_update() override;

 private:
  engine::Vec3 last_position_;  // the car's place at the last frame
  bool seen_ = false;           // a last frame exists
};

// Rolls a car's tyres as it moves and, when `steers`, turns its front wheels into its turns: read
// from how the car moves, so every car's wheels look alive. Only the wheels' own turns change,
// and only while frames are drawn.
class CarWheels : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> front_left, front_right, rear_left, rear_right;  // the wheel parts
  float radius = 0.35f;     // wheel radius, metres: one turn per 2 pi r rolled
  float steer_gain = 0.6f;  // degrees of steering per degree a second of turning
  float spin = 0.0f;        // the wheels' roll, degrees
  float steer = 0.0f;       // the front wheels' steering, degrees (positive: to the right)
  bool steers = true;       // turns the front wheels; off where the game's own vehicle behaviour does

  std::string_view type_name() const override { return "CarWheels"; }
  const engine::Fields& fields() const override;

  // Finds the four wheel parts among the car's children by their names; each one's first child
  // is its tyre.
  void find_wheels();

 protected:
  void late_update() override;

 private:
  engine::Vec3 last_position_;  // the car's place at the last frame
  float last_heading_ = 0.0f;   // and its heading, degrees
  bool seen_ = false;           // a last frame exists
};

}  // namespace vortelo
