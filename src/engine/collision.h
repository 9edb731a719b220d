#pragma once
// What a contact callback learns about the contact.

#include "engine/math.h"

namespace engine {

class GameObject;

struct Collision {
  GameObject* other = nullptr;  // the object touched
  Vec3 relative_velocity;       // velocity of the other body relative to this one
};

}  // namespace engine
