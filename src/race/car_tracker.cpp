#include "race/car_tracker.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "race/position_sensor.h"

namespace vortelo {

namespace {
float squared_distance(engine::Vec3 a, engine::Vec3 b) { return (a - b).sqr_length(); }
bool finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A lower bound on the distances that can still win against `best` (squared), generous by far
// more than the rounding of a float distance, so that no marker as near as the best is passed
// over.
bool beyond(double bound, float best) { return bound * bound > static_cast<double>(best) * (1.0 + 1e-4) + 1e-4; }
}  // namespace

bool CarTracker::is_behind(const CarTracker& other) const {
  if (other.laps_done() != laps_done()) return other.laps_done() > laps_done();
  if (other.positionn != positionn) return other.positionn > positionn;
  return other.positionpercenage > positionpercenage;
}

void CarTracker::scan_markers() {
  stop_watching();
  positionobjectarray.clear();
  sensors_.clear();
  for (engine::GameObject* marker : engine().find_all_named("PositionSensor")) {
    positionobjectarray.emplace_back(marker);
    sensors_.emplace_back(marker->get_component<position_sensor>());
    marker->transform().add_watcher(*this);
    watched_.emplace_back(marker);
  }
  markers_changed_ = true;
  closest_index_ = -1;
}

void CarTracker::stop_watching() {
  for (const auto& handle : watched_) {
    if (engine::GameObject* marker = handle.get()) marker->transform().remove_watcher(*this);
  }
  watched_.clear();
}

void CarTracker::on_destroy() { stop_watching(); }

void CarTracker::transform_changed(const engine::Transform& /*transform*/, bool position) {
  // Turning a marker (the player's tracker turns the nearest one to face like the car) leaves
  // it where it is.
  if (position) markers_changed_ = true;
}

void CarTracker::index_markers() {
  markers_changed_ = false;
  const size_t n = positionobjectarray.size();
  marker_places_.assign(n, engine::Vec3{});
  marker_numbers_.assign(n, 0);
  marker_present_.assign(n, false);
  by_number_.clear();
  grid_usable_ = true;
  float low_x = 0, low_z = 0, high_x = 0, high_z = 0;
  size_t present = 0;
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* marker = positionobjectarray[i].get();
    if (marker == nullptr) continue;
    // Reading the place also lets the watch hear of the marker's next move.
    const engine::Vec3 place = marker->transform().position();
    const position_sensor* sensor = i < sensors_.size() ? sensors_[i].get() : marker->get_component<position_sensor>();
    marker_places_[i] = place;
    marker_present_[i] = true;
    marker_numbers_[i] = sensor != nullptr ? sensor->positionnumber : -1;
    if (sensor != nullptr && sensor->positionnumber >= 0) {
      const auto number = static_cast<size_t>(sensor->positionnumber);
      if (number >= by_number_.size()) by_number_.resize(number + 1);
      by_number_[number].push_back(static_cast<uint32_t>(i));
    }
    if (!finite(place)) grid_usable_ = false;
    if (present++ == 0) {
      low_x = high_x = place.x;
      low_z = high_z = place.z;
    } else {
      low_x = std::min(low_x, place.x);
      high_x = std::max(high_x, place.x);
      low_z = std::min(low_z, place.z);
      high_z = std::max(high_z, place.z);
    }
  }
  cell_start_.clear();
  cell_markers_.clear();
  if (!grid_usable_ || present == 0) {
    grid_usable_ = false;
    return;
  }
  // About one or two markers to a cell of the ground the track covers.
  const double width = std::max(static_cast<double>(high_x) - low_x, 1.0);
  const double depth = std::max(static_cast<double>(high_z) - low_z, 1.0);
  // No more than 1024 cells a side, each holding exactly the markers that lie in it.
  cell_ = static_cast<float>(
      std::max({std::sqrt(width * depth / static_cast<double>(present)), width / 1000.0, depth / 1000.0, 1.0}));
  columns_ = std::min(static_cast<int>(width / cell_) + 1, 1024);
  rows_ = std::min(static_cast<int>(depth / cell_) + 1, 1024);
  grid_x_ = low_x;
  grid_z_ = low_z;
  auto cell_of = [&](engine::Vec3 p) {
    const int column = std::clamp(static_cast<int>((p.x - grid_x_) / cell_), 0, columns_ - 1);
    const int row = std::clamp(static_cast<int>((p.z - grid_z_) / cell_), 0, rows_ - 1);
    return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  };
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  cell_start_.assign(cells + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    if (marker_present_[i]) ++cell_start_[cell_of(marker_places_[i]) + 1];
  }
  for (size_t c = 0; c < cells; ++c) cell_start_[c + 1] += cell_start_[c];
  cell_markers_.assign(present, 0);
  std::vector<uint32_t> filled(cell_start_.begin(), cell_start_.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    if (marker_present_[i]) cell_markers_[filled[cell_of(marker_places_[i])]++] = static_cast<uint32_t>(i);
  }
}

