#pragma once
// The online service's one connection: a thread of its own that sends the requests queued to
// it, one at a time, and hands each answer back on the main thread at deliver(). No call here
// waits on the network.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/online/service_url.h"

namespace httplib {
class Client;
}

namespace cd::engine {

struct HttpRequest {
  std::string method;                   ///< "GET", "POST" or "PUT"
  std::string path;                     ///< from the service's root: "/v1/tickets"
  std::string body;                     ///< JSON; empty for a GET
  std::string token;                    ///< a signed call's session token, sent as its bearer; empty otherwise
  std::size_t answerLimit = 64 * 1024;  ///< bytes of answer body beyond which it is dropped
};

struct HttpAnswer {
  int status = 0;  ///< 0 when no answer came; `error` says why
  std::string body;
  std::string error;  ///< one line, without the request's token
};

struct HttpTimeouts {
  double connect = 2.0;  ///< s
  double read = 5.0;     ///< s to wait for each piece of the answer
  double write = 5.0;    ///< s
};

class HttpWorker {
 public:
  HttpWorker(const ServiceUrl& url, HttpTimeouts timeouts);
  /// Cuts a request in flight short and waits for the thread; answers not yet delivered are dropped.
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  /// Queues the request; onAnswer is called from a later deliver(), never from here.
  void submit(HttpRequest request, std::function<void(HttpAnswer)> onAnswer);
  /// Calls the callbacks of the answers that came since the last call, in the order sent. Main thread.
  void deliver();
  /// Requests queued or in flight, and answers not yet delivered.
  std::size_t outstanding() const;

 private:
  struct Job {
    HttpRequest request;
    std::function<void(HttpAnswer)> onAnswer;
    HttpAnswer answer;
  };

  void run();
  HttpAnswer send(const HttpRequest& request);

  std::unique_ptr<httplib::Client> client_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::deque<Job> answered_;
  std::size_t inFlight_ = 0;
  bool stopping_ = false;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace cd::engine
