#include "drivers/base/saved_state_registry.h"

#include <atomic>
#include <limits>

namespace brenvik::drivers {
namespace {

// One counter for every registry: an id is handed out once per process.
std::atomic<std::int64_t> next_id{1};

std::optional<SavedStateId> as_id(runtime::ArgumentSlot value) {
  if (value < 1 || value > std::numeric_limits<SavedStateId>::max()) return std::nullopt;
  return static_cast<SavedStateId>(value);
}

}  // namespace

SavedStateRegistry& SavedStateRegistry::process() {
  static SavedStateRegistry registry;
  return registry;
}

std::optional<SavedStateId> SavedStateRegistry::add(std::shared_ptr<const SavedState> state) {
  // Past the last id the counter only grows, so no id ever comes round again.
  const std::int64_t taken = next_id.fetch_add(1);
  if (taken > std::numeric_limits<SavedStateId>::max()) return std::nullopt;
  const auto id = static_cast<SavedStateId>(taken);
  std::lock_guard lock(mutex_);
  states_.emplace(id, std::move(state));
  return id;
}

std::shared_ptr<const SavedState> SavedStateRegistry::find(runtime::ArgumentSlot value) const {
  const auto id = as_id(value);
  if (!id) return nullptr;
  std::lock_guard lock(mutex_);
  auto it = states_.find(*id);
  return it != states_.end() ? it->second : nullptr;
}

bool SavedStateRegistry::remove(runtime::ArgumentSlot value) {
  const auto id = as_id(value);
  if (!id) return false;
  std::shared_ptr<const SavedState> dropped;
  {
    std::lock_guard lock(mutex_);
    auto it = states_.find(*id);
    if (it == states_.end()) return false;
    dropped = std::move(it->second);
    states_.erase(it);
  }
  // Freed outside the lock: a state holds copies of records and BLOBs.
  return true;
}

std::size_t SavedStateRegistry::size() const {
  std::lock_guard lock(mutex_);
  return states_.size();
}

}  // namespace brenvik::drivers
