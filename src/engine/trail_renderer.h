#pragma once
// A trail: the path its object moves along, kept in world space as strips of points that are
// drawn as flat ribbons (the skid marks a drifting car leaves on the road).
//
// Late in every frame the object's world position is laid down as a new point once it has
// moved `min_vertex_distance` from the last one. A jump longer than `break_distance` in one
// frame (the object was put somewhere else, such as under the road) ends the strip and starts
// a new one there, so no ribbon is drawn across the gap. Each strip is an object of its own at
// the root of the scene with an engine Renderer whose ribbon points are the strip's points, so
// the renderer draws it like any other ribbon; a finished strip goes `time` seconds of game time
// after its last point. Strips hold at most `max_strip_points` points, so that the one strip
// still growing is the only one whose shape changes from frame to frame.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {

class GameObject;
class Renderer;

class TrailRenderer : public Behaviour {
 public:
  std::string material;                    // material name from the scene's assets
  Color color{0.08f, 0.08f, 0.08f, 0.8f};  // tint of the ribbons
  float width = 0.3f;                      // across the trail, metres
  float time = 8.0f;                       // seconds a finished strip stays
  float min_vertex_distance = 0.25f;       // metres moved before a new point
  float break_distance = 2.0f;             // a longer move in one frame starts a new strip
  size_t max_strip_points = 64;            // points of one strip, at least 2
  bool emitting = true;                    // new points are laid down

  std::string_view type_name() const override { return "TrailRenderer"; }

  // The strips alive, oldest first; each a list of world points in the order laid down.
  std::vector<std::vector<Vec3>> strips() const;
  // Forgets every strip (their objects go at the end of the frame).
  void clear();

 protected:
  void late_update() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  struct Strip {
    Handle<Renderer> ribbon;  // what draws it; its ribbon points are the strip
    double last_time = 0.0;   // game time of its last point
  };

  // Starts a new strip at `point`.
  void begin_strip(Vec3 point);
  // Removes the finished strips older than `time`.
  void expire();

  std::vector<Strip> strips_;  // oldest first; the last one grows
  Vec3 last_point_;            // the point laid down last
  bool growing_ = false;       // the last strip takes new points
};

}  // namespace engine
