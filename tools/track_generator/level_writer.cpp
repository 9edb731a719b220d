/*
 * Turns a level held in memory into the text of its JSON file, in two passes. to_json copies the
 * level field by field into an ordered JSON tree, with small helpers that round numbers and lay
 * out the shapes many records share: vectors, poses, boxes, triggers and paths. write_pretty then
 * walks that tree and asks write_compact whether a value fits on the current line; if not, it
 * opens the value up and asks again for the ones inside. No state is kept between calls: the tree
 * and the output string are handed down by reference or returned.
 */
#include "track_generator/level_writer.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace vortelo {

using engine::Quat;
using engine::Vec3;
using OrderedJson = nlohmann::ordered_json;

namespace {

// Decimals kept in the files: centimetres for lengths, 4 decimals for rotations.
constexpr int kLengthDecimals = 2;
constexpr int kRotationDecimals = 4;

// `v` rounded to `decimals` places; whole values become integers so they print without ".0",
// and a rounded negative zero prints as 0.
OrderedJson number(double v, int decimals) {
  // The work is done in double so that the result prints short: a float 0.1 widens to about
  // 0.1000000015, and rounding it to 2 places gives the double that prints as 0.1.
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(v * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;
  // The size limit keeps the cast well inside the range of int64; larger values and infinity stay
  // doubles. With 2 decimals, 11.998 becomes 12 and is stored as an integer, while 11.98 stays a
  // double.
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e12) return static_cast<std::int64_t>(rounded);
  return rounded;
}

OrderedJson vec3(Vec3 v, int decimals = kLengthDecimals) {
  return OrderedJson::array({number(v.x, decimals), number(v.y, decimals), number(v.z, decimals)});
}

OrderedJson quat(Quat q) {
  // q and -q are the same rotation; a positive w keeps the files free of needless sign flips.
  if (q.w < 0.0f) q = Quat{-q.x, -q.y, -q.z, -q.w};
  // Each component is rounded by itself, so the stored quaternion can be slightly off unit length:
  // a quarter turn has 0.7071 twice, whose squares add up to 0.99998.
  return OrderedJson::array({number(q.x, kRotationDecimals), number(q.y, kRotationDecimals),
                             number(q.z, kRotationDecimals), number(q.w, kRotationDecimals)});
}

OrderedJson points(const std::vector<Vec3>& list) {
  // Starting from an explicit array makes an empty list print as [] and not as null, which is what
  // a default-made value prints. The lists in to_json start the same way.
  OrderedJson array = OrderedJson::array();
  for (const Vec3& p : list) array.push_back(vec3(p));
  return array;
}

// Adds its keys to the record behind those already there, so the place of the call decides where
// the pose stands in the file. A record takes either this or put_box, since both write "position"
// and "rotation".
void put_pose(OrderedJson& j, const Pose& pose) {
  j["position"] = vec3(pose.position);
  j["rotation"] = quat(pose.rotation);
}

void put_box(OrderedJson& j, const Box& box) {
  j["position"] = vec3(box.position);
  j["rotation"] = quat(box.rotation);
  j["size"] = vec3(box.size);
  j["center"] = vec3(box.center);
}

OrderedJson trigger(const TriggerBox& t) {
  OrderedJson j;
  j["name"] = t.name;
  j["tag"] = t.tag;
  put_box(j, t.box);
  return j;
}

OrderedJson path(const WaypointPath& p) {
  OrderedJson j;
  j["speed"] = number(p.speed, 1);
  j["easing"] = p.easing;
  j["points"] = points(p.points);
  return j;
}

OrderedJson camera(const CameraPlace& c) {
  OrderedJson j;
  j["tag"] = c.tag;
  put_pose(j, c.pose);
  return j;
}

// The order of the assignments here is the order of the keys in the file; moving one changes the
// written bytes even when the level is the same. Nested records are copied when assigned or
// pushed, so each must be complete by then.
OrderedJson to_json(const LevelData& level) {
  OrderedJson j;
  j["format"] = level.format;
  j["level"] = level.number;
  j["theme"] = level.theme;
  j["lap_system"] = {{"name", level.lap_system_name}, {"laps", level.laps}};
  j["road"] = {{"width", number(level.road.width, kLengthDecimals)},
               {"verge", number(level.road.verge, kLengthDecimals)},
               {"points", points(level.road.points)}};
  j["ground"] = {{"center", vec3(level.ground.center)},
                 {"size", OrderedJson::array({number(level.ground.size.x, kLengthDecimals),
                                              number(level.ground.size.y, kLengthDecimals)})}};
  OrderedJson start;
  start["name"] = level.player_start.name;
  put_pose(start, level.player_start.pose);
  j["player_start"] = start;
  j["player_path"] = path(level.player_path);
  OrderedJson opponents = OrderedJson::array();
  for (const Opponent& o : level.opponents) {
    OrderedJson opponent;
    opponent["index"] = o.index;
    opponent["name"] = o.name;
    opponent["tag"] = o.tag;
    OrderedJson pose;
    put_pose(pose, o.start);
    opponent["start"] = pose;
    opponent["path"] = path(o.path);
    opponents.push_back(opponent);
  }
  j["opponents"] = opponents;

  j["storage"] = {{"name", level.storage.name}, {"tag", level.storage.tag}};
  OrderedJson markers = OrderedJson::array();
  for (const Marker& m : level.markers) {
    OrderedJson marker;
    marker["name"] = m.name;
    marker["number"] = m.number;
    put_pose(marker, m.pose);
    markers.push_back(marker);
  }
  j["markers"] = markers;
  OrderedJson resets = OrderedJson::array();
  // The braces hold two pairs that each begin with a string, which the library reads as one object
  // with the keys "name" and "places".
  for (const ResetPoint& r : level.reset_points) resets.push_back({{"name", r.name}, {"places", points(r.places)}});
  j["reset_points"] = resets;

  j["triggers"] = {{"name", level.triggers.name}, {"tag", level.triggers.tag}};
  OrderedJson checkpoints = OrderedJson::array();
  for (const TriggerBox& c : level.checkpoints) checkpoints.push_back(trigger(c));
  j["checkpoints"] = checkpoints;
  j["finish_line"] = trigger(level.finish_line);

  OrderedJson hurdles = OrderedJson::array();
  for (const Hurdle& h : level.hurdles) {
    OrderedJson hurdle;
    hurdle["kind"] = h.kind;
    hurdle["tag"] = h.tag;
    put_box(hurdle, h.box);
    hurdle["trigger_size"] = vec3(h.trigger_size);
    hurdles.push_back(hurdle);
  }
  j["hurdles"] = hurdles;
  OrderedJson ramps = OrderedJson::array();
  for (const Ramp& r : level.ramps) {
    OrderedJson ramp;
    put_pose(ramp, r.pose);
    ramp["size"] = vec3(r.size);
    ramp["jump_trigger"] = trigger(r.jump_trigger);
    ramps.push_back(ramp);
  }
  j["ramps"] = ramps;
  OrderedJson zones = OrderedJson::array();
  for (const TriggerBox& z : level.speed_zones) zones.push_back(trigger(z));
  j["speed_zones"] = zones;
  OrderedJson torque_zones = OrderedJson::array();
  for (const TorqueZone& t : level.torque_zones) {
    // A torque zone is a trigger record with two more keys, which therefore come after the box.
    OrderedJson zone = trigger(t.volume);
    zone["torque"] = vec3(t.torque);
    zone["force_mode"] = std::string(force_mode_name(t.force_mode));
    torque_zones.push_back(zone);
  }
  j["torque_zones"] = torque_zones;
  OrderedJson cars = OrderedJson::array();
  for (const HurdleCar& c : level.hurdle_cars) {
    OrderedJson car;
    car["tag"] = c.tag;
    put_pose(car, c.pose);
    car["size"] = vec3(c.size);
    // Zero decimals round the mass to a whole number: 1250.4 is written as 1250.
    car["mass"] = number(c.mass, 0);
    cars.push_back(car);
  }
  j["hurdle_cars"] = cars;

  j["tutorial"] = {{"name", level.tutorial.name}};
  OrderedJson tutorial = OrderedJson::array();
  for (const TriggerBox& t : level.tutorial_triggers) tutorial.push_back(trigger(t));
  j["tutorial_triggers"] = tutorial;
  OrderedJson cameras = OrderedJson::array();
  for (const CameraPlace& c : level.intro_cameras) cameras.push_back(camera(c));
  j["intro_cameras"] = cameras;
  j["finish_camera"] = camera(level.finish_camera);
  OrderedJson props = OrderedJson::array();
  for (const Prop& p : level.props) {
    OrderedJson prop;
    prop["kind"] = p.kind;
    put_pose(prop, p.pose);
    prop["size"] = vec3(p.size);
    prop["solid"] = p.solid;
    props.push_back(prop);
  }
  j["props"] = props;
  return j;
}

// Lines up to this long stay on one line; longer values spread over several.
constexpr std::size_t kLineWidth = 110;

// Appends the one-line form of `j` to `out`; gives up (returns false) as soon as `out` would
// grow past `budget`, since a value that long gets several lines anyway.
bool write_compact(const OrderedJson& j, std::string& out, std::size_t budget) {
  if (j.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : j.items()) {
      if (!first) out += ", ";
      first = false;
      // Dumping the key as a JSON string adds the quotes and escapes special characters.
      out += OrderedJson(key).dump();
      out += ": ";
      // Checking before going down stops a long list after a few elements, so the whole of it is
      // not built just to be thrown away.
      if (out.size() > budget || !write_compact(value, out, budget)) return false;
    }
    out += '}';
  } else if (j.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (i > 0) out += ", ";
      if (out.size() > budget || !write_compact(j[i], out, budget)) return false;
    }
    out += ']';
  } else {
    out += j.dump();
  }
  return out.size() <= budget;
}

