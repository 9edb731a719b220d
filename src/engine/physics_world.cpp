#include "engine/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/behaviour.h"
#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

namespace {

// Solid shapes this close count as touching, so that a body resting on the ground (which the
// solver keeps a hair above or below the surface) stays in contact from step to step.
constexpr float kTouchDistance = 0.01f;
// Smallest half size of a shape; a zero-sized box would make the collision code divide by 0.
constexpr float kMinimumHalfSize = 1e-4f;
// Bullet's usual collision margin, kept smaller for small boxes so they do not grow round.
constexpr float kMargin = 0.04f;
// A dynamic body slower than this (m/s, rad/s) for two seconds goes to sleep until something
// touches, pushes or moves it: a loose prop resting on the track costs nothing from then on.
constexpr float kSleepSpeed = 0.01f;
constexpr float kSleepSpin = 0.01f;

btVector3 to_bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 from_bt(const btVector3& v) { return Vec3{v.x(), v.y(), v.z()}; }
btQuaternion to_bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat from_bt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }
btTransform to_bt(Vec3 position, Quat rotation) { return btTransform(to_bt(rotation), to_bt(position)); }

Vec3 scaled(Vec3 a, Vec3 b) { return Vec3{a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 absolute(Vec3 v) { return Vec3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Grows whenever code writes the transform of the object or of any parent: the sum of the
// versions along the chain to the root (each only grows).
uint64_t chain_version(const GameObject& object) {
  uint64_t sum = 0;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) sum += o->transform().version();
  return sum;
}

}  // namespace

// The bookkeeping types; named (not anonymous) because PhysicsWorldImpl holds them.
namespace physics_detail {

// A pose of the object's own frame in world space (no scale).
struct Pose {
  Vec3 position;                     // world position of the origin
  Quat rotation = Quat::identity();  // world rotation
};

}  // namespace physics_detail

using physics_detail::Pose;

namespace {

Pose world_pose(const GameObject& object) { return Pose{object.transform().position(), object.transform().rotation()}; }

// Volume of a convex shape, to share a body's mass among its colliders.
float volume_of(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return 8.0f * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const float r = static_cast<const btSphereShape&>(shape).getRadius();
      return 4.18879f * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const float r = capsule.getRadius();
      return 3.14159265f * r * r * (2.0f * capsule.getHalfHeight() + 1.33333f * r);
    }
    default: return 0.0f;
  }
}

// Principal moments of a compound of convex children about the compound's origin: each child
// gets a share of the mass by volume, its own moments turned into the body's axes, and the
// parallel-axis term for its offset. (Bullet's own compound guess uses the bounding box.)
btVector3 compound_inertia(const btCompoundShape& compound, float mass) {
  const int n = compound.getNumChildShapes();
  float total = 0.0f;
  for (int i = 0; i < n; ++i) total += volume_of(*compound.getChildShape(i));
  btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    const btCollisionShape& child = *compound.getChildShape(i);
    const float share = total > 0.0f ? mass * volume_of(child) / total : mass / static_cast<float>(n);
    btVector3 own(0, 0, 0);
    child.calculateLocalInertia(share, own);
    const btTransform& place = compound.getChildTransform(i);
    const btMatrix3x3& r = place.getBasis();
    const btMatrix3x3 turned = r.scaled(own) * r.transpose();
    const btVector3 d = place.getOrigin();
    const btMatrix3x3 offset(share * (d.y() * d.y() + d.z() * d.z()), -share * d.x() * d.y(), -share * d.x() * d.z(),
                             -share * d.x() * d.y(), share * (d.x() * d.x() + d.z() * d.z()), -share * d.y() * d.z(),
                             -share * d.x() * d.z(), -share * d.y() * d.z(), share * (d.x() * d.x() + d.y() * d.y()));
    sum = sum + turned + offset;
  }
  // The diagonal: exact for the usual cars and props, whose colliders line up with the body.
  return btVector3(sum[0][0], sum[1][1], sum[2][2]);
}

// Keeps Bullet's contact normals on a triangle mesh to the faces' own normals at the seams
// between triangles, so that a car sliding over a flat track does not bump on every edge.
bool adjust_mesh_edge_contact(btManifoldPoint& point, const btCollisionObjectWrapper* a, int part_a, int index_a,
                              const btCollisionObjectWrapper* b, int part_b, int index_b) {
  // Only the triangle side passes the utility's own shape check; trying both covers either order.
  btAdjustInternalEdgeContacts(point, b, a, part_b, index_b);
  btAdjustInternalEdgeContacts(point, a, b, part_a, index_a);
  return false;
}

