#pragma once
// What a flat-file driver tells the base library about itself: its name,
// its registration record, the limits every flat file shares and the
// driver's own state for each file; and its published capability lists,
// made from its handler table and the types it stores.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "drivers/base/capabilities.h"
#include "drivers/base/driver_control_block.h"
#include "drivers/base/registration_record.h"
#include "runtime/field_description.h"

namespace brenvik::flatfile {

// Records up to the largest 32-bit length; no keys, MEMOs or BLOBs, so the
// first one declared is refused.
drivers::BindingLimits flat_file_limits();

template <class State>
drivers::DriverProfile flat_file_profile(std::string_view name, const drivers::RegistrationImage& registration) {
  drivers::DriverProfile p;
  p.name = name;
  p.registration = &registration;
  p.limits = flat_file_limits();
  p.make_file_extension = [](drivers::DrvFCB&) -> std::unique_ptr<drivers::BlockExtension> {
    return std::make_unique<State>();
  };
  return p;
}

template <class Entry>
drivers::CapabilityLists flat_file_capabilities(std::span<const Entry> handlers,
                                                std::span<const runtime::TypeCode> stored) {
  std::vector<drivers::DriverOpcode> handled;
  for (const Entry& entry : handlers) handled.push_back(entry.opcode);
  return drivers::CapabilityLists::build(handled, stored);
}

}  // namespace brenvik::flatfile
