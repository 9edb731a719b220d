// Builds a level from its design: the road along a smooth closed curve through the outline,
// the start and finish on its straightest stretch, then markers, checkpoints, the grid and the
// opponents' paths, the features the design asks for, scenery, and the opponents' speeds.
//
// Along the road, distance s runs from the lap line (s = 0, where the nearest marker changes
// from N to 0) in the driving direction. The finish line is entered 8 m before the lap line,
// so a car always meets it before the markers wrap, and the grid stands just past the line,
// where every car's nearest marker is 0 or 1: a car that started nearest marker N would count
// as having crossed the line backwards.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/random.h"
#include "scenes/level_validation.h"
#include "scenes/race_scenery.h"
#include "scenes/track_path.h"
#include "track_generator.h"
#include "track_generator/level_writer.h"

namespace vortelo::tracks {

namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
namespace names = level_names;

// Road and markers.
constexpr float kRoadSpacing = 4.0f;      // metres between centre-line points
constexpr float kMarkerSpacing = 8.0f;    // metres between markers (the count is rounded)
constexpr float kWaypointSpacing = 8.0f;  // metres between waypoints of a path
constexpr float kVerge = 3.0f;            // shoulder each side of the road
// Where cars are put: their origin, the middle of the body, stands this high above the road.
constexpr float kCarPlaceHeight = 0.5f;
// Road-spanning trigger volumes reach this far past each edge, so a car on the verge meets them.
constexpr float kVolumeMargin = 4.0f;
constexpr float kVolumeHeight = 6.0f;
// The lap line is at s = 0; the finish line's centre 6 m before it, 4 m deep: entered 8 m early.
constexpr float kFinishCentre = -6.0f;
constexpr float kFinishDepth = 4.0f;
constexpr float kCheckpointDepth = 3.0f;
constexpr float kZoneDepth = 3.0f;
// The grid: the player at the back, then opponents 3, 2 and 1, in two lanes.
constexpr float kPlayerGrid = 9.0f;
constexpr float kGridGap = 6.0f;
constexpr float kLane = 0.2f;  // lane offset as a fraction of the road width
// Stretches kept clear around the start and finish for the grid and the cameras.
constexpr float kStartAreaBefore = 35.0f;
constexpr float kStartAreaAfter = 45.0f;
// The finish camera: metres past the line's centre it stands at, how far out from the centre
// line (at least 8 m beyond the road's edge), and the point of the road past the line that it
// looks at, 2 m over it: the car stands a little below the picture's middle, clear of the
// finish banner over it.
constexpr float kFinishCameraAlong = 36.0f;
constexpr float kFinishCameraOut = 20.0f;
constexpr float kFinishCameraAim = 26.0f;
// Ramps: the flight after the lip needs clear road.
constexpr float kRampLength = 10.0f;
constexpr float kJumpTriggerBefore = 6.0f;
constexpr float kRampStretch = 90.0f;  // stretch reserved for one ramp: run-up, ramp, flight
constexpr float kRampRunUp = 20.0f;    // from the start of that stretch to the ramp's foot
// Speed zones on a straight: picker near its start, downer before the braking point.
constexpr float kZoneStretch = 110.0f;
// Loose cars and obstacles.
constexpr Vec3 kHurdleSize{1.2f, 1.0f, 2.4f};
constexpr float kHurdleTriggerMargin = 0.3f;
constexpr Vec3 kHurdleCarSize{1.8f, 1.4f, 4.2f};

// The pace model.
constexpr float kGrip = 9.0f;              // sideways acceleration at the grip limit, m/s^2
constexpr float kAcceleration = 4.0f;      // m/s^2 flat out from low speed
constexpr float kBraking = 8.0f;           // m/s^2
constexpr float kZoneSpeed = 31.2f;        // the maximum velocity a "speedPicker" zone gives
constexpr float kPlayerPathSpeed = 14.0f;  // the player's car driving itself after the tutorial

Vec3 lifted(Vec3 p, float height) { return {p.x, p.y + height, p.z}; }
Quat facing(const TrackPath& road, float s) { return Quat::euler(0.0f, yaw_of(road.direction_at(s)), 0.0f); }

// ---------------------------------------------------------------------------------------------
// The curve through the outline: a closed centripetal Catmull-Rom spline, which passes through
// every control point without loops or cusps. Computed in double precision so that the result
// does not hang on the last bit of a float.

struct Point2 {
  double x = 0.0;  // right
  double z = 0.0;  // forward
};

Point2 mix(Point2 a, Point2 b, double ta, double tb, double t) {
  const double span = tb - ta;
  if (span <= 0.0) return a;
  const double u = (t - ta) / span;
  return {a.x + (b.x - a.x) * u, a.z + (b.z - a.z) * u};
}

double knot(Point2 a, Point2 b) { return std::sqrt(std::hypot(b.x - a.x, b.z - a.z)); }

std::vector<Vec3> spline(const std::vector<Vec2>& outline, double scale) {
  constexpr int kSamples = 48;
  const std::size_t n = outline.size();
  std::vector<Vec3> curve;
  const auto at = [&](std::size_t i) {
    const Vec2 v = outline[i % n];
    return Point2{v.x * scale, v.y * scale};
  };
  for (std::size_t i = 0; i < n; ++i) {
    const Point2 p0 = at(i + n - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const double t0 = 0.0;
    const double t1 = t0 + knot(p0, p1);
    const double t2 = t1 + knot(p1, p2);
    const double t3 = t2 + knot(p2, p3);
    for (int k = 0; k < kSamples; ++k) {
      const double t = t1 + (t2 - t1) * k / kSamples;
      const Point2 a1 = mix(p0, p1, t0, t1, t);
      const Point2 a2 = mix(p1, p2, t1, t2, t);
      const Point2 a3 = mix(p2, p3, t2, t3, t);
      const Point2 b1 = mix(a1, a2, t0, t2, t);
      const Point2 b2 = mix(a2, a3, t1, t3, t);
      const Point2 c = mix(b1, b2, t1, t2, t);
      curve.push_back({static_cast<float>(c.x), 0.0f, static_cast<float>(c.z)});
    }
  }
  return curve;
}

// How sharply the road turns, sampled every 2 m round the loop, for the searches for straights.
class TurnProfile {
 public:
  explicit TurnProfile(const TrackPath& road) : length_(road.length()) {
    for (float s = 0.0f; s < length_; s += kStep) rates_.push_back(std::fabs(road.turn_rate_at(s, 4.0f)));
  }

  // The largest turn rate (degrees per metre, either way) over [s, s + length].
  float max_turn(float s, float length) const {
    float worst = 0.0f;
    const int n = static_cast<int>(rates_.size());
    const int first = static_cast<int>(std::floor(s / kStep));
    const int last = static_cast<int>(std::ceil((s + length) / kStep));
    for (int k = first; k <= last; ++k) worst = std::max(worst, rates_[static_cast<std::size_t>(((k % n) + n) % n)]);
    return worst;
  }

 private:
  static constexpr float kStep = 2.0f;  // metres between samples
  float length_;                        // lap length
  std::vector<float> rates_;            // turn rate at each sample
};

// The radius of the circle through three points; very large for points in a line.
float circle_radius(Vec3 a, Vec3 b, Vec3 c) {
  const float ab = distance(a, b), bc = distance(b, c), ca = distance(c, a);
  const float area2 = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
  return area2 > 1e-6f ? ab * bc * ca / (2.0f * area2) : 1e9f;
}

// Eases every bend tighter than `min_radius`: such points move a little towards their
// neighbours, again and again, until the bend is wide enough. A design can draw a sharp
// corner; the road comes out drivable.
void ease_bends(std::vector<Vec3>& points, float min_radius) {
  const std::size_t n = points.size();
  constexpr std::size_t kReach = 3;  // neighbours either side the radius is measured over
  for (int round = 0; round < 4000; ++round) {
    bool eased = false;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3& before = points[(i + n - kReach) % n];
      const Vec3& after = points[(i + kReach) % n];
      if (circle_radius(before, points[i], after) >= min_radius) continue;
      const Vec3 middle = (points[(i + n - 1) % n] + points[(i + 1) % n]) * 0.5f;
      points[i] = points[i] * 0.5f + middle * 0.5f;
      eased = true;
    }
    if (!eased) break;
  }
}

// The road: the curve scaled to the lap length, its tight bends eased, sampled evenly from
// its straightest stretch, which becomes the lap line.
std::vector<Vec3> road_points(const LevelDesign& design) {
  const double raw = TrackPath(spline(design.outline, 1.0)).length();
  const TrackPath curve(spline(design.outline, design.lap_length / raw));
  std::vector<Vec3> fine;
  const int fine_count = static_cast<int>(std::lround(curve.length() / 2.0f));
  for (int i = 0; i < fine_count; ++i)
    fine.push_back(curve.point_at(curve.length() * static_cast<float>(i) / fine_count));
  ease_bends(fine, 16.0f);
  // Easing shortens the loop a little; grow it back about its middle.
  Vec3 middle = Vec3::zero();
  for (const Vec3& p : fine) middle += p / static_cast<float>(fine.size());
  const float grow = design.lap_length / TrackPath(fine).length();
  for (Vec3& p : fine) p = middle + (p - middle) * grow;
  const TrackPath eased(fine);

  const TurnProfile turns(eased);
  float best_s = 0.0f;
  float best_turn = 1e9f;
  for (float s = 0.0f; s < eased.length(); s += 2.0f) {
    const float turn = turns.max_turn(s - kStartAreaBefore, kStartAreaBefore + kStartAreaAfter + 10.0f);
    if (turn < best_turn) {
      best_turn = turn;
      best_s = s;
    }
  }
  const int count = static_cast<int>(std::lround(eased.length() / kRoadSpacing));
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i)
    points.push_back(eased.point_at(best_s + eased.length() * static_cast<float>(i) / count));
  return points;
}

