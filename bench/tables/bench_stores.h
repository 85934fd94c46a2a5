#pragma once
// The two stores bench_tables compares.

#include <memory>
#include <string>

#include "runtime/file_control_block.h"
#include "tables/bench_workload.h"

namespace brenvik::bench {

// How the store is opened: shared with other openers, or held by this one.
enum class Sharing { shared, exclusive };

// How our file is stored: plain, or enciphered with an owner by the built-in
// cipher or by the derived-key one (RC4 and MD5, its defaults).
enum class Cipher { none, builtin, rc4 };

// The Employee table at `path` on the driver entry, opened read/write deny
// none (0x42) or deny all (0x12); null when it cannot be created and opened.
std::unique_ptr<Store> make_our_store(runtime::DriverEntry entry, const std::string& path, Sharing sharing,
                                      Cipher cipher = Cipher::none);
// An SQLite database at `path` in rollback-journal mode with full
// synchronisation: the record image and the four keys as indexes; exclusive
// with locking_mode=EXCLUSIVE.
std::unique_ptr<Store> make_sqlite_store(const std::string& path, Sharing sharing);

}  // namespace brenvik::bench
