#pragma once
// Colliders: the shapes physics sees. A collider moves with the first enabled Rigidbody on its
// own object or a parent (it is then part of that body); without one it is static, placed
// where its object is (moving the object by code moves it).
//
// Sizes are in the object's space: the object's scale (with its parents') applies, and a
// change of scale rebuilds the shape in the next step. Showing the object (or enabling the
// component) adds the collider to the simulation, hiding, disabling or destroying removes it at
// once; removal ends its contacts without exit events, and showing it again inside a trigger
// volume raises a fresh enter.
//
// A trigger collider has no contact response: things pass through it, and entering or leaving
// it raises trigger events. Pairs need at least one body (two static colliders never meet);
// solid contacts need at least one dynamic (non-kinematic) body, while triggers also fire for
// kinematic bodies.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

class PhysicsWorld;
class PhysicsWorldImpl;
class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override = default;

  bool is_trigger() const { return trigger_; }
  void set_trigger(bool trigger);

  // Offset of the shape's centre from the object's origin, in the object's space.
  Vec3 center() const { return center_; }
  void set_center(Vec3 center);

  // Surface friction, 0 (ice) upwards; a contact uses the product of both sides' values.
  float friction() const { return friction_; }
  void set_friction(float friction);
  // Bounciness 0..1; a contact uses the product of both sides' values.
  float bounciness() const { return bounciness_; }
  void set_bounciness(float bounciness);

  // The body this collider moves with (see the top of the file), or nullptr when static.
  Rigidbody* attached_rigidbody() const;

 protected:
  void on_enable() override;
  void on_disable() override;
  // Tells the world that the shape has to be rebuilt.
  void shape_changed();

 private:
  friend class PhysicsWorld;
  friend class PhysicsWorldImpl;

  bool trigger_ = false;           // no contact response, trigger events instead
  Vec3 center_;                    // local offset of the shape
  float friction_ = 0.5f;          // surface friction
  float bounciness_ = 0.0f;        // restitution
  PhysicsWorld* world_ = nullptr;  // the world simulating it, while enabled and shown
  uint64_t id_ = 0;                // stable number given by the world
};

// A box of `size` (full edge lengths), default a unit cube.
class BoxCollider final : public Collider {
 public:
  Vec3 size() const { return size_; }
  void set_size(Vec3 size);

 private:
  Vec3 size_{1, 1, 1};  // edge lengths in the object's space
};

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float radius);

 private:
  float radius_ = 0.5f;  // in the object's space (the largest scale axis applies)
};

// A capsule: a cylinder with half-sphere ends, `height` long in total along `direction`.
class CapsuleCollider final : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  Axis direction() const { return direction_; }
  void set_direction(Axis axis);

 private:
  float radius_ = 0.5f;       // of the cylinder and the end caps
  float height_ = 2.0f;       // end to end, at least twice the radius
  Axis direction_ = Axis::Y;  // the long axis
};

// Triangles in the object's space: three indices into `vertices` per triangle.
struct TriangleMesh {
  std::vector<Vec3> vertices;     // corner positions
  std::vector<uint32_t> indices;  // triangle corners, three per triangle
};

// A triangle mesh for static geometry: the road, the ground, ramps. It takes part only as a
// static collider (on an object without a body); on a body it is left out, with a log line.
// A mesh whose indices are not whole triangles or point past the vertices collides with
// nothing and says so in the log.
class MeshCollider final : public Collider {
 public:
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void set_mesh(std::shared_ptr<const TriangleMesh> mesh);

 private:
  std::shared_ptr<const TriangleMesh> mesh_;  // shared, never changed once given
};

}  // namespace engine
