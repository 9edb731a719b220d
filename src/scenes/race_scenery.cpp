#include "scenes/race_scenery.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "scenes/level_data.h"
#include "scenes/race_visuals.h"

namespace vortelo {

namespace {

using engine::Vec3;

// The distance from p to the segment a-b, across the ground.
float segment_distance(Vec3 p, Vec3 a, Vec3 b) {
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float length2 = abx * abx + abz * abz;
  float t = length2 > 1e-6f ? ((p.x - a.x) * abx + (p.z - a.z) * abz) / length2 : 0.0f;
  t = engine::clamp01(t);
  const float dx = p.x - (a.x + abx * t), dz = p.z - (a.z + abz * t);
  return std::sqrt(dx * dx + dz * dz);
}

// A place kept clear of landmarks: the start grid, the intro cameras, the level's own props.
struct Keep {
  Vec3 centre;
  float radius;
};

// Lays out one level's landmarks.
class Layout {
 public:
  explicit Layout(const LevelData& level)
      : level_(level), random_(0x5ce7e5u + static_cast<uint64_t>(level.number) * 7919u) {
    const std::vector<Vec3>& road = level.road.points;
    length_.push_back(0.0f);
    for (size_t i = 0; i < road.size(); ++i) {
      const Vec3 a = road[i], b = road[(i + 1) % road.size()];
      length_.push_back(length_.back() + std::hypot(b.x - a.x, b.z - a.z));
    }
    for (const Prop& prop : level.props) keep_.push_back({prop.pose.position, 0.5f * std::max(prop.size.x, prop.size.z)});
    for (const Hurdle& hurdle : level.hurdles) keep_.push_back({hurdle.box.position, 6.0f});
    for (const Ramp& ramp : level.ramps) keep_.push_back({ramp.pose.position, 14.0f});
    // The intro's and the finish's cameras see past anything put beside them.
    for (const CameraPlace& camera : level.intro_cameras) keep_.push_back({camera.pose.position, 14.0f});
    keep_.push_back({level.finish_camera.pose.position, 14.0f});
  }

  float road_distance(Vec3 p) const {
    const std::vector<Vec3>& road = level_.road.points;
    float best = 1e30f;
    for (size_t i = 0; i < road.size(); ++i) best = std::min(best, segment_distance(p, road[i], road[(i + 1) % road.size()]));
    return best;
  }

  // Whether a landmark of `size` at `centre` turned `heading` stands at least `margin` off the
  // road's edge everywhere (its footprint sampled at nine points) and clear of what is kept.
  bool clear(Vec3 centre, float heading, Vec3 size, float margin) const {
    const float edge = level_.road.width * 0.5f + margin;
    const float yaw = heading * engine::kDegToRad;
    const Vec3 right{std::cos(yaw), 0, -std::sin(yaw)}, ahead{std::sin(yaw), 0, std::cos(yaw)};
    for (float u : {-0.5f, 0.0f, 0.5f}) {
      for (float v : {-0.5f, 0.0f, 0.5f}) {
        const Vec3 p = centre + right * (u * size.x) + ahead * (v * size.z);
        if (road_distance(p) < edge) return false;
      }
    }
    const float reach = 0.5f * std::min(size.x, size.z);
    for (const Keep& keep : keep_) {
      const float d = std::hypot(centre.x - keep.centre.x, centre.z - keep.centre.z);
      if (d < keep.radius + reach) return false;
    }
    return true;
  }

  // The road's centre at `s` metres along it and the direction it runs there.
  void along(float s, Vec3& point, Vec3& direction) const {
    const std::vector<Vec3>& road = level_.road.points;
    s = std::fmod(std::max(s, 0.0f), total());
    const auto at = std::upper_bound(length_.begin(), length_.end(), s);
    const size_t i = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(at - length_.begin() - 1, 0)), road.size() - 1);
    const Vec3 a = road[i], b = road[(i + 1) % road.size()];
    const float span = length_[i + 1] - length_[i];
    const float t = span > 1e-6f ? (s - length_[i]) / span : 0.0f;
    point = a + (b - a) * t;
    point.y = 0.0f;
    direction = Vec3{b.x - a.x, 0, b.z - a.z}.normalized();
  }

  float total() const { return std::max(length_.back(), 1.0f); }

  // A landmark `gap` metres out from the road's edge on `side` (+1 right, -1 left) at `s`, its
  // -x face towards the road, its length along it; kept when it stands clear.
  bool beside(const std::string& kind, float s, int side, float gap, Vec3 size, float margin) {
    Vec3 point, direction;
    along(s, point, direction);
    const Vec3 right{direction.z, 0, -direction.x};
    const Vec3 out = right * static_cast<float>(side);
    const Vec3 centre = point + out * (level_.road.width * 0.5f + gap + size.x * 0.5f);
    float heading = std::atan2(direction.x, direction.z) * engine::kRadToDeg;
    if (side < 0) heading += 180.0f;  // its +x out, away from the road, on either side
    return put(kind, centre, heading, size, margin);
  }

