/*
 * Queues picture requests under rising tickets and hands the outcome back in two stages. deliver()
 * turns the whole waiting list into results, which can be looked up at once, and on_frame_end()
 * later logs them and runs the callbacks. The cache folder is resolved separately, from
 * environment lookups.
 */
#include "engine/screen_capture.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/engine.h"

namespace engine {

namespace {

std::optional<std::string> getenv_lookup(const char* name) {
  // A variable set to nothing counts as unset.
  if (const char* value = std::getenv(name); value && *value) return std::string(value);
  return std::nullopt;
}

}  // namespace

std::filesystem::path resolve_cache_dir() { return resolve_cache_dir(getenv_lookup); }

std::filesystem::path resolve_cache_dir(const EnvLookup& env) {
  // The emptiness test matters for other lookups, which may return an empty string. With
  // XDG_CACHE_HOME "tmp" and HOME "/home/a" the result is /home/a/.cache/vortelo.
  if (auto xdg = env("XDG_CACHE_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "vortelo";
  }
  if (auto home = env("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".cache" / "vortelo";
  return "vortelo-cache";
}

ScreenCapture::ScreenCapture(Engine& engine, std::filesystem::path folder)
    : engine_(engine), folder_(std::move(folder)) {
  engine.add_system(*this);
}

ScreenCapture::~ScreenCapture() { engine_.remove_system(*this); }

ScreenCapture* ScreenCapture::of(const Engine& engine) { return engine.system<ScreenCapture>(); }

int ScreenCapture::request(Done done) {
  const int ticket = next_ticket_++;
  waiting_.push_back({ticket, std::move(done)});
  return ticket;
}

std::optional<CaptureResult> ScreenCapture::result(int ticket) const {
  // Nothing is found both for a ticket still waiting and for one never given out.
  for (const CaptureResult& r : results_) {
    if (r.ticket == ticket) return r;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ScreenCapture::target(std::string& error) const {
  std::error_code ec;
  // With the error code, failure comes back as text instead of an exception; a folder that already
  // exists is no error.
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    error = "cannot make the capture folder " + folder_.string() + ": " + ec.message();
    return std::nullopt;
  }
  return folder_ / ("screen-" + std::to_string(engine_.time().frame_count()) + ".png");
}

void ScreenCapture::deliver(bool ok, const std::filesystem::path& path, const std::string& error, int width,
                            int height) {
  // Everyone who asked before this frame was drawn gets the same picture.
  for (Waiting& w : waiting_) {
    CaptureResult r{.ticket = w.ticket,
                    .ok = ok,
                    .path = path,
                    .error = ok ? std::string() : error,
                    .width = ok ? width : 0,
                    .height = ok ? height : 0,
                    .frame = engine_.time().frame_count()};
    // Copied here before the move below empties r.
    results_.push_back(r);
    answered_.emplace_back(std::move(r), std::move(w.done));
  }
  waiting_.clear();
}

void ScreenCapture::on_frame_end(Engine& engine) {
  // Taken out first: a callback may ask for the next picture.
  auto answered = std::move(answered_);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  answered_.clear();
  for (auto& [result, done] : answered) {
    if (result.ok)
      engine.log().info("screen captured to " + result.path.string());
    else
      engine.log().warning("screen capture failed: " + result.error);
    if (done) done(result);
  }
}

}  // namespace engine
