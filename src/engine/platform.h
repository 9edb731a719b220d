#pragma once
// What the game asks of the system it runs on: a web page in the system's browser, a folder in
// the file manager, a text on the clipboard. The desktop front end adds a platform to the
// engine; without one (headless runs, tests) each request is one log line and does nothing, so
// the game behaves the same with or without a desktop around it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system.h"

namespace engine {

class Engine;

class Platform : public EngineSystem {
 public:
  // The platform added to `engine`, or nullptr when it has none.
  static Platform* of(const Engine& engine);

  // Each returns false, with one line in `error`, when the request could not be handed on.
  // Opens an address that is_web_address accepts in the system's browser.
  virtual bool open_url(std::string_view url, std::string& error) = 0;
  // Opens an existing folder, given by its absolute path, in the system's file manager.
  virtual bool open_folder(const std::filesystem::path& folder, std::string& error) = 0;
  // Puts `text` on the system's clipboard.
  virtual bool copy_text(std::string_view text, std::string& error) = 0;
};

// True for an http:// or https:// address with a host and no spaces or control characters: the
// only addresses the game hands to the browser, so a bad settings file cannot open a local
// program or pass an option to the launcher.
bool is_web_address(std::string_view url);

// The game's calls: through the engine's platform when there is one; otherwise, or when the
// request is refused, one log line and false.
bool open_url(Engine& engine, std::string_view url);
bool open_folder(Engine& engine, const std::filesystem::path& folder);
bool copy_text(Engine& engine, std::string_view text);

// Starts `program` (looked up on PATH) with `args`, directly and without a shell, so no
// character of an argument is ever interpreted; does not wait for it. Returns its process id,
// or -1 with the reason in `error`. Finished children are collected by reap_launched().
int launch(const std::string& program, const std::vector<std::string>& args, std::string& error);

// What became of a launched program that has ended.
struct Launched {
  int pid = 0;          // its process id
  int exit_status = 0;  // its exit status, or 128 + the signal that ended it
};
// Collects the launched programs that have ended since the last call, without waiting.
std::vector<Launched> reap_launched();

}  // namespace engine