// Bullet's world, whose bounds update before each step and each query visits only the objects
// that can move (the bodies and the triggers riding on them) instead of every object in the
// world: a large level has a thousand static shapes, which are asleep and skipped anyway, but
// visiting them cost more than updating the few that move. The objects are updated in Bullet's
// own order (their place in the world's list), so the broad phase sees the same changes in the
// same order as with Bullet's own update.
class MovingBoundsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    // A static shape stays asleep (it is updated by hand when code moves it).
    if (!object->isStaticObject()) moving_.push_back(object);
  }
  void removeRigidBody(btRigidBody* body) override {
    std::erase(moving_, body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    std::erase(moving_, object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
  }

  void updateAabbs() override {
    if (getForceUpdateAllAabbs()) return btDiscreteDynamicsWorld::updateAabbs();
    // Removals move the last object of the world's list into the gap: sort by place again.
    std::sort(moving_.begin(), moving_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    for (btCollisionObject* object : moving_) {
      if (object->isActive()) updateSingleAabb(object);
    }
  }

 private:
  std::vector<btCollisionObject*> moving_;  // every object in the world but the static shapes
};

}  // namespace

namespace physics_detail {

struct BodyRecord;
struct ColliderRecord;

// One party of the contact bookkeeping: a body with all its solid colliders, or a single
// trigger or static collider.
struct Party {
  uint64_t id = 0;                     // stable number for pair keys and event order
  BodyRecord* body = nullptr;          // the body it moves with (the body itself for a body)
  ColliderRecord* collider = nullptr;  // the collider; nullptr for a body's party
  bool trigger = false;                // a trigger collider
};

// Takes in the news that a collider's object (or one above it) was moved by code.
class ColliderMoves {
 public:
  virtual void moved(ColliderRecord& record) = 0;

 protected:
  ~ColliderMoves() = default;
};

struct ColliderRecord final : Transform::Watcher {
  void transform_changed(const Transform& /*transform*/, bool /*position*/) override {
    if (!pending && moves != nullptr) moves->moved(*this);
  }

  ColliderMoves* moves = nullptr;                  // told when the object's transform changes
  uint64_t order = 0;                              // place in the join order (colliders_)
  bool pending = false;                            // moved since the last sync: looked at there
  Collider* collider = nullptr;                    // the component (detached before it goes)
  std::unique_ptr<btCollisionShape> shape;         // built with the object's scale
  std::unique_ptr<btTriangleMesh> triangles;       // the triangles of a mesh shape
  std::unique_ptr<btTriangleInfoMap> edge_info;    // seam normals of a mesh shape
  Vec3 baked_scale{1, 1, 1};                       // the lossy scale the shape was built with
  bool is_mesh = false;                            // a triangle mesh (static use only)
  bool shape_dirty = true;                         // rebuild the shape at the next sync
  bool placed = false;                             // part of the simulation
  bool placed_trigger = false;                     // the trigger flag it was placed with
  bool in_compound = false;                        // one of its body's solid children
  BodyRecord* body = nullptr;                      // the body it moves with, if any
  btTransform local = btTransform::getIdentity();  // attached trigger: pose in the body's frame
  std::unique_ptr<btCollisionObject> object;       // own collision object (trigger or static)
  Party party;                                     // its own party (triggers, static colliders)
  uint64_t version = 0;                            // chain version it was placed at
  uint64_t relative_version = 0;                   // same, less its body's chain version
};

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;             // the component (detached before it goes)
  std::unique_ptr<btCompoundShape> compound;  // the solid colliders together
  btEmptyShape empty;                         // the shape of a body without solids
  std::unique_ptr<btRigidBody> body;          // Bullet's body
  std::vector<ColliderRecord*> solids;        // compound children, in child order
  std::vector<ColliderRecord*> triggers;      // trigger colliders riding on it
  Party party;                                // the body's party
  Vec3 com_offset;                            // centre of mass from the origin, body frame
  bool kinematic = false;                     // as built (the pair filter reads it)
  bool dirty = true;                          // rebuild at the next sync
  bool in_world = false;                      // added to the Bullet world
  bool has_pose = false;                      // simulated at least once
  uint64_t version = 0;                       // chain version after our last write
  Pose previous;                              // object pose after the step before last
  Pose current;                               // object pose after the last step
  bool showing_blend = false;                 // the transform shows an interpolated pose
  bool kinematic_moved = false;               // a move_* target was applied this step
  Vec3 step_velocity;                         // velocity going into the last step
  Vec3 step_angular_velocity;                 // angular velocity going into it
  Vec3 step_center;                           // centre of mass going into it
};

// The pair filter: which parties may meet at all.
class PairFilter final : public btOverlapFilterCallback {
 public:
  static const Party* party_of(const btCollisionObject* object) {
    return object != nullptr ? static_cast<const Party*>(object->getUserPointer()) : nullptr;
  }
  static bool dynamic(const BodyRecord* body);

  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const Party* pa = party_of(static_cast<const btCollisionObject*>(a->m_clientObject));
    const Party* pb = party_of(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (pa == nullptr || pb == nullptr) return false;
    if (pa->body == pb->body) return false;  // two static colliders, or parts of one body
    if (pa->trigger || pb->trigger) return true;
    return dynamic(pa->body) || dynamic(pb->body);
  }
};

bool PairFilter::dynamic(const BodyRecord* body) { return body != nullptr && !body->kinematic; }

// What the bookkeeping keeps about a touching pair (keyed by the lower party id first).
struct Touch {
  bool trigger = false;  // a trigger pair: enter and exit only
  Vec3 point;            // deepest contact point
  Vec3 normal;           // pushes the first party away from the second
};

enum class EventKind { Exit, Enter, Stay };

struct PairEvent {
  EventKind kind;                     // what happened
  std::pair<uint64_t, uint64_t> key;  // the two parties, lower id first
  Touch touch;                        // the contact
};

}  // namespace physics_detail

using namespace physics_detail;

class PhysicsWorldImpl final : ColliderMoves {
 public:
  PhysicsWorldImpl(Engine& engine, PhysicsWorld& owner);
  ~PhysicsWorldImpl();

  void attach(Collider& collider);
  void detach(Collider& collider);
  void changed(Collider& collider);
  void attach(Rigidbody& rigidbody);
  void detach(Rigidbody& rigidbody);
  void changed(Rigidbody& rigidbody);
  void detach_all();

