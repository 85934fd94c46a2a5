#pragma once
// Walks the B-tree from the header's root block: every page in its region
// slot and sound on its own, levels, separators, key order across the whole
// tree, each page reached once, the LowEntry first, and no slot left unused.

#include <vector>

#include "bqtcheck/byte_source.h"
#include "bqtcheck/page_entry.h"
#include "bqtcheck/problem.h"
#include "bqtcheck/table_header.h"

namespace brenvik::bqtcheck {

// `header` must have sound region tables and pages; problems are appended.
// With `leaf_entries`, every leaf entry is also appended to it in walk order
// (key order when the walk found no problem).
void check_tree(const ByteSource& source, const TableHeader& header, std::vector<Problem>& problems,
                std::vector<Entry>* leaf_entries = nullptr);

}  // namespace brenvik::bqtcheck
