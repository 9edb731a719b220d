/*
 * Checks a level's data against rules on names, tags, counts, spacing and road shape, and returns
 * what it finds as lines of text. validate_level builds one TrackPath from the road's points and
 * passes it, with a shared Problems collector, through a run of checks, so a problem found by one
 * check does not stop the next. The deepest check simulates laps: drive turns a path, trigger
 * boxes and markers into an ordered list of events, which check_lap and the checks after it read.
 * The road must have three points before a TrackPath is built from it, so that is tested early.
 */
#include "scenes/level_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "scenes/track_path.h"

namespace vortelo {

namespace {

using engine::Vec3;
namespace names = level_names;
namespace limits = level_limits;

// Collects problems as "<field>: <problem>".
class Problems {
 public:
  void add(const std::string& field, const std::string& problem) { list_.push_back(field + ": " + problem); }
  // Moves the list out instead of copying it, so it is called once, as the last use of the
  // collector.
  std::vector<std::string> take() { return std::move(list_); }

 private:
  std::vector<std::string> list_;  // the problems found so far
};

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Formats with one decimal, so 12.34 becomes "12.3 m". snprintf is bounded by the buffer and cuts
// an overlong number short instead of writing past it.
std::string metres(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f m", static_cast<double>(value));
  return text;
}

// Builds a field name such as "markers[3]". The index is zero-based, as in the level's lists, even
// where the item's own name or number starts at 1.
std::string indexed(std::string_view list, std::size_t index) {
  return std::string(list) + "[" + std::to_string(index) + "]";
}

// The comparison is exact, so a difference in case or a stray space is reported. Both texts are
// quoted to make an empty or padded one visible in the message.
void expect_text(Problems& problems, const std::string& field, const std::string& found, std::string_view expected) {
  if (found != expected) problems.add(field, "expected " + in_quotes(expected) + ", found " + in_quotes(found));
}

// ---------------------------------------------------------------------------------------------
// The drive: a point moved along a path in small steps, raising an event whenever it starts to
// touch a trigger volume (as a car's trigger-enter would) and whenever the nearest marker's
// number changes.

enum class Watch { Checkpoint, Finish, Tutorial, SpeedZone, Jump };

struct Watched {
  Watch kind;      // what the volume is
  int index;       // its index in the level's list of that kind
  // Points into the LevelData being checked and owns nothing, so the level must outlive the drive
  // and its lists must not change meanwhile.
  const Box* box;  // the volume
};

// A watched volume with the sphere round it, so that the many drive steps far from it are
// dismissed without turning into its axes.
struct Nearby {
  Vec3 centre;   // the box centre
  float radius;  // half its diagonal
};

struct DriveEvent {
  std::optional<Watch> kind;  // the volume entered; empty for the lap line of the markers
  int index = 0;              // index of the volume in its list
  // Taken at the end of the step in which the event happened, so it can be up to one step later
  // than the exact crossing.
  float travelled = 0.0f;     // metres driven from the start when it happened
};

struct Drive {
  std::vector<DriveEvent> events;  // volumes entered and the marker wrap, in driving order
  // Later jumps are dropped, since one bad change usually brings others with it. Empty means the
  // numbers only ever rose by one or wrapped.
  std::string jump;                // the first nearest-marker change other than +1 or N to 0
  int start_marker = 0;            // number of the nearest marker at the start
};

// Distance between drive steps. Volumes are met by segment, so even a thin one is never
// stepped over; a metre still never skips a marker.
constexpr float kDriveStep = 1.0f;
// Height of a car's centre above the road.
constexpr float kCarHeight = 0.5f;

// The markers' positions, flat, for the nearest-marker search the drive makes at every step.
struct MarkerField {
  // The four vectors run in parallel: entry i of each belongs to the same marker, so they must be
  // filled together.
  std::vector<float> x, y, z;  // positions
  std::vector<int> number;     // their numbers

  explicit MarkerField(const std::vector<Marker>& markers) {
    for (const Marker& m : markers) {
      x.push_back(m.pose.position.x);
      y.push_back(m.pose.position.y);
      z.push_back(m.pose.position.z);
      number.push_back(m.number);
    }
  }