// Stretches of road already given to a feature, so that features do not pile up.
class Layout {
 public:
  explicit Layout(float length) : length_(length) {}

  // Whether [from, to] overlaps no reserved stretch (distances wrap round the lap).
  bool free(float from, float to) const {
    for (const auto& [a, b] : spans_) {
      for (const float shift : {-length_, 0.0f, length_}) {
        if (from < b + shift && a + shift < to) return false;
      }
    }
    return true;
  }
  void reserve(float from, float to) { spans_.emplace_back(from, to); }

 private:
  float length_;                                // lap length
  std::vector<std::pair<float, float>> spans_;  // reserved stretches
};

// The start of the straightest free stretch of `length` metres that begins in [from, to], if
// it is straight enough (turn rate below `limit` degrees per metre).
std::optional<float> find_straight(const TrackPath& road, const Layout& layout, float from, float to, float length,
                                   float limit) {
  const TurnProfile turns(road);
  std::optional<float> best;
  float best_turn = limit;
  for (float s = from; s <= to; s += 2.0f) {
    if (!layout.free(s, s + length)) continue;
    const float turn = turns.max_turn(s, length);
    if (turn < best_turn) {
      best_turn = turn;
      best = s;
    }
  }
  return best;
}

// A volume across the road at distance s.
TriggerBox across(const TrackPath& road, float width, float s, float depth, std::string name, std::string tag) {
  TriggerBox t;
  t.name = std::move(name);
  t.tag = std::move(tag);
  t.box.position = lifted(road.point_at(s), kCarPlaceHeight);
  t.box.rotation = facing(road, s);
  t.box.size = {width + 2.0f * kVolumeMargin, kVolumeHeight, depth};
  // From the road surface up: the origin stands where a car is put, half a metre up.
  t.box.center = {0.0f, kVolumeHeight * 0.5f - kCarPlaceHeight, 0.0f};
  return t;
}

// The height of a path over the ramps: up the ramp, then a short arc to the landing.
float ramp_height(const LevelData& level, const TrackPath& road, float s) {
  for (const Ramp& r : level.ramps) {
    const float d = road.wrap(s - road.project(r.pose.position).s);
    const float h = r.size.y;
    if (d <= kRampLength) return h * d / kRampLength;
    if (d <= kRampLength + 16.0f) {
      const float u = (d - kRampLength) / 16.0f;
      return h * (1.0f - u * u);
    }
  }
  return 0.0f;
}

// A path along the road `lateral` metres right of the centre, from distance `start` round the
// loop, with points at the ramps' feet and lips so that cars on it ride over them.
WaypointPath lane_path(const LevelData& level, const TrackPath& road, float start, float lateral, float speed) {
  std::vector<float> stops;
  // Every 8 m, and every 4 m in the bends, where the straight line between two points would
  // otherwise cut the corner towards the road edge.
  const int count = static_cast<int>(std::floor(road.length() / (0.5f * kWaypointSpacing)));
  for (int k = 0; k < count; ++k) {
    const float d = static_cast<float>(k) * road.length() / count;
    if (k % 2 == 0 || std::fabs(road.turn_rate_at(start + d, 4.0f)) > 1.0f) stops.push_back(d);
  }
  for (const Ramp& r : level.ramps) {
    const float foot = road.wrap(road.project(r.pose.position).s - start);
    for (const float d : {0.0f, kRampLength, kRampLength + 8.0f, kRampLength + 16.0f})
      stops.push_back(road.wrap(foot + d));
  }
  std::sort(stops.begin(), stops.end());
  WaypointPath path;
  path.speed = speed;
  path.easing = "linear";
  float last = -1e9f;
  for (const float d : stops) {
    if (d - last < 2.0f || d > road.length() - 2.0f) continue;
    last = d;
    const float s = start + d;
    path.points.push_back(lifted(road.offset_point(s, lateral), kCarPlaceHeight + ramp_height(level, road, s)));
  }
  return path;
}

// ---------------------------------------------------------------------------------------------
// Features

