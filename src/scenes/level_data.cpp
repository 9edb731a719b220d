/*
 * Loads a race track from a JSON file into a LevelData and provides the box geometry used on its
 * volumes. A level number is turned into a path under the asset folder, the file's text is read
 * with a size limit, and parse_level hands the parsed root to read_level, which fills the
 * structure section by section. The small readers throw on the first mistake, and parse_object
 * turns that into the error text, so a result holds either a level or a message. The asset folder
 * is shared state behind a mutex.
 */
#include "scenes/level_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "scenes/json_fields.h"

namespace vortelo {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using Json = nlohmann::json;

// Levels count from 1 and the table from 0, so level 7 reads entry 6 and gives 2 laps. The range
// check comes first because the array access itself is unchecked.
int laps_of_level(int level) {
  if (level < 1 || level > kLevelCount) return 0;
  return kLapsByLevel[static_cast<std::size_t>(level - 1)];
}

namespace level_names {
std::string opponent_name(int index) { return "AI_car" + std::to_string(index); }
std::string opponent_tag(int index) { return "AiCar" + std::to_string(index); }
std::string tutorial_trigger(int step) { return "tutorialTrigger" + std::to_string(step); }
}  // namespace level_names

// ---------------------------------------------------------------------------------------------
// Boxes

Vec3 Box::world_center() const { return position + rotation * center; }

namespace {
// A hair of slack so that a point computed on the surface counts as touching, the same for
// points and for segments.
constexpr float kSlack = 1e-4f;
}  // namespace

// The point is moved into the box's own axes, where the test is a comparison with half the size on
// each axis. With size.x = 2, a local x of 1.00005 still counts as inside, because the slack moves
// the limit to 1.0001.
bool Box::contains(Vec3 p) const {
  const Vec3 local = rotation.inverse() * (p - world_center());
  return std::fabs(local.x) <= size.x * 0.5f + kSlack && std::fabs(local.y) <= size.y * 0.5f + kSlack &&
         std::fabs(local.z) <= size.z * 0.5f + kSlack;
}

// Works on the same slack-widened box as contains, so both agree about points on the surface. A
// segment lying wholly inside also counts, because the range [0, 1] is then never emptied.
bool Box::intersects_segment(Vec3 a, Vec3 b) const {
  // Slab test in the box's own axes: clip the segment's parameter range [0, 1] against the
  // three pairs of faces.
  const Quat to_local = rotation.inverse();
  const Vec3 c = world_center();
  const Vec3 la = to_local * (a - c);
  const Vec3 lb = to_local * (b - c);
  const float start[3] = {la.x, la.y, la.z};
  const float delta[3] = {lb.x - la.x, lb.y - la.y, lb.z - la.z};
  const float half[3] = {size.x * 0.5f + kSlack, size.y * 0.5f + kSlack, size.z * 0.5f + kSlack};
  float t_min = 0.0f;
  float t_max = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    // A segment nearly parallel to this pair of faces would divide by almost zero below. It either
    // lies outside the slab for its whole length, or this axis sets no limit on it. If a equals b,
    // all three axes come here and the test becomes a point test.
    if (std::fabs(delta[axis]) < 1e-9f) {
      if (std::fabs(start[axis]) > half[axis]) return false;
      continue;
    }
    // These are the parameters where the segment's line crosses the two faces. Leaving the slack
    // aside, a half size of 1 with x running from -3 to 3 gives t0 = 2/6 and t1 = 4/6.
    float t0 = (-half[axis] - start[axis]) / delta[axis];
    float t1 = (half[axis] - start[axis]) / delta[axis];
    // A segment running towards the negative side meets the positive face first, so the pair is
    // put in order before clipping.
    if (t0 > t1) std::swap(t0, t1);
    t_min = std::max(t_min, t0);
    t_max = std::min(t_max, t1);
    // The segment has left one slab before entering another, so no point of it is in all three at
    // once.
    if (t_min > t_max) return false;
  }
  return true;
}

