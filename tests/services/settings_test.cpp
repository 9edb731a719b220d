// The settings panel and the menu's sound as the player meets them in the menu: the graphics
// choice kept and drawn, the tabs, the links (none: the game has no web pages), the back key; the sliders
// changing the sources that play, kept for the next run; and a panel started for the first time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/render_settings.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "progress/keys.h"
#include "scenes/game_links.h"
#include "scenes/menu_scene.h"
#include "services/audio_manager.h"
#include "services/settings.h"
#include "support/rewards_menu.h"

namespace {

using vortelo::AudioManager;
using vortelo::settings;
namespace keys = vortelo::keys;

// The frame step for the tests that drive a bare engine. The menu fixture steps its own frames.
constexpr double kFrame = 1.0 / 70.0;

// Notes the addresses the game asks the browser for.
class BrowserRecorder : public engine::Platform {
 public:
  // Answers that the page was opened, so the caller takes its normal path while no browser starts.
  bool open_url(std::string_view url, std::string&) override {
    urls.emplace_back(url);
    return true;
  }
  bool open_folder(const std::filesystem::path&, std::string&) override { return true; }
  bool copy_text(std::string_view, std::string&) override { return true; }
  std::vector<std::string> urls;  // in the order asked
};

// The real menu scene on an in-memory store, whose build leaves no error line.
struct MenuFixture : test::RewardsMenu {
  // Runs when a test ends, while the base fixture's engine still exists, and so covers the log of
  // the whole test. The search is case-sensitive: a line with "error" fails the test, one with
  // "Error" does not.
  ~MenuFixture() {
    for (const std::string& line : engine.log().lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }

  // These lookups use the component without checking it, so the name must belong to an object that
  // has one.
  bool interactable(std::string_view name) { return object(name).get_component<engine::Selectable>()->interactable; }
  engine::Slider& slider(std::string_view name) { return *object(name).get_component<engine::Slider>(); }
  engine::AudioSource& source(std::string_view name) { return *object(name).get_component<engine::AudioSource>(); }
  // Opens the settings panel from the main menu, on tab `tab`.
  void open_settings(int tab) {
    // The menu must be open. Tab 1 is the sound page, 2 the graphics page, and any other number
    // leads to the About page.
    tap("settingsButton");
    run(0.6);
    ASSERT_TRUE(shown("settingPanel"));
    // The panel opens on the sound page with that tab's button dimmed, so there is nothing to tap.
    if (tab == 1) return;
    tap(tab == 2 ? "tabGraphics" : "tabAbout");
  }
};

TEST(Settings, EachGraphicsChoiceIsKeptShownAndDrawnItsWay) {
  struct Case {
    const char* button;
    int choice;
    engine::DrawQuality drawn;
  };
  // The two rows without a blur_scale expect its default value, since the whole struct is compared
  // below.
  const Case cases[] = {
      {"graphicsStandard", 0, {.render_scale = 1.0f, .camera_effects = true, .samples = 0, .particles = 1.0f}},
      {"graphicsFast", 1, {.render_scale = 0.6f, .camera_effects = false, .samples = 0, .particles = 0.35f}},
      {"graphicsFine",
       2,
       {.render_scale = 1.0f, .camera_effects = true, .blur_scale = 0.5f, .samples = 4, .particles = 1.0f}},
  };
  const char* buttons[] = {"graphicsStandard", "graphicsFast", "graphicsFine"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A new menu for each case, so no choice carries over from the one before.
    MenuFixture menu;
    // Start from another choice, so each case is a change.
    menu.engine.prefs().set_int(keys::myGraphics, (c.choice + 1) % 3);
    // The remainder keeps the starting choice within 0 to 2: case 0 starts from 1, case 1 from 2
    // and case 2 from 0.
    menu.engine.prefs().set_int(keys::tab2, (c.choice + 1) % 3);
    menu.open();
    menu.open_settings(2);
    ASSERT_TRUE(menu.shown(c.button));
    menu.tap(c.button);
    EXPECT_EQ(menu.engine.prefs().get_int(keys::myGraphics), c.choice);
    EXPECT_EQ(menu.engine.prefs().get_int(keys::tab2), c.choice);
    // Turned into a string so that the names are compared. Two char pointers would compare
    // addresses. The chosen button is the dimmed one and the other two can be tapped.
    for (const char* other : buttons) EXPECT_EQ(menu.interactable(other), std::string(other) != c.button) << other;
    EXPECT_EQ(menu.object("qualityImg").get_component<engine::Image>()->sprite, "quality_" + std::to_string(c.choice));
    EXPECT_EQ(engine::current_draw_quality(menu.engine), c.drawn);
    // The same choice again keeps its button dimmed and writes the same values.
    menu.engine.prefs().set_int(keys::tab2, 7);
    // Called directly because the button of the current choice is dimmed.
    settings::instance->OnGraphicChange(c.choice);
    EXPECT_FALSE(menu.interactable(c.button));
    EXPECT_EQ(menu.engine.prefs().get_int(keys::tab2), c.choice);
  }
}

TEST(Settings, TheStoredChoiceIsDrawnFromTheStartAndOutlivesTheMenu) {
  MenuFixture menu;
  // Stored before open(), as an earlier run would have left it. No button is tapped in this test,
  // so the quality drawn comes from the store.
  menu.engine.prefs().set_int(keys::myGraphics, 1);
  menu.engine.prefs().set_int(keys::tab2, 1);
  menu.open();
  EXPECT_EQ(engine::current_draw_quality(menu.engine), vortelo::draw_quality_of_choice(1));
  EXPECT_FALSE(menu.interactable("graphicsFast"));
  EXPECT_TRUE(menu.interactable("graphicsStandard"));
  // The race scene that follows is drawn the same way.
  menu.engine.scenes().register_scene("after",
                                      {.prepare = {}, .build = [](engine::Scene& s, std::any&) { s.create("race"); }});
  // The new scene holds a single plain object and no settings panel, so the quality has to stay
  // with the engine when the menu goes.
  ASSERT_TRUE(menu.engine.scenes().load_now("after"));
  menu.frame();
  EXPECT_EQ(engine::current_draw_quality(menu.engine), vortelo::draw_quality_of_choice(1));
}

TEST(Settings, OtherChoicesAndTabNumbersChangeNothing) {
  MenuFixture menu;
  menu.open();
  menu.open_settings(1);
  // Starts from 2, so a wrong number that fell back to choice 0 or 1 would show in the checks.
  settings::instance->OnGraphicChange(2);
  // The valid choices are 0 to 2. -1 and 3 lie just outside them.
  for (int wrong : {-1, 3, 4}) {
    settings::instance->OnGraphicChange(wrong);
    EXPECT_EQ(menu.engine.prefs().get_int(keys::myGraphics), 2) << wrong;
    EXPECT_EQ(menu.engine.prefs().get_int(keys::tab2), 2) << wrong;
  }
  EXPECT_EQ(engine::current_draw_quality(menu.engine), vortelo::draw_quality_of_choice(2));
  // The tab numbers start at 1, so 0 is the nearest wrong one below. The sound page opened above
  // must stay up with its button dimmed.
  for (int wrong : {0, 6}) {
    settings::instance->tabs(wrong);
    EXPECT_TRUE(menu.shown("soundPage")) << wrong;
    EXPECT_FALSE(menu.shown("graphicsPage")) << wrong;
    EXPECT_FALSE(menu.interactable("tabSound")) << wrong;
  }
}

TEST(Settings, TabsShowTheirPageAndDimTheirButton) {
  struct Case {
    const char* button;
    const char* page;
  };
  // The sound tab comes last because its page is up at the start. Tapped first, it would be no
  // change to test.
  const Case cases[] = {{"tabGraphics", "graphicsPage"}, {"tabAbout", "aboutPage"}, {"tabSound", "soundPage"}};
  MenuFixture menu;
  menu.open();
  menu.open_settings(1);
  EXPECT_FALSE(menu.interactable("tabSound"));
  for (const Case& c : cases) {
    menu.tap(c.button);
    for (const Case& other : cases) {
      // Comparing the pointers is enough here, as both come from the same array.
      EXPECT_EQ(menu.shown(other.page), other.page == c.page) << c.button << " " << other.page;
      EXPECT_EQ(menu.interactable(other.button), other.button != c.button) << c.button << " " << other.button;
    }
  }
}

TEST(Settings, TheGameHasNoWebPagesSoThePrivacyButtonsShowItsOwnNote) {
  std::string error;
  const vortelo::GameLinks links = vortelo::load_game_links(vortelo::game_links_path(), error);
  ASSERT_EQ(error, "");
  // The joined text is empty only if all four addresses are.
  EXPECT_EQ(links.privacy + links.rate + links.more_games + links.share, "") << "the shipped file names no page";
  MenuFixture menu;
  BrowserRecorder browser;
  menu.engine.add_system(browser);
  menu.open();
  menu.open_settings(1);
  // The link buttons of pages that do not exist are not offered; the About page holds the note.
  for (const char* button : {"privacyLink", "rateLink", "moreGamesLink"}) EXPECT_FALSE(menu.shown(button)) << button;
  settings& panel = *menu.object("settings").get_component<settings>();
  // With no address to open, this falls back to the About page. The methods are called directly
  // because their buttons are hidden.
  panel.privacy();
  EXPECT_TRUE(menu.shown("aboutPage"));
  EXPECT_TRUE(menu.shown("privacyNote"));
  panel.RateUs();
  panel.MoreGames();
  EXPECT_TRUE(browser.urls.empty()) << "no browser opens on a page that does not exist";
  // The recorder is declared after the menu and so destroyed before it. It is taken out of the
  // engine while it still exists.
  menu.engine.remove_system(browser);
}

TEST(Settings, ThePrivacyButtonOfTheMainMenuOpensTheSettingsOnThePrivacyNote) {
  MenuFixture menu;
  menu.open();
  menu.tap("privacyButton");
  // One tap has to open the panel and also turn it to the About page, which holds the note.
  menu.run(1.0);
  EXPECT_TRUE(menu.shown("settingPanel"));
  EXPECT_TRUE(menu.shown("privacyNote"));
}

TEST(GameLinks, APageTheFileNamesIsOpenedAndABadAddressIsRefused) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vortelo_links_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "links.json";
  // The stream is a temporary that closes at the end of the statement, so the loader reads a
  // complete file. Each call replaces the previous text.
  auto write = [&](const char* text) { std::ofstream(file) << text; };
  std::string error;
  write(R"({"format": 1, "privacy": "https://example.org/privacy"})");
  const vortelo::GameLinks links = vortelo::load_game_links(file, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(links.privacy, "https://example.org/privacy");
  // A field left out is no error and stays empty.
  EXPECT_EQ(links.rate, "");
  // An address with the file scheme is refused, and the error must name the field it stands in.
  write(R"({"format": 1, "rate": "file:///etc/passwd"})");
  vortelo::load_game_links(file, error);
  EXPECT_NE(error.find("rate"), std::string::npos) << error;
  write(R"({"format": 1, "prviacy": "https://example.org/privacy"})");
  vortelo::load_game_links(file, error);
  EXPECT_NE(error.find("prviacy"), std::string::npos) << "a misspelt field is refused: " << error;
  // An ASSERT added above would leave the test before this line and keep the folder. The EXPECT
  // checks let it run on to the removal.
  std::filesystem::remove_all(dir);
}

TEST(Settings, TheAboutTabShowsTheStoredLanguage) {
  struct Case {
    const char* stored;  // the "language" setting; nullptr: none
    const char* shown;
  };
  // With nothing stored the menu is in Chinese, just as with "cn".
  const Case cases[] = {
      {nullptr, "语言 LANGUAGE: 中文"}, {"en", "语言 LANGUAGE: English"}, {"cn", "语言 LANGUAGE: 中文"}};
  for (const Case& c : cases) {
    MenuFixture menu;
    if (c.stored != nullptr) menu.engine.prefs().set_string(vortelo::LangMgr::kLanguageKey, c.stored);
    menu.open();
    EXPECT_EQ(menu.object("languageText").get_component<engine::Text>()->text, c.shown)
        << (c.stored ? c.stored : "none");
  }
  // The language manager outlives the menus, so it is left on Chinese for the tests that follow.
  vortelo::LangMgr::Instance().choose("cn");
}

TEST(Settings, TheBackKeyAndTheCloseButtonShutThePanel) {
  for (const bool by_back_key : {true, false}) {
    SCOPED_TRACE(by_back_key ? "back key" : "close button");
    MenuFixture menu;
    menu.open();
    menu.open_settings(1);
    if (by_back_key) {
      // The key is held for exactly one frame, so that frame sees the press.
      menu.input.press_key(engine::Key::Back);
      menu.frame();
      menu.input.release_key(engine::Key::Back);
    } else {
      menu.tap("settingPanelClose");
    }
    menu.run(0.6);
    EXPECT_FALSE(menu.shown("settingPanel"));
    // The main menu stays, and its quit question did not come up.
    EXPECT_TRUE(menu.shown("menu"));
    EXPECT_FALSE(menu.shown("quitPanel"));
  }
}

TEST(Settings, TheGhostChoiceIsKeptAndShown) {
  MenuFixture menu;
  menu.open();
  menu.open_settings(1);
  EXPECT_EQ(menu.text("ghostToggleLabel"), "开 ON") << "races show the best run's ghost unless told not to";
  menu.tap("ghostToggle");
  // The default given here is 1, the opposite of what is expected, so a missing key cannot pass
  // for a stored 0.
  EXPECT_EQ(menu.engine.prefs().get_int(keys::ghostCar, 1), 0);
  EXPECT_EQ(menu.text("ghostToggleLabel"), "关 OFF");
  menu.tap("ghostToggle");
  EXPECT_EQ(menu.engine.prefs().get_int(keys::ghostCar, 1), 1);
  EXPECT_EQ(menu.text("ghostToggleLabel"), "开 ON");
}

TEST(AudioManager, TheSlidersChangeThePlayingSourcesAtOnceAndAreKept) {
  MenuFixture menu;
  menu.open();
  engine::AudioSource& music = menu.source("MenuMusic");
  // The music has to be playing already, or the test would not show that a change reaches a
  // running source.
  ASSERT_TRUE(music.is_playing());
  // Also makes sure that the loop over these sources below does not pass on an empty list.
  ASSERT_EQ(AudioManager::instance->allAudios.size(), 8u);
  menu.open_settings(1);

  // set_value() tells the slider's listeners, as a move by the player does. That is how the value
  // reaches both the source and the store.
  menu.slider("MusicSlider").set_value(0.25f);
  EXPECT_FLOAT_EQ(music.volume(), 0.25f);
  EXPECT_TRUE(music.is_playing());
  EXPECT_FLOAT_EQ(menu.engine.prefs().get_float(keys::menuMusic), 0.25f);
  // The music slider must leave the other sound at its full 1.0, and the sound slider must leave
  // the music at 0.25 further down.
  EXPECT_FLOAT_EQ(menu.source("MenuAudio").volume(), 1.0f);

  menu.slider("AudioSlider").set_value(0.4f);
  EXPECT_FLOAT_EQ(menu.source("MenuAudio").volume(), 0.4f);
  EXPECT_FLOAT_EQ(menu.engine.prefs().get_float(keys::menuAudio), 0.4f);
  for (const auto& entry : AudioManager::instance->allAudios) EXPECT_FLOAT_EQ(entry->volume(), 0.4f);
  EXPECT_FLOAT_EQ(music.volume(), 0.25f);

  // A drag along the music slider to its left end silences the music.
  const engine::Rect track = engine::canvas_rect(menu.object("MusicSlider"));
  // The drag starts in the middle of the track. Each step gets a frame of its own, so the slider
  // sees a press, a move and a release in turn.
  menu.input.begin_touch(1, track.center());
  menu.frame();
  // 40 units beyond the left end, so the value has to stop at 0 and not go below it.
  menu.input.move_touch(1, {track.x - 40.0f, track.center().y});
  menu.frame();
  menu.input.end_touch(1, {track.x - 40.0f, track.center().y});
  menu.frame();
  EXPECT_FLOAT_EQ(music.volume(), 0.0f);
  EXPECT_FLOAT_EQ(menu.engine.prefs().get_float(keys::menuMusic), 0.0f);
}

TEST(AudioManager, TheKeptVolumesComeBackWithTheMenu) {
  MenuFixture menu;
  // Two different values, so that swapping the two settings would show. Both are stored before
  // open(), which is when the menu reads them.
  menu.engine.prefs().set_float(keys::menuMusic, 0.3f);
  menu.engine.prefs().set_float(keys::menuAudio, 0.6f);
  menu.open();
  EXPECT_FLOAT_EQ(menu.slider("MusicSlider").value(), 0.3f);
  EXPECT_FLOAT_EQ(menu.slider("AudioSlider").value(), 0.6f);
  EXPECT_FLOAT_EQ(menu.source("MenuMusic").volume(), 0.3f);
  EXPECT_FLOAT_EQ(menu.source("MenuAudio").volume(), 0.6f);
  for (const auto& entry : AudioManager::instance->allAudios) EXPECT_FLOAT_EQ(entry->volume(), 0.6f);
  // Restoring them is not a move of the player's: nothing was written back.
  EXPECT_FLOAT_EQ(menu.engine.prefs().get_float(keys::menuMusic), 0.3f);
}

// The two controllers alone in a scene of their own, as they start for the first time on a
// store that has none of their keys.
TEST(AudioManager, AFirstStartCreatesTheVolumesAndLeavesTheScenesValues) {
  engine::Engine engine;
  engine.log().capture();
  engine::Scene& scene = engine.active_scene();
  engine::GameObject& music = scene.create("MenuMusic");
  auto& music_source = music.add_component<engine::AudioSource>();
  // The four values set in this scene differ from each other and from the 1.0 that a first start
  // stores, so a value overwritten or mixed up would be noticed.
  music_source.set_volume(0.7f);
  engine::GameObject& sound = scene.create("MenuAudio");
  sound.add_component<engine::AudioSource>().set_volume(0.8f);
  engine::GameObject& music_slider = scene.create("MusicSlider");
  // Sets the value without telling listeners, so it is part of the scene and not a move by the
  // player.
  music_slider.add_component<engine::Slider>().set_value_without_notify(0.5f);
  engine::GameObject& sound_slider = scene.create("AudioSlider");
  sound_slider.add_component<engine::Slider>().set_value_without_notify(0.9f);
  auto& audio = scene.create("AudioManager").add_component<AudioManager>();
  audio.MenuMusic = &music;
  audio.MenuAudio = &sound;
  audio.MusicSlider = &music_slider;
  audio.AudioSlider = &sound_slider;
  // The first frame starts the component, so its four objects have to be assigned before it.
  engine.frame(kFrame);

  // The default of -1 tells a missing key from a stored volume.
  EXPECT_FLOAT_EQ(engine.prefs().get_float(keys::menuMusic, -1), 1.0f);
  EXPECT_FLOAT_EQ(engine.prefs().get_float(keys::menuAudio, -1), 1.0f);
  EXPECT_FLOAT_EQ(music_slider.get_component<engine::Slider>()->value(), 0.5f);
  EXPECT_FLOAT_EQ(sound_slider.get_component<engine::Slider>()->value(), 0.9f);
  EXPECT_FLOAT_EQ(music_source.volume(), 0.7f);
  // No sources were added to the list here, so its logged length is 0. The text has to match the
  // log line letter for letter.
  EXPECT_TRUE(engine.log().contains("lenghts is: 0"));
}

TEST(Settings, AFirstStartMarksTheChoiceAsNeverMade) {
  engine::Engine engine;
  engine.log().capture();
  engine::Scene& scene = engine.active_scene();
  engine::GameObject& graphics = scene.create("graphics");
  // The panel finds its buttons by their place among the children, so their number and order
  // matter and their names do not.
  for (int k = 0; k < 6; ++k) graphics.create_child("control" + std::to_string(k)).add_component<engine::Button>();
  engine::GameObject& tabs = scene.create("tabsbuttons");
  for (int k = 0; k < 3; ++k) tabs.create_child("tab" + std::to_string(k)).add_component<engine::Button>();
  auto& panel = scene.create("settings").add_component<settings>();
  panel.graphics = &graphics;
  panel.tabsbuttons = &tabs;
  engine.frame(kFrame);

  // A first start leaves a marker in tab2 and does not create myGraphics, so a choice never made
  // can be told from a stored one.
  EXPECT_EQ(engine.prefs().get_int(keys::tab2), settings::kFirstStart);
  EXPECT_FALSE(engine.prefs().has_key(keys::myGraphics));
  // Child 1 is dimmed although no choice has been made, and the first tab's button is dimmed as
  // the page on show.
  EXPECT_FALSE(graphics.child(1)->get_component<engine::Button>()->interactable);
  EXPECT_FALSE(tabs.child(0)->get_component<engine::Button>()->interactable);
  for (size_t k : {3u, 4u, 5u}) EXPECT_TRUE(graphics.child(k)->get_component<engine::Button>()->interactable) << k;
  // Until a choice is made the engine draws with its default quality.
  EXPECT_EQ(engine::current_draw_quality(engine), engine::DrawQuality{});
}

}  // namespace
