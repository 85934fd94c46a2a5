/*
 * Holds a current and a previous name under one mutex; readers get copies, which a later replace
 * cannot change.
 */
#include "drivers/table_driver/options/table_driver_option_tcf.h"

namespace brenvik::drivers {

TransactionControlFileName& TransactionControlFileName::process() {
  static TransactionControlFileName names;
  return names;
}

std::optional<std::string> TransactionControlFileName::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::optional<std::string> TransactionControlFileName::previous() const {
  std::lock_guard lock(mutex_);
  return previous_;
}

void TransactionControlFileName::replace(std::string_view name) {
  // Empty names shift too: with A current, one empty replace leaves A as previous, a second clears
  // both.
  std::optional<std::string> next;
  if (!name.empty()) next.emplace(name);
  std::lock_guard lock(mutex_);
  previous_ = std::move(current_);
  current_ = std::move(next);
}

}  // namespace brenvik::drivers