// The margin counts twice because size is a full extent: size 4 with margin 0.5 becomes 5. The
// centre stays where it is, so the growth is equal on opposite sides.
Box Box::inflated(float margin) const {
  Box grown = *this;
  grown.size = size + Vec3{2.0f * margin, 2.0f * margin, 2.0f * margin};
  return grown;
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {

// A static inside a function is built on first use, so the lock also works when called during the
// start-up of other static objects.
std::mutex& asset_dir_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out a reference to the shared path, so callers must hold asset_dir_mutex while they use
// it. An empty path means that no override is set.
std::filesystem::path& asset_dir_override() {
  static std::filesystem::path dir;
  return dir;
}

}  // namespace

// Returns a copy made under the lock, so a later set_asset_dir does not change a path the caller
// already holds.
std::filesystem::path asset_dir() {
  const std::lock_guard lock(asset_dir_mutex());
  if (!asset_dir_override().empty()) return asset_dir_override();
#ifdef VORTELO_ASSET_DIR
  return std::filesystem::path(VORTELO_ASSET_DIR);
#else
  // Without the build's definition the folder is relative, so it depends on the working directory.
  return std::filesystem::path("data");
#endif
}

void set_asset_dir(std::filesystem::path dir) {
  const std::lock_guard lock(asset_dir_mutex());
  asset_dir_override() = std::move(dir);
}

// The number is padded to two digits, so 7 gives "level07.json" and 21 gives "level21.json". The
// buffer has room for any int, and the range is left to the callers to check.
std::string level_file_name(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", level);
  return name;
}

std::filesystem::path level_path(int level) { return asset_dir() / "levels" / level_file_name(level); }

// read_force_mode compares against these same spellings, so a name changed here changes what the
// level files must contain.
std::string_view force_mode_name(ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: return "force";
    case ForceMode::Acceleration: return "acceleration";
    case ForceMode::Impulse: return "impulse";
    case ForceMode::VelocityChange: return "velocity_change";
  }
  // Reached only by a value outside the four enumerators; the switch has no default.
  return "force";
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

using namespace json_fields;

// `count` numbers in an array.
std::vector<float> read_numbers(const Json& j, const std::string& path, std::size_t count) {
  const std::string expected = "expected " + std::to_string(count) + " numbers";
  // The exact count is checked here, so read_vec3, read_vec2 and read_quat can index the result
  // without further tests.
  if (!j.is_array() || j.size() != count) fail(path, expected);
  std::vector<float> numbers;
  for (const auto& element : j) {
    // Tested before read_float so that [1, "a", 3] gets the message about the whole list,
    // "expected 3 numbers". A number that is too large still gets read_float's own message.
    if (!element.is_number()) fail(path, expected);
    numbers.push_back(read_float(element, path));
  }
  return numbers;
}

Vec3 read_vec3(const Json& j, const std::string& path) {
  const auto n = read_numbers(j, path, 3);
  return {n[0], n[1], n[2]};
}

Vec2 read_vec2(const Json& j, const std::string& path) {
  const auto n = read_numbers(j, path, 2);
  return {n[0], n[1]};
}

// A size: every extent above zero.
Vec3 read_size(const Json& j, const std::string& path) {
  const Vec3 size = read_vec3(j, path);
  // Zero is refused as well as negative values, so a box read from a file has some thickness on
  // every axis.
  if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) fail(path, "expected 3 numbers above zero");
  return size;
}

float read_positive(const Json& j, const std::string& path) {
  const float value = read_float(j, path);
  if (value <= 0.0f) fail(path, "expected a number above zero");
  return value;
}

// A rotation [x, y, z, w]. The files round to 4 decimals, so the length may be a little off 1;
// it is made exact here. Anything further off is a mistake, not rounding.
Quat read_quat(const Json& j, const std::string& path) {
  const auto n = read_numbers(j, path, 4);
  const Quat q{n[0], n[1], n[2], n[3]};
  const float length = std::sqrt(dot(q, q));
  // A half turn's half written as [0, 0.7071, 0, 0.7071] has a length of about 0.99999 and passes.
  // [0, 0.7, 0, 0.7] has a length of about 0.99 and is refused.
  if (std::fabs(length - 1.0f) > 1e-3f) fail(path, "expected a unit quaternion [x, y, z, w]");
  return q.normalized();
}

// Callers pass the fewest points that make sense: 3 for a closed line and 4 for the places of a
// reset point. Each point gets an indexed path, so a mistake is reported as, for example,
// "road.points[2]".
std::vector<Vec3> read_points(const Json& j, const std::string& path, std::size_t minimum) {
  if (!j.is_array()) fail(path, "expected a list of points");
  if (j.size() < minimum) fail(path, "expected at least " + std::to_string(minimum) + " points");
  std::vector<Vec3> points;
  points.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) points.push_back(read_vec3(j[i], index_path(path, i)));
  return points;
}

