#include "engine/log.h"

#include <cstdio>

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
}  // namespace

Log::Log()
    : sink_([](LogLevel level, std::string_view line) {
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
      }) {}

void Log::write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  if (capturing_) {
    lines_.emplace_back(line);
  } else if (sink_) {
    sink_(level, line);
  }
}

void Log::set_sink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
  capturing_ = false;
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

}  // namespace engine
