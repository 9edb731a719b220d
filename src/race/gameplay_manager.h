#pragma once
// The race scene's controller. It builds the chosen level and places the chosen car when the
// scene is created, tunes, paints and sets the sound on the first frame, and every frame forces
// the time scale, stops opponents that have finished, points the camera after the player's
// finish, updates the position badge, notices the end of the race and tilts the car body.

#include <array>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class AudioSource;
class GameObject;
class Text;
}  // namespace engine

namespace kit {
class ChaseCamera;
class WaypointMover;
}  // namespace kit

namespace vortelo {

class Computer_Car_Script;
class lap_script;
class player_pos_gui;

class gameplayManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "gameplayManager"; }
  const engine::Operations& operations() const override;
  const engine::Fields& fields() const override;

  // The one controller of the race scene; empty once the scene is gone.
  static engine::Handle<gameplayManager> instance;

  // Time scale while paused: tiny but not zero.
  static constexpr float kPausedTimeScale = 1e-8f;
  // Time scale while the jump camera is shown: the jump runs in slow motion.
  static constexpr float kJumpTimeScale = 0.6f;

  engine::Handle<engine::GameObject> upgrade_panel;                          // upgrade offer, 10 s after a lost race
  bool retry = false;                                                        // the level number moved after this race
  engine::Handle<engine::AudioSource> booster;                               // nitro sound, stopped at the race end
  std::array<engine::Handle<engine::AudioSource>, 3> onlevelCompleteAudios;  // star, crown, tick
  int interval = 3;                                                          // frame divider of the late checks
  engine::Handle<engine::Text> m_Text;                                       // loading panel's progress text
  engine::Handle<engine::GameObject> playerPos;                              // HUD badge with the race position
  engine::Handle<engine::GameObject> tutorialCompletePanel;                  // end of the tutorial level
  int cam = 0;                                                               // step of the camera changer, 0..2
  engine::Handle<player_pos_gui> positionObject;                             // the player car's tracker
  engine::Handle<engine::Text> show_driftPoints;                             // drift points on the result panel
  engine::Handle<engine::GameObject> NOS, NOS1;                              // the two nitro buttons
  engine::Handle<engine::GameObject> finishingCam1;           // finish-line camera (found by the start sequence)
  std::array<engine::Handle<engine::GameObject>, 21> Levels;  // level roots; element L-1 is level L
  engine::Handle<engine::GameObject> HUD;                     // shown while racing
  engine::Handle<engine::GameObject> finished;                // finish banner for positions 1 to 3
  engine::Handle<engine::GameObject> completePanel1;          // the result panel
  engine::Handle<engine::GameObject> newGui;                  // the on-screen driving controls
  engine::Handle<engine::Text> finishedPosition;              // finishing position digit on the result panel
  std::array<engine::Handle<engine::GameObject>, 3> position_images;  // 1st to 3rd decorations
  bool tutorial = false;                                              // level 1 is raced
  std::array<std::string, 4> positions_img;                           // pictures for positions 1 to 4
  engine::Handle<engine::GameObject> pos_img;                         // position picture on the result panel
  bool isPause = false;                                               // the race is paused
  engine::Handle<engine::GameObject> pausePanel;                      // pause panel
  std::string position_final_completePanel_img;                       // header picture for a lost race
  engine::Handle<engine::GameObject> position_final_completePanel;    // result panel header
  engine::Handle<engine::GameObject> levelCompleteParticles;          // celebration effect
  engine::Handle<engine::GameObject> loading;                         // loading panel
  bool isComplete = false;                                            // the race-end handling has run
  engine::Handle<engine::GameObject> final_lap_bar;                   // final-lap banner
  bool go_home = false;                                               // the return to the menu is scheduled
  std::array<std::string, 4> gameMusics;                              // race music tracks
  int randMusic = 0;                                                  // index of the chosen track
  engine::Handle<engine::AudioSource> skidmark_sound;                 // skid sound
  std::vector<engine::Handle<engine::AudioSource>> allAudios;         // sound effects; [20] result music
  engine::Handle<engine::GameObject> finishedfail;                    // finish banner for position 4
  engine::Handle<engine::Text> cashOnComplete, gemsOnComplete;        // winnings on the result panel
  int cashPaid = 0;  // cash this race paid (loss and crowns), shown on the result panel
  bool stage2 = false, stage3 = false, stage4 = false;                     // stage requirement met in this race
  engine::Handle<engine::GameObject> loadingImage;                         // picture of the loading panel
  std::array<std::string, 4> loadingSprites;                               // loading pictures
  int loadingnum = 0;                                                      // index of the chosen loading picture
  engine::Handle<engine::GameObject> gameplayMusic;                        // music source following the music volume
  engine::Handle<engine::GameObject> NextBtn;                              // "next" on the result panel
  engine::Handle<engine::GameObject> retryBtn;                             // "retry" on the result panel
  engine::Handle<Computer_Car_Script> AICar1laps, AICar2laps, AICar3laps;  // opponents' trackers
  engine::Handle<lap_script> lap_scriptObject;                             // the counter on "LapSystem"
  engine::Handle<kit::WaypointMover> ai1, ai2, ai3;                        // the opponents' path followers
  bool Isai1Stop = false, Isai2Stop = false, Isai3Stop = false;            // opponent has completed its laps
  std::array<engine::Handle<engine::Text>, 3> DFPauseObj;                  // drift targets on the pause panel
  std::array<std::string, 2> moreGamesBanners;                             // banners for the maker's other games
  int moreRandom = 0;                                                      // index of the chosen banner
  engine::Handle<engine::GameObject> moreGames;                            // the banner widget on the pause panel
  engine::Handle<engine::GameObject> playercars;                           // the car container, for painting
  engine::Handle<engine::GameObject> from, toL, toR;                       // body tilt: straight, left, right
  float speed = 0.07f;  // rate of the body tilt per second of game time

  // Operations (buttons, result animations and delayed calls name them).
  void getColor();
  void random_loading();
  void camChanger();
  void respawnFunc();
  void skidPlay();
  void skidStop();
  void starHitAudio();
  void crownHitAudio();
  void tickHitAudio();
  void AicarStopLogic();
  void ai1Stop();
  void ai2Stop();
  void ai3Stop();
  void cameraOncomplete();

  // --- Race end, rewards, pause and leaving the race (gameplay_manager_race_end.cpp) ---
  // The race end, once per race: gems, progression and the star grade, and the result panel.
  void Level_complete();
  void rewardsOnComplete();  // gems for a win by level group and place, then the stage check
  void checkStage();         // stage flags for the frontiers 6, 11 and 16
  void checkStageFirst();    // stage flags for the frontiers 5, 10 and 15
  void adsOnComplete();      // the interstitial 8 s after the race end
  void upgradePanel();       // offers the upgrade panel 10 s after a lost race
  void CloseupgradePanel();
  void upgradeButton();   // to the garage of the menu
  void complete_Panel();  // swaps the finish banners for the result panel
  // The result panel has just been shown: the focus goes to Next after a win and to Retry
  // after a loss (Next is greyed out then).
  void focus_result_panel();
  void next();         // to the level panel of the menu
  void Home();         // to the menu from the result panel
  void loading_on();   // shows the loading panel and schedules the load once
  void Home_rewind();  // starts the load of the menu
  void Home_pause();   // to the menu from the pause panel
  void LoadButton();   // starts the load of the menu without an advert
  void pause();
  void resume();
  void onPauseObjectiveShow();  // fills the pause panel: drift targets and a banner
  void Retry();                 // races the level just raced again
  void moreGameslinks();        // the store page of one of the maker's other games (none yet)
  // The timed loading sequence: loads "Menu" behind the loading panel, showing its progress.
  engine::Sequence LoadScene();
  // Whether the race is being driven: its HUD shows (hidden before the start, at the finish and
  // at the tutorial's end).
  bool racing() const;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void late_update() override;

 private:
  // The first way out of the race (Retry, Home, Next, the garage, home from the pause) takes
  // it; any later press in the same scene (a second finger, a double click) does nothing, so
  // the level number is stepped back once and the menu is loaded once.
  bool leave();
  // Home's work, once leave() has let it through.
  void go_to_menu();
  bool left_ = false;  // a way out of the race has been taken

  // The lap text of the HUD mirror ("Finished" once the player is through).
  std::string lap_text() const;
  // Whether the jump camera is shown (a jump runs in slow motion while it is).
  bool jump_camera_shown() const;
  // The chase camera of the scene, or nullptr.
  kit::ChaseCamera* chase_camera() const;
  // Level number chosen in the menu, and car index; 0 when the menu left none.
  static int chosen_level();
  static int chosen_car();
};

}  // namespace vortelo
