#include "engine/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace engine {

namespace {
const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    case LogLevel::Info: break;
  }
  return "";
}

void print(std::FILE* to, LogLevel level, std::string_view line) {
  std::fprintf(to, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
}

}  // namespace

Log::Log() : sink_([](LogLevel level, std::string_view line) { print(stderr, level, line); }) {}

void Log::write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  std::string notice;
  if (auto found = written_.find(std::string(line)); found != written_.end()) {
    if (++found->second > kRepeatLimit + 1) return;
    if (found->second == kRepeatLimit + 1) {
      notice = "(written " + std::to_string(kRepeatLimit) + " times; left out of the log from now on) " +
               std::string(line);
      line = notice;
    }
  } else {
    // Counting starts afresh once many different lines were written: a line repeated among
    // them is still left out after kRepeatLimit copies each time round.
    if (written_.size() >= kCountedLines) written_.clear();
    written_.emplace(line, 1);
  }
  if (capturing_) {
    lines_.emplace_back(line);
  } else if (sink_) {
    sink_(level, line);
  }
}

bool Log::first_time(std::string_view what) {
  std::lock_guard lock(mutex_);
  // Past the limit every fault counts as new: the repeat limit still bounds its lines.
  if (met_.size() >= kCountedLines) return true;
  return met_.emplace(what).second;
}

void Log::set_sink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
  capturing_ = false;
}

Log::Sink Log::sink() const {
  std::lock_guard lock(mutex_);
  return sink_;
}

void Log::capture() {
  std::lock_guard lock(mutex_);
  capturing_ = true;
}

std::vector<std::string> Log::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool Log::contains(std::string_view part) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

void Log::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

Log::Sink file_and_terminal_sink(const std::filesystem::path& file, LogLevel terminal, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // One run's log is kept beside the new one: the run that went wrong is usually the one before
  // the player looked. Only a plain file is moved (a log sent to /dev/null stays where it is).
  if (fs::is_regular_file(file, ec)) fs::rename(file, fs::path(file) += ".1", ec);
  std::shared_ptr<std::FILE> out(std::fopen(file.c_str(), "w"), [](std::FILE* f) {
    if (f != nullptr) std::fclose(f);
  });
  if (!out) {
    error = "cannot write the log file " + file.string() + ": " + std::strerror(errno);
  } else {
    // Each line reaches the file as it is written, so a crash keeps the lines before it.
    std::setvbuf(out.get(), nullptr, _IOLBF, 0);
  }
  return [out, terminal](LogLevel level, std::string_view line) {
    if (out) print(out.get(), level, line);
    if (level >= terminal) print(stderr, level, line);
  };
}

}  // namespace engine
