#pragma once
// SIGTERM and SIGINT for the service programs: blocked in every thread (the program blocks
// them before it starts any) and taken by one waiting thread, which calls the program's stop
// until it has stopped; so a stop that comes early, before the program waits for it, is kept.

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace cd::server {

class StopSignals {
 public:
  /// Blocks the signals in this thread, and in every thread started from it after.
  StopSignals();
  /// Waits for a signal in a thread of its own; then calls `stop` every 50 ms until finished().
  void onStop(std::function<void()> stop);
  /// Says the program stopped, and ends the waiting thread (raising a signal if none came).
  void finished();
  bool requested() const { return requested_; }

 private:
  sigset_t signals_;
  std::atomic<bool> requested_{false};
  std::atomic<bool> finished_{false};
  std::thread waiter_;
};

}  // namespace cd::server