void place_markers(LevelData& level, const TrackPath& road) {
  const int count = std::max(3, static_cast<int>(std::lround(road.length() / kMarkerSpacing)));
  const float spacing = road.length() / count;
  const float half = level.road.width * 0.5f;
  for (int k = 0; k < count; ++k) {
    // Half a spacing past the line: markers N and 0 stand either side of it, so the nearest
    // one changes from N to 0 exactly at s = 0.
    const float s = (static_cast<float>(k) + 0.5f) * spacing;
    Marker m;
    m.name = names::kMarker;
    m.number = k;
    m.pose = {road.point_at(s), facing(road, s)};
    level.markers.push_back(m);
    ResetPoint r;
    r.name = std::to_string(k);
    r.places = {road.offset_point(s, -half), road.offset_point(s, half), road.point_at(s),
                lifted(road.point_at(s), kCarPlaceHeight)};
    level.reset_points.push_back(r);
  }
}

void place_ramps(LevelData& level, const LevelDesign& design, const TrackPath& road, Layout& layout,
                 std::vector<std::pair<float, float>>& flights) {
  const float last = road.length() - kStartAreaBefore - kRampStretch;
  for (int r = 0; r < design.ramps; ++r) {
    // The straightest free stretch left; reserving it spreads the next ramp elsewhere.
    const auto s = find_straight(road, layout, kStartAreaAfter, last, kRampStretch, 1.2f);
    if (!s) continue;
    layout.reserve(*s, *s + kRampStretch);
    const float foot = *s + kRampRunUp;
    flights.emplace_back(foot - 10.0f, foot + 60.0f);
    Ramp ramp;
    ramp.pose = {road.point_at(foot), facing(road, foot)};
    // Higher lips on later stages.
    ramp.size = {level.road.width, 0.9f + 0.1f * static_cast<float>((design.number - 1) / 5), kRampLength};
    ramp.jump_trigger = across(road, level.road.width, foot - kJumpTriggerBefore, 2.0f,
                               std::string(names::kJumpTrigger), std::string(names::kJumpTrigger));
    level.ramps.push_back(ramp);
  }
  std::sort(level.ramps.begin(), level.ramps.end(), [&](const Ramp& a, const Ramp& b) {
    return road.project(a.pose.position).s < road.project(b.pose.position).s;
  });
}

void place_speed_zones(LevelData& level, const LevelDesign& design, const TrackPath& road, Layout& layout) {
  for (int k = 0; k < design.speed_zone_pairs; ++k) {
    // The longest fast stretch there is: 110 m if the track has one, else 90 or 70 m.
    for (const float stretch : {kZoneStretch, kZoneStretch - 20.0f, kZoneStretch - 40.0f}) {
      const auto s =
          find_straight(road, layout, kStartAreaAfter, road.length() - kStartAreaBefore - stretch, stretch, 1.0f);
      if (!s) continue;
      layout.reserve(*s, *s + stretch);
      const std::string picker(names::kSpeedPicker), downer(names::kSpeedDowner);
      level.speed_zones.push_back(across(road, level.road.width, *s + 8.0f, kZoneDepth, picker, picker));
      level.speed_zones.push_back(across(road, level.road.width, *s + stretch - 20.0f, kZoneDepth, downer, downer));
      break;
    }
  }
  // Listed in driving order, so each picker is followed by its downer.
  std::sort(level.speed_zones.begin(), level.speed_zones.end(), [&](const TriggerBox& a, const TriggerBox& b) {
    return road.project(a.box.position).s < road.project(b.box.position).s;
  });
}

// The first bend after `from` turning the given way (+1 right, -1 left): where it begins.
std::optional<float> find_bend(const TrackPath& road, float from, float to, float direction) {
  for (float s = from; s <= to; s += 2.0f) {
    if (road.turn_rate_at(s, 4.0f) * direction > 1.2f) return s;
  }
  return std::nullopt;
}

// Level 1's five tutorial steps: right steering before a right-hand bend, left steering before
// a left-hand bend, nitro at the start of a straight, then the camera and respawn buttons.
void place_tutorial(LevelData& level, const TrackPath& road, Layout& layout) {
  const float end = road.length() - kStartAreaBefore - 40.0f;
  std::vector<float> at;
  const auto right = find_bend(road, 70.0f, end, +1.0f);
  if (!right) return;
  at.push_back(*right - 25.0f);
  const auto left = find_bend(road, at.back() + 45.0f, end, -1.0f);
  if (!left) return;
  at.push_back(*left - 25.0f);
  const auto straight = find_straight(road, layout, at.back() + 40.0f, end - 100.0f, 60.0f, 1.0f);
  at.push_back(straight ? *straight : at.back() + 50.0f);
  // The camera and respawn steps need no particular road; spread them over what is left.
  const float gap = std::min(60.0f, (end - at.back()) / 2.0f);
  at.push_back(at.back() + gap);
  at.push_back(at.back() + gap);
  for (std::size_t k = 0; k < at.size(); ++k) {
    const std::string name = names::tutorial_trigger(static_cast<int>(k) + 1);
    level.tutorial_triggers.push_back(across(road, level.road.width, at[k], 3.0f, name, name));
    layout.reserve(at[k] - 4.0f, at[k] + 4.0f);
  }
}

void place_checkpoints(LevelData& level, const TrackPath& road, const std::vector<std::pair<float, float>>& flights) {
  const float first = 45.0f;
  const float last = road.length() - 30.0f;
  const int count = std::max(level_limits::kMinCheckpoints, static_cast<int>(std::lround(road.length() / 70.0f)));
  float previous = 0.0f;
  for (int k = 0; k < count; ++k) {
    float s = first + (last - first) * static_cast<float>(k) / static_cast<float>(count - 1);
    // Not where cars are in the air: a car put back there would land on a ramp. And apart
    // from the tutorial's triggers, so each hint has its own line on the road.
    for (const auto& [from, to] : flights) {
      if (s > from && s < to) s = to + 3.0f;
    }
    for (const TriggerBox& step : level.tutorial_triggers) {
      const float at = road.project(step.box.position).s;
      if (std::fabs(s - at) < 8.0f) s = at + 8.0f;
    }
    s = std::max(s, previous + 15.0f);
    previous = s;
    level.checkpoints.push_back(
        across(road, level.road.width, s, kCheckpointDepth, std::to_string(k + 1), std::string(names::kCheckpointTag)));
  }
  TriggerBox finish = across(road, level.road.width, road.length() + kFinishCentre, kFinishDepth,
                             std::string(names::kFinish), std::string(names::kFinish));
  level.finish_line = finish;
}

std::string hurdle_kind(const std::string& theme) {
  if (theme == "town" || theme == "city" || theme == "highway") return "barrier";
  if (theme == "arena") return "tyre_stack";
  if (theme == "desert" || theme == "canyon") return "rocks";
  return "logs";
}

Hurdle hurdle_at(const LevelData& level, const TrackPath& road, float s, float side) {
  Hurdle h;
  h.kind = hurdle_kind(level.theme);
  h.tag = names::kHurdleTag;
  // Just inside the road edge: the inside of a bend is where a corner-cutter meets it.
  h.box.position = road.offset_point(s, side * (level.road.width * 0.5f - 0.8f));
  h.box.rotation = facing(road, s);
  h.box.size = kHurdleSize;
  h.box.center = {0.0f, kHurdleSize.y * 0.5f, 0.0f};
  h.trigger_size = kHurdleSize + Vec3{2.0f, 2.0f, 2.0f} * kHurdleTriggerMargin;
  return h;
}