  // The trackers' own rule: the first marker strictly nearer than all before it.
  int nearest(Vec3 p) const {
    // Stays -1 when there are no markers; check_drives does not start a drive with fewer than
    // three.
    int found = -1;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < x.size(); ++i) {
      const float dx = x[i] - p.x, dy = y[i] - p.y, dz = z[i] - p.z;
      // Squared distances sort in the same order as true ones, so the square root is spared at
      // every marker of every step.
      const float d = dx * dx + dy * dy + dz * dz;
      // The strict comparison gives a tie to the marker that comes first in the list.
      if (d < best) {
        best = d;
        found = number[i];
      }
    }
    return found;
  }
};

// Walks one full length of the path from start_s and compares each position with the one before
// it. Two kinds of state carry over between steps: which volumes the point is inside, and which
// marker is nearest. An event is a change in either, so staying inside a volume or near the same
// marker raises nothing.
Drive drive(const TrackPath& path, float start_s, const std::vector<Watched>& watched,
            const std::vector<Marker>& markers) {
  Drive result;
  const MarkerField field(markers);
  // Assumes the markers are numbered from 0 without gaps, which check_markers reports on
  // separately. With 40 markers the highest number is 39.
  const int highest = static_cast<int>(markers.size()) - 1;
  // start_s + travelled runs past the end of the path whenever the drive starts beyond 0, so this
  // relies on point_at carrying on round the loop.
  const auto at = [&](float travelled) { return path.point_at(start_s + travelled) + Vec3{0.0f, kCarHeight, 0.0f}; };
  std::vector<Nearby> spheres;
  // Kept in the same order as watched, because the loop below uses one index for both lists and
  // for touching.
  for (const Watched& w : watched) spheres.push_back({w.box->world_center(), 0.5f * w.box->size.length()});
  Vec3 previous = at(0.0f);
  std::vector<bool> touching;
  // A volume that already holds the starting point counts as touched, so it raises no event until
  // the point has left it and come back.
  for (const Watched& w : watched) touching.push_back(w.box->contains(previous));
  int marker = field.nearest(previous);
  result.start_marker = marker;

  const float length = path.length();
  // Rounded up so that the last, shorter stretch is driven too: a path of 250.4 m takes 251 steps,
  // and the clamp below ends the last one at 250.4 instead of 251.
  const int steps = static_cast<int>(std::ceil(length / kDriveStep));
  for (int step = 1; step <= steps; ++step) {
    const float travelled = std::min(length, static_cast<float>(step) * kDriveStep);
    const Vec3 current = at(travelled);
    for (std::size_t i = 0; i < watched.size(); ++i) {
      // Points on the step's segment are at most one step from its end. If that end is farther
      // from the centre than radius plus one step, the whole segment lies outside the sphere and
      // so outside the box.
      const float reach = spheres[i].radius + kDriveStep;
      if ((current - spheres[i].centre).sqr_length() > reach * reach) {
        // The point is certainly outside here, and clearing the flag lets a later return to the
        // volume count as a new entry.
        touching[i] = false;
        continue;
      }
      // Tests the whole segment, not just its end, so a volume thinner than a step is met even
      // when neither end lies in it.
      const bool hit = watched[i].box->intersects_segment(previous, current);
      if (hit && !touching[i]) result.events.push_back({watched[i].kind, watched[i].index, travelled});
      // Records whether the step ends inside, not whether it hit. After passing right through a
      // thin volume the flag is false, but the next segment starts beyond the volume, so the entry
      // is not counted twice.
      touching[i] = watched[i].box->contains(current);
    }
    // Runs after the volumes, so a finish line and a marker wrap met in the same step are listed
    // with the finish first, the order check_lap expects.
    const int next = field.nearest(current);
    if (next != marker) {
      // With 40 markers, 39 to 0 is the lap line and becomes an event with no kind. 12 to 13 is
      // normal progress and raises nothing, while 12 to 14 or 12 to 11 is a jump.
      if (marker == highest && next == 0) {
        result.events.push_back({std::nullopt, 0, travelled});
      } else if (next != marker + 1 && result.jump.empty()) {
        result.jump = "the nearest marker jumps from " + std::to_string(marker) + " to " + std::to_string(next) +
                      " after " + metres(travelled);
      }
      // Updated after a jump as well, so later changes are judged from the marker now nearest and
      // a wrap can still be recorded.
      marker = next;
    }
    previous = current;
  }
  return result;
}

// Checks one lap of a drive: checkpoints 1..K in order, then the finish line, then the wrap,
// each exactly once.
void check_lap(Problems& problems, const std::string& field, const Drive& lap, const LevelData& level) {
  // Runs through the events as a small state machine: next counts the checkpoints passed and
  // finish_at is set once the finish line is met. An event out of order ends the check, because
  // the events after it would only repeat the same mistake in other words.
  const int count = static_cast<int>(level.checkpoints.size());
  const int highest = level.highest_marker();
  if (!lap.jump.empty()) problems.add(field, lap.jump);
  // The division is in whole numbers: with a highest marker of 39 the limit is 9, so a lap may
  // start nearest markers 0 to 9. Starting before the lap line would put a wrap at the very
  // beginning of the lap.
  if (lap.start_marker == highest || lap.start_marker > highest / 4) {
    problems.add(
        field, "starts nearest marker " + std::to_string(lap.start_marker) + ", not just past the lap line (marker 0)");
  }
  // Both the number of checkpoints passed and the zero-based index of the one due, so next ==
  // count means that all have been met.
  int next = 0;
  int finishes = 0;
  int wraps = 0;
  std::optional<float> finish_at;
  for (const DriveEvent& e : lap.events) {
    // Volumes of other kinds, such as speed zones, match none of these branches and are passed
    // over. An empty kind compares unequal to every Watch value, so the wrap falls through to the
    // last branch.
    if (e.kind == Watch::Checkpoint) {
      if (e.index == next) {
        ++next;
      } else {
        problems.add(
            field, "meets checkpoint " + in_quotes(level.checkpoints[static_cast<std::size_t>(e.index)].name) +
                       (next < count
                            ? " when " + in_quotes(level.checkpoints[static_cast<std::size_t>(next)].name) + " is next"
                            : " again after the last one"));
        return;
      }
    } else if (e.kind == Watch::Finish) {
      ++finishes;
      if (next != count) {
        problems.add(field, "reaches the finish line with " + std::to_string(next) + " of " + std::to_string(count) +
                                " checkpoints passed");
        return;
      }
      // A second finish in the lap overwrites this distance and is reported by the count after the
      // loop.
      finish_at = e.travelled;
    } else if (!e.kind) {
      ++wraps;
      // finish_at must hold a value before the subtraction below, so a wrap that comes first ends
      // the check here.
      if (!finish_at) {
        problems.add(field, "the markers wrap from " + std::to_string(highest) + " to 0 before the finish line");
        return;
      }
      // Demands a gap between the two events. A finish at 480 m and a wrap at 482 m leave 2 m,
      // which is reported if the limit is larger.
      if (e.travelled - *finish_at < limits::kFinishBeforeWrap) {
        problems.add(field, "the markers wrap only " + metres(e.travelled - *finish_at) + " after the finish line");
      }
    }
  }
  // Getting here with checkpoints still due means that no finish or wrap was met either, since
  // both return early in that state. The two counts below then report zero as well.
  if (next < count) {
    problems.add(field, "never meets checkpoint " + in_quotes(level.checkpoints[static_cast<std::size_t>(next)].name));
  }
  if (finishes != 1) problems.add(field, "meets the finish line " + std::to_string(finishes) + " times in a lap");
  if (wraps != 1) problems.add(field, "the markers wrap " + std::to_string(wraps) + " times in a lap");
}

// The order in which a drive meets the volumes of one kind.
std::vector<int> met(const Drive& lap, Watch kind) {
  // Holds indices into the level's own list, so entry k is the volume met k-th, not volume number
  // k. A volume entered twice appears twice.
  std::vector<int> order;
  for (const DriveEvent& e : lap.events) {
    if (e.kind == kind) order.push_back(e.index);
  }
  return order;
}

// Gives the distance of the first finish event, or nothing when the drive never meets the line, so
// callers must test the result before using it.
std::optional<float> finish_distance(const Drive& lap) {
  for (const DriveEvent& e : lap.events) {
    if (e.kind == Watch::Finish) return e.travelled;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The parts

void check_header(Problems& problems, const LevelData& level) {
  const int expected = laps_of_level(level.number);
  // The range is tested before the table, so a count outside it gives one problem and not two.
  if (level.laps < limits::kMinLaps || level.laps > limits::kMaxLaps) {
    problems.add("lap_system.laps", "expected " + std::to_string(limits::kMinLaps) + " to " +
                                        std::to_string(limits::kMaxLaps) + " laps, found " +
                                        std::to_string(level.laps));
  } else if (level.laps != expected) {
    problems.add("lap_system.laps", "expected " + std::to_string(expected) + " for level " +
                                        std::to_string(level.number) + " (the laps table), found " +
                                        std::to_string(level.laps));
  }
  expect_text(problems, "lap_system.name", level.lap_system_name, names::kLapSystem);
  if (level.theme.empty()) problems.add("theme", "expected a theme");
}

void check_road(Problems& problems, const LevelData& level, const TrackPath& road) {
  const Road& r = level.road;
  if (r.width < 8.0f) problems.add("road.width", "expected at least 8 m, found " + metres(r.width));
  const auto& points = road.points();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Measured along the road from the TrackPath's running distances. Only the first gap that is
    // too long is reported.
    const float segment = road.distance_at(i + 1) - road.distance_at(i);
    if (segment > 10.0f) {
      problems.add(indexed("road.points", i), "the next point is " + metres(segment) + " away (at most 10 m)");
      break;
    }
  }
  // No bend tighter than a car can take.
  for (std::size_t i = 0; i < points.size(); ++i) {
    // A turn rate in radians per metre is the inverse of the bend's radius: 3 degrees per metre is
    // about 0.052 radians, a radius of about 19 m. The division in the message is reached only
    // with a rate above the limit, so a straight road never divides by zero.
    const float rate = std::fabs(road.turn_rate_at(road.distance_at(i), 4.0f)) * engine::kDegToRad;
    if (rate > 1.0f / limits::kMinBendRadius) {
      problems.add(indexed("road.points", i), "bends with a radius of " + metres(1.0f / rate) + " (at least " +
                                                  metres(limits::kMinBendRadius) + ")");
      break;
    }
  }
  // Sections of road that are far apart along the loop must be far apart on the ground too, or
  // a car could be nearer to the markers of another section than to its own.
  const float clearance = r.width + 2.0f * r.verge + 6.0f;
  const float window = 80.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const float along = road.distance_at(j) - road.distance_at(i);
      // Takes the shorter way round the loop. On a 1000 m road, points at 10 m and 970 m are 960 m
      // apart one way but 40 m the other, so they count as neighbours and are skipped.
      if (std::min(along, road.length() - along) <= window) continue;
      Vec3 d = points[j] - points[i];
      // Height is left out, so a stretch that passes above another still counts as close to it.
      d.y = 0.0f;
      if (d.length() < clearance) {
        problems.add(indexed("road.points", i), "comes within " + metres(d.length()) + " of road.points[" +
                                                    std::to_string(j) + "] (at least " + metres(clearance) + ")");
        return;
      }
    }
  }
  const Ground& g = level.ground;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec3 p = points[i];
    // The ground is a rectangle whose size.y runs along z. Taking a road width off each half
    // extent keeps a margin: a ground 200 m across with a road 10 m wide allows points up to 90 m
    // from its centre.
    if (std::fabs(p.x - g.center.x) > g.size.x * 0.5f - r.width ||
        std::fabs(p.z - g.center.z) > g.size.y * 0.5f - r.width) {
      problems.add("ground", "does not reach beyond road.points[" + std::to_string(i) + "]");
      break;
    }
  }
}

