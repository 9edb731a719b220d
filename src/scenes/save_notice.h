#pragma once
// The notice a player sees when progress is not being saved (the store is read-only, its disk is
// full, another game holds the data folder...): a strip at the top of the screen with the reason,
// kept across scene changes and hidden again as soon as the store saves.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class Engine;
class Text;
}  // namespace engine

namespace vortelo {

class SaveNotice : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "SaveNotice"; }

  // Frames between two looks at the store: the notice follows within half a second.
  static constexpr int kCheckEvery = 35;

  engine::Handle<engine::GameObject> strip;  // the shown part
  engine::Handle<engine::Text> message;      // "Progress is not being saved: <reason>"

 protected:
  void update() override;

 private:
  int frames_ = 0;  // frames since the last look
};

// Puts the notice into the engine's persistent scene, checked at once.
void add_save_notice(engine::Engine& engine);

}  // namespace vortelo
