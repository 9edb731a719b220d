// The drawing maths: the camera's projection in our left-handed frame, and generated meshes.

#include <gtest/gtest.h>

#include "render/matrix.h"
#include "render/mesh.h"

namespace {

using engine::Quat;
using engine::Vec3;

TEST(Projection, ACameraSeesAheadWithRightOnTheRightAndUpOnTop) {
  // A camera at (0, 2, -10) looking along +z (the engine's forward), turned 90 degrees right
  // in the second case, which makes world +x its forward.
  struct Case {
    Quat rotation;
    Vec3 ahead, right_of_it, above_it;
  };
  const Case cases[] = {
      {Quat::identity(), {0, 2, 10}, {3, 2, 10}, {0, 5, 10}},
      {Quat::euler(0, 90, 0), {20, 2, -10}, {20, 2, -13}, {20, 5, -10}},
  };
  const render::Mat4 projection = render::perspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
  for (const Case& c : cases) {
    const render::Mat4 m = projection * render::view_matrix({0, 2, -10}, c.rotation);
    const Vec3 ahead = m.transform_point(c.ahead);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_GT(m.transform_w(c.ahead), 0.0f) << "in front of the camera";
    EXPECT_GT(m.transform_point(c.right_of_it).x, 0.1f);
    EXPECT_GT(m.transform_point(c.above_it).y, 0.1f);
    EXPECT_LT(m.transform_w(c.ahead * -1.0f + Vec3{0, 4, -20}), 0.0f) << "behind the camera";
  }
  // Near and far go to the ends of the depth range.
  const render::Mat4 m = projection * render::view_matrix({0, 0, 0}, Quat::identity());
  EXPECT_NEAR(m.transform_point({0, 0, 0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(m.transform_point({0, 0, 1000.0f}).z, 1.0f, 1e-3f);
}

TEST(Projection, ModelMatricesPlaceTurnAndSizeAsTransformsDo) {
  const Quat turn = Quat::euler(0, 90, 0);
  const render::Mat4 model = render::model_matrix({5, 0, 0}, turn, {2, 1, 1});
  // The object's own x (scaled by 2) turns to the world's -z.
  const Vec3 p = model.transform_point({1, 0, 0});
  EXPECT_NEAR(p.x, 5.0f, 1e-5f);
  EXPECT_NEAR(p.z, -2.0f, 1e-5f);
  // Normals of a stretched object lean away from the stretch.
  const render::Mat3 n = render::normal_matrix(Quat::identity(), {4, 1, 1});
  EXPECT_FLOAT_EQ(n[0], 0.25f);
  EXPECT_FLOAT_EQ(n[4], 1.0f);
}

TEST(Meshes, BoxesAndCylindersFitTheUnitSizeWithOutwardNormals) {
  for (const render::MeshData& mesh : {render::box_mesh(), render::cylinder_mesh(10)}) {
    ASSERT_FALSE(mesh.indices.empty());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    for (const render::Vertex& v : mesh.vertices) {
      EXPECT_LE(std::fabs(v.position.x), 0.5f + 1e-5f);
      EXPECT_LE(std::fabs(v.position.y), 0.5f + 1e-5f);
      EXPECT_LE(std::fabs(v.position.z), 0.5f + 1e-5f);
      EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
      // Every face's normal points away from the middle (the cap centres lie on their face).
      EXPECT_GE(engine::dot(v.normal, v.position), 0.0f);
    }
  }
}

TEST(Meshes, RibbonsAreAsWideAsAskedAndLoopsCloseWithoutASeam) {
  const render::MeshData straight = render::ribbon_mesh({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 0, 20}}, 6.0f);
  ASSERT_EQ(straight.vertices.size(), 6u) << "the repeated point is passed over";
  EXPECT_EQ(straight.indices.size(), 12u);
  EXPECT_NEAR(straight.vertices[0].position.x, -3.0f, 1e-5f) << "left of the line going forward";
  EXPECT_NEAR(straight.vertices[1].position.x, 3.0f, 1e-5f);
  EXPECT_TRUE(render::ribbon_mesh({{0, 0, 0}}, 6.0f).indices.empty());

  // A square loop: its first and last edges meet at the same mitred corner.
  const render::MeshData loop = render::ribbon_mesh({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, 2.0f);
  const size_t last = loop.vertices.size() - 2;
  for (size_t side = 0; side < 2; ++side) {
    EXPECT_NEAR(engine::distance(loop.vertices[side].position, loop.vertices[last + side].position), 0.0f, 1e-5f);
  }
}

}  // namespace
