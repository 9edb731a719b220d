/*
 * Runs delayed calls and coroutine sequences on behalf of behaviours. A sequence runs at once up
 * to its first wait, which records in its promise what it waits for and the frame it stopped in.
 * After that run_due() resumes those whose wait is over, and run_end_of_frame() those waiting for
 * the end of the frame. Owners and targets are held by handle, so work for a behaviour that is
 * gone is dropped. Stopped and finished sequences are only marked, then removed at the end of
 * either pass.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {

namespace detail {
void suspend_for(Sequence::promise_type& promise, Sequence::Wait wait) {
  promise.wait = wait;
  promise.suspended_frame = promise.time->frame_count();
}
}  // namespace detail

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  auto& promise = h.promise();
  // A wait of 0.5 begun at time 2.0 gives 2.5; the sequence goes on in the first later frame whose
  // time has reached that.
  promise.wake_at = promise.time->time() + seconds;
  detail::suspend_for(promise, Sequence::Wait::Seconds);
}

Scheduler::~Scheduler() = default;

void Scheduler::invoke(Behaviour& target, std::string op, double delay) {
  calls_.push(Call{time_.time() + delay, next_serial_++, Handle<Behaviour>(target), std::move(op)});
}

void Scheduler::start(Behaviour& owner, std::string name, Sequence sequence) {
  if (!sequence.valid()) return;
  sequence.promise().time = &time_;
  sequences_.push_back(
      std::make_unique<Running>(Running{Handle<Behaviour>(owner), std::move(name), std::move(sequence)}));
  // Runs up to its first wait now, as the caller expects. The vector may grow while it runs,
  // so the entry is reached through its stable pointer.
  Running& running = *sequences_.back();
  running.executing = true;
  running.sequence.resume();
  running.executing = false;
  if (running.sequence.done()) needs_compaction_ = true;
}

void Scheduler::stop(const Behaviour& owner, std::string_view name) {
  for (auto& running : sequences_) {
    if (running->owner.get() == &owner && running->name == name) {
      // Only marked, since this may be called from inside a running sequence while a pass walks
      // the vector. A sequence that stops itself still runs on to its next wait and is not resumed
      // after it.
      running->stopped = true;
      needs_compaction_ = true;
    }
  }
}

void Scheduler::stop_all(const Behaviour& owner) {
  for (auto& running : sequences_) {
    if (running->owner.get() == &owner) {
      running->stopped = true;
      needs_compaction_ = true;
    }
  }
}

size_t Scheduler::running_sequences() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                           [](const auto& r) { return !r->stopped && !r->sequence.done(); }));
}

void Scheduler::run_due() {
  // Calls scheduled while this step runs (also with no delay) wait for the next frame.
  const uint64_t serial_limit = next_serial_;
  const double now = time_.time();
  while (!calls_.empty() && calls_.top().due <= now && calls_.top().serial < serial_limit) {
    // Copied and popped before the call, which may itself push new calls and reorder the queue.
    Call call = calls_.top();
    calls_.pop();
    if (Behaviour* target = call.target.get()) target->call(call.op);
  }

  // Sequences started during this pass have already run to their first wait.
  const size_t count = sequences_.size();
  // Goes by index up to the count taken beforehand, because a resumed sequence may start others
  // and make the vector reallocate.
  for (size_t i = 0; i < count; ++i) {
    Running& running = *sequences_[i];
    const auto wait = running.sequence.promise().wait;
    if (wait == Sequence::Wait::EndOfFrame) continue;
    resume(running);
  }
  compact();
}

void Scheduler::run_end_of_frame() {
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    Running& running = *sequences_[i];
    if (running.sequence.promise().wait == Sequence::Wait::EndOfFrame) resume(running);
  }
  compact();
}

void Scheduler::resume(Running& running) {
  if (running.stopped || running.sequence.done()) return;
  if (!running.owner) {  // its behaviour is gone: so is the sequence
    running.stopped = true;
    needs_compaction_ = true;
    return;
  }
  auto& promise = running.sequence.promise();
  const int64_t frame = time_.frame_count();
  bool over = false;
  switch (promise.wait) {
    case Sequence::Wait::Start: over = true; break;
    // The frame check makes even a wait of 0 seconds last until the next frame: suspended in frame
    // 7, it can go on in frame 8 at the earliest.
    case Sequence::Wait::Seconds: over = promise.suspended_frame < frame && time_.time() >= promise.wake_at; break;
    case Sequence::Wait::NextFrame: over = promise.suspended_frame < frame; break;
    case Sequence::Wait::EndOfFrame:
      // Suspended during this frame's end-of-frame pass: the next frame's end.
      over = true;
      break;
    case Sequence::Wait::Condition:
      over = promise.suspended_frame < frame && promise.condition && promise.condition();
      break;
  }
  if (!over) return;
  // Cleared before resuming, as the sequence may set a new condition at its next wait, which
  // clearing afterwards would wipe out.
  if (promise.wait == Sequence::Wait::Condition) promise.condition = nullptr;
  running.executing = true;
  running.sequence.resume();
  running.executing = false;
  if (running.sequence.done()) needs_compaction_ = true;
}

void Scheduler::compact() {
  if (!needs_compaction_) return;
  needs_compaction_ = false;
  // An entry that is still executing is kept, since erasing it would destroy the coroutine while
  // its code is running.
  std::erase_if(sequences_,
                [](const std::unique_ptr<Running>& r) { return !r->executing && (r->stopped || r->sequence.done()); });
}

}  // namespace engine
