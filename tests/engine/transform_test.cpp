#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace {

using engine::Quat;
using engine::Vec3;

TEST(Transform, ChildFollowsARotatedScaledParent) {
  engine::Engine engine;
  auto& parent = engine.active_scene().create("parent");
  auto& child = parent.create_child("child");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_rotation(Quat::euler(0, 90, 0));
  parent.transform().set_local_scale({2, 2, 2});
  child.transform().set_local_position({0, 0, 1});

  EXPECT_TRUE(engine::nearly_equal(child.transform().position(), Vec3{12, 0, 0}, 1e-4f));
  EXPECT_TRUE(engine::nearly_equal(child.transform().forward(), Vec3{1, 0, 0}, 1e-5f));

  child.transform().set_position({10, 4, 0});
  EXPECT_TRUE(engine::nearly_equal(child.transform().local_position(), Vec3{0, 2, 0}, 1e-4f));
  child.transform().set_rotation(Quat::identity());
  EXPECT_NEAR(child.transform().local_euler_angles().y, 270.0f, 1e-3f);
  EXPECT_TRUE(engine::nearly_equal(child.transform().inverse_transform_point(child.transform().transform_point({1, 2, 3})),
                                   Vec3{1, 2, 3}, 1e-4f));
}

TEST(Transform, LookAtTurnsTheForwardAxisToTheTarget) {
  engine::Engine engine;
  auto& cam = engine.active_scene().create("cam");
  cam.transform().set_position({0, 5, -10});
  cam.transform().look_at({0, 5, 0});
  EXPECT_TRUE(engine::nearly_equal(cam.transform().forward(), Vec3{0, 0, 1}, 1e-5f));
  cam.transform().look_at({10, 5, -10});
  EXPECT_TRUE(engine::nearly_equal(cam.transform().forward(), Vec3{1, 0, 0}, 1e-5f));
  const auto before = cam.transform().rotation();
  cam.transform().look_at(cam.transform().position());  // no direction: stays as it was
  EXPECT_TRUE(engine::nearly_equal(cam.transform().forward(), before * Vec3::forward(), 1e-6f));
}

}  // namespace
