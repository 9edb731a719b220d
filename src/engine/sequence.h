#pragma once
// Timed sequences: routines that wait for scaled seconds, the next frame, the end of the frame
// or a condition, and then go on where they stopped. Written as C++20 coroutines:
//
//   engine::Sequence AA::LoadScene() {
//     co_await engine::next_frame();
//     ...
//     co_await engine::wait_seconds(0.1);
//   }
//
// A behaviour starts one by name (Behaviour::start_sequence) and owns it: it stops when the
// behaviour is destroyed or its object is hidden, or when stopped by name.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Time;

class Sequence {
 public:
  // What a suspended sequence is waiting for.
  enum class Wait { Start, Seconds, NextFrame, EndOfFrame, Condition };

  struct promise_type {
    Wait wait = Wait::Start;          // what it waits for now
    double wake_at = 0.0;             // scaled time to go on at (Seconds)
    int64_t suspended_frame = 0;      // frame in which it suspended: waits end in a later frame
    std::function<bool()> condition;  // what must become true (Condition)
    const Time* time = nullptr;       // the engine's time, set before the first resume

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Game logic has no exceptions; one escaping a sequence is a programming fault.
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  promise_type& promise() const { return handle_.promise(); }
  void resume() const {
    if (handle_ && !handle_.done()) handle_.resume();
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;  // owned coroutine frame
};

namespace detail {
// Marks the suspending sequence as waiting; defined with the scheduler, which knows the time.
void suspend_for(Sequence::promise_type& promise, Sequence::Wait wait);
}  // namespace detail

// co_await wait_seconds(s): goes on after s seconds of scaled game time, in a later frame.
struct WaitSeconds {
  double seconds;  // scaled seconds to wait
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double seconds) { return WaitSeconds{seconds}; }

// co_await next_frame(): goes on in the next frame, after the per-frame work.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::suspend_for(h.promise(), Sequence::Wait::NextFrame); }
  void await_resume() const noexcept {}
};
inline NextFrame next_frame() { return {}; }

// co_await end_of_frame(): goes on at the end of this frame, after rendering.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::suspend_for(h.promise(), Sequence::Wait::EndOfFrame); }
  void await_resume() const noexcept {}
};
inline EndOfFrame end_of_frame() { return {}; }

// co_await until(condition): checked once a frame from the next frame on; goes on when true.
struct WaitUntil {
  std::function<bool()> condition;  // checked after the per-frame work
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const {
    h.promise().condition = condition;
    detail::suspend_for(h.promise(), Sequence::Wait::Condition);
  }
  void await_resume() const noexcept {}
};
inline WaitUntil until(std::function<bool()> condition) { return WaitUntil{std::move(condition)}; }

}  // namespace engine
