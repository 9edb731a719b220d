/*
 * Passes requests to open a web address, open a folder or copy text to the engine's Platform
 * system, and starts and collects child processes. The three requests share one pattern: check the
 * argument where there is a rule for it, look up the Platform, call it, then log the outcome and
 * return whether it worked. An engine without a Platform is a normal case, logged as info rather
 * than as a warning. Separately, launch() records process ids in a mutex-guarded list that
 * reap_launched() must be called on repeatedly to empty.
 */
#include "engine/platform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "engine/engine.h"
#include "engine/log.h"

extern char** environ;

namespace engine {

namespace {

// The programs launch() started that have not been collected yet.
std::mutex launched_mutex;
std::vector<int> launched_pids;

}  // namespace

Platform* Platform::of(const Engine& engine) { return engine.system<Platform>(); }

bool is_web_address(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // A host comes first: not empty, and not the start of a path.
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  for (const char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters; as it is, raw UTF-8 passes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool open_url(Engine& engine, std::string_view url) {
  if (!is_web_address(url)) {
    engine.log().warning("not opening '" + std::string(url) + "': not an http or https address");
    return false;
  }
  Platform* platform = Platform::of(engine);
  if (platform == nullptr) {
    engine.log().info("no browser in this run: not opening " + std::string(url));
    return false;
  }
  std::string error;
  if (!platform->open_url(url, error)) {
    engine.log().warning("cannot open " + std::string(url) + ": " + error);
    return false;
  }
  engine.log().info("opened " + std::string(url));
  return true;
}

bool open_folder(Engine& engine, const std::filesystem::path& folder) {
  // Taking the error code keeps is_directory from throwing; a failed lookup counts as not a
  // directory.
  std::error_code ec;
  if (!folder.is_absolute() || !std::filesystem::is_directory(folder, ec)) {
    engine.log().warning("not opening the folder '" + folder.string() + "': not an existing folder");
    return false;
  }
  Platform* platform = Platform::of(engine);
  if (platform == nullptr) {
    engine.log().info("no file manager in this run: not opening " + folder.string());
    return false;
  }
  std::string error;
  if (!platform->open_folder(folder, error)) {
    engine.log().warning("cannot open the folder " + folder.string() + ": " + error);
    return false;
  }
  engine.log().info("opened the folder " + folder.string());
  return true;
}

bool copy_text(Engine& engine, std::string_view text) {
  Platform* platform = Platform::of(engine);
  if (platform == nullptr) {
    engine.log().info("no clipboard in this run: text not copied");
    return false;
  }
  std::string error;
  if (!platform->copy_text(text, error)) {
    engine.log().warning("cannot copy the text: " + error);
    return false;
  }
  engine.log().info("text copied to the clipboard");
  return true;
}

// Returns the child's pid without waiting for it to finish, or -1 with `error` set.
int launch(const std::string& program, const std::vector<std::string>& args, std::string& error) {
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(owned.size() + 1);
  // The pointers refer into `owned`, which must not change from here until the spawn returns.
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // The error number is the return value, not errno. A program name without a slash is searched
  // for in PATH.
  const int failed = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    error = program + ": " + std::strerror(failed);
    return -1;
  }
  const std::lock_guard lock(launched_mutex);
  launched_pids.push_back(pid);
  return pid;
}

std::vector<Launched> reap_launched() {
  const std::lock_guard lock(launched_mutex);
  std::vector<Launched> ended;
  for (auto it = launched_pids.begin(); it != launched_pids.end();) {
    int status = 0;
    // WNOHANG makes this return 0 at once for a child still running, so the lock is never held
    // waiting for one.
    const pid_t got = ::waitpid(*it, &status, WNOHANG);
    if (got == 0) {
      ++it;
      continue;
    }
    if (got == *it) {
      // A child ended by a signal gets 128 plus its number, as in shells: signal 9 gives 137.
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      ended.push_back({*it, code});
    }
    // Ended, or no longer ours to wait for (ECHILD): either way it is off the list.
    it = launched_pids.erase(it);
  }
  return ended;
}

}  // namespace engine
