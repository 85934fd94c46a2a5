#pragma once
// The memo chunks of one table: each belongs to a stored record, the chunks
// of one memo run 0, 1, 2, ... and a BLOB's first chunk states the length
// its chunks hold.

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "bqtcheck/page_entry.h"
#include "bqtcheck/problem.h"

namespace brenvik::bqtcheck {

struct MemoChunkRef {
  const Entry* entry = nullptr;
  std::uint32_t record = 0;
  std::uint8_t memo_number = 0;
  std::uint16_t sequence = 0;
};

// `chunks` in key order, all of `table`; `records` the table's record numbers.
void check_memo_chunks(std::uint32_t table, std::span<const MemoChunkRef> chunks,
                       const std::set<std::uint32_t>& records, std::vector<Problem>& problems);

}  // namespace brenvik::bqtcheck
