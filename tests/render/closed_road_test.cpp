// Every level's road is closed at the lap line: the ribbon the renderer draws, its kerbs and the
// surface the cars drive on cover the whole loop of the level's centre line, the stretch from its
// last point back to its first included, with no strip of grass between.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics_collider.h"
#include "engine/widgets.h"
#include "render/mesh.h"
#include "render/scene_renderer.h"
#include "scenes/level_data.h"
#include "scenes/track_path.h"
#include "support/race_game.h"

namespace {

using engine::Vec3;

// Triangles seen from above, and whether they cover a point of the ground plane. The
// triangles are sorted into square cells, so a point is tested only against those near it.
class Cover {
 public:
  void add(Vec3 a, Vec3 b, Vec3 c) {
    const size_t index = triangles_.size();
    triangles_.push_back({a, b, c});
    const auto [x0, z0] = cell(std::min({a.x, b.x, c.x}) - kSlack, std::min({a.z, b.z, c.z}) - kSlack);
    const auto [x1, z1] = cell(std::max({a.x, b.x, c.x}) + kSlack, std::max({a.z, b.z, c.z}) + kSlack);
    for (int x = x0; x <= x1; ++x) {
      for (int z = z0; z <= z1; ++z) cells_[{x, z}].push_back(index);
    }
  }
  void add(const render::MeshData& mesh) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      add(mesh.vertices[mesh.indices[i]].position, mesh.vertices[mesh.indices[i + 1]].position,
          mesh.vertices[mesh.indices[i + 2]].position);
    }
  }
  void add(const engine::TriangleMesh& mesh) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      add(mesh.vertices[mesh.indices[i]], mesh.vertices[mesh.indices[i + 1]], mesh.vertices[mesh.indices[i + 2]]);
    }
  }
  bool empty() const { return triangles_.empty(); }

  bool covers(Vec3 p) const {
    const auto found = cells_.find(cell(p.x, p.z));
    if (found == cells_.end()) return false;
    const auto side = [](Vec3 u, Vec3 v, Vec3 q) {
      const float length = std::hypot(v.x - u.x, v.z - u.z);
      return length > 0 ? ((v.x - u.x) * (q.z - u.z) - (q.x - u.x) * (v.z - u.z)) / length : 0.0f;
    };
    for (const size_t index : found->second) {
      const auto& [a, b, c] = triangles_[index];
      const float ab = side(a, b, p), bc = side(b, c, p), ca = side(c, a, p);
      if ((ab >= -kSlack && bc >= -kSlack && ca >= -kSlack) || (ab <= kSlack && bc <= kSlack && ca <= kSlack)) {
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr float kSlack = 1e-3f;  // metres: a point on a shared edge is covered
  static constexpr float kCell = 4.0f;    // side of a cell, metres

  static std::pair<int, int> cell(float x, float z) {
    return {static_cast<int>(std::floor(x / kCell)), static_cast<int>(std::floor(z / kCell))};
  }

  std::vector<std::array<Vec3, 3>> triangles_;                // every triangle added
  std::map<std::pair<int, int>, std::vector<size_t>> cells_;  // the triangles reaching into each cell
};

// Where along the loop (metres from its first point) `cover` leaves a point `lateral` metres
// right of the centre line uncovered, every half metre round the loop.
std::vector<float> gaps(const vortelo::TrackPath& line, const Cover& cover, float lateral) {
  std::vector<float> out;
  for (float s = 0.25f; s < line.length(); s += 0.5f) {
    if (!cover.covers(line.offset_point(s, lateral))) out.push_back(s);
  }
  return out;
}

std::string describe(const std::vector<float>& at, float length) {
  if (at.empty()) return "none";
  return std::to_string(at.size()) + " points, from " + std::to_string(at.front()) + " m to " +
         std::to_string(at.back()) + " m of " + std::to_string(length) + " m";
}

class ClosedRoad : public ::testing::TestWithParam<int> {};

TEST_P(ClosedRoad, TheRibbonItsKerbsAndTheDrivenSurfaceLeaveNoGapRoundTheLoop) {
  const int number = GetParam();
  const auto loaded = vortelo::load_level(number);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  const vortelo::TrackPath line(loaded.level->road.points);
  const float half = loaded.level->road.width * 0.5f;

  test::RaceGame game(number);
  const engine::GameObject* road = game.engine.find_with_tag("Road");
  ASSERT_NE(road, nullptr);
  const auto* surface = road->get_component<engine::Renderer>();
  const auto* collider = road->get_component<engine::MeshCollider>();
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(collider, nullptr);
  ASSERT_NE(collider->mesh(), nullptr);

  // The meshes the renderer builds from the road's renderer, and the one the physics drives on.
  Cover ribbon, kerbs, driven;
  ribbon.add(render::ribbon_mesh(surface->ribbon_points, surface->ribbon_width));
  const auto stripes = render::kerb_meshes(surface->ribbon_points, surface->ribbon_width,
                                           render::SceneRenderer::kKerbWidth, render::SceneRenderer::kKerbStripe);
  kerbs.add(stripes.red);
  kerbs.add(stripes.white);
  driven.add(*collider->mesh());
  ASSERT_FALSE(ribbon.empty());
  ASSERT_FALSE(kerbs.empty());
  ASSERT_FALSE(driven.empty());

  // Across the road (the middle, and near either edge) and along both edges, where the kerbs lie.
  for (const float lateral : {-0.9f * half, 0.0f, 0.9f * half}) {
    EXPECT_EQ(describe(gaps(line, ribbon, lateral), line.length()), "none") << "the drawn road, " << lateral << " m";
    EXPECT_EQ(describe(gaps(line, driven, lateral), line.length()), "none") << "the driven road, " << lateral << " m";
  }
  for (const float edge : {-half, half}) {
    EXPECT_EQ(describe(gaps(line, kerbs, edge), line.length()), "none") << "the kerb at " << edge << " m";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ClosedRoad, ::testing::Range(1, vortelo::kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