int CarTracker::nearest_marker(engine::Vec3 car) const {
  int nearest = -1;
  float best = 0;
  // The first strictly nearer one wins a tie, as when measuring the markers in order.
  auto consider = [&](uint32_t i) {
    const float d = squared_distance(marker_places_[i], car);
    if (nearest < 0 || d < best || (d == best && static_cast<int>(i) < nearest)) {
      nearest = static_cast<int>(i);
      best = d;
    }
  };
  if (!grid_usable_ || !finite(car)) {
    for (size_t i = 0; i < marker_places_.size(); ++i) {
      if (marker_present_[i]) consider(static_cast<uint32_t>(i));
    }
    return nearest;
  }
  // Rings of cells around the car's cell, until no cell further out can hold a nearer marker:
  // every cell of ring r is at least (r - 1) cells away from the car, inside the grid or not.
  const int column = std::clamp(static_cast<int>(std::floor((car.x - grid_x_) / cell_)), 0, columns_ - 1);
  const int row = std::clamp(static_cast<int>(std::floor((car.z - grid_z_) / cell_)), 0, rows_ - 1);
  const int rings = std::max(columns_, rows_);
  for (int r = 0; r <= rings; ++r) {
    if (nearest >= 0 && beyond(static_cast<double>(std::max(r - 1, 0)) * cell_, best)) break;
    for (int z = row - r; z <= row + r; ++z) {
      if (z < 0 || z >= rows_) continue;
      const bool edge_row = z == row - r || z == row + r;
      for (int x = column - r; x <= column + r; x += edge_row ? 1 : 2 * r) {
        if (x >= 0 && x < columns_) {
          // The nearest point of the cell on the ground, to pass over cells too far away.
          const double low_x = grid_x_ + static_cast<double>(x) * cell_,
                       low_z = grid_z_ + static_cast<double>(z) * cell_;
          const double dx = std::max({low_x - car.x, static_cast<double>(car.x) - (low_x + cell_), 0.0});
          const double dz = std::max({low_z - car.z, static_cast<double>(car.z) - (low_z + cell_), 0.0});
          if (nearest < 0 || !beyond(std::sqrt(dx * dx + dz * dz), best)) {
            const size_t cell = static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x);
            for (uint32_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) consider(cell_markers_[k]);
          }
        }
        if (r == 0) break;
      }
    }
  }
  return nearest;
}

int CarTracker::nearest_numbered(int number, engine::Vec3 car) const {
  if (number < 0 || static_cast<size_t>(number) >= by_number_.size()) return -1;
  int nearest = -1;
  float best = 0;
  for (const uint32_t i : by_number_[static_cast<size_t>(number)]) {
    const float d = squared_distance(marker_places_[i], car);
    if (nearest < 0 || d < best) {
      nearest = static_cast<int>(i);
      best = d;
    }
  }
  return nearest;
}

void CarTracker::track(bool face_like_car) {
  if (markers_changed_) index_markers();
  const engine::Vec3 car = transform()->position();

  // Lap step: uses the nearest marker of the previous update.
  if (engine::GameObject* near = closest.get()) {
    lastposition = positionn;
    if (face_like_car) near->transform().set_rotation(transform()->rotation());
    const bool indexed = closest_index_ >= 0 && static_cast<size_t>(closest_index_) < sensors_.size() &&
                         positionobjectarray[static_cast<size_t>(closest_index_)].get() == near;
    position_sensor* sensor =
        indexed ? sensors_[static_cast<size_t>(closest_index_)].get() : near->get_component<position_sensor>();
    if (script.get() != sensor) script = sensor;
    if (sensor != nullptr) positionn = sensor->positionnumber;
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
  if (markers_changed_) index_markers();  // turning the marker above may have moved others under it
  const int index = nearest_marker(car);
  closest_index_ = index;
  engine::GameObject* nearest = index >= 0 ? positionobjectarray[static_cast<size_t>(index)].get() : nullptr;
  if (closest.get() != nearest) closest = nearest;
  if (nearest == nullptr) return;

  // Markers around it, and the progress between them.
  const position_sensor* sensor = static_cast<size_t>(index) < sensors_.size()
                                      ? sensors_[static_cast<size_t>(index)].get()
                                      : nearest->get_component<position_sensor>();
  const int c = sensor ? sensor->positionnumber : 0;
  const int n = numberofpositions;
  const int next = c == n ? 0 : c + 1;
  const int previous = c == 0 ? n : c - 1;
  const int a = nearest_numbered(next, car);
  const int b = nearest_numbered(previous, car);
  if (a < 0 || b < 0) return;  // leaves the progress as it was
  const engine::Vec3 place_a = marker_places_[static_cast<size_t>(a)];
  const engine::Vec3 place_b = marker_places_[static_cast<size_t>(b)];
  const float span = engine::distance(place_a, place_b);
  if (span <= 0) return;
  positionpercenage = 100.0f * engine::distance(place_b, car) / span;
}

}  // namespace vortelo
