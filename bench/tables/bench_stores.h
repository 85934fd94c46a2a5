#pragma once
// The two stores bench_tables compares.

#include <memory>
#include <string>

#include "runtime/file_control_block.h"
#include "tables/bench_workload.h"

namespace brenvik::bench {

// The Employee table at `path` on the driver entry; null when it cannot be
// created and opened.
std::unique_ptr<Store> make_our_store(runtime::DriverEntry entry, const std::string& path);
// An SQLite database at `path` in rollback-journal mode with full
// synchronisation: the record image and the four keys as indexes.
std::unique_ptr<Store> make_sqlite_store(const std::string& path);

}  // namespace brenvik::bench