void place_hurdles(LevelData& level, const LevelDesign& design, const TrackPath& road,
                   const std::vector<std::pair<float, float>>& flights) {
  const float length = road.length();
  std::vector<float> taken;
  // Not on the grid or the run to the line, not where cars land from a ramp, and apart.
  const auto fits = [&](float s) {
    for (const auto& [from, to] : flights) {
      if (s > from - 10.0f && s < to) return false;
    }
    if (s < kStartAreaAfter || s > length - kStartAreaBefore) return false;
    for (const float t : taken) {
      const float d = std::fabs(road.wrap(s - t));
      if (std::min(d, length - d) < 30.0f) return false;
    }
    return true;
  };
  // Apexes first, the sharpest first.
  std::vector<std::pair<float, float>> apexes;  // (turn rate, s)
  for (float s = kStartAreaAfter; s < length - kStartAreaBefore; s += 2.0f) {
    const float rate = road.turn_rate_at(s, 6.0f);
    const float before = road.turn_rate_at(s - 2.0f, 6.0f);
    const float after = road.turn_rate_at(s + 2.0f, 6.0f);
    if (std::fabs(rate) >= 0.9f && std::fabs(rate) >= std::fabs(before) && std::fabs(rate) > std::fabs(after)) {
      apexes.emplace_back(rate, s);
    }
  }
  std::stable_sort(apexes.begin(), apexes.end(),
                   [](const auto& a, const auto& b) { return std::fabs(a.first) > std::fabs(b.first); });
  for (const auto& [rate, s] : apexes) {
    if (static_cast<int>(level.hurdles.size()) >= design.hurdles) break;
    if (!fits(s)) continue;
    taken.push_back(s);
    level.hurdles.push_back(hurdle_at(level, road, s, rate > 0.0f ? 1.0f : -1.0f));
  }
  // The rest along the straights, on alternate sides.
  const int missing = design.hurdles - static_cast<int>(level.hurdles.size());
  float side = 1.0f;
  for (int k = 0; k < missing * 8 && static_cast<int>(level.hurdles.size()) < design.hurdles; ++k) {
    const float s = kStartAreaAfter + (length - kStartAreaAfter - kStartAreaBefore) * (static_cast<float>(k) + 0.5f) /
                                          static_cast<float>(missing * 8);
    if (!fits(s)) continue;
    taken.push_back(s);
    level.hurdles.push_back(hurdle_at(level, road, s, side));
    side = -side;
  }
  std::sort(level.hurdles.begin(), level.hurdles.end(), [&](const Hurdle& a, const Hurdle& b) {
    return road.project(a.box.position).s < road.project(b.box.position).s;
  });
}

// Loose cars parked on the verge of straights, each in a torque zone that spins it as it is
// knocked out: a driver who runs wide pays for it, and the car flies off spinning.
void place_torque_zones(LevelData& level, const LevelDesign& design, const TrackPath& road, Layout& layout) {
  const float length = road.length();
  const float usable = length - kStartAreaAfter - kStartAreaBefore;
  for (int k = 0; k < design.torque_zones; ++k) {
    const float from = kStartAreaAfter + usable * static_cast<float>(k) / design.torque_zones;
    const float to = kStartAreaAfter + usable * static_cast<float>(k + 1) / design.torque_zones - 30.0f;
    const auto s0 = find_straight(road, layout, from, to, 30.0f, 1.0f);
    if (!s0) continue;
    const float s = *s0 + 15.0f;
    layout.reserve(*s0, *s0 + 30.0f);
    const float side = k % 2 == 0 ? -1.0f : 1.0f;
    const Vec3 at = road.offset_point(s, side * (level.road.width * 0.5f + 1.8f));
    const float yaw = yaw_of(road.direction_at(s));
    HurdleCar car;
    car.tag = names::kHurdleCarTag;
    car.pose = {lifted(at, kHurdleCarSize.y * 0.5f), Quat::euler(0.0f, yaw + side * 25.0f, 0.0f)};
    car.size = kHurdleCarSize;
    car.mass = 900.0f;
    level.hurdle_cars.push_back(car);
    TorqueZone zone;
    zone.volume.name = names::kTorqueZone;
    zone.volume.tag = names::kTorqueZone;
    zone.volume.box.position = at;
    zone.volume.box.rotation = Quat::euler(0.0f, yaw, 0.0f);
    zone.volume.box.size = {6.0f, 4.0f, 9.0f};
    zone.volume.box.center = {0.0f, 2.0f, 0.0f};
    // Spin about the car's own up axis: 3 radians a second, away from the road.
    zone.torque = {0.0f, 3.0f * side, 0.0f};
    zone.force_mode = ForceMode::VelocityChange;
    level.torque_zones.push_back(zone);
  }
}

// ---------------------------------------------------------------------------------------------
// Scenery and cameras

struct PropKind {
  const char* kind;  // what it is
  Vec3 min_size;     // smallest extents
  Vec3 max_size;     // largest extents
  bool solid;        // whether cars hit it
};

std::vector<PropKind> prop_kinds(const std::string& theme) {
  const PropKind tree{"tree", {3, 6, 3}, {5, 10, 5}, true};
  const PropKind rock{"rock", {2, 1.5f, 2}, {5, 3, 5}, true};
  if (theme == "town")
    return {{"house", {8, 6, 8}, {12, 9, 12}, true}, tree, tree, {"lamp", {0.4f, 5, 0.4f}, {0.4f, 6, 0.4f}, true}};
  // Tower blocks of concrete, glass and brick, some of them tall.
  if (theme == "city")
    return {{"building", {14, 12, 14}, {24, 30, 24}, true},
            {"office", {12, 24, 12}, {20, 44, 20}, true},
            {"apartment", {10, 8, 10}, {16, 18, 16}, true},
            {"lamp", {0.4f, 5, 0.4f}, {0.4f, 6, 0.4f}, true}};
  if (theme == "desert") return {rock, rock, {"cactus", {1, 3, 1}, {1.5f, 5, 1.5f}, true}};
  if (theme == "arena")
    return {{"flag", {0.3f, 6, 0.3f}, {0.3f, 8, 0.3f}, true}, tree, {"billboard", {1, 4, 8}, {1, 5, 12}, true}};
  // A marsh in the desert: pools with reeds and dead trees among the cacti.
  if (theme == "swamp")
    return {{"dead_tree", {2, 5, 2}, {3, 8, 3}, true},
            {"reeds", {2, 1.5f, 2}, {4, 2, 4}, false},
            {"pond", {10, 0.1f, 10}, {20, 0.1f, 20}, false},
            {"cactus", {1, 3, 1}, {1.5f, 5, 1.5f}, true}};
  if (theme == "canyon") return {{"rock", {6, 6, 6}, {14, 18, 14}, true}, rock, rock};
  if (theme == "highway")
    return {{"sign", {0.5f, 6, 4}, {0.5f, 7, 6}, true}, {"lamp", {0.4f, 8, 0.4f}, {0.4f, 9, 0.4f}, true}, tree};
  // Countryside and wilderness.
  if (theme == "countryside")
    return {tree, tree, {"barn", {10, 7, 14}, {12, 8, 18}, true}, {"hay_bale", {1.5f, 1.5f, 1.5f}, {2, 1.5f, 2}, true}};
  return {tree, tree, rock};
}