// Reads into the caller's Fields and leaves finish to the caller, because a pose often shares its
// object with other fields such as a name or a tag. Calling finish here would refuse those fields
// if they had not been read yet.
Pose read_pose_fields(Fields& f) {
  Pose pose;
  pose.position = read_vec3(f.at("position"), f.path("position"));
  pose.rotation = read_quat(f.at("rotation"), f.path("rotation"));
  return pose;
}

// For a pose that is an object of its own, such as an opponent's "start"; here nothing but
// position and rotation is accepted.
Pose read_pose(const Json& j, const std::string& path) {
  Fields f(j, path);
  const Pose pose = read_pose_fields(f);
  f.finish();
  return pose;
}

// Like read_pose_fields, this leaves finish to the caller, since the box fields lie directly
// beside the name, tag or kind of their object.
Box read_box_fields(Fields& f) {
  Box box;
  box.position = read_vec3(f.at("position"), f.path("position"));
  box.rotation = read_quat(f.at("rotation"), f.path("rotation"));
  box.size = read_size(f.at("size"), f.path("size"));
  box.center = read_vec3(f.at("center"), f.path("center"));
  return box;
}

// Kept apart from read_trigger so that a torque zone can read its extra fields from the same
// object before finish runs.
TriggerBox read_trigger_fields(Fields& f) {
  TriggerBox trigger;
  trigger.name = read_string(f.at("name"), f.path("name"));
  trigger.tag = read_string(f.at("tag"), f.path("tag"));
  trigger.box = read_box_fields(f);
  return trigger;
}

TriggerBox read_trigger(const Json& j, const std::string& path) {
  Fields f(j, path);
  TriggerBox trigger = read_trigger_fields(f);
  f.finish();
  return trigger;
}

// When with_tag is false, the tag is not asked for, so finish refuses a holder that has one and
// holder.tag stays empty.
Holder read_holder(const Json& j, const std::string& path, bool with_tag) {
  Fields f(j, path);
  Holder holder;
  holder.name = read_string(f.at("name"), f.path("name"));
  if (with_tag) holder.tag = read_string(f.at("tag"), f.path("tag"));
  f.finish();
  return holder;
}

WaypointPath read_path(const Json& j, const std::string& path) {
  Fields f(j, path);
  WaypointPath waypoints;
  waypoints.speed = read_positive(f.at("speed"), f.path("speed"));
  waypoints.easing = read_string(f.at("easing"), f.path("easing"));
  waypoints.points = read_points(f.at("points"), f.path("points"), 3);
  f.finish();
  return waypoints;
}

CameraPlace read_camera(const Json& j, const std::string& path) {
  Fields f(j, path);
  CameraPlace camera;
  camera.tag = read_string(f.at("tag"), f.path("tag"));
  camera.pose = read_pose_fields(f);
  f.finish();
  return camera;
}

