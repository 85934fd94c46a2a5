/*
 * Routes each draw to the source named by one atomic pointer, where null means the system source,
 * built on first use. A ScopedRandomSource swaps the pointer and puts the old one back.
 */
#include "platform/random_source.h"

#include <array>
#include <atomic>

namespace brenvik::platform {
namespace {

std::atomic<RandomSource*> installed_source{nullptr};

std::mt19937_64 seeded_engine() {
  std::random_device device;
  std::array<std::uint32_t, 8> words{};
  for (auto& word : words) word = device();
  std::seed_seq seed(words.begin(), words.end());
  return std::mt19937_64(seed);
}

}  // namespace

SystemRandomSource::SystemRandomSource() : engine_(seeded_engine()) {}

SystemRandomSource& SystemRandomSource::instance() {
  static SystemRandomSource source;
  return source;
}

std::int64_t SystemRandomSource::draw(std::int64_t low, std::int64_t high) {
  std::uniform_int_distribution<std::int64_t> distribution(low, high);
  // The distribution is local to the call; only the engine's state is shared and needs the lock.
  std::lock_guard lock(mutex_);
  return distribution(engine_);
}

RandomSource& current_random_source() {
  RandomSource* source = installed_source.load(std::memory_order_acquire);
  return source != nullptr ? *source : SystemRandomSource::instance();
}

std::int64_t random_between(std::int64_t a, std::int64_t b) {
  return current_random_source().random_between(a, b);
}

ScopedRandomSource::ScopedRandomSource(RandomSource& source)
    : previous_(installed_source.exchange(&source, std::memory_order_acq_rel)) {}

ScopedRandomSource::~ScopedRandomSource() {
  // With scope B inside A, B's end reinstalls A's source and A's end the one before; ending A
  // first would leave B restoring A's source afterwards.
  installed_source.store(previous_, std::memory_order_release);
}

}  // namespace brenvik::platform
