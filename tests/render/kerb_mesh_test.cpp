// The kerbs built from a road's ribbon: they lie along both edges, alternate red and white at
// the stripe length, and run round the road's corners without gaps.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/mesh.h"

namespace {

using engine::Vec3;

// The area of a mesh's triangles, seen from above.
float area(const render::MeshData& mesh) {
  float sum = 0.0f;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vec3 a = mesh.vertices[mesh.indices[i]].position;
    const Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
    const Vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
    sum += 0.5f * std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
  }
  return sum;
}

TEST(KerbMesh, StripesAlternateAlongBothEdgesOfAStraightRoad) {
  // 10 m of road, 8 m wide: on each edge red 0-2.5 and 5-7.5, white 2.5-5 and 7.5-10.
  const auto kerbs = render::kerb_meshes({{0, 0, 0}, {0, 0, 10}}, 8.0f, 1.0f, 2.5f);
  EXPECT_NEAR(area(kerbs.red), 2 * 2 * 2.5f, 1e-3f);
  EXPECT_NEAR(area(kerbs.white), 2 * 2 * 2.5f, 1e-3f);
  for (const render::MeshData* mesh : {&kerbs.red, &kerbs.white}) {
    ASSERT_FALSE(mesh->vertices.empty());
    for (const render::Vertex& v : mesh->vertices) {
      EXPECT_GE(std::fabs(v.position.x), 3.5f - 1e-4f) << "on the edge, half on the road";
      EXPECT_LE(std::fabs(v.position.x), 4.5f + 1e-4f) << "and half off it";
      EXPECT_GT(v.position.y, 0.0f) << "just above the road";
      EXPECT_GT(v.normal.y, 0.99f);
    }
  }
  for (const render::Vertex& v : kerbs.red.vertices) {
    const float z = v.position.z;
    EXPECT_TRUE((z > -1e-4f && z < 2.5f + 1e-4f) || (z > 5.0f - 1e-4f && z < 7.5f + 1e-4f)) << "red at z " << z;
  }
}

TEST(KerbMesh, StripesRunRoundCornersAndNothingIsMadeOfTooLittle) {
  // A right-angled bend, 20 m each way, 10 m wide: the kerbs cover both edges end to end.
  const std::vector<Vec3> bend{{0, 0, 0}, {0, 0, 20}, {20, 0, 20}};
  const auto kerbs = render::kerb_meshes(bend, 10.0f, 1.0f, 3.0f);
  const float covered = area(kerbs.red) + area(kerbs.white);
  // The mitred edges are 40 m along the centre line, give or take the corner.
  EXPECT_GT(covered, 2 * 1.0f * 30.0f);
  EXPECT_LT(covered, 2 * 1.0f * 50.0f);
  EXPECT_NEAR(area(kerbs.red), area(kerbs.white), 0.2f * covered) << "about as much red as white";

  for (const auto& empty : {render::kerb_meshes({{0, 0, 0}}, 8.0f, 1.0f, 2.5f),
                            render::kerb_meshes(bend, 0.0f, 1.0f, 2.5f), render::kerb_meshes(bend, 8.0f, 1.0f, 0.0f)}) {
    EXPECT_TRUE(empty.red.vertices.empty());
    EXPECT_TRUE(empty.white.vertices.empty());
  }
}

}  // namespace
