/*
 * Runs the name panel: checks and stores the typed name, switches the avatar and prepares the
 * panel for showing. The prefs are the shared state, and profile_report reads the name, avatar and
 * rank back from them, so nothing here calls the report. A refused name leaves the panel open with
 * a message and a tinted field, and open_name_panel clears both before the next try.
 */
#include "menu/userprofiler.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/widgets.h"
#include "menu/level_selection.h"
#include "menu/shown.h"
#include "progress/keys.h"

namespace vortelo {

using menu::set_shown;

namespace {

// The tint of a field whose name was refused.
constexpr engine::Color kRefused{1.0f, 0.4f, 0.4f, 1.0f};

}  // namespace

engine::Handle<Userprofiler> Userprofiler::instance;

const engine::Operations& Userprofiler::operations() const {
  static const auto table = engine::Operations::of<Userprofiler>({
      {"saveButton", &Userprofiler::saveButton},
      {"edit", &Userprofiler::edit},
      {"changeAvatar", &Userprofiler::changeAvatar},
      {"open_name_panel", &Userprofiler::open_name_panel},
  });
  return table;
}

const engine::Fields& Userprofiler::fields() const {
  static const auto table = engine::Fields::of<Userprofiler>({
      {"name", &Userprofiler::name},
      {"a", &Userprofiler::a},
  });
  return table;
}

size_t Userprofiler::characters(std::string_view utf8) {
  size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each code point counts
  // once, at its lead byte. The four bytes E6 9D 8E 61, one Chinese character and an "a", give 2.
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
  return n;
}

void Userprofiler::start() {
  auto& prefs = engine().prefs();
  engine().log().info("Avatar pref is:" + std::to_string(prefs.get_int(keys::avatar)));
  instance = this;
  if (prefs.get_int(keys::isSave) == 0) set_shown(profile_panel, false);
  // Must come before the slider line, which reads rank back; the slider then shows the current
  // levels value.
  prefs.set_int(keys::rank, prefs.get_int(keys::levels));
  if (engine::Slider* slider = menu_Rank_slider.get()) slider->set_value(static_cast<float>(prefs.get_int(keys::rank)));
}

void Userprofiler::tint_field(bool refused) {
  // Looks the field up by its scene name, not through nameField, so renaming that object would
  // silently end the tinting.
  engine::GameObject* field = engine().find("InputField");
  if (field == nullptr) return;
  if (auto* image = field->get_component<engine::Image>()) image->color = refused ? kRefused : engine::Color::white();
}

// The order of the checks matters, since each branch relies on the ones above having failed. "Max"
// (3) reaches the saving branch, while a name of 8 characters is stopped by the length check
// whatever the placeholder reads.
void Userprofiler::saveButton() {
  auto& prefs = engine().prefs();
  const engine::InputField* field = nameField.get();
  name = field != nullptr ? field->text() : std::string();
  const std::string hint = placeholder.get() != nullptr ? placeholder->text : std::string();
  const size_t length = characters(name);
  auto message = [&](std::string_view text) {
    if (engine::Text* line = messageText.get()) line->text = std::string(text);
  };
  if (name.empty() && hint == kPlaceholder) {
    message(kEnterName);
    tint_field(true);
  } else if ((length <= 2 && hint != prefs.get_string(keys::username)) || length > 7) {
    message(kNameLength);
    tint_field(true);
  } else if (hint != kPlaceholder && name.empty()) {
    // An empty name gets here only when the placeholder equals the stored username, as any other
    // placeholder was refused above. The write therefore keeps the name the player already had.
    engine().log().info("hereeee");
    set_shown(profile_panel, false);
    prefs.set_int(keys::isSave, 1);
    prefs.set_string(keys::username, hint);
  } else if (length > 2) {
    tint_field(false);
    prefs.set_string(keys::username, name);
    engine().log().info("Check 1:" + std::to_string(prefs.get_int(keys::isSave)));
    if (prefs.get_int(keys::isSave) == 0) {
      // A new player goes straight into the first level.
      if (LevelSelection* levels = LevelSelection::instance.get()) {
        // The level number is set before play_Rewind so that the call finds 1 in currentLevel.
        set_shown(levels->loading, true);
        levels->currentLevel = 1;
        levels->play_Rewind();
      }
      engine().log().info("check 2: " + std::to_string(prefs.get_int(keys::cash)));
    }
    set_shown(profile_panel, false);
  } else {
    // Left for names of 1 or 2 characters typed while the placeholder equals the stored username;
    // with another placeholder they get the length message.
    message(kTooShort);
    tint_field(true);
  }
}

void Userprofiler::edit() { set_shown(profile_panel, false); }

void Userprofiler::changeAvatar() {
  auto& prefs = engine().prefs();
  // Turns 2 back into 0 so the first branch below handles it: a stored 2 ends as 1, and a stored 1
  // ends as 2. After the first change the value alternates between these two.
  if (prefs.get_int(keys::avatar) == 2) prefs.set_int(keys::avatar, 0);
  const int v = prefs.get_int(keys::avatar);
  a = v + 1;
  if (v == 0) {
    set_shown(avatars[0], false);
    set_shown(avatars[1], true);
    prefs.set_int(keys::avatar, 1);
  } else if (v == 1) {
    engine().log().info("heree");
    set_shown(avatars[1], false);
    prefs.set_int(keys::avatar, 2);
    set_shown(avatars[0], true);
  }
}

void Userprofiler::open_name_panel() {
  if (engine::InputField* field = nameField.get()) field->set_text(engine().prefs().get_string(keys::username));
  if (engine::Text* line = messageText.get()) line->text.clear();
  tint_field(false);
  set_shown(profile_panel, true);
  // The field takes the typing at once, as a tap on it would.
  if (engine::Input* input = engine::Input::of(engine()); input != nullptr && nameField.get() != nullptr) {
    input->select(nameField->game_object());
  }
}

}  // namespace vortelo
