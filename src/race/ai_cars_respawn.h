#pragma once
// Puts an opponent back on the track after it got stuck on an obstacle. Two variants ride the
// opponents: `ai_cars_respawn` waits 430 physics steps of contact and puts the car on the last
// checkpoint it entered; `AICarsRespawn` waits 30 steps and puts it beside that checkpoint.

#include "engine/behaviour.h"

namespace vortelo {

// Counts checkpoints since the finish line and physics steps stuck on an obstacle.
class OpponentRespawn : public engine::Behaviour {
 public:
  const engine::Operations& operations() const override;
  // Puts the car back on a checkpoint (scheduled by name on itself).
  virtual void respawnCarPostion() = 0;

  int wait = 0;  // physics steps of unbroken contact with an obstacle

  void on_trigger_enter(engine::GameObject& other) override;
  void on_collision_stay(const engine::Collision& collision) override;
  void on_collision_exit(const engine::Collision& collision) override;

 protected:
  // The checkpoint counter of the variant.
  virtual int& checkpoint_count() = 0;
  // Contact steps after which the car is put back, and the delay before it is.
  virtual int threshold() const = 0;
  virtual double delay() const = 0;
};

class ai_cars_respawn : public OpponentRespawn {
 public:
  std::string_view type_name() const override { return "ai_cars_respawn"; }
  const engine::Fields& fields() const override;
  int counter = 0;  // checkpoints entered since the finish line
  void respawnCarPostion() override;

 protected:
  int& checkpoint_count() override { return counter; }
  int threshold() const override { return 430; }
  double delay() const override { return 0.4; }
};

class AICarsRespawn : public OpponentRespawn {
 public:
  std::string_view type_name() const override { return "AICarsRespawn"; }
  const engine::Fields& fields() const override;
  int aiCounter = 0;  // checkpoints entered since the finish line
  void respawnCarPostion() override;

 protected:
  int& checkpoint_count() override { return aiCounter; }
  int threshold() const override { return 30; }
  double delay() const override { return 0.5; }
};

}  // namespace vortelo
