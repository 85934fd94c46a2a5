/*
 * Memo values are stored in the table's tree as runs of chunks, keyed by table, record, memo
 * number and a sequence starting at 0. Writing cuts the value in memory into chunks and merges
 * them with the stored ones; reading collects the chunks under a key prefix, checks them and joins
 * them. Text stays ANSI in memory and is converted for an OEM table at the two borders, cut_memo
 * and join_chunks. The watched copies tie reading to comparing: a read may refresh them, and a
 * later compare holds the stored value against them.
 */
#include "drivers/table/records/memo_storage.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <span>
#include <string>

#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "platform/codepage.h"
#include "runtime/file_control_block.h"

namespace brenvik::table {
namespace {

// One limit for all tables and threads of the process. It starts at kMaxBlobSize, where it adds
// nothing to the fixed limit.
std::atomic<std::size_t> blob_memory_limit{kMaxBlobSize};

TableState& state_of(drivers::DrvFCB& block) {
  TableState* state = table_state(block);
  if (!state || !state->attached()) throw std::logic_error("memo storage on a block without a table file");
  return *state;
}

void convert_text(std::span<std::uint8_t> bytes, bool to_oem) {
  std::span<char> text(reinterpret_cast<char*>(bytes.data()), bytes.size());
  if (to_oem)
    platform::ansi_to_oem_in_place(text);
  else
    platform::oem_to_ansi_in_place(text);
}

// Binary memos, and all memos of a table that is not OEM, keep their bytes as they are.
bool converts(const TableState& state, const drivers::DrvMCB& memo) { return state.oem && !is_binary(memo); }

// The key bytes every chunk of one memo (or, with no memo number, of every
// memo) of a record begins with.
Bytes chunk_prefix(std::uint32_t table, std::uint32_t record, std::optional<std::uint8_t> memo_number) {
  // A full key is built with zeros in the unused places and then cut, so the prefix follows the
  // key layout of the entries. A full key is 12 bytes, which is why callers add 2 to a prefix of
  // 10 and 3 to one of 9.
  const Bytes key = memo_chunk_key(table, record, memo_number.value_or(0), 0);
  // table (4), kind, record (4), then memo number and sequence (2)
  const std::size_t keep = memo_number ? 10 : 9;
  return Bytes(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(std::min(keep, key.size())));
}

bool starts_with(ByteView key, ByteView prefix) {
  return key.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), key.begin());
}

// Copies of the stored chunks under a prefix, in key order.
std::vector<PageEntry> stored_chunks(BTree& tree, const Bytes& prefix, std::size_t key_length) {
  std::vector<PageEntry> out;
  // A prefix sorts before every longer key that begins with it, so the next entry after it is the
  // first chunk. Entries are copied because callers delete from the tree while they go through the
  // result.
  const TreeEntry* e = tree.find_next_entry(prefix);
  while (e && starts_with(e->key(), prefix)) {
    // Keys of another length under the same prefix are passed over.
    if (e->key().size() == key_length) out.push_back(e->entry());
    e = tree.find_next_entry(*e);
  }
  return out;
}

std::vector<PageEntry> memo_chunks(TableState& state, std::uint32_t record, std::uint8_t number) {
  const Bytes prefix = chunk_prefix(state.table, record, number);
  auto chunks = stored_chunks(state.tree(), prefix, prefix.size() + 2);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const std::uint16_t sequence = load_be16(chunks[i].key(), prefix.size());
    // Sequences 0, 1, 3 stop at index 2, and the fault names chunk 2 as the one lacking.
    if (sequence != i)
      raise_engine_fault(status::kBadMemoChunk, "memo " + std::to_string(number) + " of record " +
                                                    std::to_string(record) + " lacks chunk " + std::to_string(i));
  }
  return chunks;
}

