#pragma once
// The game binary as a separate process, for tests that kill it, start two at once or run it as
// another user: a finished run with its output, or a live one fed through its standard input.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace vortelo::faults {

// How a finished run ended.
struct GameRun {
  int status = -1;    // exit status, or 128 + signal; -1 when it had to be killed for hanging
  std::string out;    // standard output
  std::string err;    // standard error
  bool hung = false;  // it did not end within the time allowed
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts `argv` (argv[0] is the program) with stdin, stdout and stderr on the given descriptors.
inline pid_t spawn(const std::vector<std::string>& argv, int in, int out, int err) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

// Runs `argv` to its end with `input` on its standard input, in the folder `scratch` (where its
// output is kept); kills it after `limit`.
inline GameRun run_to_end(const std::vector<std::string>& argv, const std::string& input,
                          const std::filesystem::path& scratch,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(60000)) {
  const auto in_path = scratch / "stdin.txt";
  const auto out_path = scratch / "stdout.txt";
  const auto err_path = scratch / "stderr.txt";
  std::ofstream(in_path, std::ios::binary) << input;
  FILE* in = std::fopen(in_path.c_str(), "rb");
  FILE* out = std::fopen(out_path.c_str(), "wb");
  FILE* err = std::fopen(err_path.c_str(), "wb");
  const pid_t pid = spawn(argv, ::fileno(in), ::fileno(out), ::fileno(err));
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  GameRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.hung = true;
      break;
    }
    ::usleep(2000);
  }
  run.status = run.hung ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  return run;
}

// A game fed line by line through its standard input (a scenario script read from "-"), whose
// printed lines are read back as they come, with the moment each arrived.
class LiveGame {
 public:
  using Clock = std::chrono::steady_clock;

  // One line the game printed and when it arrived.
  struct Line {
    std::string text;
    Clock::time_point when;
  };

  LiveGame(const std::vector<std::string>& argv, const std::filesystem::path& err_path) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    FILE* err = std::fopen(err_path.c_str(), "wb");
    pid_ = spawn(argv, in[0], out[1], ::fileno(err));
    std::fclose(err);
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
    ::signal(SIGPIPE, SIG_IGN);
  }
  ~LiveGame() {
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  // Sends one or more lines; false once the game has gone.
  bool send(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Reads what the game printed within `timeout`; complete lines go to lines().
  void read_for(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::max<long>(0, left))) <= 0) return;
      char buffer[4096];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) return;
      const auto now = Clock::now();
      partial_.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
        lines_.push_back({partial_.substr(0, end), now});
        partial_.erase(0, end + 1);
      }
      if (left <= 0) return;
    }
  }

  // Waits until a line containing `part` has arrived; false after `timeout`.
  bool wait_for(const std::string& part, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      for (const auto& line : lines_) {
        if (line.text.find(part) != std::string::npos) return true;
      }
      if (Clock::now() > deadline || exited()) return false;
      read_for(std::chrono::milliseconds(20));
    }
  }

  // Kills the game at once, as a power button or the system would; returns the moment.
  Clock::time_point kill() {
    const auto when = Clock::now();
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return when;
  }

  // Ends the input, so the script ends and the game closes on its own; its exit status.
  int finish(std::chrono::milliseconds limit = std::chrono::milliseconds(60000)) {
    ::close(in_);
    in_ = -1;
    const auto deadline = Clock::now() + limit;
    int status = 0;
    for (;;) {
      read_for(std::chrono::milliseconds(5));
      if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
      if (Clock::now() > deadline) return kill(), -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  bool exited() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    return false;
  }

  const std::vector<Line>& lines() const { return lines_; }

 private:
  pid_t pid_ = -1;           // the game
  int in_ = -1;              // its standard input
  int out_ = -1;             // its standard output
  std::string partial_;      // output after the last complete line
  std::vector<Line> lines_;  // complete lines so far
};

}  // namespace vortelo::faults