  void step(float dt);
  void restore_simulated_poses();
  void show_blended_poses();
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                                    QueryTriggers triggers, const Rigidbody* ignore);

  Engine& engine_;                                     // the engine it runs in
  PhysicsWorld& owner_;                                // the system the components know
  btDefaultCollisionConfiguration configuration_;      // Bullet's collision setup
  btCollisionDispatcher dispatcher_{&configuration_};  // narrow phase
  btDbvtBroadphase broadphase_;                        // broad phase
  btSequentialImpulseConstraintSolver solver_;         // contact solver
  MovingBoundsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  PairFilter filter_;                                                 // which parties may meet
  Vec3 gravity_{0.0f, -9.81f, 0.0f};                                  // applied by us, not by Bullet
  std::vector<std::unique_ptr<BodyRecord>> bodies_;                   // in the order they joined
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;            // in the order they joined
  std::unordered_map<const Rigidbody*, BodyRecord*> body_of_;         // lookup only
  std::unordered_map<const Collider*, ColliderRecord*> collider_of_;  // lookup only
  std::unordered_map<uint64_t, Party*> parties_;                      // parties in the world, by id
  // Pairs touching after the last step, by their key (lower party id first), in key order.
  std::vector<std::pair<std::pair<uint64_t, uint64_t>, Touch>> touching_;
  // A contact a step found, before the deepest of each pair is chosen; kept between steps so
  // that a step allocates nothing once the race has settled.
  struct FoundTouch {
    std::pair<uint64_t, uint64_t> key;  // the two parties, lower id first
    float distance;                     // of the contact point (negative: deeper)
    Touch touch;                        // the contact
  };
  std::vector<FoundTouch> found_;                                              // this step's contacts
  std::vector<PairEvent> events_;                                              // this step's events
  std::vector<std::pair<std::pair<uint64_t, uint64_t>, Touch>> touching_now_;  // the next touching_
  bool structure_dirty_ = false;                                               // something to (re)build
  // Colliders whose objects code may have moved since the last sync, so that a sync (before
  // every step and every ray) looks at those few instead of walking every collider's parents.
  std::vector<ColliderRecord*> pending_;
  std::vector<ColliderRecord*> sweeping_;  // the pending ones while the sync looks at them
  uint64_t next_order_ = 0;                // next join order
  uint64_t next_id_ = 1;                   // next party id
  uint64_t steps_ = 0;                     // steps taken

 private:
  void moved(ColliderRecord& record) override;
  // The pending colliders in join order, each read again so that its next move is heard.
  void sort_pending();
  void detect_changes();
  void sync_structure();
  void sync_code_moves();
  void build_shape(ColliderRecord& record);
  void place(ColliderRecord& record, BodyRecord* owner);
  void unplace(ColliderRecord& record);
  void suspend(BodyRecord& body);
  void rebuild(BodyRecord& body);
  void forget_party(uint64_t id);
  void put_body(BodyRecord& body, const Pose& pose, bool teleport);
  void follow_body(BodyRecord& body, bool update_aabbs);
  void write_pose(BodyRecord& body, const Pose& pose);
  Pose object_pose(const BodyRecord& body) const;
  btTransform body_transform(const BodyRecord& body, const Pose& pose) const;
  Pose shape_pose(const ColliderRecord& record) const;
  void gather_and_dispatch();
  void deliver(const Party& self, const Party& other, EventKind kind, const Touch& touch, bool trigger);
  Vec3 velocity_at(const Party& party, Vec3 point) const;
  static GameObject* object_of(const Party& party);
  void receivers(const Party& party, GameObject* out[2]) const;
};

// ---------------------------------------------------------------------------------------------
// Set-up

PhysicsWorldImpl::PhysicsWorldImpl(Engine& engine, PhysicsWorld& owner) : engine_(engine), owner_(owner) {
  world_.setGravity(btVector3(0, 0, 0));  // gravity is integrated with the other forces
  world_.setForceUpdateAllAabbs(false);   // static shapes are updated when they are moved
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  gContactAddedCallback = &adjust_mesh_edge_contact;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Bullet's world must not see its objects freed before it.
  for (auto& body : bodies_) {
    if (body->in_world) world_.removeRigidBody(body->body.get());
  }
  for (auto& record : colliders_) {
    if (record->object) world_.removeCollisionObject(record->object.get());
  }
}

void PhysicsWorldImpl::detach_all() {
  for (auto& body : bodies_) body->rigidbody->world_ = nullptr;
  for (auto& record : colliders_) {
    record->collider->world_ = nullptr;
    record->collider->game_object()->transform().remove_watcher(*record);
  }
  pending_.clear();
}

void PhysicsWorldImpl::moved(ColliderRecord& record) {
  record.pending = true;
  pending_.push_back(&record);
}

void PhysicsWorldImpl::sort_pending() {
  std::sort(pending_.begin(), pending_.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->order < b->order; });
  for (ColliderRecord* record : pending_) (void)record->collider->game_object()->transform().position();
}

void PhysicsWorldImpl::attach(Collider& collider) {
  if (collider_of_.count(&collider) != 0) return;
  collider.world_ = &owner_;
  if (collider.id_ == 0) collider.id_ = next_id_++;
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->moves = this;
  record->order = next_order_++;
  collider.game_object()->transform().add_watcher(*record);
  moved(*record);
  collider_of_[&collider] = record.get();
  colliders_.push_back(std::move(record));
  structure_dirty_ = true;
}

void PhysicsWorldImpl::detach(Collider& collider) {
  collider.world_ = nullptr;
  auto it = collider_of_.find(&collider);
  if (it == collider_of_.end()) return;
  ColliderRecord* record = it->second;
  unplace(*record);
  collider.game_object()->transform().remove_watcher(*record);
  if (record->pending) std::erase(pending_, record);
  collider_of_.erase(it);
  std::erase_if(colliders_, [&](const auto& r) { return r.get() == record; });
}

void PhysicsWorldImpl::changed(Collider& collider) {
  auto it = collider_of_.find(&collider);
  if (it == collider_of_.end()) return;
  it->second->shape_dirty = true;
  structure_dirty_ = true;
}

void PhysicsWorldImpl::attach(Rigidbody& rigidbody) {
  if (body_of_.count(&rigidbody) != 0) return;
  rigidbody.world_ = &owner_;
  if (rigidbody.id_ == 0) rigidbody.id_ = next_id_++;
  auto record = std::make_unique<BodyRecord>();
  record->rigidbody = &rigidbody;
  record->compound = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/false);
  record->party = Party{rigidbody.id_, record.get(), nullptr, false};
  body_of_[&rigidbody] = record.get();
  bodies_.push_back(std::move(record));
  structure_dirty_ = true;
}

void PhysicsWorldImpl::detach(Rigidbody& rigidbody) {
  rigidbody.world_ = nullptr;
  auto it = body_of_.find(&rigidbody);
  if (it == body_of_.end()) return;
  BodyRecord* body = it->second;
  suspend(*body);
  // Its colliders become static (or join a body further up) at the next sync.
  for (auto& record : colliders_) {
    if (record->placed && record->body == body) unplace(*record);
  }
  forget_party(body->party.id);
  body_of_.erase(it);
  std::erase_if(bodies_, [&](const auto& b) { return b.get() == body; });
  structure_dirty_ = true;
}

void PhysicsWorldImpl::changed(Rigidbody& rigidbody) {
  auto it = body_of_.find(&rigidbody);
  if (it == body_of_.end()) return;
  it->second->dirty = true;
  structure_dirty_ = true;
}

void PhysicsWorldImpl::forget_party(uint64_t id) {
  parties_.erase(id);
  std::erase_if(touching_, [id](const auto& entry) { return entry.first.first == id || entry.first.second == id; });
}

// ---------------------------------------------------------------------------------------------
// Building shapes, placing colliders, building bodies

