#pragma once
// The journal tests' temporary folder is the tests' one temporary directory.

#include "support/temp_dir.h"

namespace brenvik::table::crash {

using TempFolder = brenvik::testing::TempDir;

}  // namespace brenvik::table::crash