// A start or path point must lie on the road with room for a car.
void check_on_road(Problems& problems, const std::string& field, Vec3 p, const TrackPath& road, float half_width) {
  const float d = road.project(p).distance;
  // Leaves room for half a car: with a road half width of 6 m and a car half width of 1 m, the
  // point may be up to 5 m from the centre line.
  if (d > half_width - limits::kCarHalfWidth)
    problems.add(field, "is " + metres(d) + " from the road centre, off the road");
}

void check_facing(Problems& problems, const std::string& field, const Pose& pose, const TrackPath& road) {
  const float s = road.project(pose.position).s;
  // Compares headings with the road's direction at the nearest point, and allows 20 degrees either
  // way.
  const float along = yaw_of(road.direction_at(s));
  const float facing = yaw_of(pose.rotation * Vec3::forward());
  if (std::fabs(yaw_difference(along, facing)) > 20.0f) problems.add(field, "does not face the driving direction");
}

// Reports the first point of `points` that is off the road.
void check_points_on_road(Problems& problems, const std::string& field, const std::vector<Vec3>& points,
                          const TrackPath& road, float half_width) {
  // Uses the same limit as check_on_road but stops at the first hit, since a misplaced path would
  // otherwise give a line for each of its points.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = road.project(points[i]).distance;
    if (d > half_width - limits::kCarHalfWidth) {
      problems.add(indexed(field, i), "is " + metres(d) + " from the road centre, off the road");
      return;
    }
  }
}

