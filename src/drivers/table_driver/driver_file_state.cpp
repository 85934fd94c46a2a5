/*
 * Keeps one DriverFileState per control block in a process-wide map keyed by the block's address,
 * with no lock of its own.
 */
#include "drivers/table_driver/driver_file_state.h"

#include <map>

namespace brenvik::table_driver {
namespace {

std::map<const drivers::DrvFCB*, std::unique_ptr<DriverFileState>>& states() {
  static std::map<const drivers::DrvFCB*, std::unique_ptr<DriverFileState>> map;
  return map;
}

}  // namespace

DriverFileState& driver_state(const drivers::DrvFCB& block) {
  std::unique_ptr<DriverFileState>& slot = states()[&block];
  if (!slot) slot = std::make_unique<DriverFileState>();
  return *slot;
}

DriverFileState& renew_driver_state(const drivers::DrvFCB& block) {
  std::unique_ptr<DriverFileState>& slot = states()[&block];
  // The old object is destroyed here, so references handed out earlier for this block dangle.
  slot = std::make_unique<DriverFileState>();
  return *slot;
}

void forget_driver_state(const drivers::DrvFCB* block) { states().erase(block); }

}  // namespace brenvik::table_driver
