#include "scenes/level_data.h"
#include "scenes/race_scenery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scenes/level_validation.h"
#include "scenes/track_path.h"
#include "track_generator/level_writer.h"
#include "track_generator/track_generator.h"

namespace {

using engine::Quat;
using engine::Vec3;
using vortelo::LevelData;
namespace names = vortelo::level_names;

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The committed level, loaded once per test binary run.
const LevelData& committed(int number) {
  static std::vector<std::optional<LevelData>> cache(vortelo::kLevelCount + 1);
  auto& slot = cache[static_cast<std::size_t>(number)];
  if (!slot) {
    auto loaded = vortelo::load_level(number);
    if (!loaded.ok()) ADD_FAILURE() << loaded.error;
    slot = loaded.ok() ? *loaded.level : LevelData{};
  }
  return *slot;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// ---------------------------------------------------------------------------------------------
// The committed files

TEST(LevelFiles, EveryLevelLoadsAndPassesTheChecks) {
  for (int number = 1; number <= vortelo::kLevelCount; ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    const auto loaded = vortelo::load_level(number);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.level->number, number);
    EXPECT_EQ(loaded.level->laps, vortelo::kLapsByLevel[static_cast<std::size_t>(number - 1)]);
    const auto problems = vortelo::validate_level(*loaded.level);
    EXPECT_TRUE(problems.empty()) << joined(problems);
  }
}

TEST(LevelFiles, CarryTheLapsTableOfTheLevelSelection) {
  const int expected[] = {1, 3, 2, 2, 4, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 2, 4, 5, 6, 7, 8};
  for (int number = 1; number <= vortelo::kLevelCount; ++number) {
    EXPECT_EQ(committed(number).laps, expected[number - 1]) << "level " << number;
    EXPECT_EQ(committed(number).lap_system_name, "LapSystem");
  }
  EXPECT_EQ(vortelo::laps_of_level(0), 0);
  EXPECT_EQ(vortelo::laps_of_level(22), 0);
}

TEST(LevelFiles, MatchTheGenerator) {
  // The generator run in memory must give the committed bytes; otherwise someone changed a
  // design (or the generator) without regenerating, or edited a file by hand.
  const auto files = vortelo::tracks::generate_level_files();
  ASSERT_EQ(files.size(), static_cast<std::size_t>(vortelo::kLevelCount));
  std::set<std::string> generated;
  for (const auto& file : files) {
    generated.insert(file.name);
    const auto path = vortelo::asset_dir() / "levels" / file.name;
    EXPECT_TRUE(read_text(path) == file.text)
        << path << " is stale: run track_generator (see tools/track_generator/main.cpp)";
  }
  std::set<std::string> on_disk;
  for (const auto& entry : std::filesystem::directory_iterator(vortelo::asset_dir() / "levels")) {
    if (entry.path().extension() == ".json") on_disk.insert(entry.path().filename().string());
  }
  EXPECT_EQ(on_disk, generated) << "data/levels/ holds level files the generator does not write";
}

// The first place where two JSON values differ: in structure, in a text, or in a number by more
// than `tolerance`; empty when they agree.
std::string difference(const nlohmann::json& a, const nlohmann::json& b, const std::string& path, double tolerance) {
  if (a.is_number() && b.is_number()) {
    return std::fabs(a.get<double>() - b.get<double>()) <= tolerance ? "" : path + ": " + a.dump() + " vs " + b.dump();
  }
  if (a.type() != b.type() || a.size() != b.size())
    return path + ": " + a.dump().substr(0, 60) + " vs " + b.dump().substr(0, 60);
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return path + "." + it.key() + ": missing";
      const std::string d = difference(it.value(), b[it.key()], path + "." + it.key(), tolerance);
      if (!d.empty()) return d;
    }
    return "";
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::string d = difference(a[i], b[i], path + "[" + std::to_string(i) + "]", tolerance);
      if (!d.empty()) return d;
    }
    return "";
  }
  return a == b ? "" : path + ": " + a.dump() + " vs " + b.dump();
}

TEST(LevelFiles, ReadAndWrittenBackKeepEveryField) {
  // The loader and the writer agree on every field: nothing is dropped, renamed or moved on
  // the way. Numbers may move in the last written decimal: the loader makes rotations exactly
  // unit length.
  for (int number = 1; number <= vortelo::kLevelCount; ++number) {
    const std::string text = read_text(vortelo::level_path(number));
    const auto loaded = vortelo::parse_level(text, vortelo::level_file_name(number));
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    const std::string written = vortelo::level_to_json(*loaded.level);
    EXPECT_EQ(
        difference(nlohmann::json::parse(text), nlohmann::json::parse(written), "level" + std::to_string(number), 2e-4),
        "");
  }
}

// ---------------------------------------------------------------------------------------------
// A race without physics: a point moved along a path frame by frame, with the game's own
// rules for the lap counter (nearest marker of the previous frame, wrap N to 0), the player's
// checkpoint counter (a checkpoint counts when its name is the next number; the finish line
// re-arms them when all have been passed) and the opponents' checkpoint counter. Volumes are
// met by point containment each frame, as a trigger would raise them.