void check_path(Problems& problems, const std::string& field, const WaypointPath& path, const TrackPath& road,
                float half_width) {
  if (path.speed < limits::kMinPathSpeed || path.speed > limits::kMaxPathSpeed) {
    problems.add(field + ".speed",
                 "expected " + metres(limits::kMinPathSpeed) + " to " + metres(limits::kMaxPathSpeed) + " per second");
  }
  if (path.easing.empty()) problems.add(field + ".easing", "expected an easing");
  check_points_on_road(problems, field + ".points", path.points, road, half_width);
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    // The modulo joins the last point to the first, because the path is driven as a loop. An empty
    // path never enters the loop, so there is no division by zero.
    const float gap = distance(path.points[i], path.points[(i + 1) % path.points.size()]);
    if (gap > 25.0f) {
      problems.add(indexed(field + ".points", i), "the next point is " + metres(gap) + " away (at most 25 m)");
      return;
    }
  }
}

void check_starts(Problems& problems, const LevelData& level, const TrackPath& road) {
  const float half = level.road.width * 0.5f;
  expect_text(problems, "player_start.name", level.player_start.name, names::kPlayerStart);
  check_on_road(problems, "player_start.position", level.player_start.pose.position, road, half);
  check_facing(problems, "player_start.rotation", level.player_start.pose, road);
  check_path(problems, "player_path", level.player_path, road, half);

  if (level.opponents.size() != 3) {
    problems.add("opponents", "expected 3 opponents, found " + std::to_string(level.opponents.size()));
  }
  for (std::size_t i = 0; i < level.opponents.size(); ++i) {
    const Opponent& o = level.opponents[i];
    const std::string field = indexed("opponents", i);
    // Opponents are numbered from 1, so opponents[0] must carry index 1 and the name and tag made
    // from 1.
    const int index = static_cast<int>(i) + 1;
    if (o.index != index) problems.add(field + ".index", "expected " + std::to_string(index));
    expect_text(problems, field + ".name", o.name, names::opponent_name(index));
    expect_text(problems, field + ".tag", o.tag, names::opponent_tag(index));
    check_on_road(problems, field + ".start.position", o.start.position, road, half);
    check_facing(problems, field + ".start.rotation", o.start, road);
    check_path(problems, field + ".path", o.path, road, half);
    // check_drives starts an opponent's lap at distance 0 of its path, so the path has to begin
    // where the opponent stands. The empty test must come first, because front() needs a point.
    if (!o.path.points.empty() && distance(o.path.points.front(), o.start.position) > 1.0f) {
      problems.add(field + ".path.points[0]", "expected the opponent's start position");
    }
    // Cars on the grid must not stand on one another.
    if (distance(o.start.position, level.player_start.pose.position) < 5.0f) {
      problems.add(field + ".start.position", "stands on the player's start");
    }
    // Looks only at earlier opponents, so each pair is compared once and reported on the later of
    // the two.
    for (std::size_t j = 0; j < i; ++j) {
      if (distance(o.start.position, level.opponents[j].start.position) < 5.0f) {
        problems.add(field + ".start.position", "stands on opponents[" + std::to_string(j) + "]");
      }
    }
  }
}

