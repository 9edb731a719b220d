#include <gtest/gtest.h>

#include <functional>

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
  EXPECT_TRUE(engine::nearly_equal(
      child.transform().inverse_transform_point(child.transform().transform_point({1, 2, 3})), Vec3{1, 2, 3}, 1e-4f));
}

// World values are kept between reads; every change above an object, and a change of parent,
// must show in what it reads next.
TEST(Transform, WorldValuesFollowEveryChangeAboveAfterTheyWereRead) {
  engine::Engine engine;
  auto& root = engine.active_scene().create("root");
  auto& middle = root.create_child("middle");
  auto& leaf = middle.create_child("leaf");
  auto& other = engine.active_scene().create("other");
  leaf.transform().set_local_position({0, 0, 1});
  auto leaf_at = [&] { return leaf.transform().position(); };

  EXPECT_TRUE(engine::nearly_equal(leaf_at(), Vec3{0, 0, 1}, 1e-5f));
  root.transform().set_position({5, 0, 0});
  EXPECT_TRUE(engine::nearly_equal(leaf_at(), Vec3{5, 0, 1}, 1e-5f)) << "the grandparent moved";
  middle.transform().set_local_rotation(Quat::euler(0, 90, 0));
  EXPECT_TRUE(engine::nearly_equal(leaf_at(), Vec3{6, 0, 0}, 1e-5f)) << "the parent turned";
  EXPECT_TRUE(engine::nearly_equal(leaf.transform().forward(), Vec3{1, 0, 0}, 1e-5f));
  root.transform().set_local_scale({3, 3, 3});
  EXPECT_TRUE(engine::nearly_equal(leaf_at(), Vec3{8, 0, 0}, 1e-4f)) << "the grandparent grew";
  EXPECT_TRUE(engine::nearly_equal(leaf.transform().lossy_scale(), Vec3{3, 3, 3}, 1e-5f));

  other.transform().set_position({0, 10, 0});
  (void)other.transform().position();
  middle.set_parent(&other, /*keep_world=*/false);
  EXPECT_TRUE(engine::nearly_equal(leaf_at(), Vec3{1, 10, 0}, 1e-5f)) << "the parent moved to another object";
  EXPECT_TRUE(engine::nearly_equal(leaf.transform().lossy_scale(), Vec3{1, 1, 1}, 1e-5f));
  // Back under the grown grandparent, keeping its place and turn: the leaf sits three times as far.
  middle.set_parent(&root, /*keep_world=*/true);
  EXPECT_TRUE(engine::nearly_equal(middle.transform().position(), Vec3{0, 10, 0}, 1e-4f));
  EXPECT_TRUE(engine::nearly_equal(leaf_at(), Vec3{3, 10, 0}, 1e-4f));
  root.transform().set_position({0, 0, 0});
  EXPECT_TRUE(engine::nearly_equal(leaf_at(), Vec3{-2, 10, 0}, 1e-4f));
}

// Counts what a watcher hears, and reads the world values again when asked to, as the
// physics world and the car trackers do after handling the news.
struct Listener final : engine::Transform::Watcher {
  int heard = 0;           // changes told
  int heard_position = 0;  // of them, those that may have moved the position
  void transform_changed(const engine::Transform& /*transform*/, bool position) override {
    ++heard;
    if (position) ++heard_position;
  }
};

TEST(Transform, WatchersHearOfEveryChangeSinceTheyLastReadTheWorldValues) {
  engine::Engine engine;
  auto& root = engine.active_scene().create("root");
  auto& middle = root.create_child("middle");
  auto& watched = middle.create_child("watched");
  auto& other = engine.active_scene().create("other");
  Listener listener;
  watched.transform().add_watcher(listener);
  struct Case {
    const char* what;
    std::function<void()> change;
    int heard;           // told after the change
    int heard_position;  // of them, with the position
  };
  const Case cases[] = {
      {"its own position",
       [&] {
         watched.transform().set_local_position({1, 0, 0});
       },
       1, 1},
      {"its own rotation leaves its position",
       [&] {
         watched.transform().set_local_euler_angles({0, 45, 0});
       },
       1, 0},
      {"its own scale leaves its position",
       [&] {
         watched.transform().set_local_scale({2, 2, 2});
       },
       1, 0},
      {"a parent's rotation",
       [&] {
         middle.transform().set_local_euler_angles({0, 10, 0});
       },
       1, 1},
      {"a grandparent's scale",
       [&] {
         root.transform().set_local_scale({3, 3, 3});
       },
       1, 1},
      {"a new parent", [&] { watched.set_parent(&other); }, 1, 1},
      {"a change elsewhere",
       [&] {
         middle.transform().set_local_position({0, 5, 0});
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)watched.transform().position();  // read: the next change is heard
    listener.heard = listener.heard_position = 0;
    c.change();
    EXPECT_EQ(listener.heard, c.heard);
    EXPECT_EQ(listener.heard_position, c.heard_position);
  }

  // Until the values are read again, more changes tell nothing new.
  (void)watched.transform().position();
  listener.heard = 0;
  other.transform().set_local_position({1, 1, 1});
  other.transform().set_local_position({2, 2, 2});
  EXPECT_EQ(listener.heard, 1);
  // A rotation first, then a move above it: the move is still heard.
  (void)watched.transform().position();
  listener.heard = listener.heard_position = 0;
  watched.transform().set_local_euler_angles({0, 20, 0});
  other.transform().set_local_position({3, 3, 3});
  EXPECT_EQ(listener.heard, 2);
  EXPECT_EQ(listener.heard_position, 1);

  // The watcher hears that the transform goes; one that stopped watching hears nothing.
  Listener stopped;
  other.transform().add_watcher(stopped);
  other.transform().remove_watcher(stopped);
  listener.heard = 0;
  engine.destroy(other);
  engine.frame(0.01);
  EXPECT_EQ(listener.heard, 1);
  EXPECT_EQ(stopped.heard, 0);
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