float footprint_radius(Vec3 size) { return 0.5f * std::sqrt(size.x * size.x + size.z * size.z); }

// What lines a theme's roads, just past the verge: field fences along the country lanes, guard
// rails along the motorway, street lamps through towns and cities (and beside the motorway).
struct Roadside {
  const char* rail = nullptr;  // the piece laid end to end along the road, if any
  Vec3 rail_size{};            // one piece's extents (x across, z along)
  int run = 0;                 // pieces in a row before a gap (a field gate), 0 for no gaps
  int gap = 0;                 // pieces left out between runs
  float lamp_every = 0.0f;     // metres between street lamps, alternating sides; 0 for none
  float lamp_height = 0.0f;    // their height
};

Roadside roadside_for(const std::string& theme) {
  if (theme == "countryside") return {.rail = "fence", .rail_size = {0.2f, 1.2f, 6.0f}, .run = 9, .gap = 3};
  if (theme == "highway")
    return {.rail = "guard_rail", .rail_size = {0.4f, 0.9f, 8.0f}, .lamp_every = 80.0f, .lamp_height = 9.0f};
  if (theme == "town") return {.lamp_every = 45.0f, .lamp_height = 5.5f};
  if (theme == "city") return {.lamp_every = 40.0f, .lamp_height = 6.5f};
  return {};
}

// Lays the theme's roadside after the scattered scenery, never through it, the grandstand or the
// tyre walls: the same every run, and the scenery placed before it stays where it was.
void place_roadside(LevelData& level, const TrackPath& road) {
  const Roadside side = roadside_for(level.theme);
  const float keep_off = level.road.width * 0.5f + level.road.verge;
  const std::size_t before = level.props.size();
  auto clear = [&](Vec3 at, float radius) {
    for (std::size_t i = 0; i < before; ++i) {
      const Prop& other = level.props[i];
      if (distance(other.pose.position, at) < radius + footprint_radius(other.size) + 0.5f) return false;
    }
    for (const HurdleCar& car : level.hurdle_cars) {
      if (distance(car.pose.position, at) < radius + 6.0f) return false;
    }
    return true;
  };
  const float length = road.length();
  // Nothing of the roadside between the finish camera and the road it watches, from just before
  // the line to past where the fastest car stops.
  const float line = road.project(level.finish_line.box.position).s;
  const Vec3 eye = level.finish_camera.pose.position;
  auto in_finish_view = [&](Vec3 at, float radius) {
    for (float on = -7.5f; on <= 42.5f; on += 2.5f) {
      const Vec3 car = road.point_at(road.wrap(line + on));
      const float dx = car.x - eye.x, dz = car.z - eye.z;
      const float u =
          std::clamp(((at.x - eye.x) * dx + (at.z - eye.z) * dz) / std::max(dx * dx + dz * dz, 1e-4f), 0.0f, 1.0f);
      if (std::hypot(eye.x + u * dx - at.x, eye.z + u * dz - at.z) < radius + 1.5f) return true;
    }
    return false;
  };
  if (side.rail != nullptr) {
    // Only where the road runs nearly straight over a piece, so a straight piece follows it.
    const float piece = side.rail_size.z;
    const float radius = footprint_radius(side.rail_size);
    const int pieces = static_cast<int>(length / piece);
    for (int k = 0; k < pieces; ++k) {
      if (side.run > 0 && k % (side.run + side.gap) >= side.run) continue;
      const float s = (static_cast<float>(k) + 0.5f) * piece;
      if (std::fabs(road.turn_rate_at(s, piece)) > 0.6f) continue;
      for (const float lateral : {-1.0f, 1.0f}) {
        // Each piece runs from where the one before it ends to where the next begins, along
        // its side of the road, so that the pieces meet end to end round a gentle bend.
        const float out = lateral * (keep_off + radius + 0.3f);
        const Vec3 from = road.offset_point(s - piece * 0.5f, out), to = road.offset_point(s + piece * 0.5f, out);
        const Vec3 at = (from + to) * 0.5f;
        Vec3 size = side.rail_size;
        size.z = distance(from, to);
        const float reach = footprint_radius(size);
        if (road.project(at).distance < keep_off + reach || !clear(at, reach) || in_finish_view(at, reach)) continue;
        level.props.push_back({side.rail, {at, Quat::euler(0.0f, yaw_of(to - from), 0.0f)}, size, true});
      }
    }
  }
  if (side.lamp_every > 0.0f) {
    const Vec3 size{0.4f, side.lamp_height, 0.4f};
    const float radius = footprint_radius(size);
    // Just beyond the line of a rail, where there is one.
    const float out = keep_off + (side.rail != nullptr ? footprint_radius(side.rail_size) + 1.5f : 0.6f);
    int n = 0;
    for (float s = side.lamp_every * 0.5f; s < length; s += side.lamp_every, ++n) {
      const Vec3 at = road.offset_point(s, (n % 2 == 0 ? 1.0f : -1.0f) * (out + radius));
      if (road.project(at).distance < keep_off + radius || !clear(at, radius) || in_finish_view(at, radius)) continue;
      level.props.push_back({"lamp", {at, facing(road, s)}, size, true});
    }
  }
}

void place_props(LevelData& level, const TrackPath& road) {
  const float keep_off = level.road.width * 0.5f + level.road.verge;
  // A grandstand along the start straight, facing the grid, and tyre walls on the outside of
  // the tightest bends.
  {
    Prop stand;
    stand.kind = "grandstand";
    stand.size = {10.0f, 8.0f, 36.0f};
    stand.pose = {road.offset_point(4.0f, -(keep_off + footprint_radius(stand.size) + 2.0f)), facing(road, 4.0f)};
    stand.solid = true;
    level.props.push_back(stand);
  }
  std::vector<float> walls;
  for (float s = kStartAreaAfter; s < road.length() - kStartAreaBefore; s += 2.0f) {
    const float rate = road.turn_rate_at(s, 6.0f);
    if (std::fabs(rate) < 2.2f || std::fabs(rate) < std::fabs(road.turn_rate_at(s + 2.0f, 6.0f))) continue;
    if (!walls.empty() && s - walls.back() < 40.0f) continue;
    walls.push_back(s);
    Prop wall;
    wall.kind = "tyre_wall";
    wall.size = {1.5f, 1.0f, 10.0f};
    // On the outside of the bend, just past the verge.
    const float side = rate > 0.0f ? -1.0f : 1.0f;
    wall.pose = {road.offset_point(s, side * (keep_off + footprint_radius(wall.size) + 0.5f)), facing(road, s)};
    wall.solid = true;
    level.props.push_back(wall);
  }

  // Scattered scenery, the same every run for a level.
  engine::Random random(0x7EAC5000u + static_cast<uint64_t>(level.number));
  const std::vector<PropKind> kinds = prop_kinds(level.theme);
  const int wanted = static_cast<int>(road.length() / 15.0f);
  const Ground& g = level.ground;
  int placed = 0;
  for (int attempt = 0; attempt < wanted * 30 && placed < wanted; ++attempt) {
    const PropKind& kind = kinds[static_cast<std::size_t>(random.range(0, static_cast<int>(kinds.size())))];
    const Vec3 size{random.range(kind.min_size.x, kind.max_size.x), random.range(kind.min_size.y, kind.max_size.y),
                    random.range(kind.min_size.z, kind.max_size.z)};
    const Vec3 at{g.center.x + random.range(-0.5f, 0.5f) * (g.size.x - 20.0f), 0.0f,
                  g.center.z + random.range(-0.5f, 0.5f) * (g.size.y - 20.0f)};
    const float yaw = 15.0f * static_cast<float>(random.range(0, 24));
    const float radius = footprint_radius(size);
    if (road.project(at).distance < keep_off + 3.0f + radius) continue;
    bool clear = true;
    for (const Prop& other : level.props) {
      if (distance(other.pose.position, at) < radius + footprint_radius(other.size) + 1.0f) {
        clear = false;
        break;
      }
    }
    if (!clear) continue;
    level.props.push_back({kind.kind, {at, Quat::euler(0.0f, yaw, 0.0f)}, size, kind.solid});
    ++placed;
  }
  place_roadside(level, road);
}

