#pragma once
// The profile report: name, avatar, rank, unlocked cars, opened tracks and drift experience,
// refreshed every frame from the saved progress, and the way from the report to the garage.

#include <string_view>
#include <memory>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace vortelo {

class profile_report : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "profile_report"; }
  const engine::Operations& operations() const override;
  const engine::Fields& fields() const override;

  // The report's controller; set when it is created, empty once its scene is gone.
  static engine::Handle<profile_report> instance;

  engine::Handle<engine::Text> name;                        // the player's name
  engine::Handle<engine::Text> rank;                        // the rank (opened levels)
  engine::Handle<engine::Text> rank_score;                  // the rank again, by the slider
  engine::Handle<engine::Text> levelRank;                   // the rank again, on the badge
  engine::Handle<engine::Text> unlockCars;                  // unlocked cars
  engine::Handle<engine::Text> opened_tracks;               // opened levels
  engine::Handle<engine::Text> drift_experience;            // lifetime drift points
  engine::Handle<engine::GameObject> avatar;                // element with the avatar's image
  engine::Handle<engine::GameObject> profile_report_panel;  // the report panel
  engine::Handle<engine::Slider> profile_rank_slider;       // the rank slider of the report
  int number_unlockCars = 0;                                // cars with "LockCar" + index at 0

  void open_report_profile();
  void open_report_profile_rewind();
  void close_report_profile();
  void close_report_profile_rewind();
  void ProfileToStore();
  void ProfileToStore_rewind();

 protected:
  void awake() override;
  void update() override;

 private:
  // Sets the report's gauge `bar` (a child of the panel) to `value`.
  void set_gauge(std::string_view bar, float value);
};

}  // namespace vortelo
