/*
 * Files each race under a rising number, keeps a full copy of the fastest readable run per level,
 * and moves the level's records on in the saved progress. keep() drives the rest: records first,
 * then the numbered file, then the comparison with the level's best through open(), then the
 * pruning. No index is held in memory; the folder is listed again each time, so the file names are
 * the state and must stay parseable by race_number().
 */
#include "progress/race_recordings.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "progress/keys.h"

namespace vortelo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRacePrefix = "race-";
constexpr std::string_view kExtension = ".vrec";

// The n of race-<n>.vrec, or -1 for another name.
long race_number(const fs::path& file) {
  // "race-12.vrec" gives 12. Best runs, ".new" temporaries and ".refused" files fail the prefix or
  // the extension, so they are neither counted nor pruned.
  const std::string name = file.filename().string();
  if (!name.starts_with(kRacePrefix) || !name.ends_with(kExtension)) return -1;
  const std::string digits = name.substr(kRacePrefix.size(), name.size() - kRacePrefix.size() - kExtension.size());
  // At most nine digits: 999999999 still fits a 32-bit long, so std::stol cannot throw here.
  if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return c >= '0' && c <= '9';
      })) {
    return -1;
  }
  return std::stol(digits);
}

// Writes `text` to `file` whole or not at all: a temporary file beside it, then a rename.
bool write_whole(const fs::path& file, const std::string& text, std::string& error) {
  // Beside the target, so the rename stays within one folder and needs no copy.
  const fs::path temporary = fs::path(file).concat(".new");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered bytes reach the file before the check below; without the flush a full disk could go
    // unnoticed until the stream closes.
    out.flush();
    if (!out) {
      error = temporary.string() + ": cannot be written";
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  // The stream closed with the block above, so a finished file is renamed, replacing an earlier
  // one of that name.
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    error = file.string() + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// Sorted by number, so race-10 follows race-9, which sorting by name would reverse. A folder that
// cannot be listed gives an empty list instead of an exception.
std::vector<std::pair<long, fs::path>> numbered_races(const fs::path& dir) {
  std::vector<std::pair<long, fs::path>> races;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (const long n = race_number(it->path()); n >= 0 && it->is_regular_file(ec)) races.emplace_back(n, it->path());
  }
  std::sort(races.begin(), races.end());
  return races;
}

}  // namespace

RaceRecordings* RaceRecordings::of(const engine::Engine& engine) { return engine.system<RaceRecordings>(); }

RaceRecordings::Kept RaceRecordings::keep(const RaceRecording& recording, engine::PrefStore& prefs, engine::Log& log) {
  Kept kept;
  // The records move on whether or not the file can be written.
  const int level = recording.level;
  // Read before anything is written, so each comparison below is against the records as they stood
  // before this race.
  const LevelRecord before = level_record(prefs, level);
  if (before.best_time <= 0 || recording.race_time < before.best_time) {
    prefs.set_float(keys::record_time(level), recording.race_time);
    // Stored one higher than the index: car 0 is saved as 1, and a stored 0 reads back in
    // level_record() as -1, no car.
    prefs.set_int(keys::record_car(level), recording.car + 1);
  }
  // Lap and drift records move independently of the best time, so a slow race can still set them;
  // a race without laps reports 0 and is passed over.
  if (const float lap = recording.best_lap(); lap > 0 && (before.best_lap <= 0 || lap < before.best_lap)) {
    prefs.set_float(keys::record_lap(level), lap);
  }
  if (recording.drift_points > before.best_drift) prefs.set_int(keys::record_drift(level), recording.drift_points);

  if (!dir_) return kept;
  std::error_code ec;
  // A failure here is not checked, as write_whole() then fails too and fills in the error.
  fs::create_directories(*dir_, ec);
  const auto races = numbered_races(*dir_);
  // One past the highest number, not the count: with races 5 to 24 kept, the count would give 21,
  // which is taken.
  const long next = races.empty() ? 1 : races.back().first + 1;
  const fs::path file = *dir_ / (std::string(kRacePrefix) + std::to_string(next) + std::string(kExtension));
  const std::string text = write_recording(recording);
  // Returning here leaves the best run and the older races untouched.
  if (!write_whole(file, text, kept.error)) {
    log.warning("replays: the race could not be kept: " + kept.error);
    return kept;
  }
  kept.file = file;
  log.info("replays: the race is kept as " + file.string());

  // The best of the level: the fastest finish. A best that cannot be read gives way.
  const fs::path best = best_file(level);
  // Stays true when there is no best or open() refuses it; an equal time keeps the old run.
  bool better = true;
  if (fs::exists(best, ec)) {
    std::string why;
    if (const auto old = open(best, log, why)) better = recording.race_time < old->race_time;
  }
  if (better) {
    std::string error;
    // A copy of the whole document, so the best run outlives the pruning of its numbered file.
    if (write_whole(best, text, error)) {
      kept.best = true;
      log.info("replays: the best run of level " + std::to_string(level) + " is now " + file.filename().string());
    } else {
      log.warning("replays: the level's best run could not be kept: " + error);
    }
  }
  // The oldest races go.
  auto all = numbered_races(*dir_);
  while (all.size() > kLastRaces) {
    // The list is ascending, so the front is the oldest. The entry is dropped even if the removal
    // fails, which ends the loop; a file left behind is tried again at the next keep().
    fs::remove(all.front().second, ec);
    all.erase(all.begin());
  }
  return kept;
}