void check_markers(Problems& problems, const LevelData& level, const TrackPath& road) {
  expect_text(problems, "storage.name", level.storage.name, names::kStorage);
  expect_text(problems, "storage.tag", level.storage.tag, names::kStorageTag);
  const auto& markers = level.markers;
  // Without three markers the spacing and reset checks are skipped, and check_drives leaves out
  // the simulated laps on the same condition.
  if (markers.size() < 3) {
    problems.add("markers", "expected at least 3 markers");
    return;
  }
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const std::string field = indexed("markers", i);
    expect_text(problems, field + ".name", markers[i].name, names::kMarker);
    // The number must equal the place in the list, since drive takes the highest number from the
    // size of the list and expects steps of one.
    if (markers[i].number != static_cast<int>(i)) {
      problems.add(field + ".number", "expected " + std::to_string(i) +
                                          " (markers are numbered in child order), found " +
                                          std::to_string(markers[i].number));
    }
    // The last marker is measured against the first, so the spacing rule also holds across the lap
    // line.
    const float gap = distance(markers[i].pose.position, markers[(i + 1) % markers.size()].pose.position);
    if (gap < limits::kMinMarkerSpacing || gap > limits::kMaxMarkerSpacing) {
      problems.add(field + ".position", "is " + metres(gap) + " from the next marker (expected " +
                                            metres(limits::kMinMarkerSpacing) + " to " +
                                            metres(limits::kMaxMarkerSpacing) + ")");
    }
    check_on_road(problems, field + ".position", markers[i].pose.position, road, level.road.width * 0.5f);
  }

  // One reset point per marker number, named with it; the car-reset operation uses child 3.
  if (level.reset_points.size() != markers.size()) {
    problems.add("reset_points", "expected one per marker (" + std::to_string(markers.size()) + "), found " +
                                     std::to_string(level.reset_points.size()));
  }
  // Goes by the shorter list, so a count mismatch is reported above without reading past the end
  // of either one.
  const std::size_t count = std::min(level.reset_points.size(), markers.size());
  for (std::size_t i = 0; i < count; ++i) {
    const ResetPoint& r = level.reset_points[i];
    const std::string field = indexed("reset_points", i);
    expect_text(problems, field + ".name", r.name, std::to_string(i));
    // Must come before places[3] is read below. A reset point with fewer places is reported and
    // skipped.
    if (r.places.size() < 4) {
      problems.add(field + ".places", "expected at least 4 places (the reset uses child 3)");
      continue;
    }
    check_on_road(problems, field + ".places[3]", r.places[3], road, level.road.width * 0.5f);
    if (distance(r.places[3], markers[i].pose.position) > limits::kMaxMarkerSpacing) {
      problems.add(field + ".places[3]", "is far from marker " + std::to_string(i));
    }
  }
}

void check_triggers(Problems& problems, const LevelData& level) {
  expect_text(problems, "triggers.name", level.triggers.name, names::kTriggers);
  expect_text(problems, "triggers.tag", level.triggers.tag, names::kTriggersTag);
  if (static_cast<int>(level.checkpoints.size()) < limits::kMinCheckpoints) {
    problems.add("checkpoints", "expected at least " + std::to_string(limits::kMinCheckpoints) +
                                    " (so they re-arm at the finish line), found " +
                                    std::to_string(level.checkpoints.size()));
  }
  for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
    const std::string field = indexed("checkpoints", i);
    // Names start at 1 while the list starts at 0, so checkpoints[0] must be named "1".
    expect_text(problems, field + ".name", level.checkpoints[i].name, std::to_string(i + 1));
    expect_text(problems, field + ".tag", level.checkpoints[i].tag, names::kCheckpointTag);
  }
  // The finish line is the holder's last child, so it must not look like a checkpoint.
  expect_text(problems, "finish_line.name", level.finish_line.name, names::kFinish);
  // The finish line carries the same text as both its name and its tag.
  expect_text(problems, "finish_line.tag", level.finish_line.tag, names::kFinish);
}