CameraPlace camera_at(std::string_view tag, Vec3 position, Vec3 target) {
  return {std::string(tag), {position, Quat::look_rotation(target - position)}};
}

// A piece of scenery an intro shot must see past: a prop of the level, or a landmark the race
// puts round the road for the level's theme (scenes/race_scenery.h).
struct Obstacle {
  std::string kind;  // what it is
  Vec3 centre;       // its base's middle, on the ground
  Vec3 right, ahead; // its own x and z axes on the ground
  Vec3 size;         // its extents along them, and its height
  // How far `p` lies from its footprint, across the ground (0 inside).
  float ground_distance(Vec3 p) const {
    const Vec3 d{p.x - centre.x, 0.0f, p.z - centre.z};
    const float x = std::max(0.0f, std::fabs(engine::dot(d, right)) - 0.5f * size.x);
    const float z = std::max(0.0f, std::fabs(engine::dot(d, ahead)) - 0.5f * size.z);
    return std::hypot(x, z);
  }
  float top() const { return centre.y + size.y; }
};

std::vector<Obstacle> scenery_of(const LevelData& level) {
  std::vector<Obstacle> out;
  for (const Prop& prop : level.props) {
    if (prop.size.y < 0.5f) continue;  // a pond or a patch lies under every view
    out.push_back({prop.kind, prop.pose.position, prop.pose.rotation * Vec3::right(),
                   prop.pose.rotation * Vec3::forward(), prop.size});
  }
  for (const Landmark& mark : theme_landmarks(level)) {
    if (mark.size.y < 0.5f) continue;
    const Quat turn = Quat::euler(0.0f, mark.heading, 0.0f);
    out.push_back({mark.kind, mark.position, turn * Vec3::right(), turn * Vec3::forward(), mark.size});
  }
  return out;
}

// Whether a piece of scenery stands between `eye` and `target`, or right at the lens, so that it
// would fill the shot instead of the place.
bool view_blocked(const std::vector<Obstacle>& scenery, Vec3 eye, Vec3 target, const Obstacle* looked_at) {
  const Vec3 forward = (target - eye).normalized();
  // Along the sight line, short of the ground it looks at: what stands there is what it shows.
  const float reach = forward.y < 0.0f ? std::min(32.0f, 0.65f * eye.y / -forward.y) : 32.0f;
  for (const Obstacle& thing : scenery) {
    if (&thing == looked_at) continue;
    if (thing.ground_distance(eye) < 3.8f && thing.top() + 1.0f > eye.y) return true;
    for (float along = 0.0f; along <= reach; along += 0.5f) {
      const Vec3 p = eye + forward * along;
      if (p.y < thing.top() + 0.5f && thing.ground_distance(p) < 0.8f) return true;
    }
  }
  return false;
}

// While the intro runs, the race turns all three of its cameras round the player's car on the
// grid (the scene behaviour camramove): by 12 degrees a second about the up axis while the first
// shot shows, 15 the other way while the second does, 18 while the third does. The degrees every
// camera has turned `t` seconds into the intro:
float intro_turn_at(float t) {
  constexpr float kTurns[3] = {12.0f, -15.0f, 18.0f};
  float turned = 0.0f;
  for (int k = 0; k < 3; ++k) turned += kTurns[k] * std::clamp(t - static_cast<float>(k), 0.0f, 1.0f);
  return turned;
}

Vec3 turned_round(Vec3 p, Vec3 centre, float degrees) { return centre + Quat::angle_axis(degrees, Vec3::up()) * (p - centre); }

// Shot `shot` (0..2) of the intro from the first of `places` (eye, target: how it is to look when
// it comes on) that no prop blocks or stands close by all the while it shows, turning; the first
// of them when all are. The camera is stored turned back by what the turning before its shot
// adds, so that it comes on as asked.
CameraPlace intro_camera(const LevelData& level, const std::vector<Obstacle>& scenery, int shot,
                         const std::vector<std::pair<Vec3, Vec3>>& places, const Obstacle* looked_at = nullptr) {
  const Vec3 centre = level.player_start.pose.position;
  const float before = intro_turn_at(static_cast<float>(shot));
  auto stored = [&](const std::pair<Vec3, Vec3>& place) {
    return camera_at(names::kIntroCameraTags[static_cast<std::size_t>(shot)], turned_round(place.first, centre, -before),
                     turned_round(place.second, centre, -before));
  };
  // Each place by the moments of its shot that something spoils; the first place none spoils.
  const std::pair<Vec3, Vec3>* best = &places.front();
  int fewest = 1 << 30;
  for (const auto& place : places) {
    int spoilt = 0;
    for (float t = 0.0f; t <= 1.001f; t += 0.25f) {
      const float turn = intro_turn_at(static_cast<float>(shot) + t) - before;
      const Vec3 eye = turned_round(place.first, centre, turn);
      bool clear = !view_blocked(scenery, eye, turned_round(place.second, centre, turn), looked_at);
      for (const Obstacle& thing : scenery) {
        // Close by and tall enough to rise into the lower part of the picture.
        if (&thing != looked_at && thing.top() + 6.0f > eye.y && thing.ground_distance(eye) < 12.0f) clear = false;
      }
      if (!clear) ++spoilt;
    }
    if (spoilt == 0) return stored(place);
    if (spoilt < fewest) {
      fewest = spoilt;
      best = &place;
    }
  }
  return stored(*best);
}