std::vector<fs::path> RaceRecordings::last_races() const {
  std::vector<fs::path> files;
  if (!dir_) return files;
  for (auto& [n, file] : numbered_races(*dir_)) files.push_back(file);
  std::reverse(files.begin(), files.end());
  return files;
}

fs::path RaceRecordings::best_file(int level) const {
  if (!dir_) return {};
  char name[32];
  std::snprintf(name, sizeof name, "best-level%02d.vrec", level);
  return *dir_ / name;
}

std::optional<RaceRecording> RaceRecordings::open(const fs::path& file, engine::Log& log, std::string& error) {
  RecordingRead read = read_recording_file(file);
  if (read.recording) return std::move(read.recording);
  error = read.error;
  std::error_code ec;
  // Compares the folders themselves, not their spelling, so a relative path to this folder still
  // matches. Files elsewhere are refused but left where they are.
  const bool ours = dir_ && fs::equivalent(file.parent_path(), *dir_, ec);
  if (ours && fs::is_regular_file(file, ec)) {
    const fs::path aside = set_aside(file);
    if (!aside.empty()) error += "; it was moved aside as " + aside.filename().string();
  }
  log.warning("replays: refused " + error);
  return std::nullopt;
}

fs::path RaceRecordings::set_aside(const fs::path& file) {
  std::error_code ec;
  // Takes the first free name, up to ".refused-99", so earlier refused files are not overwritten;
  // with all of them taken the file stays put and the result is empty.
  for (int n = 1; n < 100; ++n) {
    fs::path aside = fs::path(file).concat(n == 1 ? ".refused" : ".refused-" + std::to_string(n));
    if (fs::exists(aside, ec)) continue;
    fs::rename(file, aside, ec);
    return ec ? fs::path() : aside;
  }
  return {};
}

LevelRecord level_record(const engine::PrefStore& prefs, int level) {
  LevelRecord r;
  r.best_time = prefs.get_float(keys::record_time(level));
  r.best_lap = prefs.get_float(keys::record_lap(level));
  r.best_drift = prefs.get_int(keys::record_drift(level));
  r.car = prefs.get_int(keys::record_car(level)) - 1;
  // A value no race could have counts as none.
  if (!(r.best_time > 0 && r.best_time < 1e6f)) r.best_time = 0;
  // Written as a negated range because NaN fails both comparisons and so becomes 0 as well.
  if (!(r.best_lap > 0 && r.best_lap < 1e6f)) r.best_lap = 0;
  if (r.best_drift < 0) r.best_drift = 0;
  if (r.car < 0 || r.car >= 8) r.car = -1;
  return r;
}

}  // namespace vortelo
