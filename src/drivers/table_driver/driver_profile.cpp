#include "drivers/table_driver/driver_profile.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "drivers/base/trace.h"
#include "drivers/table/journal/lock_regions.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table_driver/driver_locks.h"
#include "drivers/table_driver/driver_operation.h"

namespace brenvik::table_driver {
namespace {

// Every lock wait of the engine inside this library pauses outside the
// driver's lock, so another thread can release what it holds meanwhile.
void driver_lock_pause(std::chrono::milliseconds wait) {
  pause_outside_driver(std::clamp(wait, std::chrono::milliseconds(1), std::chrono::milliseconds(10)));
}

}  // namespace

const drivers::DriverProfile& table_profile() {
  static const drivers::DriverProfile profile = [] {
    table::set_default_lock_pause(&driver_lock_pause);
    drivers::DriverProfile p;
    p.name = "BRISQUET";
    p.registration = &table_registration();
    // The base library's default limits are the table driver's; the table
    // layer owns the blocks' extension slots.
    table::install_table_extensions(p);
    p.make_trace = drivers::make_trace_file;
    return p;
  }();
  return profile;
}

const drivers::CapabilityLists& table_capabilities() {
  static const drivers::CapabilityLists lists = [] {
    std::vector<drivers::DriverOpcode> handled;
    for (const HandlerEntry& entry : driver_handlers()) handled.push_back(entry.opcode);
    return drivers::table_driver_capabilities(handled);
  }();
  return lists;
}

}  // namespace brenvik::table_driver
