#pragma once
// Delayed calls and timed sequences, both in scaled game time.

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/sequence.h"

namespace engine {

class Behaviour;
class Log;
class Time;

class Scheduler {
 public:
  Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs `target`'s operation `op` once, `delay` seconds of scaled time from now. Delayed calls
  // are never cancelled; one whose target has been destroyed is dropped when it falls due.
  void invoke(Behaviour& target, std::string op, double delay);

  // Starts `sequence` for `owner` under `name` and runs it to its first wait at once.
  void start(Behaviour& owner, std::string name, Sequence sequence);
  // Stops every sequence of `owner` started under `name`.
  void stop(const Behaviour& owner, std::string_view name);
  // Stops every sequence of `owner` (its object was hidden or destroyed).
  void stop_all(const Behaviour& owner);

  // Frame step: runs the delayed calls that are due, then resumes the sequences whose wait
  // (seconds, next frame, condition) is over.
  void run_due();
  // Frame step after rendering: resumes the sequences waiting for the end of the frame.
  void run_end_of_frame();

  size_t pending_calls() const { return calls_.size(); }
  size_t running_sequences() const;

 private:
  struct Call {
    double due;       // scaled time at which it runs
    uint64_t serial;  // scheduling order, so calls due together run in the order made
    Handle<Behaviour> target;
    std::string op;
    bool operator>(const Call& other) const { return due != other.due ? due > other.due : serial > other.serial; }
  };
  struct Running {
    Handle<Behaviour> owner;  // the behaviour that started it
    std::string name;         // the name it was started under
    Sequence sequence;
    bool stopped = false;    // stopped while it was running; destroyed once it suspends
    bool executing = false;  // inside resume(): must not be destroyed yet
  };

  // Resumes one sequence if its wait is over and it may still run.
  void resume(Running& running);
  // Removes finished and stopped sequences.
  void compact();

  const Time& time_;
  Log& log_;
  std::priority_queue<Call, std::vector<Call>, std::greater<>> calls_;  // soonest first
  uint64_t next_serial_ = 0;                                            // serial of the next call
  std::vector<std::unique_ptr<Running>> sequences_;                     // in start order
  bool needs_compaction_ = false;                                       // some entry has ended
};

}  // namespace engine
