#pragma once
// What every car's tracker shares: finding the nearest track marker, counting laps when the
// nearest marker wraps from N to 0 (and undoing them when the car crosses the line backwards),
// and measuring the progress between the markers around it. The player's tracker and the
// opponents' trackers rank their own car from these values.

#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/transform.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class position_sensor;

class CarTracker : public engine::Behaviour, private engine::Transform::Watcher {
 public:
  int raceposition = 0;         // how many of the other three cars are ahead, 0 to 3
  int positionn = 0;            // number of the nearest marker, as of the last update
  float positionpercenage = 0;  // progress between the markers around the nearest one, percent
  int lastposition = 0;         // positionn before the last update
  std::vector<engine::Handle<engine::GameObject>> positionobjectarray;  // every marker, collected at start
  engine::Handle<engine::GameObject> closest;  // nearest marker, found at the end of the last update
  engine::Handle<position_sensor> script;      // marker component of closest
  int currentlap = 1;                          // lap counter; 1 during the first lap
  int numbergoneback = 0;                      // backward crossings of the line not yet made up for
  int numberofpositions = 0;                   // N, the highest marker number

  // Laps done: the first key of the ranking.
  int laps_done() const { return currentlap - numbergoneback; }
  // True when `other` counts as ahead of this car (laps done, then marker, then progress).
  bool is_behind(const CarTracker& other) const;

 protected:
  // The field table of tracker class T: the tracking fields every tracker shares, then T's
  // own `extra` fields, so the shared list is written once for both trackers.
  template <class T, class... Extra>
  static engine::Fields tracker_fields(const Extra&... extra) {
    return engine::Fields::of<T>({
        {"raceposition", &CarTracker::raceposition},
        {"positionn", &CarTracker::positionn},
        {"positionpercenage", &CarTracker::positionpercenage},
        {"lastposition", &CarTracker::lastposition},
        {"currentlap", &CarTracker::currentlap},
        {"numbergoneback", &CarTracker::numbergoneback},
        {"numberofpositions", &CarTracker::numberofpositions},
        extra...,
    });
  }

  // Collects every shown marker in scene enumeration order (the start step's marker scan).
  void scan_markers();
  // The lap step, the nearest-marker step and the progress step of one update, in that order.
  // `face_like` turns the nearest marker to face like the car first (the player's tracker).
  void track(bool face_like_car);
  // Raises raceposition by one for `other` when it is ahead.
  void count_if_ahead(const CarTracker* other) {
    if (other != nullptr && is_behind(*other)) ++raceposition;
  }

  void on_destroy() override;

 private:
  // A marker moved or went: the copies of their places are taken again at the next update.
  void transform_changed(const engine::Transform& transform, bool position) override;
  // Copies every marker's place and number and sorts them into the grid.
  void index_markers();
  // Index in positionobjectarray of the marker nearest to `car` (the first of equally near
  // ones), or -1 when no marker is left.
  int nearest_marker(engine::Vec3 car) const;
  // The same among the markers numbered `number`.
  int nearest_numbered(int number, engine::Vec3 car) const;
  // Stops watching the markers.
  void stop_watching();

  // The marker component of each entry of positionobjectarray, looked up once at the scan:
  // every update looks at every marker's number three times over.
  std::vector<engine::Handle<position_sensor>> sensors_;

  // Every car asks for the nearest of some 160 markers in every frame, and the markers stay
  // where the track put them; so the tracker keeps a copy of their world places, taken again
  // only when one of them moves or goes (it watches their transforms), and a grid over the
  // ground to search only the cells near the car. The numbers are the track's, set when the
  // scene is built. The answers are those of measuring every marker, ties included.
  std::vector<engine::Handle<engine::GameObject>> watched_;  // markers whose transforms it watches
  bool markers_changed_ = true;                              // the copies below are out of date
  std::vector<engine::Vec3> marker_places_;                  // world position per marker
  std::vector<int> marker_numbers_;                          // positionnumber per marker
  std::vector<bool> marker_present_;                         // not destroyed, with a component
  std::vector<std::vector<uint32_t>> by_number_;             // markers per number, in scan order
  bool grid_usable_ = false;                                 // all places finite: the grid holds
  float grid_x_ = 0, grid_z_ = 0;                            // the grid's low corner on the ground
  float cell_ = 1;                                           // side of a square cell, metres
  int columns_ = 0, rows_ = 0;                               // cells along x and z
  std::vector<uint32_t> cell_start_;                         // first entry of each cell in cell_markers_
  std::vector<uint32_t> cell_markers_;                       // marker indices, cell by cell, in scan order
  int closest_index_ = -1;                                   // index of `closest` in positionobjectarray
};

}  // namespace vortelo
