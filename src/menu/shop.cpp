/*
 * Opens the shop panel at a chosen scroll position with one tab label highlighted, and closes it
 * again. The opening methods here go through open_shop, whose second step applies
 * inappScrololerValue. The top-bar buttons store that position and set IsTopinappbtns beforehand;
 * the second step reads the flag and then clears it. Once the panel is open, the tab buttons move
 * the scroll bar directly and leave both fields alone.
 */
#include "menu/shop.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/panels.h"
#include "engine/tweens.h"
#include "menu/interstitials.h"
#include "menu/menu_manager.h"
#include "menu/shown.h"
#include "services/daily_reward.h"

namespace vortelo {

using menu::is_shown;
using menu::set_shown;

namespace {

// The shop's scroll positions of its three sections.
constexpr float kShopTop = 1.0f;
constexpr float kShopGems = 0.516f;
// The top bar's coin button stops slightly higher than the coins tab does: 0.060 against 0.016,
// where 1 is the top.
constexpr float kShopCoinsFromTop = 0.06018066f;
constexpr float kShopCoins = 0.01553369f;

}  // namespace

engine::Handle<Shop> Shop::instance;

const engine::Fields& Shop::fields() const {
  static const auto table = engine::Fields::of<Shop>({
      {"inappScrololerValue", &Shop::inappScrololerValue},
      {"IsTopinappbtns", &Shop::IsTopinappbtns},
  });
  return table;
}

const engine::Operations& Shop::operations() const {
  static const auto table = engine::Operations::of<Shop>({
      {"inAppPanelFunc", &Shop::inAppPanelFunc},
      {"inAppPanelFunc_rewind", &Shop::inAppPanelFunc_rewind},
      {"inAppPanelClose", &Shop::inAppPanelClose},
      {"inAppPanelClose_rewind", &Shop::inAppPanelClose_rewind},
      {"escape_inapp", &Shop::escape_inapp},
      {"escape_inappRewind", &Shop::escape_inappRewind},
      {"gems_btn_topMenu", &Shop::gems_btn_topMenu},
      {"coins_btn_topMenu", &Shop::coins_btn_topMenu},
      {"recommended_btn", &Shop::recommended_btn},
      {"gems_btn", &Shop::gems_btn},
      {"coins_btn", &Shop::coins_btn},
      {"recommend_anim", &Shop::recommend_anim},
      {"gems_anim", &Shop::gems_anim},
      {"coins_anim", &Shop::coins_anim},
  });
  return table;
}

void Shop::awake() { instance = this; }

void Shop::restart_tweens() {
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

// The bar is looked up by name on each call; if it isn't found, the scroll position stays as it
// was.
void Shop::scroll_to(float value) {
  if (engine::GameObject* bar = engine().find("ScrollbarVertical_inapp")) {
    if (auto* scroll = bar->get_component<engine::ScrollBar>()) scroll->set_value(value);
  }
}

void Shop::inAppPanelFunc() { open_shop(); }

bool Shop::open_shop() {
  // A turning wheel blocks the shop, because the second step would hide the wheel's panel in the
  // middle of a spin.
  if (MenuManager::wheel_turning()) return false;
  return engine::begin_switch(*this, "inAppPanelFunc_rewind", 0.6);
}

void Shop::inAppPanelFunc_rewind() {
  engine::end_switch(engine());
  set_shown(inappPanel, true);
  MenuManager* menu = MenuManager::instance.get();
  // Must be read before the wheel's panel is hidden further down, or an opening from the wheel
  // would go unnoticed.
  const bool spinner = dailyReward::instance && is_shown(dailyReward::instance->spinner_panel);
  // An opening from the wheel or the main menu starts at the top. From elsewhere the stored
  // position is used again, so after an earlier visit through the top bar's gem button it is still
  // 0.516.
  if (!IsTopinappbtns && (spinner || (menu != nullptr && is_shown(menu->menu)))) {
    inappScrololerValue = kShopTop;
    set_tab_labels(0);
  }
  scroll_to(inappScrololerValue);
  if (dailyReward::instance) set_shown(dailyReward::instance->spinner_panel, false);
  if (menu != nullptr) menu->hide_settings_and_profile();
  restart_tweens();
  switch_package(0, true);
  // Cleared after use, so that the next opening is not taken for one from the top bar.
  IsTopinappbtns = false;
  menu::interstitial();
}

void Shop::inAppPanelClose() {
  // The animations stop only if the close really began; a refused close leaves the open shop as it
  // was.
  if (!engine::begin_switch(*this, "inAppPanelClose_rewind", 0.6)) return;
  for (size_t i = 0; i < inappPackages.size(); ++i) switch_package(i, false);
}

void Shop::inAppPanelClose_rewind() {
  engine::end_switch(engine());
  scroll_to(kShopTop);
  set_shown(inappPanel, false);
  restart_tweens();
}

void Shop::escape_inapp() { engine::begin_switch(*this, "escape_inappRewind", 0.4); }

// The scroll bar is not reset on this way out; the next opening sets it from inappScrololerValue
// anyway.
void Shop::escape_inappRewind() {
  engine::end_switch(engine());
  set_shown(inappPanel, false);
  restart_tweens();
}

// Exactly one label is yellow for 0 to 2, in the same order as inappPackages: 1 colours the gems
// label and turns the other two white.
void Shop::set_tab_labels(int yellow) {
  const std::array<engine::Handle<engine::Text>*, 3> labels = {&RecommendedinappText, &gemsinappText, &coinsinappText};
  for (size_t i = 0; i < labels.size(); ++i) {
    if (engine::Text* label = labels[i]->get()) {
      label->color = static_cast<int>(i) == yellow ? engine::Color{1, 0.92f, 0.016f, 1} : engine::Color::white();
    }
  }
}

// The index is not checked, so it must be 0 to 2. Switching one entry on does not switch the
// others off.
void Shop::switch_package(size_t index, bool on) {
  engine::GameObject* package = inappPackages[index].get();
  if (package == nullptr) return;
  if (auto* animation = package->get_component<engine::Animation>()) animation->set_enabled(on);
}

void Shop::gems_btn_topMenu() {
  // Checked here as well as in open_shop, because the fields are written first. A refusal after
  // that would leave IsTopinappbtns true, and the next opening from the main menu would skip its
  // return to the top.
  if (MenuManager::wheel_turning() || engine::switching(engine())) return;
  IsTopinappbtns = true;
  inappScrololerValue = kShopGems;
  open_shop();
  switch_package(1, true);
  set_tab_labels(1);
}

void Shop::coins_btn_topMenu() {
  if (MenuManager::wheel_turning() || engine::switching(engine())) return;
  IsTopinappbtns = true;
  inappScrololerValue = kShopCoinsFromTop;
  open_shop();
  switch_package(2, true);
  set_tab_labels(2);
}

void Shop::recommended_btn() {
  menu::interstitial_placement("game");
  scroll_to(kShopTop);
  switch_package(0, true);
  set_tab_labels(0);
}

void Shop::gems_btn() {
  menu::interstitial_placement("1");
  scroll_to(kShopGems);
  switch_package(1, true);
  set_tab_labels(1);
}

void Shop::coins_btn() {
  menu::interstitial_placement("game");
  scroll_to(kShopCoins);
  switch_package(2, true);
  set_tab_labels(2);
}

// Stops the other two entries and leaves its own as it is; the matching tab button is what
// switches that one on. After recommended_btn and then this, only entry 0 can still be animated.
void Shop::recommend_anim() {
  switch_package(1, false);
  switch_package(2, false);
  set_tab_labels(0);
}

void Shop::gems_anim() {
  switch_package(0, false);
  switch_package(2, false);
  set_tab_labels(1);
}

void Shop::coins_anim() {
  switch_package(0, false);
  switch_package(1, false);
  set_tab_labels(2);
}

}  // namespace vortelo