  // Landmarks every `spacing` metres along both sides (where `chance` allows), each `gap` out;
  // `staggered`, one side and then the other, as street lights stand.
  void rows(const std::string& kind, float spacing, float chance, float gap_min, float gap_max, Vec3 size_min,
            Vec3 size_max, float margin, bool staggered = false) {
    const float start = random_.range(0.0f, spacing);
    int step = 0;
    for (float s = start; s < total(); s += spacing, ++step) {
      for (int side : {-1, 1}) {
        if (staggered && side != (step % 2 == 0 ? -1 : 1)) continue;
        if (random_.value() > chance) continue;
        beside(kind, s, side, random_.range(gap_min, gap_max), sized(size_min, size_max), margin);
      }
    }
  }

  // `count` landmarks scattered beside the road, each `gap_min` to `gap_max` metres out, turned
  // any way.
  void scatter(const std::string& kind, int count, float gap_min, float gap_max, Vec3 size_min, Vec3 size_max,
               float margin) {
    for (int tries = 0, placed = 0; placed < count && tries < count * 6; ++tries) {
      Vec3 point, direction;
      along(random_.range(0.0f, total()), point, direction);
      const int side = random_.value() < 0.5f ? -1 : 1;
      const Vec3 right{direction.z, 0, -direction.x};
      const Vec3 size = sized(size_min, size_max);
      const Vec3 centre =
          point + right * (static_cast<float>(side) * (level_.road.width * 0.5f + random_.range(gap_min, gap_max) +
                                                       0.5f * std::max(size.x, size.z)));
      if (put(kind, centre, random_.range(0.0f, 360.0f), size, margin)) ++placed;
    }
  }

  std::vector<Landmark> take() { return std::move(placed_); }

 private:
  Vec3 sized(Vec3 lo, Vec3 hi) {
    const float k = random_.value();  // one share for all three, so a big one is big every way
    return {lo.x + (hi.x - lo.x) * k, lo.y + (hi.y - lo.y) * random_.value(), lo.z + (hi.z - lo.z) * k};
  }

  bool put(const std::string& kind, Vec3 centre, float heading, Vec3 size, float margin) {
    if (!clear(centre, heading, size, margin)) return false;
    placed_.push_back({kind, centre, heading, size});
    // Later landmarks keep off this one.
    keep_.push_back({centre, 0.45f * std::min(size.x, size.z)});
    return true;
  }

  const LevelData& level_;
  engine::Random random_;
  std::vector<float> length_;  // the road's length up to each point, metres; the whole loop last
  std::vector<Keep> keep_;     // what landmarks keep off
  std::vector<Landmark> placed_;
};

}  // namespace

