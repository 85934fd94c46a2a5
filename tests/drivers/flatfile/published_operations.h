#pragma once
// Checks a flat-file driver's published operation list code by code: every
// code from 1 to 108 is offered exactly when `published` names it.

#include <set>

#include <gtest/gtest.h>

#include "drivers/base/driver_opcode.h"
#include "runtime/file_control_block.h"
#include "runtime/file_statements.h"

namespace brenvik::flatfile::testing {

inline void expect_published_exactly(runtime::FileControlBlock& file, const std::set<drivers::DriverOpcode>& published) {
  for (int code = 1; code <= 108; ++code) {
    SCOPED_TRACE(code);
    const bool offered = published.count(static_cast<drivers::DriverOpcode>(code)) != 0;
    EXPECT_EQ(runtime::file_get_property(file, "29512", code), offered ? "1" : "0");
  }
}

}  // namespace brenvik::flatfile::testing
