#pragma once
// Runs a callable and answers the engine status it raised, or none when it
// returned normally. Any other exception escapes and fails the test.

#include <optional>
#include <utility>

#include "drivers/table/store/engine_fault.h"

namespace brenvik::table::testing_support {

template <class F>
std::optional<int> fault_status(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const EngineFault& e) {
    return e.status();
  }
  return std::nullopt;
}

}  // namespace brenvik::table::testing_support