void PhysicsWorldImpl::build_shape(ColliderRecord& record) {
  record.shape.reset();
  record.triangles.reset();
  record.edge_info.reset();
  record.is_mesh = false;
  record.shape_dirty = false;
  Collider& collider = *record.collider;
  const Vec3 scale = absolute(collider.game_object()->transform().lossy_scale());
  record.baked_scale = collider.game_object()->transform().lossy_scale();
  const float largest = std::max({scale.x, scale.y, scale.z});

  if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
    const Vec3 half = scaled(box->size(), scale) * 0.5f;
    const btVector3 extents(std::max(half.x, kMinimumHalfSize), std::max(half.y, kMinimumHalfSize),
                            std::max(half.z, kMinimumHalfSize));
    auto shape = std::make_unique<btBoxShape>(extents);
    const float smallest = std::min({extents.x(), extents.y(), extents.z()});
    shape->setMargin(std::min(kMargin, 0.2f * smallest));
    record.shape = std::move(shape);
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
    record.shape = std::make_unique<btSphereShape>(std::max(sphere->radius() * largest, kMinimumHalfSize));
  } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&collider)) {
    const int axis = static_cast<int>(capsule->direction());
    const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
    const float across = axis == 0   ? std::max(scale.y, scale.z)
                         : axis == 1 ? std::max(scale.x, scale.z)
                                     : std::max(scale.x, scale.y);
    const float radius = std::max(capsule->radius() * across, kMinimumHalfSize);
    const float cylinder = std::max(capsule->height() * along - 2.0f * radius, 0.0f);
    if (axis == 0) {
      record.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
    } else if (axis == 2) {
      record.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    } else {
      record.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    }
  } else if (auto* mesh_collider = dynamic_cast<MeshCollider*>(&collider)) {
    record.is_mesh = true;
    const std::shared_ptr<const TriangleMesh>& mesh = mesh_collider->mesh();
    const std::string& name = collider.game_object()->name();
    if (!mesh || mesh->indices.empty()) return;  // no mesh yet: collides with nothing
    if (mesh->indices.size() % 3 != 0) {
      engine_.log().error("MeshCollider on '" + name + "': " + std::to_string(mesh->indices.size()) +
                          " indices are not whole triangles; it collides with nothing");
      return;
    }
    const Vec3 signed_scale = record.baked_scale;
    auto triangles = std::make_unique<btTriangleMesh>(/*use32bitIndices=*/true, /*use4componentVertices=*/false);
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
      if (a >= mesh->vertices.size() || b >= mesh->vertices.size() || c >= mesh->vertices.size()) {
        engine_.log().error("MeshCollider on '" + name + "': triangle " + std::to_string(i / 3) + " points past the " +
                            std::to_string(mesh->vertices.size()) + " vertices; it collides with nothing");
        return;
      }
      triangles->addTriangle(to_bt(scaled(mesh->vertices[a], signed_scale)),
                             to_bt(scaled(mesh->vertices[b], signed_scale)),
                             to_bt(scaled(mesh->vertices[c], signed_scale)), /*removeDuplicateVertices=*/false);
    }
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), /*useQuantizedAabbCompression=*/true);
    record.edge_info = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), record.edge_info.get());
    record.triangles = std::move(triangles);
    record.shape = std::move(shape);
  }
}

Pose PhysicsWorldImpl::shape_pose(const ColliderRecord& record) const {
  const GameObject& object = *record.collider->game_object();
  const Pose pose = world_pose(object);
  const Vec3 offset = scaled(object.transform().lossy_scale(), record.collider->center());
  return Pose{pose.position + pose.rotation * offset, pose.rotation};
}

