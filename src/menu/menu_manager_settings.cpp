// The main menu's share of the settings panel and the profile report: the back key closes
// either while it is shown, before the shop and the main menu's own rules.

#include "engine/game_object.h"
#include "engine/panels.h"
#include "engine/tweens.h"
#include "menu/menu_manager.h"
#include "menu/profile_report.h"
#include "menu/shown.h"
#include "services/settings.h"

namespace vortelo {

namespace {

engine::GameObject* setting_panel() {
  settings* panel = settings::instance.get();
  return panel != nullptr ? panel->settingPanel.get() : nullptr;
}

engine::GameObject* profile_panel() {
  profile_report* report = profile_report::instance.get();
  return report != nullptr ? report->profile_report_panel.get() : nullptr;
}

bool shown(const engine::GameObject* panel) { return panel != nullptr && panel->active_self(); }

}  // namespace

bool MenuManager::back_key_settings_profile() {
  if (shown(setting_panel())) {
    escape_setting();
    return true;
  }
  if (shown(profile_panel())) {
    escape_profile();
    return true;
  }
  return false;
}

void MenuManager::escape_setting() { engine::begin_switch(*this, "escape_settingRewind", 0.4); }

void MenuManager::escape_profile() { engine::begin_switch(*this, "escape_profileRewind", 0.4); }

void MenuManager::escape_settingRewind() {
  engine::end_switch(engine());
  if (engine::GameObject* panel = setting_panel()) panel->set_active(false);
  restart_tweens();
}

void MenuManager::escape_profileRewind() {
  engine::end_switch(engine());
  if (engine::GameObject* panel = profile_panel()) panel->set_active(false);
  restart_tweens();
}

void MenuManager::hide_settings_and_profile() {
  for (engine::GameObject* panel : {setting_panel(), profile_panel()}) {
    if (panel != nullptr) panel->set_active(false);
  }
}

}  // namespace vortelo
