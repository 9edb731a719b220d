#include "race/car_tracker.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "race/position_sensor.h"

namespace vortelo {

namespace {
float squared_distance(engine::Vec3 a, engine::Vec3 b) { return (a - b).sqr_length(); }
}  // namespace

bool CarTracker::is_behind(const CarTracker& other) const {
  if (other.laps_done() != laps_done()) return other.laps_done() > laps_done();
  if (other.positionn != positionn) return other.positionn > positionn;
  return other.positionpercenage > positionpercenage;
}

void CarTracker::scan_markers() {
  positionobjectarray.clear();
  sensors_.clear();
  for (engine::GameObject* marker : engine().find_all_named("PositionSensor")) {
    positionobjectarray.emplace_back(marker);
    sensors_.emplace_back(marker->get_component<position_sensor>());
  }
}

void CarTracker::track(bool face_like_car) {
  const engine::Vec3 car = transform()->position();

  // Lap step: uses the nearest marker of the previous update.
  if (engine::GameObject* near = closest.get()) {
    lastposition = positionn;
    if (face_like_car) near->transform().set_rotation(transform()->rotation());
    script = near->get_component<position_sensor>();
    if (script) positionn = script->positionnumber;
    const int n = numberofpositions;
    if (lastposition == n && positionn == 0) {
      if (numbergoneback >= 1) {
        --numbergoneback;
      } else {
        ++currentlap;
      }
    }
    if (lastposition == 0 && positionn == n) ++numbergoneback;
  }

  // Nearest marker: the first strictly nearer one wins a tie.
  engine::GameObject* nearest = nullptr;
  float best = 0;
  for (const auto& handle : positionobjectarray) {
    engine::GameObject* marker = handle.get();
    if (marker == nullptr) continue;
    const float d = squared_distance(marker->transform().position(), car);
    if (nearest == nullptr || d < best) {
      nearest = marker;
      best = d;
    }
  }
  closest = nearest;
  if (nearest == nullptr) return;

  // Markers around it, and the progress between them.
  const auto* sensor = nearest->get_component<position_sensor>();
  const int c = sensor ? sensor->positionnumber : 0;
  const int n = numberofpositions;
  const int next = c == n ? 0 : c + 1;
  const int previous = c == 0 ? n : c - 1;
  engine::GameObject* a = nearest_numbered(next);
  engine::GameObject* b = nearest_numbered(previous);
  if (a == nullptr || b == nullptr) return;  // leaves the progress as it was
  const float span = engine::distance(a->transform().position(), b->transform().position());
  if (span <= 0) return;
  positionpercenage = 100.0f * engine::distance(b->transform().position(), car) / span;
}

engine::GameObject* CarTracker::nearest_numbered(int number) const {
  const engine::Vec3 car = transform()->position();
  engine::GameObject* nearest = nullptr;
  float best = 0;
  for (size_t i = 0; i < positionobjectarray.size(); ++i) {
    engine::GameObject* marker = positionobjectarray[i].get();
    if (marker == nullptr) continue;
    const position_sensor* sensor = i < sensors_.size() ? sensors_[i].get() : marker->get_component<position_sensor>();
    if (sensor == nullptr || sensor->positionnumber != number) continue;
    const float d = squared_distance(marker->transform().position(), car);
    if (nearest == nullptr || d < best) {
      nearest = marker;
      best = d;
    }
  }
  return nearest;
}

}  // namespace vortelo
