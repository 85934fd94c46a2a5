/*
 * Registers shared queues under numeric ids. One mutex guards the map and the counter together,
 * and find returns its own shared_ptr, so a queue it returned stays alive after another thread
 * removes the id.
 */
#include "drivers/table_driver/options/table_driver_option_queues.h"

#include <limits>

namespace brenvik::drivers {

TableNameQueueRegistry& TableNameQueueRegistry::process() {
  static TableNameQueueRegistry registry;
  return registry;
}

std::optional<TableNameQueueId> TableNameQueueRegistry::add(std::shared_ptr<TableNameQueue> queue) {
  if (queue == nullptr) return std::nullopt;
  std::lock_guard lock(mutex_);
  // The maximum itself is never handed out, so next_++ cannot overflow.
  if (next_ == std::numeric_limits<TableNameQueueId>::max()) return std::nullopt;
  const TableNameQueueId id = next_++;
  queues_.emplace(id, std::move(queue));
  return id;
}

std::shared_ptr<TableNameQueue> TableNameQueueRegistry::find(std::int64_t id) const {
  std::lock_guard lock(mutex_);
  // Checked while still 64 bits wide: cast first, 4294967297 would narrow to 1 and find queue 1.
  if (id <= 0 || id > std::numeric_limits<TableNameQueueId>::max()) return nullptr;
  const auto it = queues_.find(static_cast<TableNameQueueId>(id));
  return it == queues_.end() ? nullptr : it->second;
}

bool TableNameQueueRegistry::remove(std::int64_t id) {
  std::lock_guard lock(mutex_);
  if (id <= 0 || id > std::numeric_limits<TableNameQueueId>::max()) return false;
  return queues_.erase(static_cast<TableNameQueueId>(id)) != 0;
}

}  // namespace brenvik::drivers
