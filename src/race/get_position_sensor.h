#pragma once
// Mirrors the lap label into the HUD. The race scene controller watches the mirrored text:
// "Finished" there means the player's race is over.

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vortelo {

class lap_script;
class player_pos_gui;

class getPositionSensor : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "getPositionSensor"; }

  // The one mirror of the race scene; empty once the scene is gone.
  static engine::Handle<getPositionSensor> instance;

  engine::Handle<player_pos_gui> positionObject;  // the tracker of playerIs
  engine::Handle<lap_script> lap_scriptObject;    // the counter on "LapSystem"
  engine::Handle<engine::Text> lapText;           // the HUD text
  engine::Handle<engine::GameObject> playerIs;    // the player car, from the scene data

 protected:
  void start() override;
  void update() override;
};

}  // namespace vortelo
