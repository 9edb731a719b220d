#include "services/settings.h"

#include "ads/ads_manager_info.h"
#include "ads/lang_mgr.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/panels.h"
#include "engine/platform.h"
#include "engine/pref_store.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "progress/keys.h"

namespace vortelo {

namespace {

// The children of `graphics` that are the buttons of choices 0, 1 and 2.
constexpr size_t kFirstChoiceButton = 3;

// The chosen tab or option cannot be pressed again, and shows that it is the chosen one.
void set_chosen(engine::GameObject* object, bool chosen) {
  if (object == nullptr) return;
  if (auto* control = object->get_component<engine::Selectable>()) {
    control->interactable = !chosen;
    control->chosen = chosen;
  }
}

void set_shown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

}  // namespace

// Fields a case doesn't name keep DrawQuality's own defaults, as blur_scale does for choices 0 and
// 1. With choice 1, a scale of 0.6 both ways leaves 0.6 x 0.6 = 0.36 of the pixels to draw.
engine::DrawQuality draw_quality_of_choice(int choice) {
  switch (choice) {
    case 1: return {.render_scale = 0.6f, .camera_effects = false, .samples = 0, .particles = 0.35f};
    case 2: return {.render_scale = 1.0f, .camera_effects = true, .blur_scale = 0.5f, .samples = 4, .particles = 1.0f};
    default: return {.render_scale = 1.0f, .camera_effects = true, .samples = 0, .particles = 1.0f};
  }
}

// Replaces the whole DrawQuality, so no field of the former choice lingers.
void apply_graphics_choice(engine::Engine& engine, int choice) {
  engine::draw_quality(engine) = draw_quality_of_choice(choice);
}

engine::Handle<settings> settings::instance;

const engine::Operations& settings::operations() const {
  static const auto table = engine::Operations::of<settings>({
      {"settingPanelOn", &settings::settingPanelOn},
      {"privacyNote", &settings::privacyNote},
      {"privacyNote_rewind", &settings::privacyNote_rewind},
      {"settingPanelOn_rewind", &settings::settingPanelOn_rewind},
      {"settingPanelOff", &settings::settingPanelOff},
      {"settingPanelOff_rewind", &settings::settingPanelOff_rewind},
      {"tabs", &settings::tabs},
      {"OnGraphicChange", &settings::OnGraphicChange},
      {"privacy", &settings::privacy},
      {"RateUs", &settings::RateUs},
      {"MoreGames", &settings::MoreGames},
      {"controlRow", &settings::controlRow},
      {"rumbleSwitch", &settings::rumbleSwitch},
      {"ghost_toggle", &settings::ghost_toggle},
  });
  return table;
}

const engine::Fields& settings::fields() const {
  static const auto table = engine::Fields::of<settings>({
      {"privacyAddress", &settings::privacyAddress},
      {"rateAddress", &settings::rateAddress},
      {"moreGamesAddress", &settings::moreGamesAddress},
  });
  return table;
}

void settings::ghost_toggle() {
  engine().prefs().set_int(keys::ghostCar, engine().prefs().get_int(keys::ghostCar, 1) != 0 ? 0 : 1);
  show_ghost_choice();
}

void settings::show_ghost_choice() {
  if (engine::Text* text = ghostToggleLabel.get()) {
    text->text = LangMgr::Instance().form(engine().prefs().get_int(keys::ghostCar, 1) != 0 ? "开 ON" : "关 OFF");
  }
}

void settings::start() {
  instance = this;
  show_ghost_choice();
  // The word table's language as the player chose it (Chinese unless English was chosen).
  LangMgr::Instance().apply_stored(engine().prefs());
  if (engine::Text* language = languageText.get()) {
    language->text = std::string("语言 LANGUAGE: ") + (LangMgr::Instance().isCn ? "中文" : "English");
  }
  if (engine::GameObject* buttons = tabsbuttons.get()) set_chosen(buttons->child(0), true);
  show_controls();
  // The engine's quality level is fixed at 1 here; the drawing follows the graphics choice.
  auto& prefs = engine().prefs();
  if (prefs.has_key(keys::tab2)) {
    OnGraphicChange(prefs.get_int(keys::tab2));
  } else {
    prefs.set_int(keys::tab2, kFirstStart);
    if (engine::GameObject* controls = graphics.get()) set_chosen(controls->child(1), true);
  }
}

void settings::OnGraphicChange(int i) {
  if (i < 0 || i > 2) return;
  auto& prefs = engine().prefs();
  prefs.set_int(keys::myGraphics, i);
  if (engine::GameObject* controls = graphics.get()) {
    for (size_t k = 0; k < 3; ++k) set_chosen(controls->child(kFirstChoiceButton + k), false);
    set_chosen(controls->child(kFirstChoiceButton + static_cast<size_t>(i)), true);
  }
  prefs.set_int(keys::tab2, i);
  if (engine::Image* image = qualityImg.get()) image->sprite = qualityImages[static_cast<size_t>(i)];
  apply_graphics_choice(engine(), i);
}

void settings::tabs(int b) {
  if (b < 1 || b > 5) return;
  const auto page = static_cast<size_t>(b - 1);
  if (engine::GameObject* pages = tabsData.get()) {
    for (size_t k = 0; k < pages->child_count(); ++k) pages->child(k)->set_active(false);
    if (engine::GameObject* shown = pages->child(page)) shown->set_active(true);
  }
  if (engine::GameObject* buttons = tabsbuttons.get()) {
    for (size_t k = 0; k < buttons->child_count(); ++k) set_chosen(buttons->child(k), false);
    set_chosen(buttons->child(page), true);
  }
}

void settings::settingPanelOn() {
  engine().log().info("settingPanelOn ==========");
  // While the fortune wheel turns the panel stays shut; the wheel's flag is read here once the
  // wheel joins the menu.
  engine::begin_switch(*this, "settingPanelOn_rewind", 0.5);
}

void settings::privacyNote() { engine::begin_switch(*this, "privacyNote_rewind", 0.5); }

void settings::privacyNote_rewind() {
  engine::end_switch(engine());
  if (engine::GameObject* report = engine().find("profile_report_panel")) report->set_active(false);
  tabs(3);
  set_shown(settingPanel, true);
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

void settings::settingPanelOn_rewind() {
  engine::end_switch(engine());
  // The profile report (a controller of the menu's, found by its panel's name) gives way.
  if (engine::GameObject* report = engine().find("profile_report_panel")) report->set_active(false);
  engine().log().info("settingPanelOn_rewind ==========");
  if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.get()) bridge->AddInsertScreenAds({}, "1");
  set_shown(settingPanel, true);
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

void settings::settingPanelOff() { engine::begin_switch(*this, "settingPanelOff_rewind", 0.5); }

void settings::settingPanelOff_rewind() {
  engine::end_switch(engine());
  set_shown(settingPanel, false);
  if (engine::Tweens* tweens = engine::Tweens::of(engine())) tweens->restart_all();
}

// A page the links file does not name does not exist: its button is not shown, and the privacy
// button turns to the About page, where the game's own privacy note stands.
void settings::privacy() {
  if (privacyAddress.empty()) return tabs(3);
  engine::open_url(engine(), privacyAddress);
}

void settings::RateUs() {
  if (rateAddress.empty()) return engine().log().info("settings: the game has no store page to rate it on");
  engine::open_url(engine(), rateAddress);
}

void settings::MoreGames() {
  if (moreGamesAddress.empty()) return engine().log().info("settings: the maker has no store page yet");
  engine::open_url(engine(), moreGamesAddress);
}

namespace {

// How a key is written on its row: the keyboard's name, the arrows and Escape shortened.
std::string key_label(std::string_view name) {
  if (name == "Left") return "←";
  if (name == "Right") return "→";
  if (name == "Up") return "↑";
  if (name == "Down") return "↓";
  if (name == "Escape") return "Esc";
  return std::string(name);
}

void set_text(engine::GameObject* row, size_t child, const std::string& text) {
  engine::GameObject* holder = row != nullptr ? row->child(child) : nullptr;
  if (auto* shown = holder != nullptr ? holder->get_component<engine::Text>() : nullptr) shown->text = text;
}

// The keys of a game key as its row shows them: its own (or usual) keys, then the key that
// always presses it ("A / ←", "Left Shift / ↑").
std::string keys_shown(const engine::Controls& controls, engine::Key key) {
  std::string text;
  for (const std::string& name : controls.keys(key)) text += (text.empty() ? "" : " / ") + key_label(name);
  if (const std::string_view fixed = engine::Controls::fixed_key(key); !fixed.empty()) {
    text += (text.empty() ? "" : " / ") + key_label(fixed);
  }
  return text.empty() ? "-" : text;
}

}  // namespace

void settings::controlRow(int k) {
  if (k < 0 || k >= static_cast<int>(engine::kKeyCount)) return;
  if (engine::Controls* controls = engine::Controls::of(engine())) {
    controls->wait_for_key(static_cast<engine::Key>(k));
    show_controls();
  }
}

void settings::rumbleSwitch() {
  if (engine::Controls* controls = engine::Controls::of(engine())) {
    controls->set_rumble(!controls->rumble());
    show_controls();
  }
}

void settings::update() {
  const engine::Controls* controls = engine::Controls::of(engine());
  if (controls == nullptr) return;
  // A row waits only while the panel shows: closing it gives the wait up.
  const engine::GameObject* panel = settingPanel.get();
  if (controls->waiting() && (panel == nullptr || !panel->active_in_hierarchy())) {
    engine::Controls::of(engine())->stop_waiting();
  }
  if (shown_changes_ != controls->changes() || shown_waiting_ != controls->waiting()) show_controls();
}

void settings::show_controls() {
  const engine::Controls* controls = engine::Controls::of(engine());
  if (controls == nullptr) return;
  shown_changes_ = controls->changes();
  shown_waiting_ = controls->waiting();
  const LangMgr& words = LangMgr::Instance();
  if (engine::GameObject* rows = controlRows.get()) {
    for (size_t k = 0; k < engine::kKeyCount && k < rows->child_count(); ++k) {
      const auto key = static_cast<engine::Key>(k);
      engine::GameObject* row = rows->child(k);
      set_text(row, 1, controls->waiting() == key ? words.form("请按键 PRESS KEY") : keys_shown(*controls, key));
      set_text(row, 2, std::string(engine::Controls::controller_button(key)));
    }
  }
  if (engine::Text* text = rumbleText.get()) text->text = words.form(controls->rumble() ? "开 ON" : "关 OFF");
}

}  // namespace vortelo