// One frame of the drive: the volumes entered and left, and the nearest marker.
struct Frame {
  std::vector<int> entered;  // indices into the watched volumes
  std::vector<int> left;
  int nearest = 0;  // number of the nearest marker
};

struct Volumes {
  std::vector<const vortelo::TriggerBox*> list;  // checkpoints, then the finish, then tutorial steps
  std::size_t checkpoints = 0;                   // how many of them are checkpoints
};

Volumes watched(const LevelData& level) {
  Volumes v;
  for (const auto& c : level.checkpoints) v.list.push_back(&c);
  v.checkpoints = level.checkpoints.size();
  v.list.push_back(&level.finish_line);
  for (const auto& t : level.tutorial_triggers) v.list.push_back(&t);
  return v;
}

// One loop of the path in frames of `step` metres; laps repeat it exactly.
std::vector<Frame> drive_loop(const LevelData& level, const std::vector<Vec3>& points, float step) {
  const vortelo::TrackPath path(points);
  const Volumes volumes = watched(level);
  std::vector<bool> inside(volumes.list.size(), false);
  std::vector<Frame> frames;
  for (float travelled = 0.0f; travelled < path.length(); travelled += step) {
    const Vec3 car = path.point_at(travelled);
    Frame frame;
    for (std::size_t i = 0; i < volumes.list.size(); ++i) {
      const bool now = volumes.list[i]->box.contains(car);
      if (now && !inside[i]) frame.entered.push_back(static_cast<int>(i));
      if (!now && inside[i]) frame.left.push_back(static_cast<int>(i));
      inside[i] = now;
    }
    float best = 1e30f;
    for (const auto& m : level.markers) {
      const float d = (m.pose.position - car).sqr_length();
      if (d < best) {
        best = d;
        frame.nearest = m.number;
      }
    }
    frames.push_back(frame);
  }
  return frames;
}

// What the race made of the drive.
struct RaceLog {
  std::vector<int> lap_at_finish;    // the player's current lap each time the finish line counted
  int current_lap = 1;               // laps counted by the markers
  int gone_back = 0;                 // backward crossings of the line
  int missing = 0;                   // "CheckPoint is Missing" warnings
  std::vector<int> opponent_counts;  // the opponents' checkpoint counter at each finish-line entry
  std::vector<int> tutorial_steps;   // tutorial steps raised, in order
};

RaceLog race(const LevelData& level, const std::vector<Frame>& loop, int laps) {
  const Volumes volumes = watched(level);
  const int count = static_cast<int>(volumes.checkpoints);
  const int highest = level.highest_marker();
  RaceLog log;
  std::vector<std::string> tags(volumes.checkpoints, std::string(names::kCheckpointTag));
  int counter = 0;
  int opponent_counter = 0;
  int step = 0;
  std::optional<int> closest;
  int position = 0;
  for (int lap = 0; lap < laps; ++lap) {
    for (const Frame& frame : loop) {
      // Triggers first (the physics step), then the trackers (the frame's update).
      for (const int i : frame.entered) {
        const auto& volume = *volumes.list[static_cast<std::size_t>(i)];
        if (i < count) {
          ++opponent_counter;
          if (tags[static_cast<std::size_t>(i)] == names::kCheckpointTag) {
            ++counter;
            if (std::to_string(counter) == volume.name) {
              tags[static_cast<std::size_t>(i)] = "back";
            } else {
              --counter;
              ++log.missing;
            }
          }
        } else if (i == count) {
          log.opponent_counts.push_back(opponent_counter);
          opponent_counter = 0;
          if (counter == count) {
            log.lap_at_finish.push_back(log.current_lap);
            if (counter >= 11) {
              std::fill(tags.begin(), tags.end(), std::string(names::kCheckpointTag));
              counter = 0;
            }
          }
        }
      }
      for (const int i : frame.left) {
        const auto& volume = *volumes.list[static_cast<std::size_t>(i)];
        if (i > count && volume.tag == names::tutorial_trigger(step + 1)) {
          log.tutorial_steps.push_back(step + 1);
          step = (step + 1) % 5;
        }
      }
      if (closest) {
        const int last = position;
        position = *closest;
        if (last == highest && position == 0) {
          if (log.gone_back > 0) {
            --log.gone_back;
          } else {
            ++log.current_lap;
          }
        }
        if (last == 0 && position == highest) ++log.gone_back;
      }
      closest = frame.nearest;
    }
  }
  return log;
}

// A frame's travel at 70 frames per second and about 25 m/s.
constexpr float kFrameStep = 0.35f;

TEST(LevelRace, TheDriversPathMeetsEveryCheckpointInOrderThenTheFinishBeforeTheWrap) {
  for (int number = 1; number <= vortelo::kLevelCount; ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    const LevelData& level = committed(number);
    const RaceLog log = race(level, drive_loop(level, level.player_path.points, kFrameStep), level.laps);
    EXPECT_EQ(log.missing, 0);
    EXPECT_EQ(log.gone_back, 0);
    // The finish line counted once a lap, each time while the lap counter still held that lap:
    // on the last lap it is the line that ends the race, before the counter shows "Finished".
    std::vector<int> expected;
    for (int lap = 1; lap <= level.laps; ++lap) expected.push_back(lap);
    EXPECT_EQ(log.lap_at_finish, expected);
    // After the line, the wrap: the lap counter then passes the number of laps.
    EXPECT_EQ(log.current_lap, level.laps + 1);
  }
}

