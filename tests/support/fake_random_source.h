#pragma once
// A random source that answers a scripted sequence and records the bounds it
// was asked for (already put in order). A draw past the end of the script, or
// a scripted value outside the asked bounds, is a fault in the test and
// throws std::logic_error.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/random_source.h"

namespace brenvik::fakes {

class SequenceRandomSource final : public platform::RandomSource {
 public:
  explicit SequenceRandomSource(std::vector<std::int64_t> script) : script_(std::move(script)) {}

  // Each draw's bounds as (low, high), in call order.
  std::vector<std::pair<std::int64_t, std::int64_t>> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 protected:
  std::int64_t draw(std::int64_t low, std::int64_t high) override {
    std::lock_guard lock(mutex_);
    requests_.emplace_back(low, high);
    if (next_ >= script_.size()) throw std::logic_error("SequenceRandomSource: script exhausted");
    const std::int64_t value = script_[next_++];
    if (value < low || value > high) {
      throw std::logic_error("SequenceRandomSource: scripted " + std::to_string(value) +
                             " lies outside [" + std::to_string(low) + ", " +
                             std::to_string(high) + "]");
    }
    return value;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::int64_t> script_;
  std::size_t next_ = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> requests_;
};

}  // namespace brenvik::fakes