// The intro's three shots show the place, each the first of its choices that no prop blocks: a
// high pass over the level's landmark (its biggest piece of scenery beside the road, not the
// grandstand every level has) with the road before it, the first corner seen from outside it,
// and the grid from high behind, where the countdown takes over.
std::vector<CameraPlace> intro_cameras_among(const LevelData& level, const TrackPath& road,
                                             const std::vector<Obstacle>& scenery) {
  std::vector<CameraPlace> cameras;
  const float half = level.road.width * 0.5f;
  const Vec3 player = level.player_start.pose.position;
  const float length = road.length();

  const Obstacle* landmark = nullptr;
  float best = 0.0f;
  for (const Obstacle& thing : scenery) {
    if (thing.kind == "grandstand" || thing.kind == "lamp" || thing.kind == "fence" || thing.kind == "guard_rail" ||
        thing.kind == "tyre_wall" || thing.kind == "street_light" || thing.kind == "floodlight" || thing.kind == "hill")
      continue;
    const auto near = road.project(thing.centre);
    // Beside the road, and away from the grid, which the third shot and the countdown show.
    if (near.distance > 70.0f || distance(thing.centre, player) < 90.0f) continue;
    const float score = std::max(thing.size.x, thing.size.z) * (thing.size.y + 2.0f);
    if (score > best) {
      best = score;
      landmark = &thing;
    }
  }
  std::vector<std::pair<Vec3, Vec3>> over;
  if (landmark != nullptr) {
    const Vec3 at = landmark->centre;
    const float s = road.project(at).s;
    const Vec3 on_road = road.point_at(s);
    Vec3 away{at.x - on_road.x, 0.0f, at.z - on_road.z};
    away = away.length() > 0.1f ? away.normalized() : Vec3{1, 0, 0};
    // Looking down at it from above its middle, so the ground and the road before it show.
    const Vec3 look = lifted(at, std::min(landmark->size.y * 0.4f, 5.0f));
    const Vec3 ahead = road.point_at(s + 1.0f) - on_road;
    for (const float rise : {10.0f, 18.0f, 26.0f}) {
      for (const float back : {18.0f, 30.0f, 44.0f}) {
        for (const float along : {0.0f, -20.0f, 20.0f}) {
          const Vec3 eye = on_road - away * (half + back) + ahead * along;
          over.push_back({lifted(eye, std::max(rise, landmark->size.y + 4.0f)), look});
        }
      }
    }
  }
  // Without a landmark: high over the road a quarter of the way round, looking along it.
  for (const float height : {16.0f, 26.0f}) {
    const float s = length * 0.25f;
    over.push_back({lifted(road.offset_point(s, half + 20.0f), height), lifted(road.point_at(s + 60.0f), 1.0f)});
  }
  cameras.push_back(intro_camera(level, scenery, 0, over, landmark));

  // The first corner: the sharpest bend in the first stretch after the start.
  float corner = 80.0f, sharpest = 0.0f;
  for (float s = 40.0f; s < std::min(450.0f, length * 0.6f); s += 4.0f) {
    const float rate = std::fabs(road.turn_rate_at(s, 20.0f));
    if (rate > sharpest) {
      sharpest = rate;
      corner = s;
    }
  }
  const float outside = road.turn_rate_at(corner, 20.0f) > 0.0f ? -1.0f : 1.0f;
  std::vector<std::pair<Vec3, Vec3>> bend;
  // From outside the bend first, else from inside it; at its apex, else before or after it.
  for (const float aim : {-6.0f, -24.0f, 12.0f}) {
    for (const float side : {outside, -outside}) {
      for (const float height : {7.0f, 12.0f, 18.0f, 24.0f, 32.0f, 40.0f}) {
        for (const float out : {14.0f, 24.0f, 36.0f}) {
          for (const float past : {12.0f, 24.0f, 0.0f}) {
            bend.push_back({lifted(road.offset_point(corner + past, side * (half + out)), height),
                            lifted(road.point_at(corner + aim), 1.0f)});
          }
        }
      }
    }
  }
  cameras.push_back(intro_camera(level, scenery, 1, bend));

  std::vector<std::pair<Vec3, Vec3>> grid;
  for (const float height : {9.0f, 13.0f, 18.0f}) {
    for (const float back : {20.0f, 14.0f, 28.0f}) grid.push_back({lifted(road.point_at(-back), height), player});
  }
  cameras.push_back(intro_camera(level, scenery, 2, grid));
  return cameras;
}

// The race puts the theme's landmarks round the road clear of the intro's cameras (so where they
// stand depends on where the cameras do), and the cameras are to see past the landmarks: the
// cameras are chosen clear of every landmark any choice of them so far has brought, until a
// choice comes again, whose landmarks are then among those it is clear of.
void place_intro_cameras(LevelData& level, const TrackPath& road) {
  level.intro_cameras.clear();
  std::vector<Obstacle> scenery = scenery_of(level);
  std::vector<CameraPlace> before;
  for (int round = 0; round < 12; ++round) {
    level.intro_cameras = intro_cameras_among(level, road, scenery);
    const bool again =
        before.size() == level.intro_cameras.size() &&
        std::equal(before.begin(), before.end(), level.intro_cameras.begin(), [](const CameraPlace& a, const CameraPlace& b) {
          return distance(a.pose.position, b.pose.position) < 1e-3f;
        });
    if (again) return;
    before = level.intro_cameras;
    for (Obstacle& thing : scenery_of(level)) scenery.push_back(std::move(thing));
  }
}

void place_cameras(LevelData& level, const TrackPath& road) {
  const float half = level.road.width * 0.5f;
  // The finish camera stands down the road from the line and well out to the side, and looks
  // back across the stretch where the car crosses the line and comes to a stop: the car drives
  // in at the picture's edge, over the chequered band, and stands near its middle some 20-25 m
  // from the lens, large enough to show the car; a fast car that stops 40 m on is still whole.
  const float finish = road.length() + kFinishCentre;
  level.finish_camera =
      camera_at(names::kFinishCameraTag,
                lifted(road.offset_point(finish + kFinishCameraAlong, std::max(kFinishCameraOut, half + 8.0f)), 4.0f),
                lifted(road.point_at(finish + kFinishCameraAim), 2.0f));
}

// ---------------------------------------------------------------------------------------------
// Pace

// Where the "speedPicker" zones hold the maximum velocity at kZoneSpeed: from each picker to
// the downer after it.
std::vector<std::pair<float, float>> zone_spans(const LevelData& level, const TrackPath& road) {
  std::vector<std::pair<float, float>> spans;
  for (std::size_t i = 0; i + 1 < level.speed_zones.size(); i += 2) {
    spans.emplace_back(road.project(level.speed_zones[i].box.position).s,
                       road.project(level.speed_zones[i + 1].box.position).s);
  }
  return spans;
}

// Seconds for a clean lap along the centre line with a car of maximum velocity `top`: as fast
// as the grip allows in the bends, flat out between them, with believable acceleration and
// braking. The same forward-and-backward pass a racing line planner makes.
float clean_lap_time(const LevelData& level, const TrackPath& road, float top) {
  const std::size_t n = road.points().size();
  const auto spans = zone_spans(level, road);
  std::vector<float> v(n);
  std::vector<float> ds(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float s = road.distance_at(i);
    ds[i] = road.distance_at(i + 1) - s;
    float cap = top;
    for (const auto& [from, to] : spans) {
      if (s >= from && s <= to) cap = std::max(cap, kZoneSpeed);
    }
    const float curvature = std::fabs(road.turn_rate_at(s, 6.0f)) * engine::kDegToRad;
    v[i] = curvature > 1e-4f ? std::min(cap, std::sqrt(kGrip / curvature)) : cap;
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      v[j] = std::min(v[j], std::sqrt(v[i] * v[i] + 2.0f * kAcceleration * ds[i]));
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = n; k-- > 0;) {
      const std::size_t j = (k + 1) % n;
      v[k] = std::min(v[k], std::sqrt(v[j] * v[j] + 2.0f * kBraking * ds[k]));
    }
  }
  float time = 0.0f;
  for (std::size_t i = 0; i < n; ++i) time += ds[i] / (0.5f * (v[i] + v[(i + 1) % n]));
  return time;
}

}  // namespace