TEST(LevelRace, EveryOpponentCompletesItsLapsAndCountsEveryCheckpoint) {
  for (int number = 1; number <= vortelo::kLevelCount; ++number) {
    const LevelData& level = committed(number);
    for (const auto& opponent : level.opponents) {
      SCOPED_TRACE("level " + std::to_string(number) + ", " + opponent.name);
      const RaceLog log = race(level, drive_loop(level, opponent.path.points, kFrameStep), level.laps);
      EXPECT_EQ(log.current_lap, level.laps + 1);
      EXPECT_EQ(log.gone_back, 0);
      // Put back on a stuck opponent, the respawn uses the last checkpoint it entered: every
      // lap it must have entered all of them, none twice, when it reaches the line.
      ASSERT_EQ(log.opponent_counts.size(), static_cast<std::size_t>(level.laps));
      for (const int c : log.opponent_counts) EXPECT_EQ(c, static_cast<int>(level.checkpoints.size()));
    }
  }
}

TEST(LevelRace, TheTutorialStepsComeInOrderOnLevelOneOnly) {
  const LevelData& tutorial = committed(1);
  const RaceLog log = race(tutorial, drive_loop(tutorial, tutorial.player_path.points, kFrameStep), 1);
  EXPECT_EQ(log.tutorial_steps, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(tutorial.tutorial.name, "tutsTriggers");
  for (int number = 2; number <= vortelo::kLevelCount; ++number) {
    EXPECT_TRUE(committed(number).tutorial_triggers.empty()) << "level " << number;
  }
}

TEST(LevelRace, ResetPointsAreFoundBeforeCheckpointsOfTheSameNumber) {
  // The car reset looks up the object named with the current marker's number and uses its
  // child 3. Checkpoints "1".."K" share those names, so the reset points must come first in the
  // level root's depth-first order, and each must have a child 3 on the road.
  const auto& order = vortelo::kLevelRootOrder;
  const auto at = [&](std::string_view name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("ResetPoints"), at("Triggers"));
  const LevelData& level = committed(9);
  for (std::size_t i = 0; i < level.reset_points.size(); ++i) {
    ASSERT_EQ(level.reset_points[i].name, std::to_string(i));
    ASSERT_GE(level.reset_points[i].places.size(), 4u);
    EXPECT_LT(distance(level.reset_points[i].places[3], level.markers[i].pose.position), 1.0f);
  }
}

// ---------------------------------------------------------------------------------------------
// The opponents' speeds

TEST(LevelPace, OpponentsFinishInOrderWithABelievableSpread) {
  for (int number = 2; number <= vortelo::kLevelCount; ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    const LevelData& level = committed(number);
    const auto pace = vortelo::tracks::level_pace(level);
    const vortelo::TrackPath road(level.road.points);
    std::vector<float> times;
    for (const auto& o : level.opponents) {
      const vortelo::TrackPath path(o.path.points);
      const float start = road.project(o.start.position).s;
      const float metres = path.length() / road.length() * (static_cast<float>(level.laps) * road.length() - start);
      times.push_back(metres / o.path.speed);
    }
    // Leader, middle, back marker, each a few percent apart.
    EXPECT_LT(times[0], times[1]);
    EXPECT_LT(times[1], times[2]);
    EXPECT_GT(times[2] / times[0], 1.04f);
    EXPECT_LT(times[2] / times[0], 1.15f);
    // A clean race beats the back marker (a good player wins a place); a race a quarter slower
    // (a careless one) finishes behind all three.
    EXPECT_LT(pace.clean_race_time, times[2]);
    EXPECT_GT(1.25f * pace.clean_race_time, times[2]);
    for (const auto& o : level.opponents) {
      EXPECT_GT(o.path.speed, 12.0f);
      EXPECT_LT(o.path.speed, 31.2f);  // never faster than a car in a speed zone
    }
  }
}

TEST(LevelFiles, TheFinishCameraKeepsTheCarInViewFromTheLineToWhereItStops) {
  // The car crosses the line at speed and is stopped 1.3 s later: a car of the first stage
  // (24 m/s) stands some 24 m past the line's centre, the fastest car of the garage with its
  // upgrades and nitro some 40 m. Every point of the road from 5 m before the line to there lies
  // well inside the finish camera's picture (16:9, 60 degrees high), never against the lens,
  // nowhere a speck; where the first stage's cars stop the car is seen from close by; and no
  // solid piece of scenery stands between the lens and the road.
  for (int l = 1; l <= vortelo::kLevelCount; ++l) {
    SCOPED_TRACE(testing::Message() << "level " << l);
    const vortelo::LevelLoadResult level = vortelo::load_level(l);
    ASSERT_TRUE(level.ok()) << level.error;
    const vortelo::TrackPath road(level.level->road.points);
    const float line = road.project(level.level->finish_line.box.position).s;
    const engine::Vec3 eye = level.level->finish_camera.pose.position;
    const engine::Quat turn = level.level->finish_camera.pose.rotation;
    const engine::Vec3 forward = turn * Vec3::forward(), right = turn * Vec3::right(), up = turn * Vec3::up();
    for (float on = -5.0f; on <= 40.0f; on += 5.0f) {
      const Vec3 car = road.point_at(std::fmod(line + on + road.length(), road.length())) + Vec3{0, 0.8f, 0};
      const Vec3 to = car - eye;
      const float depth = engine::dot(to, forward);
      ASSERT_GT(depth, 8.0f) << on << " m past the line: behind or against the lens";
      EXPECT_LT(to.length(), 50.0f) << on << " m past the line: a speck";
      if (on >= 20.0f && on <= 30.0f) {
        EXPECT_LT(to.length(), 30.0f) << on << " m past the line: where cars stop, small";
      }
      const float across = std::atan2(std::abs(engine::dot(to, right)), depth) * engine::kRadToDeg;
      const float high = std::atan2(std::abs(engine::dot(to, up)), depth) * engine::kRadToDeg;
      EXPECT_LT(across, 38.0f) << on << " m past the line: at the picture's side edge";
      EXPECT_LT(high, 22.0f) << on << " m past the line: at its top or bottom edge";
      // The sight line from the lens to the car, on the ground plan, clear of every solid prop's
      // footprint (a circle round its middle) by a metre.
      for (const vortelo::Prop& prop : level.level->props) {
        if (!prop.solid) continue;
        const Vec3 c = prop.pose.position;
        const float reach = 0.5f * std::hypot(prop.size.x, prop.size.z) + 1.0f;
        const float dx = car.x - eye.x, dz = car.z - eye.z;
        const float u = std::clamp(((c.x - eye.x) * dx + (c.z - eye.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
        EXPECT_GT(std::hypot(eye.x + u * dx - c.x, eye.z + u * dz - c.z), reach)
            << on << " m past the line: hidden behind the " << prop.kind << " at " << c.x << ", " << c.z;
      }
    }
  }
}

TEST(LevelFiles, TheIntroShotsShowThePlaceWithNothingInFrontOfTheLens) {
  // The first two shots are out on the track, away from the grid every level shares (a
  // landmark, the first corner), the third high behind the grid; each looks down a little at
  // the ground before it; and all the while it shows, turning round the grid as the race turns
  // the intro's cameras (12 degrees a second while the first shows, 15 the other way while the
  // second does, 18 while the third does), no prop and no landmark of the theme stands in its
  // sight line (for 30 m, or short of the ground it looks at), nor close to the lens and up to
  // its height.
  auto turned_at = [](float t) {
    const float turns[3] = {12.0f, -15.0f, 18.0f};
    float turned = 0.0f;
    for (int k = 0; k < 3; ++k) turned += turns[k] * std::clamp(t - static_cast<float>(k), 0.0f, 1.0f);
    return turned;
  };
  for (int l = 1; l <= vortelo::kLevelCount; ++l) {
    SCOPED_TRACE(testing::Message() << "level " << l);
    const vortelo::LevelLoadResult level = vortelo::load_level(l);
    ASSERT_TRUE(level.ok()) << level.error;
    const Vec3 grid = level.level->player_start.pose.position;
    ASSERT_EQ(level.level->intro_cameras.size(), 3u);
    // The level's props and the landmarks the race puts round its road for its theme, each as a
    // footprint on the ground and a height.
    struct Piece {
      std::string kind;
      Vec3 centre, right, ahead, size;
      float top;
      float ground_distance(Vec3 p) const {
        const Vec3 d{p.x - centre.x, 0.0f, p.z - centre.z};
        return std::hypot(std::max(0.0f, std::abs(engine::dot(d, right)) - 0.5f * size.x),
                          std::max(0.0f, std::abs(engine::dot(d, ahead)) - 0.5f * size.z));
      }
    };
    std::vector<Piece> scenery;
    for (const vortelo::Prop& prop : level.level->props) {
      if (prop.size.y < 0.5f) continue;
      scenery.push_back({prop.kind, prop.pose.position, prop.pose.rotation * Vec3::right(),
                         prop.pose.rotation * Vec3::forward(), prop.size, prop.pose.position.y + prop.size.y});
    }
    for (const vortelo::Landmark& mark : vortelo::theme_landmarks(*level.level)) {
      if (mark.size.y < 0.5f) continue;
      const engine::Quat turn = engine::Quat::euler(0, mark.heading, 0);
      scenery.push_back(
          {mark.kind, mark.position, turn * Vec3::right(), turn * Vec3::forward(), mark.size, mark.position.y + mark.size.y});
    }
    for (size_t i = 0; i < 3; ++i) {
      const vortelo::CameraPlace& shot = level.level->intro_cameras[i];
      for (float t = 0.0f; t <= 1.001f; t += 0.25f) {
        SCOPED_TRACE(testing::Message() << "shot " << i + 1 << ", " << t << " s into it");
        const engine::Quat turn = engine::Quat::angle_axis(turned_at(static_cast<float>(i) + t), Vec3::up());
        const Vec3 eye = grid + turn * (shot.pose.position - grid);
        const Vec3 forward = turn * (shot.pose.rotation * Vec3::forward());
        if (i < 2) {
          EXPECT_GT(engine::distance(eye, grid), 40.0f) << "out on the track, not at the grid";
        }
        EXPECT_LT(forward.y, -0.02f) << "looking down at the place";
        EXPECT_GT(forward.y, -0.8f) << "not straight down";
        for (const Piece& piece : scenery) {
          if (piece.top > eye.y - 3.0f) {
            ASSERT_GT(piece.ground_distance(eye), 3.0f) << "the " << piece.kind << " is at the lens";
          }
          // Short of where the sight line meets the ground, the place the shot looks at (what
          // stands there is what the shot shows).
          const float ground = forward.y < 0.0f ? 0.6f * eye.y / -forward.y : 30.0f;
          for (float along = 0.0f; along <= std::min(30.0f, ground); along += 0.5f) {
            const Vec3 p = eye + forward * along;
            if (p.y > piece.top) continue;
            ASSERT_GT(piece.ground_distance(p), 0.0f) << "the " << piece.kind << " at " << piece.centre.x << ", "
                                                      << piece.centre.z << " fills the shot " << along << " m out";
          }
        }
      }
    }
  }
}

TEST(TrackGenerator, PlacesEverythingEachDesignAsksFor) {
  for (const auto& design : vortelo::tracks::level_designs()) {
    SCOPED_TRACE("level " + std::to_string(design.number));
    const LevelData& level = committed(design.number);
    EXPECT_EQ(static_cast<int>(level.hurdles.size()), design.hurdles);
    EXPECT_EQ(static_cast<int>(level.ramps.size()), design.ramps);
    EXPECT_EQ(static_cast<int>(level.speed_zones.size()), 2 * design.speed_zone_pairs);
    EXPECT_EQ(static_cast<int>(level.torque_zones.size()), design.torque_zones);
    EXPECT_EQ(level.hurdle_cars.size(), level.torque_zones.size());
    EXPECT_NEAR(vortelo::TrackPath(level.road.points).length(), design.lap_length, 0.01f * design.lap_length);
  }
}

// A prop's footprint on the ground: its centre, its two half extents along its own axes, and
// those axes, shrunk a little so that pieces laid end to end only touch.
struct Footprint {
  Vec3 centre, across, along;
  float half_across = 0, half_along = 0;
};

Footprint footprint_of(const vortelo::Prop& prop) {
  return {prop.pose.position, prop.pose.rotation * Vec3::right(), prop.pose.rotation * Vec3::forward(),
          std::max(prop.size.x * 0.5f - 0.05f, 0.01f), std::max(prop.size.z * 0.5f - 0.05f, 0.01f)};
}

// Whether two footprints overlap: no axis of either separates them.
bool overlap(const Footprint& a, const Footprint& b) {
  const Vec3 d = b.centre - a.centre;
  for (const Vec3& axis : {a.across, a.along, b.across, b.along}) {
    auto reach = [&](const Footprint& f) {
      return std::abs(engine::dot(f.across, axis)) * f.half_across +
             std::abs(engine::dot(f.along, axis)) * f.half_along;
    };
    if (std::abs(engine::dot(d, axis)) > reach(a) + reach(b)) return false;
  }
  return true;
}

TEST(TrackGenerator, SceneryStandsUprightOnTheGroundWithoutRunningIntoItself) {
  for (int number = 1; number <= vortelo::kLevelCount; ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    const LevelData& level = committed(number);
    for (const vortelo::Prop& prop : level.props) {
      EXPECT_EQ(prop.pose.position.y, 0.0f) << prop.kind << " floats or sinks";
      const Vec3 up = prop.pose.rotation * Vec3::up();
      EXPECT_GT(up.y, 0.9999f) << prop.kind << " leans";
    }
    for (std::size_t i = 0; i < level.props.size(); ++i) {
      for (std::size_t j = i + 1; j < level.props.size(); ++j) {
        const vortelo::Prop& a = level.props[i];
        const vortelo::Prop& b = level.props[j];
        EXPECT_FALSE(overlap(footprint_of(a), footprint_of(b)))
            << a.kind << " " << i << " and " << b.kind << " " << j << " stand in each other";
      }
    }
  }
}

TEST(TrackGenerator, TheRoadIsLinedAsItsThemeAsks) {
  // Fences along the country lanes, guard rails and lamps along the motorway, street lamps
  // through the towns and cities: each a row close beside the road, not scattered in the fields.
  struct Lining {
    const char* theme;
    std::vector<std::string> kinds;
  };
  const std::vector<Lining> linings{
      {"countryside", {"fence"}},
      {"highway", {"guard_rail", "lamp"}},
      {"town", {"lamp"}},
      {"city", {"lamp"}},
  };
  for (const auto& design : vortelo::tracks::level_designs()) {
    const LevelData& level = committed(design.number);
    const vortelo::TrackPath road(level.road.points);
    const float keep_off = level.road.width * 0.5f + level.road.verge;
    for (const Lining& lining : linings) {
      if (level.theme != lining.theme) continue;
      for (const std::string& kind : lining.kinds) {
        SCOPED_TRACE("level " + std::to_string(design.number) + ", " + kind);
        float lined = 0.0f;
        for (const vortelo::Prop& prop : level.props) {
          if (prop.kind == kind && road.project(prop.pose.position).distance < keep_off + 9.0f)
            lined += kind == "lamp" ? 30.0f : prop.size.z;
        }
        // Both sides of a lap's worth of road count twice; a third of the lap is the least.
        EXPECT_GT(lined, road.length() / 3.0f);
      }
    }
  }
}

TEST(TrackGenerator, LaterStagesAreLongerAndHarder) {
  // Stages of the level selection: 1-6, 7-11, 12-16, 17-21.
  const int stage_end[] = {6, 11, 16, 21};
  float previous_race = 0.0f;
  float previous_width = 1e9f;
  int previous_hurdles = -1;
  int first = 1;
  for (const int last : stage_end) {
    float race = 0.0f, width = 0.0f;
    int hurdles = 0;
    for (int n = first; n <= last; ++n) {
      const LevelData& level = committed(n);
      race += vortelo::TrackPath(level.road.points).length() * static_cast<float>(level.laps);
      width += level.road.width;
      hurdles += static_cast<int>(level.hurdles.size());
    }
    const float levels = static_cast<float>(last - first + 1);
    EXPECT_GT(race / levels, previous_race) << "stage ending at level " << last;
    EXPECT_LT(width / levels, previous_width);
    EXPECT_GT(hurdles, previous_hurdles);
    previous_race = race / levels;
    previous_width = width / levels;
    previous_hurdles = hurdles;
    first = last + 1;
  }
}

// ---------------------------------------------------------------------------------------------
// The checks catch broken levels

struct Breakage {
  const char* what;                      // the fault
  int level;                             // the level it is made in
  std::function<void(LevelData&)> make;  // makes it
  const char* expected;                  // a part of the problem reported
};

// Moves a box along the road by `metres`.
void slide(vortelo::Box& box, const LevelData& level, float metres) {
  const vortelo::TrackPath road(level.road.points);
  const float s = road.project(box.position).s + metres;
  box.position = road.point_at(s) + Vec3{0.0f, box.position.y, 0.0f};
  box.rotation = Quat::euler(0.0f, vortelo::yaw_of(road.direction_at(s)), 0.0f);
}

TEST(LevelValidation, CatchesWhatWouldBreakARace) {
  const Breakage cases[] = {
      {"wrong lap count", 2, [](LevelData& l) { l.laps = 2; }, "lap_system.laps: expected 3 for level 2"},
      {"lap counter misnamed", 2, [](LevelData& l) { l.lap_system_name = "Lapsystem"; }, "lap_system.name"},
      {"start misnamed", 2, [](LevelData& l) { l.player_start.name = "player_pos"; }, "player_start.name"},
      {"checkpoint misnamed", 2, [](LevelData& l) { l.checkpoints[4].name = "6"; },
       "checkpoints[4].name: expected \"5\""},
      {"checkpoint tagged as passed", 2, [](LevelData& l) { l.checkpoints[2].tag = "back"; }, "checkpoints[2].tag"},
      {"checkpoints out of driving order", 3,
       [](LevelData& l) { std::swap(l.checkpoints[3].box, l.checkpoints[4].box); },
       "meets checkpoint \"5\" when \"4\" is next"},
      {"too few checkpoints to re-arm", 2, [](LevelData& l) { l.checkpoints.resize(10); }, "expected at least 11"},
      {"finish line a checkpoint", 2, [](LevelData& l) { l.finish_line.tag = "forward"; }, "finish_line.tag"},
      {"finish line after the wrap", 4, [](LevelData& l) { slide(l.finish_line.box, l, 12.0f); },
       "before the finish line"},
      {"finish line too close to the wrap", 4, [](LevelData& l) { slide(l.finish_line.box, l, 6.5f); },
       "after the finish line"},
      {"markers out of order", 5, [](LevelData& l) { std::swap(l.markers[7].number, l.markers[8].number); },
       "markers[7].number: expected 7"},
      {"a marker missing", 5, [](LevelData& l) { l.markers.erase(l.markers.begin() + 30); }, "from the next marker"},
      {"marker holder mistagged", 5, [](LevelData& l) { l.storage.tag = "Storage"; }, "storage.tag"},
      {"reset point misnamed", 6, [](LevelData& l) { l.reset_points[3].name = "4"; }, "reset_points[3].name"},
      {"reset point without child 3", 6, [](LevelData& l) { l.reset_points[3].places.resize(3); }, "child 3"},
      {"opponent misnamed", 7, [](LevelData& l) { l.opponents[1].name = "AI_Car2"; }, "opponents[1].name"},
      {"opponent mistagged", 7, [](LevelData& l) { l.opponents[2].tag = "AICar3"; }, "opponents[2].tag"},
      {"two opponents", 7, [](LevelData& l) { l.opponents.pop_back(); }, "expected 3 opponents"},
      {"grid behind the line", 8,
       [](LevelData& l) {
         const vortelo::TrackPath road(l.road.points);
         l.player_start.pose.position = road.point_at(road.length() - 3.0f) + Vec3{0.0f, 0.5f, 0.0f};
       },
       "starts nearest marker"},
      {"an obstacle on the racing line", 9, [](LevelData& l) { l.hurdles[0].box.position = l.road.points[60]; },
       "hurdles[0]: stands in the way of road"},
      {"jump trigger after its ramp", 10, [](LevelData& l) { slide(l.ramps[0].jump_trigger.box, l, 20.0f); },
       "expected 1 to 30 m before the ramp"},
      {"speed downer before its picker", 10,
       [](LevelData& l) { std::swap(l.speed_zones[0].box, l.speed_zones[1].box); }, "pickers and downers alternate"},
      {"tutorial triggers on another level", 2,
       [](LevelData& l) { l.tutorial_triggers = committed(1).tutorial_triggers; }, "expected none: only level 1"},
      {"tutorial steps out of order", 1,
       [](LevelData& l) { std::swap(l.tutorial_triggers[1].box, l.tutorial_triggers[2].box); }, "out of order"},
      {"a tutorial step missing", 1, [](LevelData& l) { l.tutorial_triggers.pop_back(); },
       "expected the 5 tutorial steps"},
      {"intro camera mistagged", 11, [](LevelData& l) { l.intro_cameras[1].tag = "lerpCam2"; }, "intro_cameras[1].tag"},
      {"opponent far too fast", 12, [](LevelData& l) { l.opponents[0].path.speed = 80.0f; }, "opponents[0].path.speed"},
      {"a prop on the road", 13, [](LevelData& l) { l.props[5].pose.position = l.road.points[10]; }, "props[5]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LevelData level = committed(c.level);
    c.make(level);
    const std::string problems = joined(vortelo::validate_level(level));
    EXPECT_NE(problems.find(c.expected), std::string::npos) << problems;
  }
}

// ---------------------------------------------------------------------------------------------
// Malformed files give a clear error naming the file and the field

struct Malformed {
  const char* what;                           // the fault
  std::function<void(nlohmann::json&)> make;  // makes it in a good level's JSON
  const char* expected;                       // the whole message
};

TEST(LevelLoader, NamesTheFileAndTheFieldOfAMalformedLevel) {
  const std::string good = read_text(vortelo::level_path(8));
  const Malformed cases[] = {
      {"missing field", [](nlohmann::json& j) { j["lap_system"].erase("laps"); },
       "level08.json: lap_system.laps: missing field"},
      {"missing list", [](nlohmann::json& j) { j.erase("checkpoints"); }, "level08.json: checkpoints: missing field"},
      {"two numbers for a size",
       [](nlohmann::json& j) {
         j["checkpoints"][3]["size"] = {22, 6};
       },
       "level08.json: checkpoints[3].size: expected 3 numbers"},
      {"a text for a number", [](nlohmann::json& j) { j["checkpoints"][3]["size"][1] = "6"; },
       "level08.json: checkpoints[3].size: expected 3 numbers"},
      {"a text for the laps", [](nlohmann::json& j) { j["lap_system"]["laps"] = "three"; },
       "level08.json: lap_system.laps: expected a whole number"},
      {"a fraction for a marker number", [](nlohmann::json& j) { j["markers"][4]["number"] = 4.5; },
       "level08.json: markers[4].number: expected a whole number"},
      {"an object for a list", [](nlohmann::json& j) { j["hurdles"] = nlohmann::json::object(); },
       "level08.json: hurdles: expected a list"},
      {"a number for a name", [](nlohmann::json& j) { j["finish_line"]["name"] = 7; },
       "level08.json: finish_line.name: expected a text"},
      {"a misspelt field", [](nlohmann::json& j) { j["storage"]["tags"] = "storage"; },
       "level08.json: storage.tags: unknown field"},
      {"a rotation that is not one",
       [](nlohmann::json& j) {
         j["markers"][0]["rotation"] = {0, 2, 0, 1};
       },
       "level08.json: markers[0].rotation: expected a unit quaternion [x, y, z, w]"},
      {"a box of no size",
       [](nlohmann::json& j) {
         j["finish_line"]["size"] = {22, 0, 4};
       },
       "level08.json: finish_line.size: expected 3 numbers above zero"},
      {"an unknown force mode", [](nlohmann::json& j) { j["torque_zones"][0]["force_mode"] = "spin"; },
       "level08.json: torque_zones[0].force_mode: expected one of force, acceleration, impulse, velocity_change"},
      {"a path of two points",
       [](nlohmann::json& j) {
         j["opponents"][1]["path"]["points"] = {{0, 0, 0}, {1, 0, 0}};
       },
       "level08.json: opponents[1].path.points: expected at least 3 points"},
      {"a newer format", [](nlohmann::json& j) { j["format"] = 2; },
       "level08.json: format: expected 1, found 2 (written by another version of the track generator)"},
      {"no level of that number", [](nlohmann::json& j) { j["level"] = 22; },
       "level08.json: level: expected a level number from 1 to 21"},
      {"a list at the top",
       [](nlohmann::json& j) {
         j = nlohmann::json::array({1, 2});
       },
       "level08.json: expected a JSON object at the top level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json j = nlohmann::json::parse(good);
    c.make(j);
    const auto result = vortelo::parse_level(j.dump(), "level08.json");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, c.expected);
  }
}

TEST(LevelLoader, ReportsTextThatIsNotJsonWithItsPlace) {
  const std::string good = read_text(vortelo::level_path(8));
  const struct {
    std::string text;      // what the file holds
    const char* expected;  // the start of the message
  } cases[] = {
      {"", "level08.json: not valid JSON: parse error at line 1, column 1"},
      {good.substr(0, good.size() / 2), "level08.json: not valid JSON: parse error at line "},
      {"{\"format\": 1,,}", "level08.json: not valid JSON: parse error at line 1, column 14"},
  };
  for (const auto& c : cases) {
    const auto result = vortelo::parse_level(c.text, "level08.json");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error.rfind(c.expected, 0), 0u) << result.error;
  }
}

TEST(LevelLoader, ReportsAMissingFileAndAFileOfAnotherLevel) {
  const auto missing = std::filesystem::temp_directory_path() / "vortelo-no-such-level.json";
  const auto result = vortelo::load_level(missing);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error, missing.string() + ": no such file");

  // A level 8 file saved as level 7 must not be raced as level 7.
  const auto folder = std::filesystem::temp_directory_path() / "vortelo-level-test";
  std::filesystem::create_directories(folder / "levels");
  std::filesystem::copy_file(vortelo::level_path(8), folder / "levels" / "level07.json",
                             std::filesystem::copy_options::overwrite_existing);
  vortelo::set_asset_dir(folder);
  const auto swapped = vortelo::load_level(7);
  const auto out_of_range = vortelo::load_level(0);
  vortelo::set_asset_dir({});
  std::filesystem::remove_all(folder);
  EXPECT_FALSE(swapped.ok());
  EXPECT_EQ(swapped.error, (folder / "levels" / "level07.json").string() + ": level: expected 7, found 8");
  EXPECT_EQ(out_of_range.error, "level 0: expected a level number from 1 to 21");
  EXPECT_EQ(vortelo::level_file_name(7), "level07.json");
  EXPECT_EQ(vortelo::level_path(21).filename(), "level21.json");
}

// ---------------------------------------------------------------------------------------------
// Geometry the checks stand on

TEST(LevelGeometry, BoxesMeetPointsAndSegmentsTheSameWayOnTheirFaces) {
  vortelo::Box box;
  box.position = {10.0f, 0.5f, 20.0f};
  box.rotation = Quat::euler(0.0f, 90.0f, 0.0f);  // local z along world +x
  box.size = {8.0f, 6.0f, 2.0f};
  box.center = {0.0f, 2.5f, 0.0f};
  const struct {
    Vec3 a, b;   // the segment
    bool meets;  // expected
  } cases[] = {
      {{8.0f, 1.0f, 20.0f}, {12.0f, 1.0f, 20.0f}, true},   // straight through
      {{8.0f, 1.0f, 20.0f}, {9.0f, 1.0f, 20.0f}, true},    // ends exactly on the near face
      {{8.0f, 1.0f, 20.0f}, {8.9f, 1.0f, 20.0f}, false},   // stops short of it
      {{9.5f, 1.0f, 25.0f}, {10.5f, 1.0f, 25.0f}, false},  // beside the box (beyond local x = 4)
      {{9.5f, 1.0f, 23.9f}, {10.5f, 1.0f, 23.9f}, true},   // just inside that side
      {{8.0f, 7.0f, 20.0f}, {12.0f, 7.0f, 20.0f}, false},  // over the top (box reaches y = 6)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(box.intersects_segment(c.a, c.b), c.meets) << c.a.x << "," << c.a.z << " to " << c.b.x << "," << c.b.z;
    if (c.meets && box.contains(c.b)) {
      EXPECT_TRUE(box.intersects_segment(c.b, c.b));
    }
  }
  EXPECT_TRUE(box.contains({10.0f, 0.0f, 16.0f}));
  EXPECT_FALSE(box.contains({10.0f, -0.1f, 20.0f}));
}

TEST(LevelGeometry, TurnRateOfACircleIsOneOverItsRadiusWhereverItIsMeasured) {
  // 4 m between points on a circle of 30 m: the rate must not depend on where s falls between
  // the points, or a bend would measure tighter at some places than at others.
  const float radius = 30.0f;
  const int count = static_cast<int>(2.0f * 3.14159265f * radius / 4.0f);
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(count);
    points.push_back({radius * std::cos(a), 0.0f, radius * std::sin(a)});
  }
  const vortelo::TrackPath circle(points);
  const float expected = engine::kRadToDeg / radius;
  for (const float s : {0.0f, 4.0f * 7.0f, 4.0f * 7.0f + 0.001f, 4.0f * 7.0f - 0.001f, 51.3f}) {
    // Counter-clockwise seen from above is a left-hand bend in our frame: a negative rate.
    EXPECT_NEAR(circle.turn_rate_at(s, 4.0f), -expected, 0.02f * expected) << "at " << s;
  }
  const auto p = circle.project({radius + 2.0f, 3.0f, 0.0f});
  EXPECT_NEAR(p.distance, 2.0f, 0.05f);
  EXPECT_NEAR(p.lateral, 2.0f, 0.05f);  // outside a left-hand bend is its right
}

}  // namespace