// The match is exact, including case. No return is needed after the loop, because fail is declared
// noreturn.
ForceMode read_force_mode(const Json& j, const std::string& path) {
  const std::string text = read_string(j, path);
  for (const ForceMode mode :
       {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
    if (text == force_mode_name(mode)) return mode;
  }
  fail(path, "expected one of force, acceleration, impulse, velocity_change");
}

// Starts with an empty path, so top-level fields are named without a prefix. Any mistake leaves by
// exception, and the partly filled level is dropped.
LevelData read_level(const Json& root) {
  Fields f(root, "");
  LevelData level;

  level.format = read_int(f.at("format"), f.path("format"));
  // Checked before the other fields, so a file of another format is reported as such and not as
  // having some missing or unknown field.
  if (level.format != kLevelFormat) {
    fail(f.path("format"), "expected " + std::to_string(kLevelFormat) + ", found " + std::to_string(level.format) +
                               " (written by another version of the track generator)");
  }
  level.number = read_int(f.at("level"), f.path("level"));
  if (level.number < 1 || level.number > kLevelCount) fail(f.path("level"), "expected a level number from 1 to 21");
  level.theme = read_string(f.at("theme"), f.path("theme"));

  {
    // Each nested object gets its own Fields and its own finish, since the outer one sees only the
    // key "lap_system". The path carries on, so a mistake inside reads "lap_system.laps".
    Fields lap(f.at("lap_system"), f.path("lap_system"));
    level.lap_system_name = read_string(lap.at("name"), lap.path("name"));
    level.laps = read_int(lap.at("laps"), lap.path("laps"));
    if (level.laps < 1) fail(lap.path("laps"), "expected at least 1 lap");
    lap.finish();
  }
  {
    Fields road(f.at("road"), f.path("road"));
    level.road.width = read_positive(road.at("width"), road.path("width"));
    level.road.verge = read_float(road.at("verge"), road.path("verge"));
    // A road may have no verge at all, so zero is accepted here, unlike for the width.
    if (level.road.verge < 0.0f) fail(road.path("verge"), "expected a number not below zero");
    level.road.points = read_points(road.at("points"), road.path("points"), 3);
    road.finish();
  }
  {
    Fields ground(f.at("ground"), f.path("ground"));
    level.ground.center = read_vec3(ground.at("center"), ground.path("center"));
    level.ground.size = read_vec2(ground.at("size"), ground.path("size"));
    // The ground has two extents, so read_size does not fit and the check is made here. The second
    // number is the extent along z, although it is stored in size.y.
    if (level.ground.size.x <= 0.0f || level.ground.size.y <= 0.0f) {
      fail(ground.path("size"), "expected 2 numbers above zero");
    }
    ground.finish();
  }
  {
    Fields start(f.at("player_start"), f.path("player_start"));
    level.player_start.name = read_string(start.at("name"), start.path("name"));
    level.player_start.pose = read_pose_fields(start);
    start.finish();
  }
  level.player_path = read_path(f.at("player_path"), f.path("player_path"));
  // read_list passes each element with its indexed path, so a mistake deep inside an opponent
  // reads "opponents[0].path.speed". The lists with inline readers below follow the same pattern:
  // read the fields, then finish the element.
  level.opponents =
      read_list<Opponent>(f.at("opponents"), f.path("opponents"), [](const Json& j, const std::string& path) {
        Fields o(j, path);
        Opponent opponent;
        opponent.index = read_int(o.at("index"), o.path("index"));
        opponent.name = read_string(o.at("name"), o.path("name"));
        opponent.tag = read_string(o.at("tag"), o.path("tag"));
        opponent.start = read_pose(o.at("start"), o.path("start"));
        opponent.path = read_path(o.at("path"), o.path("path"));
        o.finish();
        return opponent;
      });

  level.storage = read_holder(f.at("storage"), f.path("storage"), true);
  level.markers = read_list<Marker>(f.at("markers"), f.path("markers"), [](const Json& j, const std::string& path) {
    Fields m(j, path);
    Marker marker;
    marker.name = read_string(m.at("name"), m.path("name"));
    marker.number = read_int(m.at("number"), m.path("number"));
    marker.pose = read_pose_fields(m);
    m.finish();
    return marker;
  });
  level.reset_points =
      read_list<ResetPoint>(f.at("reset_points"), f.path("reset_points"), [](const Json& j, const std::string& path) {
        Fields r(j, path);
        ResetPoint point;
        point.name = read_string(r.at("name"), r.path("name"));
        // At least 4 places are required because the car reset uses place 3; a shorter list would
        // leave it without a target.
        point.places = read_points(r.at("places"), r.path("places"), 4);
        r.finish();
        return point;
      });

  level.triggers = read_holder(f.at("triggers"), f.path("triggers"), true);
  level.checkpoints = read_list<TriggerBox>(f.at("checkpoints"), f.path("checkpoints"), read_trigger);
  level.finish_line = read_trigger(f.at("finish_line"), f.path("finish_line"));

  level.hurdles = read_list<Hurdle>(f.at("hurdles"), f.path("hurdles"), [](const Json& j, const std::string& path) {
    Fields h(j, path);
    Hurdle hurdle;
    hurdle.kind = read_string(h.at("kind"), h.path("kind"));
    hurdle.tag = read_string(h.at("tag"), h.path("tag"));
    hurdle.box = read_box_fields(h);
    // The trigger has no centre or rotation of its own; it shares those of the solid box just
    // read.
    hurdle.trigger_size = read_size(h.at("trigger_size"), h.path("trigger_size"));
    h.finish();
    return hurdle;
  });
  level.ramps = read_list<Ramp>(f.at("ramps"), f.path("ramps"), [](const Json& j, const std::string& path) {
    Fields r(j, path);
    Ramp ramp;
    ramp.pose = read_pose_fields(r);
    ramp.size = read_size(r.at("size"), r.path("size"));
    ramp.jump_trigger = read_trigger(r.at("jump_trigger"), r.path("jump_trigger"));
    r.finish();
    return ramp;
  });
  level.speed_zones = read_list<TriggerBox>(f.at("speed_zones"), f.path("speed_zones"), read_trigger);
  level.torque_zones =
      read_list<TorqueZone>(f.at("torque_zones"), f.path("torque_zones"), [](const Json& j, const std::string& path) {
        Fields t(j, path);
        TorqueZone zone;
        // Takes the name, tag and box from the same Fields as the torque and force mode, so the
        // single finish below covers them all.
        zone.volume = read_trigger_fields(t);
        zone.torque = read_vec3(t.at("torque"), t.path("torque"));
        zone.force_mode = read_force_mode(t.at("force_mode"), t.path("force_mode"));
        t.finish();
        return zone;
      });
  level.hurdle_cars =
      read_list<HurdleCar>(f.at("hurdle_cars"), f.path("hurdle_cars"), [](const Json& j, const std::string& path) {
        Fields c(j, path);
        HurdleCar car;
        car.tag = read_string(c.at("tag"), c.path("tag"));
        car.pose = read_pose_fields(c);
        car.size = read_size(c.at("size"), c.path("size"));
        car.mass = read_positive(c.at("mass"), c.path("mass"));
        c.finish();
        return car;
      });

  // This holder is read without a tag. Both it and the trigger list must be present in every
  // level's file, but the list may be empty.
  level.tutorial = read_holder(f.at("tutorial"), f.path("tutorial"), false);
  level.tutorial_triggers = read_list<TriggerBox>(f.at("tutorial_triggers"), f.path("tutorial_triggers"), read_trigger);
  level.intro_cameras = read_list<CameraPlace>(f.at("intro_cameras"), f.path("intro_cameras"), read_camera);
  level.finish_camera = read_camera(f.at("finish_camera"), f.path("finish_camera"));
  level.props = read_list<Prop>(f.at("props"), f.path("props"), [](const Json& j, const std::string& path) {
    Fields p(j, path);
    Prop prop;
    prop.kind = read_string(p.at("kind"), p.path("kind"));
    prop.pose = read_pose_fields(p);
    prop.size = read_size(p.at("size"), p.path("size"));
    prop.solid = read_bool(p.at("solid"), p.path("solid"));
    p.finish();
    return prop;
  });

  // Has to stay after the last top-level lookup: a field read below this line would already have
  // been refused as unknown.
  f.finish();
  return level;
}

}  // namespace

