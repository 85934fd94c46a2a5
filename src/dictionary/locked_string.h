#pragma once
// A string global shared by every thread: read and written whole under its
// own lock (copy out, copy in).

#include <mutex>
#include <string>
#include <utility>

namespace brenvik::dictionary {

class LockedString {
 public:
  explicit LockedString(std::string value = {}) : value_(std::move(value)) {}
  LockedString(const LockedString&) = delete;
  LockedString& operator=(const LockedString&) = delete;

  std::string get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(std::string value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }

 private:
  mutable std::mutex mutex_;
  std::string value_;
};

}  // namespace brenvik::dictionary
