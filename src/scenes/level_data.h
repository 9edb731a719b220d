#pragma once
// One race track as data: everything the race scene reads from a level, and the loader of the
// level files in data/levels/ (level01.json .. level21.json, written by tools/track_generator).
//
// Coordinates are world metres in the engine's frame (x right, y up, z forward, left-handed;
// see engine/math.h). The road lies on the ground plane y = 0. Rotations are unit quaternions
// written [x, y, z, w]; vectors are written [x, y, z].
//
// File outline (every field is required; arrays may be empty where noted):
//
//   {
//     "format": 1,                          kLevelFormat; files of another format are refused
//     "level": 7,                           level number 1..21
//     "theme": "desert",                    look of the surroundings (renderer palette, props)
//     "lap_system": {"name": "LapSystem", "laps": 2},
//     "road": {"width": 14, "verge": 3, "points": [[x, y, z], ...]},   closed centre line
//     "ground": {"center": [x, y, z], "size": [sx, sz]},               flat ground under all
//     "player_start": {"name": "player_Pos", "position": [...], "rotation": [...]},
//     "player_path": {"speed": 14, "easing": "linear", "points": [[...], ...]},
//     "opponents": [{"index": 1, "name": "AI_car1", "tag": "AiCar1",
//                    "start": {"position": [...], "rotation": [...]},
//                    "path": {"speed": 21.4, "easing": "linear", "points": [...]}}, x3],
//     "storage": {"name": "Storage", "tag": "storage"},
//     "markers": [{"name": "PositionSensor", "number": 0, "position": [...],
//                  "rotation": [...]}, ...],                            numbers 0..N in order
//     "reset_points": [{"name": "0", "places": [[...], [...], [...], [...]]}, ...],
//     "triggers": {"name": "Triggers", "tag": "Triggers"},
//     "checkpoints": [{"name": "1", "tag": "forward", <box>}, ...],
//     "finish_line": {"name": "indicator", "tag": "indicator", <box>},
//     "hurdles": [{"kind": "barrier", "tag": "hurdels", <box>, "trigger_size": [...]}, ...],
//     "ramps": [{"position": [...], "rotation": [...], "size": [w, h, l],
//                "jump_trigger": {"name": "jumpTrigger", "tag": "jumpTrigger", <box>}}, ...],
//     "speed_zones": [{"name": "speedPicker", "tag": "speedPicker", <box>}, ...],
//     "torque_zones": [{"name": "torqueZone", "tag": "torqueZone", <box>,
//                       "torque": [...], "force_mode": "velocity_change"}, ...],
//     "hurdle_cars": [{"tag": "HardleCar", "position": [...], "rotation": [...],
//                      "size": [...], "mass": 900}, ...],
//     "tutorial": {"name": "tutsTriggers"},
//     "tutorial_triggers": [{"name": "tutorialTrigger1", "tag": "tutorialTrigger1", <box>}],
//     "intro_cameras": [{"tag": "lerpCam", "position": [...], "rotation": [...]}, x3],
//     "finish_camera": {"tag": "finishingCamera", "position": [...], "rotation": [...]},
//     "props": [{"kind": "tree", "position": [...], "rotation": [...], "size": [...],
//                "solid": true}, ...]
//   }
//
// where <box> is "position", "rotation", "size" (full extents along the object's local axes:
// x across the road, y up, z along it) and "center" (the box centre in the object's local
// axes, relative to its position). Any other field is refused, so a misspelt name is caught.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "progress/game.h"

