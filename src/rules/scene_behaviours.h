#pragma once
// Small behaviours that dress the scenes: followers of the player's car, the intro cameras'
// orbit, spinning props and wheels, the skid marks' material, the sky of each level group, the
// countdown's hook that starts the cars, and the selected car's model.
//
// "The player" is the object tagged "Player" (the player's car).

#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace vortelo {

// Keeps its place relative to the player, late in every frame, without turning with it.
class follow : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "follow"; }

  engine::Handle<engine::GameObject> player;  // the car followed
  engine::Vec3 offset;                        // own position minus the player's, from the first frame

 protected:
  void start() override;
  void late_update() override;
};

// Orbits the player while one of the start sequence's intro cameras is shown, at a rate that
// depends on which one.
class camramove : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "camramove"; }
  const engine::Fields& fields() const override;

  engine::Handle<engine::GameObject> target;  // what it orbits: the player
  float rotationangle = 0.0f;                 // orbit rate factor (scene setting)

 protected:
  void start() override;
  void update() override;
};

// Gives the trail on its own object the skid-mark material on its first frame.
class skidMaterialAssign : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "skidMaterialAssign"; }
  const engine::Fields& fields() const override;

  std::string skidmarkMaterial;  // material of the skid marks

 protected:
  void start() override;
};

// Sets the scene's sky from the level group of the level raced, on its first frame.
class skyboxManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "skyboxManager"; }

  std::vector<std::string> skyboxes;  // sky materials, at least 5; [0] is never used

  // The entry of `skyboxes` for level root `root` (0..20), or -1 for no root.
  static int sky_for_root(int root);

 protected:
  void start() override;
};

// The mini-map camera: above the player, looking straight down, turning with the car.
class miniMap : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "miniMap"; }

  engine::Handle<engine::GameObject> Player;  // the player, taken when created

 protected:
  void awake() override;
  void late_update() override;
};

// Keeps to the player's ground position and heading at its own height, pitch and roll.
class moveWithPlayer : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "moveWithPlayer"; }

  engine::Handle<engine::GameObject> player;  // the player, taken when created

 protected:
  void awake() override;
  void update() override;
};

// The same for a bus that the scene names.
class moveWithbus : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "moveWithbus"; }

  engine::Handle<engine::GameObject> bus;  // what it keeps to (scene)

 protected:
  void update() override;
};

// Spins about its own axes at `Rotation` degrees per second, times `Speed`.
class RotateWheels : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "RotateWheels"; }
  const engine::Fields& fields() const override;

  engine::Vec3 Rotation;  // degrees per second about the local axes (scene setting)
  float Speed = 0.5f;     // rate factor

 protected:
  void update() override;
};

// Turns 15 degrees per second about its up axis while enabled: the showroom turntable.
class Rotatewings : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Rotatewings"; }

 protected:
  void update() override;
};

// Spins a wheel by the same angle every frame, fixed by the first frame's duration; still
// while the race is paused.
class WheelRotation : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "WheelRotation"; }
  const engine::Fields& fields() const override;

  // The time scale the pause operation writes.
  static constexpr float kPauseTimeScale = 0.000001f;

  float speed = 0.0f;  // the first frame's duration times 10

 protected:
  void start() override;
  void update() override;
};

// The countdown animation's end event: starts the cars.
class anim_event_function : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "anim_event_function"; }
  const engine::Operations& operations() const override;

  void carStart();
};

// Shows the child of its object with the selected car's index when it is created.
class EnableChild : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "EnableChild"; }

 protected:
  void awake() override;
};

}  // namespace vortelo
