#pragma once
// The boot scene's controller: the first scene the game opens. It loads the menu scene in the
// background, writes the load's progress into one text ("加载: 37%") and lets the menu take
// over as soon as the load holds for activation. Nothing in the boot scene takes input.

#include <string>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/sequence.h"
#include "engine/widgets.h"

namespace vortelo {

// The boot scene's name; the game opens it first.
inline constexpr std::string_view kBootScene = "boot";

class AA : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "AA"; }
  const engine::Operations& operations() const override;

  // The scene that replaces the boot scene.
  static constexpr std::string_view kMenuScene = "Menu";

  engine::Handle<engine::Text> m_Text;  // where the progress is written

  // The loading text for a load at `progress` (0..1): "加载: " and the percentage brought to
  // the nearest whole number, an exact half to the even neighbour (0.125 gives 12).
  static std::string progress_text(float progress);

  // An operation of the boot scene's data that does nothing.
  void show_acheivments() {}

 protected:
  void start() override;

 private:
  // Loads "Menu" with its activation held, shows the progress and lets it in at 90 %.
  engine::Sequence LoadScene();
};

}  // namespace vortelo