// The reasoning behind the opponents' speeds.
//
// The garage's cars are not fixed here; we assume a stage-1 player drives car 0 at a maximum
// velocity of about 24 m/s (86 km/h), and that each stage's requirements go with a better or
// upgraded car, 2 m/s faster per stage, up to 30 m/s in stage 4: just under the 31.2 m/s that
// the "speedPicker" zones grant, so the zones still pay on every stage.
float reference_speed(int level) {
  if (level <= 6) return 24.0f;
  if (level <= 11) return 26.0f;
  if (level <= 16) return 28.0f;
  return 30.0f;
}

// A clean race is the yardstick: every lap at the grip limit with the stage's car. A good
// player, who makes no big mistakes, stays within a few percent of it; a careless one, who
// hits obstacles (each costs a respawn on the last checkpoint), misses checkpoints and runs
// off the road, needs a quarter more or worse. The opponents' race times are set as multiples
// of the clean race: the slowest about 6-9% slower, so that a good player finishes in the top
// three (a win) and a careless one fourth; the middle one 1-4% slower; the leader level with a
// clean race early on and 4% faster on the last level, so that first place takes nitro, the
// speed zones and a clean line. The spread between neighbours, 3-5%, is some seconds per
// minute of racing: a believable field. Later levels close the gaps.
void pace_factors(int level, float factors[3]) {
  const float p = engine::clamp01(static_cast<float>(level - 2) / 19.0f);
  factors[0] = 1.00f - 0.04f * p;
  factors[1] = 1.04f - 0.03f * p;
  factors[2] = 1.09f - 0.03f * p;
}

Pace level_pace(const LevelData& level) {
  const TrackPath road(level.road.points);
  Pace pace;
  pace.reference_speed = reference_speed(level.number);
  pace.clean_lap_time = clean_lap_time(level, road, pace.reference_speed);
  // The player starts behind the line; the race ends at the line after the last lap. A standing
  // start costs about the time of reaching top speed at half of it.
  const float start = road.project(level.player_start.pose.position).s;
  const float laps_driven = (static_cast<float>(level.laps) * road.length() - start) / road.length();
  pace.clean_race_time = laps_driven * pace.clean_lap_time + pace.reference_speed / (2.0f * kAcceleration);
  pace_factors(level.number, pace.factors);
  return pace;
}

LevelData build_level(const LevelDesign& design) {
  LevelData level;
  level.format = kLevelFormat;
  level.number = design.number;
  level.theme = design.theme;
  level.lap_system_name = names::kLapSystem;
  level.laps = laps_of_level(design.number);
  level.road.width = design.road_width;
  level.road.verge = kVerge;
  level.road.points = road_points(design);
  const TrackPath road(level.road.points);
  const float length = road.length();
  const float width = design.road_width;

  // Ground: the road's extent and 60 m more each way.
  Vec3 low = level.road.points.front(), high = low;
  for (const Vec3& p : level.road.points) {
    low = {std::min(low.x, p.x), 0.0f, std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), 0.0f, std::max(high.z, p.z)};
  }
  level.ground.center = (low + high) * 0.5f;
  level.ground.size = {high.x - low.x + 120.0f, high.z - low.z + 120.0f};

  level.storage = {std::string(names::kStorage), std::string(names::kStorageTag)};
  level.triggers = {std::string(names::kTriggers), std::string(names::kTriggersTag)};
  level.tutorial = {std::string(names::kTutorialGroup), ""};
  place_markers(level, road);

  Layout layout(length);
  layout.reserve(-kStartAreaBefore, kStartAreaAfter);
  std::vector<std::pair<float, float>> flights;
  if (design.number == 1) place_tutorial(level, road, layout);
  // The speed zones take the longest straights first. Ramps may share a straight with a pair
  // of zones (a jump at full speed) as long as they keep off the zone volumes themselves.
  Layout ramp_layout = layout;
  place_speed_zones(level, design, road, layout);
  for (const TriggerBox& zone : level.speed_zones) {
    const float s = road.project(zone.box.position).s;
    ramp_layout.reserve(s - 8.0f, s + 8.0f);
  }
  place_ramps(level, design, road, ramp_layout, flights);
  for (const auto& [from, to] : flights) layout.reserve(from - 10.0f, to);
  place_checkpoints(level, road, flights);
  place_torque_zones(level, design, road, layout);
  place_hurdles(level, design, road, flights);

  // The grid and the paths. Lanes left and right of the centre keep the opponents clear of
  // the obstacles by the road edges and of a player driving the middle.
  const float lanes[3] = {-kLane * width, kLane * width, -kLane * width};
  const float grid[3] = {kPlayerGrid + 3.0f * kGridGap, kPlayerGrid + 2.0f * kGridGap, kPlayerGrid + kGridGap};
  const float player_lane = kLane * width;
  level.player_start = {
      std::string(names::kPlayerStart),
      {lifted(road.offset_point(kPlayerGrid, player_lane), kCarPlaceHeight), facing(road, kPlayerGrid)}};
  level.player_path = lane_path(level, road, kPlayerGrid, 0.0f, kPlayerPathSpeed);
  for (int i = 0; i < 3; ++i) {
    Opponent o;
    o.index = i + 1;
    o.name = names::opponent_name(o.index);
    o.tag = names::opponent_tag(o.index);
    o.start = {lifted(road.offset_point(grid[i], lanes[i]), kCarPlaceHeight), facing(road, grid[i])};
    o.path = lane_path(level, road, grid[i], lanes[i], 1.0f);
    level.opponents.push_back(o);
  }

  place_cameras(level, road);
  place_props(level, road);
  place_intro_cameras(level, road);

  // Speeds: each opponent covers its own path (a little longer or shorter than the centre
  // line) from its grid place to the line after the last lap in its share of the race time.
  const Pace pace = level_pace(level);
  for (int i = 0; i < 3; ++i) {
    Opponent& o = level.opponents[static_cast<std::size_t>(i)];
    const float ratio = TrackPath(o.path.points).length() / length;
    const float metres = ratio * (static_cast<float>(level.laps) * length - grid[i]);
    const float speed = metres / (pace.factors[i] * pace.clean_race_time);
    o.path.speed = std::round(speed * 10.0f) / 10.0f;
  }
  return level;
}

std::vector<GeneratedFile> generate_level_files() {
  std::vector<GeneratedFile> files;
  for (const LevelDesign& design : level_designs()) {
    files.push_back({level_file_name(design.number), level_to_json(build_level(design))});
  }
  return files;
}

}  // namespace vortelo::tracks