// A stored value as the program sees it: the MEMO blank-filled to its size,
// or the BLOB's bytes; text back in ANSI.
Bytes join_chunks(const TableState& state, const drivers::DrvMCB& memo, const std::vector<PageEntry>& chunks,
                  std::uint32_t record) {
  Bytes value;
  if (is_blob(memo)) {
    if (chunks.empty()) return value;
    ByteView first = chunks.front().data();
    // The first chunk of a BLOB begins with its total length in 4 bytes, little-endian, ahead of
    // the value's own bytes.
    if (first.size() < 4) raise_engine_fault(status::kBadMemoChunk, "BLOB chunk too short for its length");
    const std::size_t length = load_le32(first, 0);
    if (length > kMaxBlobSize)
      raise_engine_fault(status::kMemoChunkOverflow, "BLOB of record " + std::to_string(record) + " states " +
                                                         std::to_string(length) + " bytes");
    std::size_t stored = first.size() - 4;
    for (std::size_t i = 1; i < chunks.size(); ++i) stored += chunks[i].data().size();
    // The chunks are summed before anything is copied, since the copying below relies on the value
    // being large enough for all of them.
    if (stored > length)
      raise_engine_fault(status::kMemoChunkOverflow, "BLOB chunks hold " + std::to_string(stored) +
                                                         " bytes, more than its length " + std::to_string(length));
    if (length > blob_memory_limit.load())
      raise_engine_fault(status::kMemoChunkOverflow, "no memory for a BLOB of " + std::to_string(length));
    // The value starts as zeros, so a length beyond what the chunks hold reads as zero bytes at
    // the end.
    value.assign(length, 0);
    auto out = value.begin();
    out = std::copy(first.begin() + 4, first.end(), out);
    for (std::size_t i = 1; i < chunks.size(); ++i) out = std::copy(chunks[i].data().begin(), chunks[i].data().end(), out);
  } else {
    std::size_t stored = 0;
    for (const PageEntry& c : chunks) stored += c.data().size();
    if (stored > memo.size)
      raise_engine_fault(status::kMemoChunkOverflow, "memo chunks hold " + std::to_string(stored) +
                                                         " bytes, more than its size " + std::to_string(memo.size));
    value.reserve(memo.size);
    for (const PageEntry& c : chunks) value.insert(value.end(), c.data().begin(), c.data().end());
    // Conversion comes before the filling, so it covers just the stored text; the blanks are added
    // in the form the program sees.
    if (converts(state, memo)) convert_text(value, false);
    value.resize(memo.size, ' ');
    return value;
  }
  if (converts(state, memo)) convert_text(value, false);
  return value;
}

void read_memo(TableState& state, drivers::DrvMCB& memo, std::uint8_t number, std::uint32_t record) {
  Bytes value = join_chunks(state, memo, memo_chunks(state, record, number), record);
  if (is_blob(memo)) {
    MemoState* ms = memo_state(memo);
    if (!ms) return;
    // The previous bytes move into the local value and are released on return.
    ms->blob.swap(value);
    if (ms->blob.empty()) free_blob(memo);
    return;
  }
  // The joined value is exactly memo.size bytes long, blanks included, so it overwrites the whole
  // buffer.
  if (memo.size && memo.value) std::copy(value.begin(), value.end(), reinterpret_cast<std::uint8_t*>(memo.value.get()));
  MemoState* ms = memo_state(memo);
  // The copy is refreshed only for a watched read, and only where alloc_memo_copies has made one.
  if (ms && ms->watched && (state.flags & table_flag::kWatched)) *ms->watched = value;
}

int compare_memo(TableState& state, drivers::DrvMCB& memo, std::uint8_t number, std::uint32_t record) {
  // BLOBs have no watched copy and always count as unchanged.
  if (is_blob(memo)) return 0;
  MemoState* ms = memo_state(memo);
  if (!ms || !ms->watched) return 0;
  // The whole stored value against the whole watched copy, so that a memo
  // shortened elsewhere counts as changed too.
  Bytes stored = join_chunks(state, memo, memo_chunks(state, record, number), record);
  return stored == *ms->watched ? 0 : 1;
}

