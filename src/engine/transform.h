#pragma once
// Where an object is: position, rotation and scale relative to its parent, and the world
// values derived from them.

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  // Told when the world values of a watched transform may have changed: the physics world
  // watches the objects of its colliders and bodies, the car trackers their track markers, so
  // that neither has to look at every one of them in every step to find the few that moved.
  //
  // A watcher hears of the first change after the world values were last worked out (read by
  // anyone); so whoever handles the news reads the values again (position(), rotation()) to
  // hear of the next change. It is also told when the transform goes, and must stop watching
  // before it goes itself.
  class Watcher {
   public:
    // `position`: the world position may have changed too (not only the rotation or scale of
    // this object itself).
    virtual void transform_changed(const Transform& transform, bool position) = 0;

   protected:
    ~Watcher() = default;
  };

  explicit Transform(GameObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& game_object() const { return owner_; }
  // The parent's transform, or nullptr for a root object.
  Transform* parent() const;

  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 position);
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat rotation);
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 scale);
  Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_euler_angles(Vec3 degrees) { set_local_rotation(Quat::euler(degrees.x, degrees.y, degrees.z)); }

  Vec3 position() const;
  void set_position(Vec3 position);
  Quat rotation() const;
  void set_rotation(Quat rotation);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 degrees) { set_rotation(Quat::euler(degrees.x, degrees.y, degrees.z)); }
  // Scale of the parents and this object multiplied (exact without rotated non-uniform scale).
  Vec3 lossy_scale() const;
  void set_position_and_rotation(Vec3 position, Quat rotation);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  // Turns the object so that its forward axis points at `target` (world space).
  void look_at(Vec3 target, Vec3 world_up = Vec3::up());
  // Moves by `delta` in world space.
  void translate(Vec3 delta) { set_position(position() + delta); }
  // Turns by Euler angles about the object's own axes.
  void rotate(Vec3 degrees) { set_local_rotation(local_rotation_ * Quat::euler(degrees.x, degrees.y, degrees.z)); }

  // A point given in this object's space, in world space, and back.
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  // A direction (rotation only) from this object's space to world space.
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }

  // Grows by one each time this transform is set by code; physics compares it to notice moves.
  uint64_t version() const { return version_; }

  // Forgets the world values of this object and everything under it: they are worked out again
  // when next read. Called when the object changes parent.
  void mark_dirty() { changed_here(/*position=*/true); }

  // Starts and stops telling `watcher` of changes (see Watcher); the world values are worked
  // out on the start, so that the first change is heard.
  void add_watcher(Watcher& watcher);
  void remove_watcher(Watcher& watcher);

 private:
  // Works out the world values from the parent's (and so up the chain) when they are stale.
  void refresh() const;
  // A local value of this object changed; `position` when its own world position may change
  // with it (a local position, a new parent), not for its own rotation or scale.
  void changed_here(bool position);
  // A parent's world values changed: all of this object's change.
  void changed_above();
  void tell_watchers(bool position) const;

  GameObject& owner_;          // the object this transform places
  Vec3 local_position_;        // relative to the parent
  Quat local_rotation_;        // relative to the parent
  Vec3 local_scale_{1, 1, 1};  // relative to the parent
  uint64_t version_ = 0;       // code writes so far
  // The world values, read far more often than set (track markers, cameras, drawing): kept
  // until this object or one above it changes. While stale, everything below is stale too.
  mutable Vec3 world_position_;
  mutable Quat world_rotation_;
  mutable Vec3 world_scale_{1, 1, 1};
  mutable bool stale_ = true;
  // The world position is stale too (stale_ alone: only the rotation or scale of this object
  // itself changed, which leaves its own position where it was). While both are stale,
  // everything below is stale too.
  mutable bool position_stale_ = true;
  std::vector<Watcher*> watchers_;  // told of changes, in the order they started watching
};

}  // namespace engine
