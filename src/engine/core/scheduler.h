#pragma once
// Routines and timed calls of behaviours, resumed and fired after the per-frame steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace cd::engine {

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Takes the routine and runs it at once up to its first wait.
  RoutineId start(Id owner, Routine routine);
  void stop(RoutineId id);
  void stopAll(Id owner);
  /// Resumes, in start order, every routine whose wait is over.
  void runRoutines();
  std::size_t routineCount() const;

  /// interval < 0: a single call.
  void schedule(Id owner, std::string_view name, float delay, float interval, std::function<void()> call);
  void cancel(Id owner);
  void cancel(Id owner, std::string_view name);
  bool isScheduled(Id owner, std::string_view name) const;
  bool isScheduled(Id owner) const;
  /// Fires, in scheduling order, every timed call that is due.
  void runTimedCalls();

  /// Ends everything the owner had running.
  void dropOwner(Id owner);
  void clear();

 private:
  struct RoutineEntry {
    RoutineId id;
    Id owner;
    Routine::Handle handle;
    bool dead = false;
  };
  struct TimedCall {
    Id owner;
    std::string name;
    double due;
    float interval;
    std::int64_t frame;  // frame in which it was scheduled or last fired
    std::function<void()> call;
    bool dead = false;
  };

  bool due(const Routine::promise_type& p) const;
  void resume(RoutineEntry& entry);
  void finish(RoutineEntry& entry);
  void compactRoutines();
  void compactCalls();

  const Clock& clock_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::unique_ptr<TimedCall>> calls_;
  // Ended entries are kept for the next start or schedule, so that one in play need not allocate.
  std::vector<std::unique_ptr<RoutineEntry>> spareRoutines_;
  std::vector<std::unique_ptr<TimedCall>> spareCalls_;
  std::vector<Routine::Handle> running_;  // routines being resumed right now (nested starts)
  RoutineId nextId_ = 1;
  int walking_ = 0;
};

}  // namespace cd::engine