// Merges two lists that are both in key order, so unchanged chunks cost no write. If chunks 0, 1,
// 2 are stored and the new value has the same chunk 0 and another chunk 1, then 0 is kept, the old
// 1 is deleted and the new one written, and 2 is deleted at the end: kept 1, written 1, deleted 2.
void write_memo(drivers::DrvFCB& block, TableState& state, drivers::DrvMCB& memo, std::uint8_t number,
                std::uint32_t record, MemoWriteCounts& counts) {
  BTree& tree = state.tree();
  const std::vector<PageEntry> fresh = cut_memo(block, memo, number, record);
  const Bytes prefix = chunk_prefix(state.table, record, number);
  const std::vector<PageEntry> stored = stored_chunks(tree, prefix, prefix.size() + 2);
  std::size_t next = 0;  // the first stored chunk not yet kept or deleted
  for (const PageEntry& chunk : fresh) {
    if (next < stored.size() && stored[next] == chunk) {
      ++next;
      ++counts.kept;
      continue;
    }
    // An old chunk with the same key has to go before the new one is inserted, hence the
    // comparison includes equality.
    while (next < stored.size() && compare_keys(stored[next].key(), chunk.key()) <= 0) {
      tree.delete_entry(stored[next].key());
      ++next;
      ++counts.deleted;
    }
    tree.insert_entry(chunk);
    ++counts.written;
  }
  for (; next < stored.size(); ++next) {
    tree.delete_entry(stored[next].key());
    ++counts.deleted;
  }
}

}  // namespace

bool is_blob(const drivers::DrvMCB& memo) { return (memo.flags & runtime::kMemoBlob) != 0; }
bool is_binary(const drivers::DrvMCB& memo) { return (memo.flags & runtime::kMemoBinary) != 0; }

std::vector<PageEntry> cut_memo(const drivers::DrvFCB& block, const drivers::DrvMCB& memo, std::uint8_t memo_number,
                                std::uint32_t record) {
  const TableState* state = table_state(block);
  if (!state) throw std::logic_error("memo storage on a block without a table state");
  Bytes value;
  std::size_t limit = kMemoChunkBytes;
  bool blob = is_blob(memo);
  if (blob) {
    limit = kBlobChunkBytes;
    // A BLOB is taken whole, since trailing blanks may be part of its value.
    if (const MemoState* ms = drivers::extension_as<MemoState>(memo.extension)) value = ms->blob;
  } else if (memo.value && memo.size) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(memo.value.get());
    const auto* end = begin + memo.size;
    while (end != begin && end[-1] == ' ') --end;  // trailing blanks are not stored
    // A memo of nothing but blanks ends up empty and stores no chunk; join_chunks turns that back
    // into blanks.
    value.assign(begin, end);
  }
  std::vector<PageEntry> chunks;
  if (value.empty()) return chunks;
  // This converts the local copy, so the program's own buffer stays ANSI.
  if (converts(*state, memo)) convert_text(value, true);
  std::size_t at = 0;
  std::uint16_t sequence = 0;
  while (at < value.size()) {
    const std::size_t n = std::min(limit, value.size() - at);
    Bytes data;
    data.reserve(n + 4);
    // The length comes on top of the chunk limit. A BLOB of two and a half times the limit gives
    // three chunks: the limit plus 4 bytes, the limit, and half of it.
    if (blob && sequence == 0) append_le32(data, static_cast<std::uint32_t>(value.size()));
    data.insert(data.end(), value.begin() + static_cast<std::ptrdiff_t>(at),
                value.begin() + static_cast<std::ptrdiff_t>(at + n));
    chunks.push_back(PageEntry::from_parts(memo_chunk_key(state->table, record, memo_number, sequence), data));
    at += n;
    ++sequence;
  }
  return chunks;
}

int sync_memos(drivers::DrvFCB& block, std::uint32_t record, int mode) {
  TableState& state = state_of(block);
  if (mode == memo_sync::kDelete) {
    const Bytes prefix = chunk_prefix(state.table, record, std::nullopt);
    // Every chunk under the record, also of memo numbers the declaration
    // no longer has.
    for (const PageEntry& chunk : stored_chunks(state.tree(), prefix, prefix.size() + 3))
      state.tree().delete_entry(chunk.key());
    return 0;
  }
  for (std::size_t i = 0; i < block.memos.size(); ++i) {
    drivers::DrvMCB& memo = block.memos[i];
    // A memo's stored number is its position in the block, so changing the order of the memos
    // would change which chunks each one finds.
    const auto number = static_cast<std::uint8_t>(i);
    switch (mode) {
      case memo_sync::kRead:
        read_memo(state, memo, number, record);
        break;
      case memo_sync::kWrite: {
        MemoWriteCounts ignored;
        write_memo(block, state, memo, number, record, ignored);
        break;
      }
      case memo_sync::kCompare:
        // The first memo that differs settles the answer; later ones are not read.
        if (compare_memo(state, memo, number, record)) return 1;
        break;
      default:
        throw std::invalid_argument("unknown memo mode");
    }
  }
  return 0;
}

