#pragma once
// The settings panel of the menu: its tabs, the three-way graphics choice and the buttons that
// open the privacy page, the game's store page and the maker's other games in the system's
// browser. The graphics choice is kept under "myGraphics" and "tab2" and decides how the whole
// run is drawn (engine/render_settings.h):
//   0 "标准 Standard": the world at the window's full size, with the camera's effects;
//   1 "流畅 Fast":     the world at 60 % of the window's width and height, no camera effects;
//   2 "精美 Fine":     as Standard, with 4x multisampled edges (about twice the frame's cost).
// Choice 0 is what a first start gets, so a new player sees the game as it is meant to look.
// Its controls tab lists the keys and the controller's button of every game key (the engine's
// Controls): pressing a row waits for the next key pressed, which becomes that game key's key
// (Escape leaves it as it was), and the rumble switch turns the controllers' rumble on and off.
// The host keeps both in settings.json.

#include <array>
#include <optional>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/render_settings.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace vortelo {

// The drawing of graphics choice 0, 1 or 2 (any other value draws as choice 0).
engine::DrawQuality draw_quality_of_choice(int choice);
// Makes the whole run draw as graphics choice `choice`.
void apply_graphics_choice(engine::Engine& engine, int choice);

class settings : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "settings"; }
  const engine::Operations& operations() const override;
  const engine::Fields& fields() const override;

  // The panel's controller; set when it starts, empty once its scene is gone.
  static engine::Handle<settings> instance;

  // The graphics choice a first start of the panel stores under "tab2".
  static constexpr int kFirstStart = 4;

  engine::Handle<engine::GameObject> settingPanel;  // the settings panel
  engine::Handle<engine::GameObject> tabsData;      // parent of the tab pages, one child per tab
  engine::Handle<engine::GameObject> tabsbuttons;   // parent of the tab buttons, in the same order
  // Parent of the graphics controls; its children 3, 4 and 5 are the buttons of choices 0, 1 and 2.
  engine::Handle<engine::GameObject> graphics;
  std::array<std::string, 3> qualityImages{};  // picture of each graphics choice
  engine::Handle<engine::Image> qualityImg;    // shows the picture of the current choice
  engine::Handle<engine::Text> languageText;   // shows the word table's language
  // Parent of the controls' rows, one a game key in the order of engine::Key; a row's child 1
  // shows its keys and child 2 the controller's button.
  engine::Handle<engine::GameObject> controlRows;
  engine::Handle<engine::Text> rumbleText;  // the rumble switch's state
  engine::Handle<engine::Text> ghostToggleLabel;  // "开 ON" or "关 OFF": races show the best run's ghost

  // The addresses the link buttons open, from the game's links file.
  std::string privacyAddress;    // the privacy-policy page
  std::string rateAddress;       // the game's page in the app store
  std::string moreGamesAddress;  // the maker's page in the app store

  void settingPanelOn();
  void settingPanelOn_rewind();
  // The main menu's privacy button beside telling the advertising library: the settings panel
  // opened on its About page, where the game's own privacy note stands (no interstitial: it is
  // not the settings button).
  void privacyNote();
  void privacyNote_rewind();
  void settingPanelOff();
  void settingPanelOff_rewind();
  // Shows tab page b - 1 (b from 1 to 5) and dims its button; other numbers change nothing.
  void tabs(int b);
  // Keeps choice i (0, 1 or 2) and draws the game that way; other values change nothing.
  void OnGraphicChange(int i);
  void privacy();
  void RateUs();
  void MoreGames();
  // Waits for the key of game key k (0 left .. 8 back, engine::Key's order) on its row.
  void controlRow(int k);
  // Turns the controllers' rumble off when it is on, and on when it is off.
  void rumbleSwitch();
  // The ghost of a level's best run in its races, on or off (saved as "ghostCar").
  void ghost_toggle();
  void show_ghost_choice();

 protected:
  void start() override;
  void update() override;

 private:
  // Writes the rows and the switch from the engine's controls.
  void show_controls();
  std::optional<unsigned> shown_changes_;     // the controls' changes the rows show
  std::optional<engine::Key> shown_waiting_;  // the row shown waiting for its key
};

}  // namespace vortelo
