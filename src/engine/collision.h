#pragma once
// What a contact callback learns about the contact.

#include "engine/math.h"

namespace engine {

class GameObject;

struct Collision {
  GameObject* other = nullptr;  // the object touched
  Vec3 relative_velocity;       // velocity of the other body relative to this one, at the contact,
                                // as it was before the step that reported it (so a crash shows
                                // its impact speed, not the speed left after the bounce)
  Vec3 point;                   // world point of the contact (the deepest one of the pair)
  Vec3 normal;                  // unit normal at the contact, pointing from the other object
                                // towards this one
};

}  // namespace engine
