#pragma once
// The shape of a pending journal (journal start below journal end): page
// images that each name their home and length, then the header image last.

#include <vector>

#include "bqtcheck/byte_source.h"
#include "bqtcheck/problem.h"
#include "bqtcheck/table_header.h"

namespace brenvik::bqtcheck {

// `header` is the header at offset 0, with journal bounds already found sound
// (start <= end <= file size, start at or after the end of data).
void check_journal(const ByteSource& source, const TableHeader& header, std::vector<Problem>& problems);

}  // namespace brenvik::bqtcheck
