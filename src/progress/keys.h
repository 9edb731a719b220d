#pragma once
// Every key of the saved progress, spelled exactly as the game has always stored it (saved
// games depend on these texts, typos included: "EnginUpgradeCounter", "tiers").
//
// Per-car and per-level keys are a prefix followed by the decimal index, no separator and no
// leading zeros: LockCar(3) is "LockCar3", S_level(12) is "S_level12". Car indices run 0 to 7
// (the three race values also exist for 8); level numbers run 1 to 21.

#include <array>
#include <string>
#include <string_view>

namespace vortelo::keys {

// --- currency ---
inline constexpr std::string_view cash = "cash";                                // int, cash balance
inline constexpr std::string_view gems = "gems";                                // int, gem balance
inline constexpr std::string_view drifting_experience = "drifting_experience";  // int, lifetime drift points

// --- levels and grades ---
inline constexpr std::string_view levels = "levels";                    // int, unlock frontier
inline constexpr std::string_view currentLevelis = "currentLevelis";    // int, level preselected in the menu
inline constexpr std::string_view unlockAllLevels = "unlockAllLevels";  // int, 1: every level open

// --- garage ---
inline constexpr std::string_view car_counter_is = "car_counter_is";  // int, car shown in the garage

// --- settings and profile ---
inline constexpr std::string_view menuMusic = "menuMusic";    // float, music volume 0..1
inline constexpr std::string_view menuAudio = "menuAudio";    // float, sound-effect volume 0..1
inline constexpr std::string_view myGraphics = "myGraphics";  // int, graphics choice 0..2
inline constexpr std::string_view tab2 = "tab2";              // int, copy of the graphics choice; 4 never set
inline constexpr std::string_view username = "username";      // text, player name
inline constexpr std::string_view avatar = "avatar";          // int, avatar picture 0..2
inline constexpr std::string_view rank = "rank";              // int, rank shown in the profile
inline constexpr std::string_view isSave = "isSave";          // int, 1 once the profile was saved

// --- menu navigation between scenes ---
inline constexpr std::string_view IsNext = "IsNext";                  // int, 1: menu opens the level panel
inline constexpr std::string_view IsUpgradePanel = "IsUpgradePanel";  // int, 1: menu opens the garage
inline constexpr std::string_view IsEscape = "IsEscape";              // int, 1 while back is held after a back

// --- rewards and clocks ---
inline constexpr std::string_view LastRewardTime = "LastRewardTime";        // text, time of the last daily claim
inline constexpr std::string_view LastReward = "LastReward";                // int, last claimed calendar day
inline constexpr std::string_view DebugTime = "DebugTime";                  // int, clock offset in hours
inline constexpr std::string_view lastRewardlessone = "lastRewardlessone";  // int, 1: day-8 car claimed
inline constexpr std::string_view isLastCarFalse = "isLastCarFalse";        // int, 1: eighth tile hidden
inline constexpr std::string_view secondcount = "secondcount";              // float, play-time seconds
inline constexpr std::string_view mintcount = "mintcount";                  // int, play-time minutes
inline constexpr std::string_view hourscount = "hourscount";                // int, play-time hours
inline constexpr std::string_view spinnerRewaredVideoCounter = "spinnerRewaredVideoCounter";  // int, never written
inline constexpr std::string_view Removeads = "Removeads";  // int, 1 once ads were removed

// --- the player's own records and replays (beyond the first game's keys) ---
inline constexpr std::string_view ghostCar = "ghostCar";  // int, 0: no ghost of the best run in races

// Every key above, for tools that list or check saved progress.
inline constexpr std::array fixed_keys{
    cash,
    gems,
    drifting_experience,
    levels,
    currentLevelis,
    unlockAllLevels,
    car_counter_is,
    menuMusic,
    menuAudio,
    myGraphics,
    tab2,
    username,
    avatar,
    rank,
    isSave,
    IsNext,
    IsUpgradePanel,
    IsEscape,
    LastRewardTime,
    LastReward,
    DebugTime,
    lastRewardlessone,
    isLastCarFalse,
    secondcount,
    mintcount,
    hourscount,
    spinnerRewaredVideoCounter,
    Removeads,
};

// The prefixes of the indexed keys.
namespace prefix {
// per car k
inline constexpr std::string_view LockCar = "LockCar";                          // int, 1 locked, 0 unlocked
inline constexpr std::string_view velocityIs = "velocityIs";                    // float, race maximum velocity
inline constexpr std::string_view accelerationIs = "accelerationIs";            // float, race acceleration
inline constexpr std::string_view steeringSpeedIs = "steeringSpeedIs";          // float, race steering speed
inline constexpr std::string_view SpeedUpgradeCounter = "SpeedUpgradeCounter";  // int, speed steps 0..3
inline constexpr std::string_view MassUpgradeCounter = "MassUpgradeCounter";    // int, acceleration steps 0..3
inline constexpr std::string_view EnginUpgradeCounter = "EnginUpgradeCounter";  // int, steering steps 0..3
inline constexpr std::string_view SpeedUpgraded = "SpeedUpgraded";              // float, value of last speed step
inline constexpr std::string_view MassUpgraded = "MassUpgraded";      // float, value of last acceleration step
inline constexpr std::string_view EnginUpgraded = "EnginUpgraded";    // float, value of last steering step
inline constexpr std::string_view speedupslider = "speedupslider";    // float, speed progress bar
inline constexpr std::string_view massupslider = "massupslider";      // float, acceleration progress bar
inline constexpr std::string_view enginupslider = "enginupslider";    // float, steering progress bar
inline constexpr std::string_view engin = "engin";                    // int, part: 1 not owned, 2 owned
inline constexpr std::string_view turbo = "turbo";                    // int, part: 1 not owned, 2 owned
inline constexpr std::string_view tiers = "tiers";                    // int, part: 1 not owned, 2 owned
inline constexpr std::string_view steering = "steering";              // int, part: 1 not owned, 2 owned
inline constexpr std::string_view Steeringvideo = "Steeringvideo";    // int, videos toward steering
inline constexpr std::string_view color_selected = "color_selected";  // int, paint 1..6
// per level L
inline constexpr std::string_view S_level = "S_level";  // int, best star grade 0..3
inline constexpr std::string_view C_level = "C_level";  // int, best crown grade 0..3

// Every per-car prefix, then every per-level prefix.
inline constexpr std::array per_car{
    LockCar,
    velocityIs,
    accelerationIs,
    steeringSpeedIs,
    SpeedUpgradeCounter,
    MassUpgradeCounter,
    EnginUpgradeCounter,
    SpeedUpgraded,
    MassUpgraded,
    EnginUpgraded,
    speedupslider,
    massupslider,
    enginupslider,
    engin,
    turbo,
    tiers,
    steering,
    Steeringvideo,
    color_selected,
};
inline constexpr std::array per_level{S_level, C_level};
// per level L, the player's records (see progress/race_recordings.h)
inline constexpr std::string_view record_time = "record_time";    // float, fastest finish, seconds
inline constexpr std::string_view record_lap = "record_lap";      // float, fastest lap, seconds
inline constexpr std::string_view record_drift = "record_drift";  // int, most drift points in one race
inline constexpr std::string_view record_car = "record_car";      // int, the car of the fastest finish, +1
}  // namespace prefix

// `key_prefix` followed by `index` in decimal.
inline std::string indexed(std::string_view key_prefix, int index) {
  std::string key(key_prefix);
  key += std::to_string(index);
  return key;
}

// per car k
inline std::string LockCar(int k) { return indexed(prefix::LockCar, k); }
inline std::string velocityIs(int k) { return indexed(prefix::velocityIs, k); }
inline std::string accelerationIs(int k) { return indexed(prefix::accelerationIs, k); }
inline std::string steeringSpeedIs(int k) { return indexed(prefix::steeringSpeedIs, k); }
inline std::string SpeedUpgradeCounter(int k) { return indexed(prefix::SpeedUpgradeCounter, k); }
inline std::string MassUpgradeCounter(int k) { return indexed(prefix::MassUpgradeCounter, k); }
inline std::string EnginUpgradeCounter(int k) { return indexed(prefix::EnginUpgradeCounter, k); }
inline std::string SpeedUpgraded(int k) { return indexed(prefix::SpeedUpgraded, k); }
inline std::string MassUpgraded(int k) { return indexed(prefix::MassUpgraded, k); }
inline std::string EnginUpgraded(int k) { return indexed(prefix::EnginUpgraded, k); }
inline std::string speedupslider(int k) { return indexed(prefix::speedupslider, k); }
inline std::string massupslider(int k) { return indexed(prefix::massupslider, k); }
inline std::string enginupslider(int k) { return indexed(prefix::enginupslider, k); }
inline std::string engin(int k) { return indexed(prefix::engin, k); }
inline std::string turbo(int k) { return indexed(prefix::turbo, k); }
inline std::string tiers(int k) { return indexed(prefix::tiers, k); }
inline std::string steering(int k) { return indexed(prefix::steering, k); }
inline std::string Steeringvideo(int k) { return indexed(prefix::Steeringvideo, k); }
inline std::string color_selected(int k) { return indexed(prefix::color_selected, k); }
// per level L
inline std::string S_level(int level) { return indexed(prefix::S_level, level); }
inline std::string C_level(int level) { return indexed(prefix::C_level, level); }
inline std::string record_time(int level) { return indexed(prefix::record_time, level); }
inline std::string record_lap(int level) { return indexed(prefix::record_lap, level); }
inline std::string record_drift(int level) { return indexed(prefix::record_drift, level); }
inline std::string record_car(int level) { return indexed(prefix::record_car, level); }

}  // namespace vortelo::keys
