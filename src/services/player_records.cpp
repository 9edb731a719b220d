/*
 * Fills the records panel with the best results of each level and up to six recent races that can
 * be watched again. ShowRecords builds the text columns, opens the recordings and keeps the file
 * behind each row in listed_. watch_race turns a row number back into that file and hands it to
 * the recordings' watch function, so it finds nothing until ShowRecords has run. A refused replay
 * runs ShowRecords again, which rebuilds the rows and listed_ together.
 */
#include "services/player_records.h"

#include <cmath>
#include <cstdio>

#include "ads/lang_mgr.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/widgets.h"
#include "progress/game.h"
#include "progress/race_recordings.h"

namespace vortelo {

engine::Handle<PlayerRecords> PlayerRecords::instance;

namespace {

// What a level without a record shows.
constexpr const char* kNone = "—";

// A handle that leads to no text is passed over, so a panel without one of the columns still fills
// the others.
void set(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

}  // namespace

const engine::Fields& PlayerRecords::fields() const {
  static const auto table = engine::Fields::of<PlayerRecords>({{"races_listed", &PlayerRecords::races_listed}});
  return table;
}

const engine::Operations& PlayerRecords::operations() const {
  static const auto table = engine::Operations::of<PlayerRecords>({
      {"ShowRecords", &PlayerRecords::ShowRecords},
      {"CloseRecords", &PlayerRecords::CloseRecords},
      {"watch_race", &PlayerRecords::watch_race},
  });
  return table;
}

void PlayerRecords::awake() { instance = this; }

std::string PlayerRecords::time_text(float seconds) {
  // Written as a negated test so that NaN gets the dash too, along with zero and negative times.
  if (!(seconds > 0)) return kNone;
  // Rounding to tenths comes before the split so that it carries into seconds and minutes: 59.96
  // becomes 600 tenths and reads 1:00.0, not 0:60.0.
  const long tenths = std::lround(seconds * 10.0f);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

void PlayerRecords::ShowRecords() {
  const LangMgr& words = LangMgr::Instance();
  const auto car_name = [&](int car) {
    return car >= 0 && static_cast<size_t>(car) < carNames.size() ? words.form(carNames[static_cast<size_t>(car)])
                                                                   : std::string(kNone);
  };
  std::string levels, times, laps, drifts, cars;
  for (int level = 1; level <= kLevelCount; ++level) {
    const LevelRecord r = level_record(engine().prefs(), level);
    // The last line gets no line break, so every column has exactly kLevelCount lines and the
    // lines of one level stay level with each other.
    const char* end = level < kLevelCount ? "\n" : "";
    levels += std::to_string(level) + end;
    times += time_text(r.best_time) + end;
    laps += time_text(r.best_lap) + end;
    // Drift and car depend on the best time, not on their own values: a level finished without
    // drifting shows 0, an unfinished one the dash.
    drifts += (r.best_time > 0 ? std::to_string(r.best_drift) : std::string(kNone)) + end;
    cars += (r.best_time > 0 ? car_name(r.car) : std::string(kNone)) + end;
  }
  set(levelColumn, levels);
  set(timeColumn, times);
  set(lapColumn, laps);
  set(driftColumn, drifts);
  set(carColumn, cars);

  // The last races kept, newest first; one that cannot be read is moved aside and left out.
  listed_.clear();
  RaceRecordings* shelf = RaceRecordings::of(engine());
  const std::vector<std::filesystem::path> files = shelf != nullptr ? shelf->last_races() : std::vector<std::filesystem::path>{};
  for (const std::filesystem::path& file : files) {
    if (listed_.size() >= kRows || static_cast<size_t>(listed_.size()) >= raceRows.size()) break;
    std::string why;
    const std::optional<RaceRecording> race = shelf->open(file, engine().log(), why);
    if (!race) continue;
    // Taken after the skip above, so an unreadable file leaves no gap and row n on screen is
    // always listed_[n].
    const size_t row = listed_.size();
    listed_.push_back(file);
    std::string when = race->finished_at.size() > 5 ? race->finished_at.substr(5) : race->finished_at;
    if (row < raceTexts.size()) {
      set(raceTexts[row], std::to_string(race->level) + " · #" + std::to_string(race->position) + " · " +
                              time_text(race->race_time) + "\n" + car_name(race->car) + " · " + when);
    }
  }
  for (size_t row = 0; row < raceRows.size(); ++row) {
    if (engine::GameObject* o = raceRows[row].get()) o->set_active(row < listed_.size());
  }
  races_listed = static_cast<int>(listed_.size());
  if (engine::Text* text = noRaces.get()) {
    // Written afresh each time because watch_race may have left its refusal message in the same
    // text.
    text->text = words.form("还没有跑完的比赛 NO FINISHED RACE YET");
    if (engine::GameObject* o = text->game_object()) o->set_active(listed_.empty());
  }
  if (engine::GameObject* panel = recordsPanel.get()) panel->set_active(true);
}

void PlayerRecords::CloseRecords() {
  if (engine::GameObject* panel = recordsPanel.get()) panel->set_active(false);
}

void PlayerRecords::watch_race(int row) {
  // Before the first ShowRecords listed_ is empty, so every row number is turned away here.
  if (row < 0 || static_cast<size_t>(row) >= listed_.size()) return;
  RaceRecordings* shelf = RaceRecordings::of(engine());
  if (shelf == nullptr || !shelf->watch) return;
  const std::string error = shelf->watch(engine(), listed_[static_cast<size_t>(row)]);
  if (error.empty()) return;
  // Refused (and moved aside): the list shows what is left, and says so.
  ShowRecords();
  // Has to follow ShowRecords, which resets this text and hides it while races remain.
  if (engine::Text* text = noRaces.get()) {
    text->text = LangMgr::Instance().form("这段回放无法播放 THIS REPLAY CANNOT BE PLAYED");
    if (engine::GameObject* o = text->game_object()) o->set_active(true);
  }
}

}  // namespace vortelo