void check_features(Problems& problems, const LevelData& level) {
  for (std::size_t i = 0; i < level.hurdles.size(); ++i) {
    const Hurdle& h = level.hurdles[i];
    const std::string field = indexed("hurdles", i);
    expect_text(problems, field + ".tag", h.tag, names::kHurdleTag);
    // Compared axis by axis, so one axis smaller than the solid is enough to be reported.
    if (h.trigger_size.x < h.box.size.x || h.trigger_size.y < h.box.size.y || h.trigger_size.z < h.box.size.z) {
      problems.add(field + ".trigger_size", "expected at least the solid's size, so the trigger is met first");
    }
  }
  for (std::size_t i = 0; i < level.ramps.size(); ++i) {
    const TriggerBox& t = level.ramps[i].jump_trigger;
    const std::string field = indexed("ramps", i) + ".jump_trigger";
    expect_text(problems, field + ".name", t.name, names::kJumpTrigger);
    expect_text(problems, field + ".tag", t.tag, names::kJumpTrigger);
  }
  for (std::size_t i = 0; i < level.speed_zones.size(); ++i) {
    const TriggerBox& z = level.speed_zones[i];
    const std::string field = indexed("speed_zones", i);
    if (z.tag != names::kSpeedPicker && z.tag != names::kSpeedDowner) {
      problems.add(field + ".tag",
                   "expected " + in_quotes(names::kSpeedPicker) + " or " + in_quotes(names::kSpeedDowner));
    }
  }
  for (std::size_t i = 0; i < level.torque_zones.size(); ++i) {
    expect_text(problems, indexed("torque_zones", i) + ".tag", level.torque_zones[i].volume.tag, names::kTorqueZone);
  }
  for (std::size_t i = 0; i < level.hurdle_cars.size(); ++i) {
    expect_text(problems, indexed("hurdle_cars", i) + ".tag", level.hurdle_cars[i].tag, names::kHurdleCarTag);
  }
  expect_text(problems, "tutorial.name", level.tutorial.name, names::kTutorialGroup);
  if (level.number == 1) {
    if (level.tutorial_triggers.size() != 5) {
      problems.add("tutorial_triggers",
                   "expected the 5 tutorial steps on level 1, found " + std::to_string(level.tutorial_triggers.size()));
    }
    // Runs even when the count is wrong, so naming mistakes show up in the same pass. Trigger
    // names and tags are numbered from 1.
    for (std::size_t i = 0; i < level.tutorial_triggers.size(); ++i) {
      const std::string field = indexed("tutorial_triggers", i);
      const std::string expected = names::tutorial_trigger(static_cast<int>(i) + 1);
      expect_text(problems, field + ".name", level.tutorial_triggers[i].name, expected);
      expect_text(problems, field + ".tag", level.tutorial_triggers[i].tag, expected);
    }
  } else if (!level.tutorial_triggers.empty()) {
    problems.add("tutorial_triggers", "expected none: only level 1 is the tutorial");
  }
  // The sizes must match before the loop below, which uses one index for both the cameras and the
  // expected tags.
  if (level.intro_cameras.size() != names::kIntroCameraTags.size()) {
    problems.add("intro_cameras", "expected 3 intro cameras");
  } else {
    for (std::size_t i = 0; i < level.intro_cameras.size(); ++i) {
      expect_text(problems, indexed("intro_cameras", i) + ".tag", level.intro_cameras[i].tag,
                  names::kIntroCameraTags[i]);
    }
  }
  expect_text(problems, "finish_camera.tag", level.finish_camera.tag, names::kFinishCameraTag);
}

// A volume meant to span one stretch of road must not reach across to another stretch, where
// a car would meet it out of order.
void check_reach(Problems& problems, const std::string& field, const Box& box, const TrackPath& road, float width) {
  // Finds the stretch the box belongs to by projecting it on the road, then lays a line across the
  // road at each point of the other stretches and tests it against the box.
  const float own = road.project(box.position).s;
  const auto& points = road.points();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float s = road.distance_at(i);
    const float along = std::fabs(road.wrap(s - own));
    // Points less than 30 m away along the loop, either way round, belong to the box's own
    // stretch, where touching the road is intended.
    if (std::min(along, road.length() - along) < 30.0f) continue;
    const Vec3 right = road.right_at(s) * (width * 0.5f);
    const Vec3 lift{0.0f, kCarHeight, 0.0f};
    // Spans the full road width at the height of a car's centre: on a 12 m road, from 6 m left to
    // 6 m right of the point.
    if (box.intersects_segment(points[i] - right + lift, points[i] + right + lift)) {
      problems.add(field, "reaches across to another stretch of road at road.points[" + std::to_string(i) + "]");
      return;
    }
  }
}

