#pragma once
// Event: an ordered list of (receiver, handler) subscriptions.

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace cd {

/// Subscribing appends; unsubscribing removes the most recent subscription with the same
/// receiver and handler; raising calls every subscription in order and does nothing when
/// there is none. A handler may subscribe or unsubscribe (itself or others) while the event
/// is raised: a subscription removed during the raise is not called afterwards, one added
/// during the raise is first called by the next raise. Main thread only.
template <class... Args>
class Event {
 public:
  using Function = void (*)(Args...);

  template <class Receiver>
  void subscribe(Receiver* receiver, void (Receiver::*method)(Args...)) {
    entries_.push_back({receiver, keyOf(method), [receiver, method](Args... args) { (receiver->*method)(args...); }});
  }
  template <class Receiver>
  void unsubscribe(Receiver* receiver, void (Receiver::*method)(Args...)) {
    remove(receiver, keyOf(method));
  }
  void subscribe(Function function) {
    entries_.push_back({nullptr, keyOf(function), [function](Args... args) { function(args...); }});
  }
  void unsubscribe(Function function) { remove(nullptr, keyOf(function)); }

  void raise(Args... args) {
    ++raising_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (entries_[i].live) {
        // Copy the call: the handler may append and reallocate the list.
        auto call = entries_[i].call;
        call(args...);
      }
    }
    if (--raising_ == 0) compact();
  }

  /// Number of live subscriptions.
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.live ? 1 : 0;
    return n;
  }
  bool empty() const { return size() == 0; }
  void clear() {
    for (auto& e : entries_) e.live = false;
    if (raising_ == 0) compact();
  }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Entry {
    const void* receiver;
    Key key;
    std::function<void(Args...)> call;
    bool live = true;
  };

  template <class Pointer>
  static Key keyOf(Pointer pointer) {
    static_assert(sizeof(Pointer) <= sizeof(Key), "handler pointer too large");
    Key key{};
    std::memcpy(key.data(), &pointer, sizeof(Pointer));
    return key;
  }

  void remove(const void* receiver, const Key& key) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      if (e.live && e.receiver == receiver && e.key == key) {
        e.live = false;
        break;
      }
    }
    if (raising_ == 0) compact();
  }

  void compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  }

  std::vector<Entry> entries_;
  int raising_ = 0;
};

}  // namespace cd
