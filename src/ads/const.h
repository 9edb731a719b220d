#pragma once
// The words of the advertising protocol: the command numbers the bridge and the native
// advertising library exchange, the success flag, the game's identity numbers for the switch
// server, and the switch values the server may set. The switch values start at their defaults
// in every run and are never saved.

#include <string_view>

namespace vortelo {

struct Const {
  static constexpr int NATIVE_CMD_INIT = 1;            // defined; the game does not send it
  static constexpr int NATIVE_CMD_INIT_AD = 2;         // start of advertising, once per run
  static constexpr int NATIVE_CMD_HIDE_COVER = 3;      // defined; not sent
  static constexpr int NATIVE_CMD_VIBRATE = 4;         // defined; not sent
  static constexpr int NATIVE_CMD_SHOW_MORE = 5;       // defined; not sent
  static constexpr int CMD_SHOW_VIEDO = 6;             // show a rewarded video
  static constexpr int CMD_SHOW_VIEDO_FAIL = -6;       // watch for a failed video
  static constexpr int CMD_SHOW_INTERSTITIAL = 7;      // show an interstitial
  static constexpr int CMD_CLOSE_VIEDO = 8;            // from the library: the rewarded video closed
  static constexpr int CMD_CLOSE_INTERSTITIAL = 9;     // from the library: the interstitial closed
  static constexpr int CMD_SHOW_BANNER = 10;           // show the banner
  static constexpr int CMD_HIDE_BANNER = 11;           // hide the banner
  static constexpr int CMD_CLICK_YINSI = 30;           // the player pressed the privacy button
  static constexpr std::string_view FLAG = "flag";     // key of the success flag
  static constexpr std::string_view FLAG_TRUE = "1";   // the video or interstitial finished
  static constexpr std::string_view FLAG_FALSE = "0";  // it did not
  static constexpr int GAME_ID = 1106;                 // sent to the switch server as "gameid"
  static constexpr int PLAT_ID = 104;                  // sent as "platid"
  static constexpr int VERSION_CODE = 1100;            // sent as "versionnumber"

  // --- switch values, set only by a switch reply (the game reads only forceToExit) ---
  static inline bool adShow = false;            // the reply's "status" was 1
  static inline bool permanent_banner = false;  // switch "1002"
  static inline bool table_screen = false;      // switch "1006"
  static inline int table_screen_rate = 50;     // switch "1006"'s rate
  static inline int table_screen_rate1 = 50;    // switch "1014"'s rate
  static inline bool forceToExit = false;       // switch "1011": the init message's "exit"
  static inline bool autoVedio = false;         // switch "1014"

  // Puts every switch value back at its default (a new run; tests).
  static void reset_switches() {
    adShow = false;
    permanent_banner = false;
    table_screen = false;
    table_screen_rate = 50;
    table_screen_rate1 = 50;
    forceToExit = false;
    autoVedio = false;
  }
};

}  // namespace vortelo
