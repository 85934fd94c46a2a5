#pragma once
// The queues into which the table driver's PNMQ option copies the table
// names of a file. The program names such a queue in the SEND text by a
// number; that number is an id looked up here, never taken for an address, so
// a number this registry did not hand out (or one already dropped) finds
// nothing and the option is refused.
//
// Ids are counted from 1 and never handed out twice. Every member may be
// called from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "runtime/file_control_block.h"

namespace brenvik::drivers {

// A runtime queue whose buffer is a text: add() copies one name into the
// buffer and adds the buffer to the queue.
class TableNameQueue {
 public:
  virtual ~TableNameQueue() = default;
  virtual void add(std::string_view table_name) = 0;
};

using TableNameQueueId = std::int32_t;

class TableNameQueueRegistry {
 public:
  TableNameQueueRegistry() = default;
  TableNameQueueRegistry(const TableNameQueueRegistry&) = delete;
  TableNameQueueRegistry& operator=(const TableNameQueueRegistry&) = delete;

  static TableNameQueueRegistry& process();

  // Keeps the queue and answers its id; none once every id is used up.
  std::optional<TableNameQueueId> add(std::shared_ptr<TableNameQueue> queue);
  // The queue of an id, or null for any number this registry does not hold.
  std::shared_ptr<TableNameQueue> find(std::int64_t id) const;
  bool remove(std::int64_t id);

 private:
  mutable std::mutex mutex_;
  TableNameQueueId next_ = 1;
  std::map<TableNameQueueId, std::shared_ptr<TableNameQueue>> queues_;
};

}  // namespace brenvik::drivers