std::vector<Landmark> theme_landmarks(const LevelData& level) {
  if (level.road.points.size() < 3) return {};
  Layout at(level);
  const std::string& theme = level.theme;
  // Sizes are (across, height, along) for what faces the road, (width, height, depth) otherwise.
  if (theme == "canyon") {
    // Walls of red rock close along both sides, mesas behind them.
    at.rows("canyon_wall", 30.0f, 0.9f, 9.0f, 16.0f, {12, 16, 34}, {18, 34, 38}, 8.0f);
    at.scatter("mesa", 8, 70.0f, 200.0f, {50, 26, 50}, {90, 55, 90}, 30.0f);
  } else if (theme == "desert") {
    at.scatter("dune", 14, 25.0f, 150.0f, {30, 6, 40}, {60, 14, 80}, 10.0f);
    at.rows("cactus", 30.0f, 0.45f, 5.0f, 22.0f, {1.6f, 3.0f, 1.6f}, {2.2f, 5.5f, 2.2f}, 4.0f);
    at.scatter("mesa", 4, 180.0f, 300.0f, {60, 30, 60}, {100, 60, 100}, 40.0f);
  } else if (theme == "swamp") {
    at.scatter("water", 22, 3.0f, 40.0f, {14, 0.08f, 12}, {32, 0.08f, 28}, 3.0f);
    at.rows("reeds", 24.0f, 0.45f, 2.5f, 9.0f, {1.6f, 1.6f, 1.6f}, {2.6f, 2.4f, 2.6f}, 2.5f);
    at.scatter("dead_tree", 10, 8.0f, 45.0f, {3, 5, 3}, {4, 8, 4}, 5.0f);
    at.scatter("wood", 5, 60.0f, 130.0f, {24, 12, 24}, {34, 16, 34}, 20.0f);
  } else if (theme == "city") {
    at.rows("street_light", 64.0f, 1.0f, 0.6f, 0.6f, {3.2f, 7.5f, 0.4f}, {3.2f, 7.5f, 0.4f}, 0.5f, true);
    at.scatter("skyline", 6, 40.0f, 150.0f, {50, 40, 50}, {80, 95, 80}, 25.0f);
  } else if (theme == "town") {
    at.rows("street_light", 64.0f, 1.0f, 0.6f, 0.6f, {3.0f, 7.0f, 0.4f}, {3.0f, 7.0f, 0.4f}, 0.5f, true);
    at.rows("house", 32.0f, 0.55f, 10.0f, 16.0f, {8, 6, 8}, {11, 8, 10}, 8.0f);
    at.rows("tree", 30.0f, 0.4f, 4.0f, 9.0f, {3, 5, 3}, {4.5f, 7, 4.5f}, 3.5f);
    at.scatter("hill", 6, 160.0f, 280.0f, {120, 25, 120}, {200, 45, 200}, 60.0f);
  } else if (theme == "countryside") {
    at.scatter("field_wheat", 8, 8.0f, 60.0f, {30, 0.8f, 40}, {46, 1.0f, 64}, 4.0f);
    at.scatter("field_green", 8, 8.0f, 60.0f, {30, 0.5f, 40}, {46, 0.7f, 64}, 4.0f);
    at.scatter("barn", 4, 18.0f, 60.0f, {12, 9, 16}, {14, 11, 18}, 12.0f);
    at.scatter("hay_bale", 10, 6.0f, 30.0f, {1.6f, 1.6f, 1.6f}, {1.8f, 1.8f, 1.8f}, 4.0f);
    at.scatter("wood", 6, 60.0f, 130.0f, {24, 12, 24}, {34, 16, 34}, 20.0f);
    at.scatter("hill", 8, 150.0f, 280.0f, {120, 25, 120}, {200, 45, 200}, 60.0f);
  } else if (theme == "arena") {
    // Stands packed with a crowd along the track, floodlights between them.
    at.rows("arena_stand", 56.0f, 0.7f, 7.0f, 9.0f, {16, 13, 40}, {18, 15, 42}, 6.0f);
    at.rows("floodlight", 80.0f, 0.8f, 3.0f, 4.0f, {2, 26, 2}, {2, 28, 2}, 3.0f);
    at.scatter("hill", 6, 160.0f, 280.0f, {120, 25, 120}, {200, 45, 200}, 60.0f);
  } else if (theme == "highway") {
    at.rows("street_light", 70.0f, 1.0f, 0.8f, 0.8f, {3.2f, 8.0f, 0.4f}, {3.2f, 8.0f, 0.4f}, 0.5f, true);
    at.scatter("wood", 8, 40.0f, 120.0f, {24, 12, 24}, {34, 16, 34}, 20.0f);
    at.scatter("hill", 8, 160.0f, 300.0f, {120, 25, 120}, {200, 45, 200}, 60.0f);
  } else {
    // Wilderness, and any theme without landmarks of its own: woods, pines, boulders and hills.
    at.scatter("wood", 11, 14.0f, 90.0f, {22, 12, 22}, {34, 18, 34}, 10.0f);
    at.scatter("pine", 10, 6.0f, 24.0f, {3, 8, 3}, {4, 12, 4}, 5.0f);
    at.scatter("rock", 6, 6.0f, 40.0f, {2, 1.5f, 2}, {4, 3, 4}, 4.0f);
    at.scatter("hill", 6, 150.0f, 280.0f, {120, 25, 120}, {200, 45, 200}, 60.0f);
  }
  return at.take();
}

engine::GameObject& add_light_pool(engine::GameObject& parent, Vec3 position, float heading, float width,
                                   float length, engine::Color colour) {
  engine::GameObject& pool = parent.create_child("light pool");
  pool.transform().set_position_and_rotation(position, engine::Quat::euler(0, heading, 0));
  pool.transform().set_local_scale({width, 1.0f, length});
  auto& renderer = pool.add_component<engine::Renderer>();
  renderer.mesh = engine::MeshKind::Glow;
  renderer.color = colour;
  return pool;
}

void add_landmarks(engine::GameObject& holder, const std::vector<Landmark>& landmarks, engine::Log& log) {
  const engine::Color lamp_light{1.0f, 0.78f, 0.48f, 0.55f};
  for (const Landmark& mark : landmarks) {
    engine::GameObject& object = holder.create_child(mark.kind);
    const engine::Quat turn = engine::Quat::euler(0, mark.heading, 0);
    object.transform().set_position_and_rotation(mark.position, turn);
    add_prop_look(object, mark.kind, mark.size, {0.5f, 0.45f, 0.4f, 1}, log);
    // A street light's lamp hangs over the road, a floodlight's looks at the track: each lights
    // the ground on its road side.
    if (mark.kind == "street_light") {
      add_light_pool(holder, mark.position + turn * Vec3{-mark.size.x * 0.35f - 1.5f, 0, 0}, mark.heading, 11.0f,
                     11.0f, lamp_light);
    } else if (mark.kind == "floodlight") {
      add_light_pool(holder, mark.position + turn * Vec3{-14.0f, 0, 0}, mark.heading, 26.0f, 30.0f,
                     {0.85f, 0.9f, 1.0f, 0.35f});
    }
  }
}

float distance_to_road(const LevelData& level, Vec3 point) {
  if (level.road.points.size() < 2) return 1e30f;
  return Layout(level).road_distance(point);
}

}  // namespace vortelo
