// The car trackers keep copies of the track markers' places and search a grid of them for the
// nearest marker; what they find must be what measuring every marker in order finds (the first
// of equally near ones included), also after markers move, turn or go.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "race/computer_car_script.h"
#include "race/position_sensor.h"

namespace {

using namespace vortelo;
using engine::Vec3;

constexpr int kHighest = 59;  // markers numbered 0..59, some numbers twice

// The nearest marker by measuring every one in order, the first strictly nearer winning.
engine::GameObject* nearest_by_measuring(const CarTracker& tracker, Vec3 car, int number = -1) {
  engine::GameObject* nearest = nullptr;
  float best = 0;
  for (const auto& handle : tracker.positionobjectarray) {
    engine::GameObject* marker = handle.get();
    if (marker == nullptr) continue;
    if (number >= 0) {
      const auto* sensor = marker->get_component<position_sensor>();
      if (sensor == nullptr || sensor->positionnumber != number) continue;
    }
    const float d = (marker->transform().position() - car).sqr_length();
    if (nearest == nullptr || d < best) {
      nearest = marker;
      best = d;
    }
  }
  return nearest;
}

struct Track {
  engine::Engine engine;
  engine::Scene& scene = engine.active_scene();
  engine::GameObject& storage = scene.create("Storage");
  engine::GameObject& car = scene.create("AI_car1");
  Computer_Car_Script& tracker = car.add_component<Computer_Car_Script>();
  std::mt19937 random{11};

  float uniform(float low, float high) {
    return low + (high - low) * static_cast<float>(random() % 100000) / 100000.0f;
  }

  Track() {
    tracker.numberofpositions = kHighest;
    // A loop of markers with some scattered off it, a few on the very same spot (ties), and
    // some numbers given twice.
    for (int i = 0; i < 90; ++i) {
      const int number = i <= kHighest ? i : static_cast<int>(random() % (kHighest + 1));
      const float angle = 6.2831853f * static_cast<float>(number) / (kHighest + 1);
      Vec3 place{300 * std::cos(angle) + uniform(-20, 20), uniform(0, 8), 180 * std::sin(angle) + uniform(-20, 20)};
      if (i % 17 == 5) place = storage.child(storage.child_count() - 1)->transform().position();
      auto& marker = storage.create_child("PositionSensor");
      marker.add_component<position_sensor>().positionnumber = number;
      marker.transform().set_position(place);
    }
    engine.frame(1.0 / 70);
  }

  // Puts the car at `place`, runs a frame and compares the tracker with measuring.
  void check_at(Vec3 place, const std::string& what) {
    car.transform().set_position(place);
    const float progress_before = tracker.positionpercenage;
    engine.frame(1.0 / 70);
    engine::GameObject* expected = nearest_by_measuring(tracker, place);
    ASSERT_EQ(tracker.closest.get(), expected) << what << " at " << place.x << ", " << place.y << ", " << place.z;
    const int c = expected->get_component<position_sensor>()->positionnumber;
    engine::GameObject* next = nearest_by_measuring(tracker, place, c == kHighest ? 0 : c + 1);
    engine::GameObject* previous = nearest_by_measuring(tracker, place, c == 0 ? kHighest : c - 1);
    if (next == nullptr || previous == nullptr) {
      EXPECT_EQ(tracker.positionpercenage, progress_before) << what << ": a marker around is missing";
      return;
    }
    const float span = engine::distance(next->transform().position(), previous->transform().position());
    if (span > 0) {
      EXPECT_EQ(tracker.positionpercenage, 100.0f * engine::distance(previous->transform().position(), place) / span)
          << what;
    }
  }

  // Car places near the markers, on them, between them and far away from all of them.
  void check_everywhere(const std::string& what) {
    for (int k = 0; k < 300; ++k) {
      Vec3 place{uniform(-400, 400), uniform(-5, 15), uniform(-300, 300)};
      if (k % 5 == 0) place = storage.child(static_cast<size_t>(k) % storage.child_count())->transform().position();
      if (k % 7 == 0) place = {uniform(-5000, 5000), uniform(-50, 50), uniform(-5000, 5000)};
      check_at(place, what);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
};

TEST(CarTracker, FindsTheMarkerThatMeasuringEveryMarkerFinds) {
  Track track;
  ASSERT_EQ(track.tracker.positionobjectarray.size(), 90u);
  track.check_everywhere("as built");
}

TEST(CarTracker, FollowsMarkersThatMoveTurnOrGo) {
  Track track;
  track.check_everywhere("as built");
  // The whole storage moves and turns: every marker with it.
  track.storage.transform().set_position({40, 1, -25});
  track.storage.transform().set_euler_angles({0, 30, 0});
  track.check_everywhere("after the storage moved");
  // One marker moves on its own, another turns in place (its place stays), one goes.
  track.storage.child(3)->transform().set_position({0, 0, 0});
  track.check_at({1, 0, 1}, "next to the marker that moved");
  track.storage.child(7)->transform().set_euler_angles({0, 90, 0});
  track.engine.destroy(*track.storage.child(10));
  track.engine.frame(1.0 / 70);
  track.check_everywhere("after a marker turned and one went");
}

}  // namespace