// Obstacles stand where careless driving meets them, never on a line some car is made to
// drive: the road's centre line, the player's path and the opponents' paths.
void check_hurdles_clear(Problems& problems, const LevelData& level) {
  // The paths are built once here and reused for every hurdle. The names go into the messages, so
  // a hurdle that blocks several lines is reported once for each.
  std::vector<std::pair<std::string, TrackPath>> lines;
  lines.emplace_back("road", TrackPath(level.road.points));
  lines.emplace_back("player_path", TrackPath(level.player_path.points));
  for (std::size_t i = 0; i < level.opponents.size(); ++i) {
    lines.emplace_back(indexed("opponents", i) + ".path", TrackPath(level.opponents[i].path.points));
  }
  for (std::size_t h = 0; h < level.hurdles.size(); ++h) {
    // Works on a copy with the trigger's size in place of the solid's, because a car meets the
    // trigger first.
    Box trigger = level.hurdles[h].box;
    trigger.size = level.hurdles[h].trigger_size;
    // Growing the box by half a car's width lets the car be treated as a point moving along the
    // line.
    const Box reach = trigger.inflated(limits::kCarHalfWidth);
    for (const auto& [name, line] : lines) {
      // Only the 30 m on each side of the point nearest the hurdle are walked, in one-metre
      // pieces. Near the start of a line centre + d can be negative, which relies on point_at
      // going round the loop.
      const float centre = line.project(trigger.world_center()).s;
      bool blocked = false;
      const Vec3 lift{0.0f, kCarHeight, 0.0f};
      for (float d = -30.0f; d < 30.0f && !blocked; d += kDriveStep) {
        blocked =
            reach.intersects_segment(line.point_at(centre + d) + lift, line.point_at(centre + d + kDriveStep) + lift);
      }
      if (blocked) problems.add(indexed("hurdles", h), "stands in the way of " + name);
    }
  }
}

void check_props(Problems& problems, const LevelData& level, const TrackPath& road) {
  const float keep_off = level.road.width * 0.5f + level.road.verge;
  for (std::size_t i = 0; i < level.props.size(); ++i) {
    const Prop& p = level.props[i];
    // Half the diagonal of the footprint, a circle that covers the prop whichever way it is
    // turned: 3 m by 4 m gives 2.5 m.
    const float radius = 0.5f * std::sqrt(p.size.x * p.size.x + p.size.z * p.size.z);
    // With a road half width of 6 m and a verge of 2 m the limit is 8 m, so a prop with a 2.5 m
    // radius centred 10 m away reaches to 7.5 m and is reported.
    if (road.project(p.pose.position).distance - radius < keep_off) {
      problems.add(indexed("props", i), "stands on the road or its verge");
    }
  }
}