namespace vortelo {

// The file format this loader reads and the generator writes.
inline constexpr int kLevelFormat = 1;

// Laps of levels 1..21, the same numbers the level selection's objective shows.
inline constexpr std::array<int, kLevelCount> kLapsByLevel = {1, 3, 2, 2, 4, 3, 2, 3, 2, 3, 2,
                                                              3, 2, 3, 2, 2, 4, 5, 6, 7, 8};

// Laps of `level` (1..21); 0 for any other number.
int laps_of_level(int level);

// The names and tags the race looks objects up by. The files carry them too, so a hand-edited
// file with a misspelt tag is caught by the validation rather than by a silent race.
namespace level_names {
inline constexpr std::string_view kPlayerStart = "player_Pos";
inline constexpr std::string_view kLapSystem = "LapSystem";
inline constexpr std::string_view kStorage = "Storage";
inline constexpr std::string_view kStorageTag = "storage";
inline constexpr std::string_view kMarker = "PositionSensor";
inline constexpr std::string_view kTriggers = "Triggers";
inline constexpr std::string_view kTriggersTag = "Triggers";
inline constexpr std::string_view kCheckpointTag = "forward";
inline constexpr std::string_view kFinish = "indicator";
inline constexpr std::string_view kHurdleTag = "hurdels";
inline constexpr std::string_view kJumpTrigger = "jumpTrigger";
inline constexpr std::string_view kSpeedPicker = "speedPicker";
inline constexpr std::string_view kSpeedDowner = "speedDowner";
inline constexpr std::string_view kTorqueZone = "torqueZone";
inline constexpr std::string_view kHurdleCarTag = "HardleCar";
inline constexpr std::string_view kTutorialGroup = "tutsTriggers";
inline constexpr std::string_view kFinishCameraTag = "finishingCamera";
inline constexpr std::array<std::string_view, 3> kIntroCameraTags = {"lerpCam", "lerpCam1", "lerpCam2"};
// "AI_car1".."AI_car3" and "AiCar1".."AiCar3" for opponent 1..3.
std::string opponent_name(int index);
std::string opponent_tag(int index);
// "tutorialTrigger1".."tutorialTrigger5", name and tag of the tutorial's step k.
std::string tutorial_trigger(int step);
}  // namespace level_names

// The children of a level root in the order the scene builder creates them, named as it names
// them. Lookups by name search depth first and take the first match, and two groups use
// numbers as names: the reset points ("0".."N") and the checkpoints ("1".."K"). The reset
// points come first, so the car-reset operation, which looks an object up by its current
// marker's number and puts the car on that object's child 3, finds a reset point and not a
// checkpoint (which has no children).
inline constexpr std::array<std::string_view, 17> kLevelRootOrder = {
    "Ground",       "Road",          "player_Pos", "LapSystem",  "ResetPoints", "Storage",
    "Triggers",     "Hurdles",       "Ramps",      "SpeedZones", "TorqueZones", "HurdleCars",
    "tutsTriggers", "OpponentPaths", "PlayerPath", "Cameras",    "Props"};

// A place and a facing.
struct Pose {
  engine::Vec3 position;                             // world position
  engine::Quat rotation = engine::Quat::identity();  // world rotation
};

// A box-shaped volume (a trigger or a solid collider) on an object.
struct Box {
  engine::Vec3 position;  // the object's origin; a checkpoint puts a car back here
  engine::Quat rotation =
      engine::Quat::identity();  // the object's rotation; a checkpoint's is the facing of a car put back
  engine::Vec3 size;             // full extents along local x (across), y (up), z (along)
  engine::Vec3 center;           // box centre in local axes, relative to the origin

