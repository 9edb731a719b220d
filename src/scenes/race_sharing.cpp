/*
 * Puts the screenshot, message and share panel controllers on one "Sharing" object, wires the
 * first and last to the race layout, and hands the configured share link to the screenshot
 * controller and the message.
 */
#include "scenes/race_sharing.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "scenes/game_links.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"
#include "services/screenshot_share.h"

namespace vortelo {

namespace {

constexpr std::string_view kWho = "race scene";

// The first name is the field's, the second the layout object's; the table below gives one name
// for both.
const UiWiring<captureandshare_vemp> kCaptureWiring = {
    wire("myObject", "shareShot", &captureandshare_vemp::myObject),
};

const UiWiring<ShareSheet> kSheetWiring = {
    wire("sharePanel", &ShareSheet::sharePanel),
    wire("sharePicture", &ShareSheet::sharePicture),
    wire("shareSubject", &ShareSheet::shareSubject),
    wire("shareText", &ShareSheet::shareText),
};

}  // namespace

int add_race_sharing(engine::Scene& scene, const UiLayout& ui) {
  engine::Engine& engine = scene.engine();
  engine::GameObject& holder = scene.create("Sharing");
  auto& capture = holder.add_component<captureandshare_vemp>();
  int unwired = apply_wiring(kCaptureWiring, capture, ui, engine.log(), kWho);
  std::string error;
  const GameLinks links = load_game_links(game_links_path(), error);
  // A links error is only logged: the build carries on with what was returned, and the unwired
  // count leaves it out.
  if (!error.empty()) engine.log().error(std::string(kWho) + ": " + error);
  capture.shareLink = links.share;
  auto& message = holder.add_component<simple_share_kesdo>();
  message.subject_title = "Vortelo";
  // An empty link gets a sentence complete in itself, so the message never ends on a bare colon.
  message.description_link =
      links.share.empty() ? std::string("来和我一起比赛吧 Race me in Vortelo!") : "来和我一起比赛吧 Race me in Vortelo: " + links.share;
  auto& sheet = holder.add_component<ShareSheet>();
  unwired += apply_wiring(kSheetWiring, sheet, ui, engine.log(), kWho);
  return unwired;
}

}  // namespace vortelo
