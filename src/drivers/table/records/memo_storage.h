#pragma once
// MEMO and BLOB values of one record, kept in memo chunk entries keyed by
// table, record number, memo number (0-based, in declaration order) and
// sequence (from 0). A MEMO is stored up to its last non-blank byte in chunks
// of at most 256 bytes; a BLOB over its length in chunks of at most 10240
// bytes, its first chunk starting with the length (u32 little-endian).
//
// The program's MEMO value is DrvMCB::value (DrvMCB::size bytes); a BLOB's
// value is its MemoState::blob. Text of an OEM table that is not BINARY is
// stored in code page 850 and read back to Windows-1252.
//
// Chunks that do not fit (more bytes than the MEMO's buffer or the BLOB's
// stated length, a sequence gap, a BLOB length above the largest BLOB or a
// first chunk too short for it) raise status::kMemoChunkOverflow or
// status::kBadMemoChunk before any byte is copied past a buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/page_entry.h"

namespace brenvik::table {

inline constexpr std::size_t kMemoChunkBytes = 256;
inline constexpr std::size_t kBlobChunkBytes = 10240;

namespace memo_sync {
inline constexpr int kRead = 0;
inline constexpr int kWrite = 1;   // from PUT: unchanged chunks stay
inline constexpr int kDelete = 2;  // from DELETE
inline constexpr int kCompare = 3; // for PUT under WATCH: 1 when a text memo differs
}  // namespace memo_sync

bool is_blob(const drivers::DrvMCB& memo);
bool is_binary(const drivers::DrvMCB& memo);

// The chunks the memo's current value is stored as, in order.
std::vector<PageEntry> cut_memo(const drivers::DrvFCB& block, const drivers::DrvMCB& memo, std::uint8_t memo_number,
                                std::uint32_t record);

// Runs `mode` over every memo of the record; 0, or 1 when compare mode
// finds a difference. The block must have a TableState attached to a file.
int sync_memos(drivers::DrvFCB& block, std::uint32_t record, int mode);

// What a write (mode 1) did to the stored chunks, summed over the memos.
struct MemoWriteCounts {
  std::size_t kept = 0;     // stored chunks whose bytes were already right
  std::size_t written = 0;  // chunks inserted
  std::size_t deleted = 0;  // stored chunks removed
};
// Mode 1 with its counts.
MemoWriteCounts write_memos(drivers::DrvFCB& block, std::uint32_t record);

// Inserts the chunks of every memo of a newly added record through each
// memo's write cursor.
void write_new_memos(drivers::DrvFCB& block, std::uint32_t record);

// Size 0 frees the BLOB; above kMaxBlobSize, or when the memory cannot be
// had, answers false changing nothing. New bytes are zero; a shrink keeps the
// first `size` bytes.
bool set_blob_size(drivers::DrvMCB& memo, std::size_t size);
void free_blob(drivers::DrvMCB& memo);
// The largest BLOB memory set_blob_size obtains (kMaxBlobSize unless set):
// a larger request answers false as an exhausted machine would, so that the
// out-of-memory path can be exercised (tests, small machines).
void set_blob_memory_limit(std::size_t bytes);
void clear_blob_memory_limit();

// Unless the current record's memos were not read, gives every text memo
// without one a watched copy of its declared size.
void alloc_memo_copies(drivers::DrvFCB& block);
// 0 when the memos of the current record were not read; else compare mode.
int memos_changed(drivers::DrvFCB& block);

// Clears every BLOB's changed byte (after the operations that read or write).
void clear_blob_changes(drivers::DrvFCB& block);

}  // namespace brenvik::table
