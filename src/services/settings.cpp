#include "services/settings.h"

#include "ads/ads_manager_info.h"
#include "ads/lang_mgr.h"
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

engine::DrawQuality draw_quality_of_choice(int choice) {
  switch (choice) {
    case 1: return {.render_scale = 0.6f, .camera_effects = false, .samples = 0, .particles = 0.35f};
    case 2: return {.render_scale = 1.0f, .camera_effects = true, .blur_scale = 0.5f, .samples = 4, .particles = 1.0f};
    default: return {.render_scale = 1.0f, .camera_effects = true, .samples = 0, .particles = 1.0f};
  }
}

void apply_graphics_choice(engine::Engine& engine, int choice) {
  engine::draw_quality(engine) = draw_quality_of_choice(choice);
}

engine::Handle<settings> settings::instance;

const engine::Operations& settings::operations() const {
  static const auto table = engine::Operations::of<settings>({
      {"settingPanelOn", &settings::settingPanelOn},
      {"settingPanelOn_rewind", &settings::settingPanelOn_rewind},
      {"settingPanelOff", &settings::settingPanelOff},
      {"settingPanelOff_rewind", &settings::settingPanelOff_rewind},
      {"tabs", &settings::tabs},
      {"OnGraphicChange", &settings::OnGraphicChange},
      {"privacy", &settings::privacy},
      {"RateUs", &settings::RateUs},
      {"MoreGames", &settings::MoreGames},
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

void settings::start() {
  instance = this;
  // The word table's language as the player chose it (Chinese unless English was chosen).
  LangMgr::Instance().apply_stored(engine().prefs());
  if (engine::Text* language = languageText.get()) {
    language->text = std::string("语言 LANGUAGE: ") + (LangMgr::Instance().isCn ? "中文" : "English");
  }
  if (engine::GameObject* buttons = tabsbuttons.get()) set_chosen(buttons->child(0), true);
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

}  // namespace vortelo
