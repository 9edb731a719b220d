#pragma once
// The engine log: where the game's fixed diagnostic lines go. Never shown to the player.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// How serious a line is; the game's own diagnostics are all Info.
enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  // Receives every line; the default sink writes to stderr.
  using Sink = std::function<void(LogLevel, std::string_view)>;

  Log();

  void info(std::string_view line) { write(LogLevel::Info, line); }
  void warning(std::string_view line) { write(LogLevel::Warning, line); }
  void error(std::string_view line) { write(LogLevel::Error, line); }
  // Writes `line`, unless the very same line was already written kRepeatLimit times this run:
  // the copy after that is replaced by one line saying so, and later ones are left out, so a
  // fault met every frame cannot fill the disk.
  void write(LogLevel level, std::string_view line);

  // True the first time it is asked about `what` in this log's life, false after: for faults
  // that are met over and over (a damaged saved value read every frame) but logged once a run.
  bool first_time(std::string_view what);

  // How often one line is written before its copies are left out.
  static constexpr int kRepeatLimit = 20;
  // How many different lines are counted before the counts start afresh.
  static constexpr std::size_t kCountedLines = 4096;

  // Replaces where lines go (nullptr silences the log).
  void set_sink(Sink sink);
  // Where lines go now, for a listener that passes them on.
  Sink sink() const;

  // Keeps every line in memory instead of printing it: what tests read back.
  void capture();
  // The captured lines, oldest first (empty unless capture() was called).
  std::vector<std::string> lines() const;
  // True when some captured line contains `part`.
  bool contains(std::string_view part) const;
  void clear();

 private:
  mutable std::mutex mutex_;        // lines may come from the store's writer thread
  Sink sink_;                       // where lines go when not capturing
  bool capturing_ = false;          // lines_ collects instead of sink_
  std::vector<std::string> lines_;  // captured lines
  std::unordered_map<std::string, int> written_;  // how often each line was written
  std::unordered_set<std::string> met_;           // what first_time() was asked about
};

// What a game started from a shell does with its log: every line goes into the log file at
// `file` (its folders are made; the previous run's file is kept beside it as FILE.1), and the
// terminal (standard error) shows only the lines at `terminal` or above, so the game's many
// diagnostics do not flood the player's shell. When the file cannot be written, `error` says why
// and the returned sink shows the terminal's share only.
Log::Sink file_and_terminal_sink(const std::filesystem::path& file, LogLevel terminal, std::string& error);

}  // namespace engine