// Does the same work as the write mode of sync_memos but hands back the tallies.
MemoWriteCounts write_memos(drivers::DrvFCB& block, std::uint32_t record) {
  TableState& state = state_of(block);
  MemoWriteCounts counts;
  for (std::size_t i = 0; i < block.memos.size(); ++i)
    write_memo(block, state, block.memos[i], static_cast<std::uint8_t>(i), record, counts);
  return counts;
}

// Inserts without looking for stored chunks, so it is meant for a record number that has none;
// leftovers would not be removed as write_memos removes them.
void write_new_memos(drivers::DrvFCB& block, std::uint32_t record) {
  TableState& state = state_of(block);
  for (std::size_t i = 0; i < block.memos.size(); ++i) {
    drivers::DrvMCB& memo = block.memos[i];
    std::vector<PageEntry> chunks = cut_memo(block, memo, static_cast<std::uint8_t>(i), record);
    if (chunks.empty()) continue;
    // The memo's own write cursor when the table has given it one, so that
    // the chunks of consecutive ADDs append without descents.
    MemoState* ms = memo_state(memo);
    EntryCursor local(state.tree());
    EntryCursor* cursor = (ms && ms->write_cursor) ? ms->write_cursor.get() : &local;
    for (PageEntry& chunk : chunks) cursor->insert(std::move(chunk));
  }
}

bool set_blob_size(drivers::DrvMCB& memo, std::size_t size) {
  MemoState* ms = memo_state(memo);
  if (!ms) return false;
  if (size == 0) {
    free_blob(memo);
    return true;
  }
  // A refused size leaves the BLOB as it was. Growing adds zero bytes, shrinking drops the tail.
  if (size > kMaxBlobSize || size > blob_memory_limit.load()) return false;
  try {
    ms->blob.resize(size, 0);  // strong guarantee: unchanged when it throws
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

void free_blob(drivers::DrvMCB& memo) {
  // Swapping with an empty temporary gives the memory back, which clearing would not do.
  if (MemoState* ms = memo_state(memo)) Bytes().swap(ms->blob);
}

// The limit applies to later reads and size changes; BLOBs already in memory stay.
void set_blob_memory_limit(std::size_t bytes) { blob_memory_limit.store(bytes); }
void clear_blob_memory_limit() { blob_memory_limit.store(kMaxBlobSize); }

void alloc_memo_copies(drivers::DrvFCB& block) {
  const TableState* state = table_state(block);
  if (!state || (state->flags & table_flag::kMemosUnread)) return;
  for (drivers::DrvMCB& memo : block.memos) {
    if (is_blob(memo)) continue;
    MemoState* ms = memo_state(memo);
    // An existing copy keeps its content. A new one is memo.size blanks, which is what join_chunks
    // returns for a memo without chunks, so the two compare equal.
    if (ms && !ms->watched) ms->watched.emplace(memo.size, ' ');
  }
}

int memos_changed(drivers::DrvFCB& block) {
  TableState& state = state_of(block);
  // Memos that were not read have nothing to be compared with, so they answer as unchanged.
  if (state.flags & table_flag::kMemosUnread) return 0;
  return sync_memos(block, state.current_record, memo_sync::kCompare);
}

void clear_blob_changes(drivers::DrvFCB& block) {
  // Resets the change mark alone; the BLOB's bytes stay in memory.
  for (drivers::DrvMCB& memo : block.memos)
    if (MemoState* ms = memo_state(memo)) ms->changed = 0;
}

}  // namespace brenvik::table
