#include "ads/aa.h"

#include <memory>

#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "progress/keys.h"

namespace vortelo {

const engine::Operations& AA::operations() const {
  static const auto table = engine::Operations::of<AA>({
      {"show_acheivments", &AA::show_acheivments},
  });
  return table;
}

std::string AA::progress_text(float progress) {
  const double percent = static_cast<double>(progress * 100.0f);
  return LangMgr::Instance().getWord("加载:") + " " + engine::format_general(engine::round_half_even(percent)) + "%";
}

void AA::start() {
  // A line for whoever reads the log of a player's run: the balance the game starts with.
  engine().log().info("score is: " + std::to_string(engine().prefs().get_int(keys::cash)));
  start_sequence("LoadScene", LoadScene());
}

engine::Sequence AA::LoadScene() {
  co_await engine::next_frame();
  const std::shared_ptr<engine::AsyncLoad> load = engine().scenes().load_async(kMenuScene);
  // Without a menu scene the scene manager has said so in the log; the boot scene stays.
  if (!load) co_return;
  load->set_allow_activation(false);
  engine().log().info("Pro :" + engine::format_general(load->progress()));
  while (!load->done()) {
    // A preparation that failed has written its error line; nothing will replace this scene.
    if (load->failed()) co_return;
    const float progress = load->progress();
    if (engine::Text* text = m_Text.get()) text->text = progress_text(progress);
    if (progress >= 0.9f) {
      // Held for activation: the whole number the load stands at, then the menu takes over.
      if (engine::Text* text = m_Text.get()) {
        text->text = LangMgr::Instance().getWord("加载:") + " " + engine::format_general(progress * 100.0f) + "%";
      }
      co_await engine::wait_seconds(0.1);
      load->set_allow_activation(true);
    }
    co_await engine::next_frame();
  }
}

}  // namespace vortelo
