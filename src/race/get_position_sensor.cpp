/*
 * start looks up the lap counter once, by the object name "LapSystem", and update copies its label
 * text across each frame, whatever it says. If that lookup fails, lapText keeps its old text,
 * since nothing here looks again.
 */
#include "race/get_position_sensor.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "race/lap_script.h"
#include "race/player_pos_gui.h"

namespace vortelo {

engine::Handle<getPositionSensor> getPositionSensor::instance;

void getPositionSensor::start() {
  instance = this;
  if (engine::GameObject* player = playerIs.get()) positionObject = player->get_component<player_pos_gui>();
  if (engine::GameObject* laps = engine().find("LapSystem")) lap_scriptObject = laps->get_component<lap_script>();
}

void getPositionSensor::update() {
  engine::Text* mirror = lapText.get();
  lap_script* counter = lap_scriptObject.get();
  if (mirror == nullptr || counter == nullptr) return;
  if (const engine::Text* label = counter->lapDisplay.get()) mirror->text = label->text;
}

}  // namespace vortelo