// read_level's result is stored only if it returns normally. Clearing the level whenever there is
// an error keeps ok() and the error text in agreement.
LevelLoadResult parse_level(std::string_view text, std::string_view source) {
  LevelLoadResult result;
  result.error = json_fields::parse_object(text, source, [&](const Json& root) { result.level = read_level(root); });
  if (!result.error.empty()) result.level.reset();
  return result;
}

LevelLoadResult load_level(const std::filesystem::path& file) {
  std::string text;
  // A file that cannot be read ends here with the reader's message, before any parsing.
  if (std::string error = json_fields::read_file(file, text, json_fields::kLevelFileLimit, "a level file"); !error.empty()) return {std::nullopt, std::move(error)};
  return parse_level(text, file.string());
}

LevelLoadResult load_level(int level) {
  // Refused before a path is built, so the message names the level number and not a file that was
  // never expected.
  if (level < 1 || level > kLevelCount) {
    return LevelLoadResult{std::nullopt, "level " + std::to_string(level) + ": expected a level number from 1 to 21"};
  }
  const std::filesystem::path file = level_path(level);
  LevelLoadResult result = load_level(file);
  // Catches a file saved under the wrong name: level05.json holding "level": 6 parses well but is
  // refused here. The level is cleared along with setting the error, so ok() turns false.
  if (result.ok() && result.level->number != level) {
    result.error = file.string() + ": level: expected " + std::to_string(level) + ", found " +
                   std::to_string(result.level->number);
    result.level.reset();
  }
  return result;
}

}  // namespace vortelo
