#pragma once
// Routines: behaviour member functions written as coroutines that wait and resume.
//
//   Routine Menu::waitAndOpen() {
//     co_await WaitSeconds{0.8f};   // scaled time
//     openDialog(done);
//   }
//   ... startRoutine(waitAndOpen());
//
// A routine runs at once up to its first wait, then is resumed by the engine after the
// frame's per-frame steps. It ends when it returns or when its behaviour is destroyed
// (deactivating the object does not end it). Write routines as member functions or free
// functions: a routine made from a lambda outlives the lambda and so its captures.

#include <coroutine>
#include <cstddef>
#include <cstdint>

namespace cd {

/// Resume in the next frame.
struct WaitFrame {};
/// Resume once this many seconds of scaled time have passed (at the earliest, next frame).
struct WaitSeconds {
  float seconds;
};
/// Resume once this many seconds of unscaled time have passed (at the earliest, next frame).
struct WaitRealSeconds {
  float seconds;
};

class Routine {
 public:
  enum class Wait { None, Frame, Scaled, Real };

  struct promise_type {
    Wait wait = Wait::None;
    double until = 0.0;      // clock value at which a timed wait ends
    std::int64_t frame = 0;  // frame in which the routine suspended

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
    std::suspend_always await_transform(WaitFrame);
    std::suspend_always await_transform(WaitSeconds wait);
    std::suspend_always await_transform(WaitRealSeconds wait);
    /// Routine frames come from blocks the engine sets aside at start, so that starting one
    /// in play does not allocate; a frame larger than those blocks, or one too many, does.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Gives up ownership of the coroutine (the engine's scheduler takes it).
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Identifies a started routine for stopRoutine; 0 is none.
using RoutineId = std::uint64_t;

}  // namespace cd
