/*
 * Runs HTTP requests on one background thread and brings their answers back to the thread that
 * calls deliver(). A job moves from waiting_ into a local of run(), through send(), then into
 * answered_, where deliver() picks it up. mutex_ guards both queues, inFlight_ and stopping_, and
 * is let go while the network is busy. finished_ is atomic because the destructor polls it without
 * the lock.
 */
#include "engine/online/http_worker.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace cd::engine {

namespace {

// Fractions of a second survive the conversion: 2.5 becomes 2500000 microseconds.
std::chrono::microseconds micros(double seconds) {
  return std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
}

/// The library's failure in a few words of our own.
std::string describe(httplib::Error error) {
  switch (error) {
    case httplib::Error::Connection: return "cannot connect";
    case httplib::Error::ConnectionTimeout: return "no connection in time";
    case httplib::Error::Read: return "the answer was cut short or came too slowly";
    case httplib::Error::Write: return "the request could not be sent whole";
    case httplib::Error::Canceled: return "the request was cut short";
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification: return "no trusted https connection";
    default: return httplib::to_string(error);
  }
}

}  // namespace

HttpWorker::HttpWorker(const ServiceUrl& url, HttpTimeouts timeouts)
    : client_(std::make_unique<httplib::Client>(url.text())) {
  client_->set_connection_timeout(micros(timeouts.connect));
  client_->set_read_timeout(micros(timeouts.read));
  client_->set_write_timeout(micros(timeouts.write));
  client_->set_tcp_nodelay(true);
  // A connection the service dropped between requests is never reused by mistake.
  client_->set_keep_alive(false);
  // A redirect therefore comes back as a plain answer with its 3xx status.
  client_->set_follow_location(false);
  // Started last, since run() may use the client at once and its settings must be in place by
  // then.
  thread_ = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the worker cannot check its wait condition, miss the flag and then
    // sleep through the notify.
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  // A request taken just before may not have opened its connection yet: stopped until the thread is out.
  while (!finished_) {
    client_->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread_.join();
}

void HttpWorker::submit(HttpRequest request, std::function<void(HttpAnswer)> onAnswer) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back({std::move(request), std::move(onAnswer), {}});
  }
  wake_.notify_one();
}

void HttpWorker::deliver() {
  std::deque<Job> done;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so the callbacks run without the mutex: one that calls submit() would otherwise
    // lock it a second time and hang. An answer that comes meanwhile waits for the next deliver().
    done.swap(answered_);
  }
  for (Job& job : done) {
    if (job.onAnswer) job.onAnswer(std::move(job.answer));
  }
}

std::size_t HttpWorker::outstanding() const {
  std::lock_guard lock(mutex_);
  // inFlight_ covers the job that run() holds in neither queue, so the count does not dip while a
  // request is being sent.
  return waiting_.size() + inFlight_ + answered_.size();
}

void HttpWorker::run() {
  // Declared before the lock and so destroyed after it: on either return the mutex is released
  // first, then the flag ends the destructor's loop.
  struct Finished {
    std::atomic<bool>& flag;
    ~Finished() { flag = true; }
  } finished{finished_};
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    ++inFlight_;
    lock.unlock();
    job.answer = send(job.request);
    lock.lock();
    --inFlight_;
    // The owner is going away, so the answer is dropped with its callback uncalled.
    if (stopping_) return;
    answered_.push_back(std::move(job));
  }
}

HttpAnswer HttpWorker::send(const HttpRequest& request) {
  httplib::Request req;
  req.method = request.method;
  req.path = request.path;
  req.headers = {{"Accept", "application/json"}};
  if (!request.token.empty()) req.headers.emplace("Authorization", "Bearer " + request.token);
  if (request.method != "GET") {
    req.body = request.body.empty() ? "{}" : request.body;
    req.headers.emplace("Content-Type", "application/json");
  }
  HttpAnswer answer;
  bool tooLarge = false;
  // Runs once the headers are in, and returning false ends the request. With a limit of 65536, a
  // Content-Length of 70000 is turned down before its body is read.
  req.response_handler = [&](const httplib::Response& res) {
    if (res.has_header("Content-Length")) {
      const auto length = std::strtoull(res.get_header_value("Content-Length").c_str(), nullptr, 10);
      tooLarge = length > request.answerLimit;
    }
    return !tooLarge;
  };
  // Covers an answer without a Content-Length. With 60000 bytes held and a limit of 65536, a piece
  // of 6000 would make 66000 and is refused, so the body never grows past the limit.
  req.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
    tooLarge = answer.body.size() + size > request.answerLimit;
    if (!tooLarge) answer.body.append(data, size);
    return !tooLarge;
  };
  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  const bool sent = client_->send(req, res, error);
  // Checked before `sent`, because refusing the answer also makes the send fail, and the size is
  // the more useful reason. The status stays 0 on both failure paths.
  if (tooLarge) {
    answer.body.clear();
    answer.error = "its answer is larger than " + std::to_string(request.answerLimit) + " bytes";
    return answer;
  }
  if (!sent) {
    answer.body.clear();
    answer.error = describe(error);
    return answer;
  }
  answer.status = res.status;
  return answer;
}

}  // namespace cd::engine
