#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "scenes/game_links.h"
#include "scenes/menu_parts.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"
#include "services/audio_manager.h"
#include "services/settings.h"

namespace vortelo {

namespace {

constexpr std::string_view kWho = "menu scene";

const UiWiring<settings> kSettingsWiring = {
    wire("settingPanel", &settings::settingPanel), wire("tabsData", &settings::tabsData),
    wire("tabsbuttons", &settings::tabsbuttons),   wire("graphics", &settings::graphics),
    wire("qualityImg", &settings::qualityImg),     wire("languageText", &settings::languageText),
    wire("controlRows", &settings::controlRows),   wire("rumbleText", &settings::rumbleText),
    wire("ghostToggleLabel", &settings::ghostToggleLabel),
};

const UiWiring<AudioManager> kAudioWiring = {
    wire("MusicSlider", &AudioManager::MusicSlider),
    wire("AudioSlider", &AudioManager::AudioSlider),
};

// The menu's further sound sources, in the order the menu's controllers use them: the daily
// prizes play entries 6 and 7 when they pay cash and gems.
constexpr std::string_view kMenuSounds[] = {"click",      "coin",        "diamond",    "prize_cash",
                                            "prize_gems", "prize_parts", "daily_cash", "daily_gems"};

engine::AudioSource& sound_source(engine::GameObject& holder, std::string name, std::string clip) {
  auto& source = holder.create_child(std::move(name)).add_component<engine::AudioSource>();
  source.set_clip(std::move(clip));
  return source;
}

}  // namespace

// The settings panel and the menu's sound: the panel's tabs, graphics choice and links, and the
// music, the sound and the further sources whose volumes the two sliders set.
void build_menu_settings(MenuBuild& build) {
  engine::Engine& engine = build.scene.engine();

  // The menu's sound has no layout of its own: its sources sit under "MenuSound".
  engine::GameObject& sound = build.scene.create("MenuSound");
  engine::AudioSource& music = sound_source(sound, "MenuMusic", "menu_music");
  music.loop = true;
  music.play_on_enable = true;
  sound_source(sound, "MenuAudio", "click");
  auto& audio = build.scene.create("AudioManager").add_component<AudioManager>();
  audio.MenuMusic = music.game_object();
  audio.MenuAudio = sound.child(1);
  for (std::string_view clip : kMenuSounds) {
    audio.allAudios.emplace_back(&sound_source(sound, "menuSound_" + std::string(clip), std::string(clip)));
  }
  build.unwired += apply_wiring(kAudioWiring, audio, build.ui, engine.log(), kWho);

  auto& panel = build.scene.create("settings").add_component<settings>();
  panel.qualityImages = {"quality_0", "quality_1", "quality_2"};
  build.unwired += apply_wiring(kSettingsWiring, panel, build.ui, engine.log(), kWho);
  std::string error;
  const GameLinks links = load_game_links(game_links_path(), error);
  if (!error.empty()) engine.log().error(std::string(kWho) + ": " + error);
  panel.privacyAddress = links.privacy;
  panel.rateAddress = links.rate;
  panel.moreGamesAddress = links.more_games;
  // Only the links the game has are offered.
  for (const auto& [button, address] : {std::pair{"privacyLink", &links.privacy}, std::pair{"rateLink", &links.rate},
                                        std::pair{"moreGamesLink", &links.more_games}}) {
    if (engine::GameObject* object = build.scene.find_including_hidden(button)) object->set_active(!address->empty());
  }
}

}  // namespace vortelo
