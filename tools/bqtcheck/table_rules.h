#pragma once
// The logical rules over a file's entries in key order: known kinds of the
// right shape, every table named, counts that match, key entries and memo
// chunks of stored records, definition chunks without gaps, and a serial
// counter at or above every number in use. A transaction control file (only
// 4-byte keys without data) passes as such.

#include <span>
#include <vector>

#include "bqtcheck/check_options.h"
#include "bqtcheck/page_entry.h"
#include "bqtcheck/problem.h"
#include "bqtcheck/table_header.h"

namespace brenvik::bqtcheck {

// `entries`: every leaf entry in key order, from a tree that checked sound.
void check_table_rules(const TableHeader& header, std::span<const Entry> entries, TableRules rules,
                       std::vector<Problem>& problems);

}  // namespace brenvik::bqtcheck
