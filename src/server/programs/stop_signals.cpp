#include "server/programs/stop_signals.h"

#include <unistd.h>

#include <chrono>

namespace cd::server {

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGTERM);
  sigaddset(&signals_, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  // A client that hangs up mid-answer is the library's to handle, not a reason to die.
  signal(SIGPIPE, SIG_IGN);
}

void StopSignals::onStop(std::function<void()> stop) {
  waiter_ = std::thread([this, stop = std::move(stop)] {
    int signal = 0;
    sigwait(&signals_, &signal);
    requested_ = true;
    while (!finished_) {
      stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
}

void StopSignals::finished() {
  finished_ = true;
  if (!waiter_.joinable()) return;
  if (!requested_) kill(getpid(), SIGTERM);
  waiter_.join();
}

}  // namespace cd::server
