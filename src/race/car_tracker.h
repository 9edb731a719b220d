#pragma once
// What every car's tracker shares: finding the nearest track marker, counting laps when the
// nearest marker wraps from N to 0 (and undoing them when the car crosses the line backwards),
// and measuring the progress between the markers around it. The player's tracker and the
// opponents' trackers rank their own car from these values.

#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class position_sensor;

class CarTracker : public engine::Behaviour {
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

 private:
  // The marker numbered `number` nearest to the car, or nullptr.
  engine::GameObject* nearest_numbered(int number) const;

  // The marker component of each entry of positionobjectarray, looked up once at the scan:
  // every update looks at every marker's number three times over.
  std::vector<engine::Handle<position_sensor>> sensors_;
};

}  // namespace vortelo