void check_drives(Problems& problems, const LevelData& level, const TrackPath& road) {
  // A lap has no meaning without checkpoints or enough markers. check_markers reports too few
  // markers and check_triggers too few checkpoints, so nothing is added here.
  if (level.markers.size() < 3 || level.checkpoints.empty()) return;
  std::vector<Watched> watched;
  for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
    watched.push_back({Watch::Checkpoint, static_cast<int>(i), &level.checkpoints[i].box});
  }
  watched.push_back({Watch::Finish, 0, &level.finish_line.box});
  // Copied before the other volumes are added: the centre-line drive watches all of them, while
  // the edge and opponent drives need only the checkpoints and the finish.
  std::vector<Watched> with_features = watched;
  for (std::size_t i = 0; i < level.tutorial_triggers.size(); ++i) {
    with_features.push_back({Watch::Tutorial, static_cast<int>(i), &level.tutorial_triggers[i].box});
  }
  for (std::size_t i = 0; i < level.speed_zones.size(); ++i) {
    with_features.push_back({Watch::SpeedZone, static_cast<int>(i), &level.speed_zones[i].box});
  }
  for (std::size_t i = 0; i < level.ramps.size(); ++i) {
    with_features.push_back({Watch::Jump, static_cast<int>(i), &level.ramps[i].jump_trigger.box});
  }

  // The road's centre line from the player's start, and lines near both edges of the road.
  const float start = road.project(level.player_start.pose.position).s;
  const Drive centre = drive(road, start, with_features, level.markers);
  check_lap(problems, "road (driven along its centre line)", centre, level);
  // The farthest a car's centre can be from the middle with its side still on the road.
  const float edge = level.road.width * 0.5f - limits::kCarHalfWidth;
  for (const float lateral : {-edge, edge}) {
    std::vector<Vec3> offset;
    for (std::size_t i = 0; i < road.points().size(); ++i)
      offset.push_back(road.offset_point(road.distance_at(i), lateral));
    const TrackPath line(offset);
    // The offset line has its own length and distances, so the player's start is projected on it
    // again; the value found on the centre line would be a different place.
    const Drive lap = drive(line, line.project(level.player_start.pose.position).s, watched, level.markers);
    check_lap(problems, std::string("road (driven along its ") + (lateral < 0.0f ? "left" : "right") + " edge)", lap,
              level);
  }
  // Every opponent, whose respawn counts checkpoints and whose tracker counts laps.
  for (std::size_t i = 0; i < level.opponents.size(); ++i) {
    const TrackPath path(level.opponents[i].path.points);
    check_lap(problems, indexed("opponents", i) + ".path", drive(path, 0.0f, watched, level.markers), level);
  }

  // Along the centre line: jump triggers before their ramps, speed zones in pairs, the
  // tutorial's steps in order before the finish line.
  const std::optional<float> finish = finish_distance(centre);
  for (std::size_t i = 0; i < level.ramps.size(); ++i) {
    const float trigger = road.project(level.ramps[i].jump_trigger.box.position).s;
    const float foot = road.project(level.ramps[i].pose.position).s;
    // Wrapping keeps the gap right across the road's start: on a 500 m loop, a trigger at 495 m
    // and a ramp at 5 m give -490, which wraps to 10 m. A trigger placed after its ramp falls
    // outside the range.
    const float ahead = road.wrap(foot - trigger);
    if (ahead < 1.0f || ahead > 30.0f) {
      problems.add(indexed("ramps", i) + ".jump_trigger", "expected 1 to 30 m before the ramp, found " + metres(ahead));
    }
  }
  const std::vector<int> zones = met(centre, Watch::SpeedZone);
  // Differs when the centre line misses a zone and also when it enters one twice.
  if (zones.size() != level.speed_zones.size()) {
    problems.add("speed_zones", "the road's centre line meets " + std::to_string(zones.size()) + " of " +
                                    std::to_string(level.speed_zones.size()) + " zones");
  }
  for (std::size_t k = 0; k < zones.size(); ++k) {
    // Alternates in the order driven, not the order listed: the first zone met must be a picker,
    // the second a downer, and so on.
    const std::string_view expected = k % 2 == 0 ? names::kSpeedPicker : names::kSpeedDowner;
    if (level.speed_zones[static_cast<std::size_t>(zones[k])].tag != expected) {
      problems.add(indexed("speed_zones", static_cast<std::size_t>(zones[k])),
                   "is met where a " + in_quotes(expected) + " zone is due (pickers and downers alternate)");
      break;
    }
  }
  // An odd count means that the last picker met has no downer after it.
  if (zones.size() % 2 != 0) problems.add("speed_zones", "a \"speedPicker\" zone is not followed by a \"speedDowner\"");

  const std::vector<int> steps = met(centre, Watch::Tutorial);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    // The k-th step met must be entry k of the list, so a missed, repeated or swapped step shows
    // up at the first place where the two differ.
    if (steps[k] != static_cast<int>(k)) {
      problems.add("tutorial_triggers", "the road meets the steps out of order");
      break;
    }
  }
  if (steps.size() != level.tutorial_triggers.size()) {
    problems.add("tutorial_triggers", "the road's centre line meets " + std::to_string(steps.size()) + " of " +
                                          std::to_string(level.tutorial_triggers.size()));
  }
  for (const DriveEvent& e : centre.events) {
    // Tests that finish holds a value before reading it. When the drive never meets the finish
    // line, check_lap has already reported that and nothing is compared here.
    if (e.kind == Watch::Tutorial && finish && e.travelled > *finish) {
      problems.add(indexed("tutorial_triggers", static_cast<std::size_t>(e.index)), "comes after the finish line");
    }
  }

  const float width = level.road.width;
  for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
    check_reach(problems, indexed("checkpoints", i), level.checkpoints[i].box, road, width);
  }
  check_reach(problems, "finish_line", level.finish_line.box, road, width);
  for (std::size_t i = 0; i < level.speed_zones.size(); ++i) {
    check_reach(problems, indexed("speed_zones", i), level.speed_zones[i].box, road, width);
  }
  for (std::size_t i = 0; i < level.tutorial_triggers.size(); ++i) {
    check_reach(problems, indexed("tutorial_triggers", i), level.tutorial_triggers[i].box, road, width);
  }
  for (std::size_t i = 0; i < level.ramps.size(); ++i) {
    check_reach(problems, indexed("ramps", i) + ".jump_trigger", level.ramps[i].jump_trigger.box, road, width);
  }
}

}  // namespace

// Returns the problems in the order the checks run; an empty list means that none was found.
std::vector<std::string> validate_level(const LevelData& level) {
  Problems problems;
  check_header(problems, level);
  // Returns early because the checks below need a TrackPath, and fewer than three points cannot
  // form a loop of road.
  if (level.road.points.size() < 3) {
    problems.add("road.points", "expected at least 3 points");
    return problems.take();
  }
  // Shared by the checks that follow, so they all measure distances along the same line.
  const TrackPath road(level.road.points);
  check_road(problems, level, road);
  check_starts(problems, level, road);
  check_markers(problems, level, road);
  check_triggers(problems, level);
  check_features(problems, level);
  check_hurdles_clear(problems, level);
  check_props(problems, level, road);
  check_drives(problems, level, road);
  return problems.take();
}

}  // namespace vortelo
