/*
 * Creates the controllers for the player's name and avatar panel and for the profile report, each
 * on a root object of its own. Two tables tie their fields to objects of the menu layout, and
 * whatever cannot be tied is logged and added to build.unwired. The two controllers are not linked
 * to each other here.
 */
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "menu/profile_report.h"
#include "menu/userprofiler.h"
#include "scenes/menu_parts.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"

namespace vortelo {

namespace {

constexpr std::string_view kWho = "menu scene";

// The avatar entries use wire_at because avatars is a list: the number is the element to fill, so
// "avatar0" goes to element 0 and "avatar1" to element 1. Swapping them would break the pairing
// with the pictures described in build_menu_profile.
const UiWiring<Userprofiler> kNameWiring = {
    wire("nameField", "InputField", &Userprofiler::nameField),
    wire("nameText", &Userprofiler::nameText),
    wire("placeholder", "nameHint", &Userprofiler::placeholder),
    wire("messageText", &Userprofiler::messageText),
    wire("profile_panel", &Userprofiler::profile_panel),
    wire_at("avatars", 0, "avatar0", &Userprofiler::avatars),
    wire_at("avatars", 1, "avatar1", &Userprofiler::avatars),
};

// Several layout names carry a "report" prefix, which keeps general words such as name, rank and
// avatar distinct within the one layout that the menu's parts share.
const UiWiring<profile_report> kReportWiring = {
    wire("name", "reportName", &profile_report::name),
    wire("rank", "reportRank", &profile_report::rank),
    wire("rank_score", &profile_report::rank_score),
    wire("levelRank", &profile_report::levelRank),
    wire("unlockCars", &profile_report::unlockCars),
    wire("opened_tracks", &profile_report::opened_tracks),
    wire("drift_experience", &profile_report::drift_experience),
    wire("avatar", "reportAvatar", &profile_report::avatar),
    wire("profile_report_panel", &profile_report::profile_report_panel),
    wire("profile_rank_slider", &profile_report::profile_rank_slider),
};

}  // namespace

// The name panel and the profile report.
void build_menu_profile(MenuBuild& build) {
  engine::Engine& engine = build.scene.engine();
  auto& names = build.scene.create("Userprofiler").add_component<Userprofiler>();
  // Avatar 1 shows element 1 in the panel and the first picture in the report, avatar 2
  // element 0 and the second picture: the layout's elements wear the pictures in that order.
  names.sprites = {"avatar_1", "avatar_2"};
  build.unwired += apply_wiring(kNameWiring, names, build.ui, engine.log(), kWho);
  auto& report = build.scene.create("profile_report").add_component<profile_report>();
  build.unwired += apply_wiring(kReportWiring, report, build.ui, engine.log(), kWho);
}

}  // namespace vortelo