  // The box centre in world space.
  engine::Vec3 world_center() const;
  // True when world point `p` is inside the box or on its surface.
  bool contains(engine::Vec3 p) const;
  // True when the world segment a-b touches the box.
  bool intersects_segment(engine::Vec3 a, engine::Vec3 b) const;
  // The same box grown by `margin` on every side.
  Box inflated(float margin) const;
};

// A trigger volume the race finds by name or tag.
struct TriggerBox {
  std::string name;  // object name ("1", "indicator", "tutorialTrigger3", ...)
  std::string tag;   // object tag ("forward", "indicator", "jumpTrigger", ...)
  Box box;           // where it is
};

// A holder object that groups children and is itself looked up.
struct Holder {
  std::string name;  // object name ("Storage", "Triggers", "tutsTriggers")
  std::string tag;   // object tag; empty where the race never looks the holder up by tag
};

// The road: a ribbon of constant width along a closed centre line. Enough to draw it and to
// build a static mesh collider from it: the ribbon, then a verge on each side.
struct Road {
  float width = 0.0f;                // driveable width in metres
  float verge = 0.0f;                // width of the shoulder on each side, off the road
  std::vector<engine::Vec3> points;  // centre line in driving order; the last point joins the first
};

// The flat ground under the track, on the "Ground" layer.
struct Ground {
  engine::Vec3 center;  // middle of the ground rectangle
  engine::Vec2 size;    // extents along x (size.x) and z (size.y)
};

// A start point the race looks up by name.
struct NamedPose {
  std::string name;  // object name ("player_Pos")
  Pose pose;         // the place and facing of the car at the start
};

// A closed path of points that a waypoint mover drives a car along, lap after lap.
struct WaypointPath {
  float speed = 0.0f;                // cruise speed in metres per second
  std::string easing;                // how the mover eases between points ("linear")
  std::vector<engine::Vec3> points;  // in driving order; the last point joins the first
};

// One of the three computer-driven cars of a level.
struct Opponent {
  int index = 0;      // 1..3
  std::string name;   // "AI_car1".."AI_car3": the player's tracker finds it by this name
  std::string tag;    // "AiCar1".."AiCar3": the scene controller and start sequence find it by this tag
  Pose start;         // place on the starting grid
  WaypointPath path;  // the path its mover follows; it starts at `start`
};

// A numbered track marker; the trackers rank cars and count laps by the nearest one.
struct Marker {
  std::string name;  // "PositionSensor"
  int number = 0;    // 0..N in driving order; N to 0 is the lap line
  Pose pose;         // on the road centre, facing the driving direction
};

// The object named with a marker's number that the car-reset operation puts the car on.
struct ResetPoint {
  std::string name;                  // the marker's number in decimal ("0".."N")
  std::vector<engine::Vec3> places;  // its children's world positions: 0 left road edge,
                                     // 1 right road edge, 2 road centre on the surface,
                                     // 3 where a reset car is put (above the road centre)
};

// An obstacle: a solid collider and a slightly larger trigger volume, both tagged "hurdels".
struct Hurdle {
  std::string kind;           // what it looks like ("barrier", "barrels", "cones")
  std::string tag;            // "hurdels"
  Box box;                    // the solid collider
  engine::Vec3 trigger_size;  // extents of the trigger around the same centre, a little larger
};

// A ramp and the jump trigger in front of it.
struct Ramp {
  Pose pose;                // foot of the ramp: the middle of its low edge, facing up the slope
  engine::Vec3 size;        // x width, y height of the lip, z length; it rises along local +z
  TriggerBox jump_trigger;  // tagged "jumpTrigger", crossed just before the foot
};

// How a torque zone applies its torque; the engine's four force modes.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A zone that spins loose cars tagged "HardleCar" as they leave it.
struct TorqueZone {
  TriggerBox volume;                        // the trigger volume
  engine::Vec3 torque;                      // torque in the receiving body's local axes
  ForceMode force_mode = ForceMode::Force;  // how it is applied
};

// A loose car with a physics body that cars can knock about, tagged "HardleCar".
struct HurdleCar {
  std::string tag;    // "HardleCar"
  Pose pose;          // where it stands at the start
  engine::Vec3 size;  // body extents
  float mass = 0.0f;  // kilograms
};

// A camera place that the race finds by tag.
struct CameraPlace {
  std::string tag;  // "lerpCam", "lerpCam1", "lerpCam2", "finishingCamera"
  Pose pose;        // where it stands and looks
};

// Scenery around the track.
struct Prop {
  std::string kind;    // what to draw ("tree", "rock", "house", "grandstand", "tyre_wall", ...)
  Pose pose;           // base of the prop on the ground
  engine::Vec3 size;   // extents of its bounding box, standing on `pose.position`
  bool solid = false;  // whether cars collide with it
};

// One level, as the race scene builds it.
struct LevelData {
  int format = kLevelFormat;                  // file format the level was read from
  int number = 0;                             // 1..21
  std::string theme;                          // look of the surroundings
  std::string lap_system_name;                // "LapSystem": the object carrying the lap counter
  int laps = 0;                               // laps of the race, carried by the lap counter
  Road road;                                  // the track itself
  Ground ground;                              // ground under and around it
  NamedPose player_start;                     // "player_Pos"
  WaypointPath player_path;                   // the player car's own path: after the tutorial it drives itself
  std::vector<Opponent> opponents;            // the three opponents, index 1..3 in order
  Holder storage;                             // "Storage", tagged "storage": the markers' holder
  std::vector<Marker> markers;                // its children, numbers 0..N in child order
  std::vector<ResetPoint> reset_points;       // "0".."N", one per marker number
  Holder triggers;                            // the holder tagged "Triggers"
  std::vector<TriggerBox> checkpoints;        // its children "1".."K" in driving order, tagged "forward"
  TriggerBox finish_line;                     // "indicator", the holder's last child, never a checkpoint
  std::vector<Hurdle> hurdles;                // obstacles (may be empty)
  std::vector<Ramp> ramps;                    // ramps with their jump triggers (may be empty)
  std::vector<TriggerBox> speed_zones;        // "speedPicker" then "speedDowner" pairs (may be empty)
  std::vector<TorqueZone> torque_zones;       // may be empty
  std::vector<HurdleCar> hurdle_cars;         // loose cars the torque zones spin (may be empty)
  Holder tutorial;                            // "tutsTriggers": group of the tutorial triggers
  std::vector<TriggerBox> tutorial_triggers;  // level 1 only: steps 1..5 in driving order
  std::vector<CameraPlace> intro_cameras;     // "lerpCam", "lerpCam1", "lerpCam2"
  CameraPlace finish_camera;                  // "finishingCamera"
  std::vector<Prop> props;                    // scenery (may be empty)

  // N, the highest marker number (the marker count minus 1).
  int highest_marker() const { return static_cast<int>(markers.size()) - 1; }
};

// A level, or why it could not be read: "<file>: <field>: <problem>".
struct LevelLoadResult {
  std::optional<LevelData> level;  // set when the file was read
  std::string error;               // set when it was not

  bool ok() const { return level.has_value(); }
};

// The folder of the game's shipped data (levels, layouts, art): the one set by
// set_asset_dir, else the source tree's data/ folder the build was made from.
std::filesystem::path asset_dir();
// Points asset_dir at another folder (an installed game); an empty path restores the default.
// Call it before any level is loaded.
void set_asset_dir(std::filesystem::path dir);

// "level07.json" for level 7.
std::string level_file_name(int level);
// asset_dir()/levels/level07.json for level 7.
std::filesystem::path level_path(int level);

// Reads a level from JSON text. `source` names the text in error messages (a file name).
// Never throws: a malformed text gives an error naming the field.
LevelLoadResult parse_level(std::string_view text, std::string_view source);
// Reads a level file; a missing or unreadable file gives an error naming it.
LevelLoadResult load_level(const std::filesystem::path& file);
// Reads level `level` (1..21) from level_path(level), and refuses a file whose "level" field
// names another level.
LevelLoadResult load_level(int level);


// The file spelling of a force mode ("force", "acceleration", "impulse", "velocity_change").
std::string_view force_mode_name(ForceMode mode);

}  // namespace vortelo