void PhysicsWorldImpl::place(ColliderRecord& record, BodyRecord* owner) {
  Collider& collider = *record.collider;
  record.placed = true;
  record.placed_trigger = collider.is_trigger();
  record.body = owner;
  record.in_compound = false;
  record.party = Party{collider.id_, owner, &record, collider.is_trigger()};
  record.version = chain_version(*collider.game_object());
  record.relative_version =
      owner != nullptr ? record.version - chain_version(*owner->rigidbody->game_object()) : record.version;
  if (!record.shape) return;
  if (owner != nullptr && record.is_mesh) {
    engine_.log().warning("MeshCollider on '" + collider.game_object()->name() +
                          "' moves with a body; meshes collide only as static geometry, so it is left out");
    return;
  }
  if (owner != nullptr) owner->dirty = true;  // solid: a compound child; trigger: rides on the body
  if (owner != nullptr && !record.placed_trigger) return;

  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(record.shape.get());
  object->setUserPointer(&record.party);
  object->setFriction(collider.friction());
  object->setRestitution(collider.bounciness());
  int flags = owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (record.placed_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (record.is_mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  object->setCollisionFlags(flags);
  if (owner != nullptr) {
    object->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Static shapes never sleep-wake; marking them asleep spares the per-step bounds update.
    object->forceActivationState(ISLAND_SLEEPING);
    const Pose pose = shape_pose(record);
    object->setWorldTransform(to_bt(pose.position, pose.rotation));
  }
  world_.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  record.object = std::move(object);
  parties_[record.party.id] = &record.party;
}

void PhysicsWorldImpl::unplace(ColliderRecord& record) {
  if (!record.placed) return;
  if (record.object) {
    world_.removeCollisionObject(record.object.get());
    record.object.reset();
    forget_party(record.party.id);
  }
  if (record.body != nullptr) {
    // The body's compound may hold this shape: take the body out until it is rebuilt.
    suspend(*record.body);
    std::erase(record.body->triggers, &record);
  }
  record.placed = false;
  record.in_compound = false;
  record.body = nullptr;
  structure_dirty_ = true;
}

void PhysicsWorldImpl::suspend(BodyRecord& body) {
  if (body.in_world) {
    world_.removeRigidBody(body.body.get());
    body.in_world = false;
  }
  while (body.compound->getNumChildShapes() > 0)
    body.compound->removeChildShapeByIndex(body.compound->getNumChildShapes() - 1);
  for (ColliderRecord* solid : body.solids) solid->in_compound = false;
  body.solids.clear();
  body.dirty = true;
  structure_dirty_ = true;
}

Pose PhysicsWorldImpl::object_pose(const BodyRecord& body) const {
  // The simulated pose, unless code has moved the object since our last write.
  const GameObject& object = *body.rigidbody->game_object();
  if (body.has_pose && chain_version(object) == body.version) return body.current;
  return world_pose(object);
}

btTransform PhysicsWorldImpl::body_transform(const BodyRecord& body, const Pose& pose) const {
  return to_bt(pose.position + pose.rotation * body.com_offset, pose.rotation);
}

void PhysicsWorldImpl::rebuild(BodyRecord& body) {
  suspend(body);
  Rigidbody& rb = *body.rigidbody;
  GameObject& object = *rb.game_object();
  const Pose pose = object_pose(body);
  body.com_offset = scaled(object.transform().lossy_scale(), rb.center_of_mass());
  body.kinematic = rb.is_kinematic();
  body.triggers.clear();

  // Children's poses relative to the body's object, from the transforms as they stand.
  const Pose here = world_pose(object);
  const Quat inverse = here.rotation.inverse();
  const btTransform to_com = btTransform(btQuaternion::getIdentity(), to_bt(-body.com_offset));
  const Collider* first_solid = nullptr;
  for (auto& record : colliders_) {
    if (!record->placed || record->body != &body || !record->shape) continue;
    if (record->is_mesh) continue;  // left out, said so when placed
    const Pose shape = shape_pose(*record);
    const btTransform local = to_com * to_bt(inverse * (shape.position - here.position), inverse * shape.rotation);
    if (record->placed_trigger) {
      record->local = local;
      body.triggers.push_back(record.get());
    } else {
      body.compound->addChildShape(local, record->shape.get());
      body.solids.push_back(record.get());
      record->in_compound = true;
      if (first_solid == nullptr) first_solid = record->collider;
    }
  }

  btCollisionShape* shape = body.solids.empty() ? static_cast<btCollisionShape*>(&body.empty) : body.compound.get();
  btVector3 inertia(0, 0, 0);
  const float mass = body.kinematic ? 0.0f : rb.mass();
  if (!body.kinematic) {
    if (body.solids.empty()) {
      const float moment = 0.1f * mass;  // a solid ball of half a metre radius
      inertia = btVector3(moment, moment, moment);
    } else {
      inertia = compound_inertia(*body.compound, mass);
    }
  }
  if (!body.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    body.body = std::make_unique<btRigidBody>(info);
  } else {
    body.body->setCollisionShape(shape);
    body.body->setMassProps(mass, inertia);
  }
  btRigidBody& bt = *body.body;
  bt.setUserPointer(&body.party);
  bt.setFlags(bt.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  int flags = bt.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (body.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  bt.setCollisionFlags(flags);
  bt.setDamping(0, 0);  // our own damping runs after the step
  bt.setAngularFactor(rb.freeze_rotation() ? 0.0f : 1.0f);
  bt.setFriction(first_solid != nullptr ? first_solid->friction() : 0.5f);
  bt.setRestitution(first_solid != nullptr ? first_solid->bounciness() : 0.0f);
  if (body.kinematic) {
    bt.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    bt.forceActivationState(ACTIVE_TAG);
    bt.setDeactivationTime(0);
    bt.setSleepingThresholds(kSleepSpeed, kSleepSpin);
  }
  bt.setGravity(btVector3(0, 0, 0));
  rb.inertia_ = body.kinematic ? Vec3{} : from_bt(inertia);

  world_.addRigidBody(&bt, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  body.in_world = true;
  body.dirty = false;
  parties_[body.party.id] = &body.party;
  put_body(body, pose, /*teleport=*/true);
}

void PhysicsWorldImpl::put_body(BodyRecord& body, const Pose& pose, bool teleport) {
  btRigidBody& bt = *body.body;
  const btTransform transform = body_transform(body, pose);
  bt.setWorldTransform(transform);
  if (teleport) {
    bt.setInterpolationWorldTransform(transform);  // a kinematic body gets no speed from a teleport
    body.previous = pose;
  }
  bt.updateInertiaTensor();
  if (!body.kinematic && teleport) bt.activate(true);  // moved by code: it wakes
  body.current = pose;
  body.has_pose = true;
  body.version = chain_version(*body.rigidbody->game_object());
  follow_body(body, /*update_aabbs=*/true);
  if (body.in_world) world_.updateSingleAabb(&bt);
}

void PhysicsWorldImpl::follow_body(BodyRecord& body, bool update_aabbs) {
  const btTransform& transform = body.body->getWorldTransform();
  for (ColliderRecord* trigger : body.triggers) {
    if (!trigger->object) continue;
    trigger->object->setWorldTransform(transform * trigger->local);
    if (update_aabbs) world_.updateSingleAabb(trigger->object.get());
  }
}

void PhysicsWorldImpl::write_pose(BodyRecord& body, const Pose& pose) {
  body.rigidbody->game_object()->transform().set_position_and_rotation(pose.position, pose.rotation);
  body.version = chain_version(*body.rigidbody->game_object());
}

// ---------------------------------------------------------------------------------------------
// Keeping the simulation in line with the scene

void PhysicsWorldImpl::detect_changes() {
  // Only a collider whose object or a parent was written can have a new chain version.
  sort_pending();
  for (ColliderRecord* record : pending_) {
    if (!record->placed) continue;
    const GameObject& object = *record->collider->game_object();
    const uint64_t version = chain_version(object);
    if (version == record->version) continue;
    if (!(object.transform().lossy_scale() == record->baked_scale)) {
      record->shape_dirty = true;
      structure_dirty_ = true;
      continue;
    }
    if (record->body != nullptr) {
      const uint64_t relative = version - chain_version(*record->body->rigidbody->game_object());
      record->version = version;
      if (relative != record->relative_version) {
        // Moved within its body: the body's shape is rebuilt around the new place.
        record->relative_version = relative;
        record->body->dirty = true;
        structure_dirty_ = true;
      }
    }
    // A static collider keeps its old version here; sync_code_moves moves it.
  }
}

void PhysicsWorldImpl::sync_structure() {
  if (!structure_dirty_) return;
  structure_dirty_ = false;
  for (auto& record : colliders_) {
    Rigidbody* rb = record->collider->attached_rigidbody();
    auto found = rb != nullptr ? body_of_.find(rb) : body_of_.end();
    BodyRecord* owner = found != body_of_.end() ? found->second : nullptr;
    if (record->placed && !record->shape_dirty && owner == record->body &&
        record->collider->is_trigger() == record->placed_trigger) {
      continue;
    }
    unplace(*record);
    if (record->shape_dirty) build_shape(*record);
    place(*record, owner);
  }
  for (auto& body : bodies_) {
    if (body->dirty) rebuild(*body);
  }
  structure_dirty_ = false;  // rebuilding marked the bodies it has just built
}

void PhysicsWorldImpl::sync_code_moves() {
  for (auto& body : bodies_) {
    if (!body->in_world) continue;
    const GameObject& object = *body->rigidbody->game_object();
    if (chain_version(object) == body->version) continue;
    body->showing_blend = false;
    put_body(*body, world_pose(object), /*teleport=*/true);
  }
  // In join order, as the broad phase saw them before. A move heard from here on is looked at
  // in the next sync.
  sweeping_.swap(pending_);
  for (ColliderRecord* record : sweeping_) {
    record->pending = false;
    if (!record->object || record->body != nullptr) continue;
    const uint64_t version = chain_version(*record->collider->game_object());
    if (version == record->version) continue;
    record->version = version;
    record->relative_version = version;
    const Pose pose = shape_pose(*record);
    record->object->setWorldTransform(to_bt(pose.position, pose.rotation));
    world_.updateSingleAabb(record->object.get());
  }
  sweeping_.clear();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorldImpl::step(float dt) {
  ++steps_;
  detect_changes();
  sync_structure();
  sync_code_moves();

  for (auto& body : bodies_) {
    if (!body->in_world) continue;
    Rigidbody& rb = *body->rigidbody;
    btRigidBody& bt = *body->body;
    body->kinematic_moved = false;
    body->previous = body->current;  // the blend of the drawn pose runs from here to the new pose
    if (body->kinematic) {
      if (rb.move_position_ || rb.move_rotation_) {
        const Pose target{rb.move_position_.value_or(body->current.position),
                          rb.move_rotation_.value_or(body->current.rotation)};
        rb.move_position_.reset();
        rb.move_rotation_.reset();
        put_body(*body, target, /*teleport=*/false);  // Bullet takes the velocity of the move
        body->kinematic_moved = true;
      }
      continue;
    }
    if (!bt.isActive()) {
      if (!rb.pushed()) {
        body->step_velocity = body->step_angular_velocity = Vec3{};
        body->step_center = from_bt(bt.getWorldTransform().getOrigin());
        continue;  // asleep, and nothing asks it to move
      }
      bt.activate(true);
    }
    const float inverse_mass = 1.0f / rb.mass();
    const Vec3 gravity = rb.use_gravity() ? gravity_ : Vec3{};
    const Vec3 velocity = rb.velocity_ + (rb.force_ * inverse_mass + rb.acceleration_ + gravity) * dt +
                          rb.impulse_ * inverse_mass + rb.velocity_change_;
    btVector3 spin = to_bt(rb.angular_velocity_);
    if (rb.freeze_rotation()) {
      spin.setZero();
    } else {
      spin += bt.getInvInertiaTensorWorld() * to_bt(rb.torque_ * dt + rb.angular_impulse_) +
              to_bt(rb.angular_acceleration_ * dt + rb.angular_velocity_change_);
      const float limit = rb.max_angular_velocity();
      if (spin.length() > limit) spin *= limit / spin.length();
    }
    rb.clear_forces();
    bt.setLinearVelocity(to_bt(velocity));
    bt.setAngularVelocity(spin);
    body->step_velocity = velocity;
    body->step_angular_velocity = from_bt(spin);
    body->step_center = from_bt(bt.getWorldTransform().getOrigin());
  }

  world_.stepSimulation(dt, /*maxSubSteps=*/0, dt);
  world_.updateAabbs();  // the bodies' bounds as they now stand, for queries before the next step

  for (auto& body : bodies_) {
    if (!body->in_world) continue;
    Rigidbody& rb = *body->rigidbody;
    btRigidBody& bt = *body->body;
    if (body->kinematic) {
      rb.velocity_ = from_bt(bt.getLinearVelocity());
      rb.angular_velocity_ = from_bt(bt.getAngularVelocity());
      body->step_velocity = rb.velocity_;
      body->step_angular_velocity = rb.angular_velocity_;
      body->step_center = from_bt(bt.getWorldTransform().getOrigin());
      body->showing_blend = false;
      if (body->kinematic_moved) write_pose(*body, body->current);
      continue;
    }
    if (!bt.isActive()) {
      // Asleep: it stays where it is, still.
      body->showing_blend = false;
      rb.velocity_ = rb.angular_velocity_ = Vec3{};
      continue;
    }
    const btTransform& transform = bt.getWorldTransform();
    const Quat rotation = from_bt(transform.getRotation());
    const Pose pose{from_bt(transform.getOrigin()) - rotation * body->com_offset, rotation};
    body->current = pose;
    body->showing_blend = false;
    write_pose(*body, pose);
    follow_body(*body, /*update_aabbs=*/true);
    Vec3 spin = rb.freeze_rotation() ? Vec3{} : from_bt(bt.getAngularVelocity());
    const float limit = rb.max_angular_velocity();
    if (spin.length() > limit) spin = spin * (limit / spin.length());
    rb.velocity_ = from_bt(bt.getLinearVelocity()) * (1.0f / (1.0f + rb.drag() * dt));
    rb.angular_velocity_ = spin * (1.0f / (1.0f + rb.angular_drag() * dt));
  }

  gather_and_dispatch();
}

// ---------------------------------------------------------------------------------------------
// Events

GameObject* PhysicsWorldImpl::object_of(const Party& party) {
  if (party.collider != nullptr) return party.collider->collider->game_object();
  return party.body->rigidbody->game_object();
}

void PhysicsWorldImpl::receivers(const Party& party, GameObject* out[2]) const {
  out[0] = object_of(party);
  out[1] = nullptr;
  if (party.collider != nullptr && party.body != nullptr) {
    GameObject* body_object = party.body->rigidbody->game_object();
    if (body_object != out[0]) out[1] = body_object;
  }
}

Vec3 PhysicsWorldImpl::velocity_at(const Party& party, Vec3 point) const {
  if (party.body == nullptr) return {};
  const BodyRecord& body = *party.body;
  return body.step_velocity + cross(body.step_angular_velocity, point - body.step_center);
}

void PhysicsWorldImpl::gather_and_dispatch() {
  found_.clear();
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const Party* a = PairFilter::party_of(manifold->getBody0());
    const Party* b = PairFilter::party_of(manifold->getBody1());
    if (a == nullptr || b == nullptr || a == b) continue;
    const bool trigger = a->trigger || b->trigger;
    const float threshold = trigger ? 0.0f : kTouchDistance;
    int deepest = -1;
    for (int k = 0; k < points; ++k) {
      const float distance = manifold->getContactPoint(k).getDistance();
      if ((trigger ? distance < threshold : distance <= threshold) &&
          (deepest < 0 || distance < manifold->getContactPoint(deepest).getDistance())) {
        deepest = k;
      }
    }
    if (deepest < 0) continue;
    const btManifoldPoint& contact = manifold->getContactPoint(deepest);
    const bool swapped = a->id > b->id;
    const auto key = swapped ? std::make_pair(b->id, a->id) : std::make_pair(a->id, b->id);
    const Vec3 normal_on_b = from_bt(contact.m_normalWorldOnB);  // from body 1 towards body 0
    found_.push_back({key, contact.getDistance(),
                      Touch{trigger, from_bt((contact.getPositionWorldOnA() + contact.getPositionWorldOnB()) * 0.5f),
                            swapped ? -normal_on_b : normal_on_b}});
  }
  // One touch per pair, in key order: the deepest of its manifolds, the first of equals.
  std::stable_sort(found_.begin(), found_.end(),
                   [](const FoundTouch& x, const FoundTouch& y) { return x.key < y.key; });
  auto& now = touching_now_;
  now.clear();
  for (size_t i = 0; i < found_.size();) {
    size_t best = i, j = i + 1;
    for (; j < found_.size() && found_[j].key == found_[i].key; ++j) {
      if (found_[j].distance < found_[best].distance) best = j;
    }
    now.emplace_back(found_[best].key, found_[best].touch);
    i = j;
  }
  const auto find = [](const auto& list, const std::pair<uint64_t, uint64_t>& key) {
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const auto& entry, const auto& wanted) { return entry.first < wanted; });
    return it != list.end() && it->first == key ? &it->second : nullptr;
  };

  std::vector<PairEvent>& events = events_;
  events.clear();
  for (const auto& [key, touch] : touching_) {
    const Touch* still = find(now, key);
    if (still == nullptr || still->trigger != touch.trigger) events.push_back({EventKind::Exit, key, touch});
  }
  for (const auto& [key, touch] : now) {
    const Touch* before = find(touching_, key);
    if (before == nullptr || before->trigger != touch.trigger) events.push_back({EventKind::Enter, key, touch});
  }
  for (const auto& [key, touch] : now) {
    const Touch* before = find(touching_, key);
    if (!touch.trigger && before != nullptr && !before->trigger) events.push_back({EventKind::Stay, key, touch});
  }
  touching_.swap(now);

  // Callbacks may remove parties: look both up again before each delivery.
  for (const PairEvent& event : events) {
    for (int side = 0; side < 2; ++side) {
      auto first = parties_.find(event.key.first);
      auto second = parties_.find(event.key.second);
      if (first == parties_.end() || second == parties_.end()) break;
      Touch touch = event.touch;
      if (side == 0) {
        deliver(*first->second, *second->second, event.kind, touch, touch.trigger);
      } else {
        touch.normal = -touch.normal;
        deliver(*second->second, *first->second, event.kind, touch, touch.trigger);
      }
    }
  }
}

void PhysicsWorldImpl::deliver(const Party& self, const Party& other, EventKind kind, const Touch& touch,
                               bool trigger) {
  GameObject* other_object = object_of(other);
  Collision collision;
  collision.other = other_object;
  collision.point = touch.point;
  collision.normal = touch.normal;
  collision.relative_velocity = velocity_at(other, touch.point) - velocity_at(self, touch.point);
  const uint64_t self_id = self.id;
  GameObject* targets[2];
  receivers(self, targets);
  for (GameObject* target : targets) {
    if (target == nullptr) continue;
    // Index loop: a callback may add components; objects are never freed during a frame.
    for (size_t i = 0; i < target->components().size(); ++i) {
      if (parties_.count(self_id) == 0) return;  // removed by an earlier callback
      Behaviour* behaviour = target->components()[i]->as_behaviour();
      if (behaviour == nullptr || !behaviour->is_active_and_enabled()) continue;
      if (trigger) {
        if (kind == EventKind::Enter) behaviour->on_trigger_enter(*other_object);
        if (kind == EventKind::Exit) behaviour->on_trigger_exit(*other_object);
      } else {
        if (kind == EventKind::Enter) behaviour->on_collision_enter(collision);
        if (kind == EventKind::Stay) behaviour->on_collision_stay(collision);
        if (kind == EventKind::Exit) behaviour->on_collision_exit(collision);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Interpolation

void PhysicsWorldImpl::restore_simulated_poses() {
  for (auto& body : bodies_) {
    if (!body->showing_blend) continue;
    body->showing_blend = false;
    if (!body->in_world || chain_version(*body->rigidbody->game_object()) != body->version) continue;
    write_pose(*body, body->current);
  }
}

void PhysicsWorldImpl::show_blended_poses() {
  const float blend = clamp01(static_cast<float>(engine_.time().fixed_accumulator() / Time::kFixedDelta));
  for (auto& body : bodies_) {
    if (!body->in_world || !body->rigidbody->interpolation()) continue;
    if (chain_version(*body->rigidbody->game_object()) != body->version) continue;  // code moved it
    const Pose pose{lerp(body->previous.position, body->current.position, blend),
                    slerp(body->previous.rotation, body->current.rotation, blend)};
    write_pose(*body, pose);
    body->showing_blend = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

class RayQuery final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayQuery(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers, const BodyRecord* ignore)
      : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers), ignore_(ignore) {
    // The default sub-simplex cast misses now and then against large boxes (a ground plate).
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Party* party = PairFilter::party_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (party == nullptr) return false;
    if (party->trigger && !triggers_) return false;
    if (ignore_ != nullptr && party->body == ignore_) return false;
    const GameObject* object =
        party->collider != nullptr ? party->collider->collider->game_object() : party->body->rigidbody->game_object();
    if ((layers::mask(object->layer()) & mask_) == 0) return false;
    // A shape lies inside its bounds, so one whose bounds the ray enters only beyond the closest
    // hit so far cannot be hit closer, and only a closer hit replaces it: its shape is not cast
    // at all (a car's ground ray meets the road first and then the ground plate below it, a
    // box whose cast costs more than the rest of the ray). The slack keeps that true of the
    // casts' small errors.
    return !(m_closestHitFraction < 1.0f &&
             entry_fraction(proxy->m_aabbMin, proxy->m_aabbMax) >
                 m_closestHitFraction + kBoundsSlack / m_rayFromWorld.distance(m_rayToWorld));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
    // For a compound (a body's solids) Bullet reports the child in the triangle index.
    child_ = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normal_in_world);
  }

  int child() const { return child_; }

 private:
  static constexpr float kBoundsSlack = 0.01f;  // metres: far more than a cast's error

  // Where along the ray (0 at its start, 1 at its end) it enters the box; 0 when it starts
  // inside, and 0 too when it seems to miss (the broad phase found that it meets the box, so
  // the shape is cast rather than dropped on a rounding).
  float entry_fraction(const btVector3& low, const btVector3& high) const {
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
      const float from = m_rayFromWorld[axis], along = m_rayToWorld[axis] - from;
      if (along == 0.0f) {
        if (from < low[axis] || from > high[axis]) return 0.0f;
        continue;
      }
      float near = (low[axis] - from) / along, far = (high[axis] - from) / along;
      if (near > far) std::swap(near, far);
      enter = std::max(enter, near);
      leave = std::min(leave, far);
      if (enter > leave) return 0.0f;
    }
    return enter;
  }

  uint32_t mask_;             // layers that count
  bool triggers_;             // trigger colliders count
  const BodyRecord* ignore_;  // a body to see through
  int child_ = -1;            // compound child of the closest hit
};

}  // namespace

std::optional<RaycastHit> PhysicsWorldImpl::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                    uint32_t layer_mask, QueryTriggers triggers,
                                                    const Rigidbody* ignore) {
  const Vec3 unit = direction.normalized();
  if (unit == Vec3{} || !(max_distance > 0.0f)) return std::nullopt;
  detect_changes();
  sync_structure();
  sync_code_moves();
  const BodyRecord* ignored = nullptr;
  if (ignore != nullptr) {
    auto it = body_of_.find(ignore);
    if (it != body_of_.end()) ignored = it->second;
  }
  const btVector3 from = to_bt(origin);
  const btVector3 to = to_bt(origin + unit * max_distance);
  RayQuery query(from, to, layer_mask, triggers == QueryTriggers::Hit, ignored);
  world_.rayTest(from, to, query);
  if (!query.hasHit()) return std::nullopt;
  const Party* party = PairFilter::party_of(query.m_collisionObject);
  if (party == nullptr) return std::nullopt;

  RaycastHit hit;
  hit.point = from_bt(query.m_hitPointWorld);
  hit.normal = from_bt(query.m_hitNormalWorld).normalized();
  hit.distance = query.m_closestHitFraction * max_distance;
  if (party->collider != nullptr) {
    hit.collider = party->collider->collider;
  } else {
    const auto& solids = party->body->solids;
    const int child = query.child();
    hit.collider = child >= 0 && static_cast<size_t>(child) < solids.size()
                       ? solids[static_cast<size_t>(child)]->collider
                   : solids.empty() ? nullptr
                                    : solids.front()->collider;
  }
  hit.rigidbody = party->body != nullptr ? party->body->rigidbody : nullptr;
  hit.object = hit.collider != nullptr ? hit.collider->game_object() : object_of(*party);
  return hit;
}

// ---------------------------------------------------------------------------------------------
// The system

namespace {
// Every enabled collider and body already in `object`'s subtree, in scene order.
void collect(GameObject& object, std::vector<Component*>& out) {
  for (const auto& component : object.components()) {
    if (!component->is_active_and_enabled()) continue;
    if (dynamic_cast<Collider*>(component.get()) != nullptr || dynamic_cast<Rigidbody*>(component.get()) != nullptr) {
      out.push_back(component.get());
    }
  }
  for (size_t i = 0; i < object.child_count(); ++i) collect(*object.child(i), out);
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<PhysicsWorldImpl>(engine, *this)) {
  engine.add_system(*this);
  std::vector<Component*> found;
  for (Scene* scene : {&engine.active_scene(), &engine.persistent_scene()}) {
    for (size_t i = 0; i < scene->root_count(); ++i) collect(*scene->root(i), found);
  }
  for (Component* component : found) {
    if (auto* body = dynamic_cast<Rigidbody*>(component)) {
      impl_->attach(*body);
    } else {
      impl_->attach(*static_cast<Collider*>(component));
    }
  }
}

PhysicsWorld::~PhysicsWorld() {
  impl_->engine_.remove_system(*this);
  impl_->detach_all();
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity_; }
void PhysicsWorld::set_gravity(Vec3 gravity) { impl_->gravity_ = gravity; }

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                                                QueryTriggers triggers, const Rigidbody* ignore) {
  return impl_->raycast(origin, direction, max_distance, layer_mask, triggers, ignore);
}

uint64_t PhysicsWorld::step_count() const { return impl_->steps_; }

size_t PhysicsWorld::body_count() const {
  return static_cast<size_t>(
      std::count_if(impl_->bodies_.begin(), impl_->bodies_.end(), [](const auto& b) { return b->in_world; }));
}

size_t PhysicsWorld::collider_count() const {
  return static_cast<size_t>(std::count_if(impl_->colliders_.begin(), impl_->colliders_.end(),
                                           [](const auto& c) { return c->object != nullptr || c->in_compound; }));
}

size_t PhysicsWorld::contact_count() const { return impl_->touching_.size(); }

void PhysicsWorld::on_input(Engine& /*engine*/) { impl_->restore_simulated_poses(); }
void PhysicsWorld::on_physics_step(Engine& /*engine*/, float dt) { impl_->step(dt); }
void PhysicsWorld::on_update(Engine& /*engine*/) { impl_->show_blended_poses(); }

void PhysicsWorld::attach(Collider& collider) { impl_->attach(collider); }
void PhysicsWorld::detach(Collider& collider) { impl_->detach(collider); }
void PhysicsWorld::changed(Collider& collider) { impl_->changed(collider); }
void PhysicsWorld::attach(Rigidbody& body) { impl_->attach(body); }
void PhysicsWorld::detach(Rigidbody& body) { impl_->detach(body); }
void PhysicsWorld::changed(Rigidbody& body) { impl_->changed(body); }

}  // namespace engine