// Writes `j` where the line already holds `indent` spaces and `key_width` characters of key.
// Neither the comma nor the line break after the value is written here; the caller adds them.
void write_pretty(const OrderedJson& j, std::size_t indent, std::size_t key_width, std::string& out) {
  std::string compact;
  // With an indent of 4 and the 10 characters of `"points": `, 96 remain for the value. The sizes
  // are unsigned, so the comparison keeps a deep indent or long key from wrapping round to a huge
  // room.
  const std::size_t room = kLineWidth > indent + key_width ? kLineWidth - indent - key_width : 0;
  // A scalar or an empty container cannot be split, so it is written whole even when it is wider
  // than the room.
  if (write_compact(j, compact, room) || !j.is_structured() || j.empty()) {
    if (!j.is_structured()) compact = j.dump();
    out += compact;
    return;
  }
  const std::string inner(indent + 2, ' ');
  const bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  std::size_t i = 0;
  // For an array, items() gives the indexes as keys; they are left out of the text, and `width`
  // stays 0.
  for (const auto& [key, value] : j.items()) {
    out += inner;
    std::size_t width = 0;
    if (object) {
      const std::string quoted = OrderedJson(key).dump() + ": ";
      out += quoted;
      width = quoted.size();
    }
    write_pretty(value, indent + 2, width, out);
    out += ++i < j.size() ? ",\n" : "\n";
  }
  out += std::string(indent, ' ');
  out += object ? '}' : ']';
}

}  // namespace

std::string level_to_json(const LevelData& level) {
  std::string out;
  write_pretty(to_json(level), 0, 0, out);
  // write_pretty stops right after the last bracket, so the file's closing line break is added
  // here.
  out += '\n';
  return out;
}

}  // namespace vortelo
