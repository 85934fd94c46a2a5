/*
 * Loads stored records into the block's buffer and walks a table in record or key order. A walk
 * step picks a candidate entry from the position and its mode, loads it unless the step is a test
 * or a skip, then stores the new position and settles the mode to plain record or key order. HOLD,
 * WATCH and NOMEMO arrive as flags in TableState, which the load and the memo step consult, so
 * they are cleared last. An answer of 43 leaves them set, because the caller's wait loop repeats
 * the read.
 */
#include "drivers/table/records/record_read.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "drivers/table/records/after_operation.h"
#include "drivers/table/records/key_value.h"
#include "drivers/table/records/memo_storage.h"
#include "drivers/table/records/record_lookup.h"
#include "drivers/table/records/record_text.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {
namespace {

TableState& state_of(drivers::DrvFCB& block) {
  TableState* state = table_state(block);
  if (!state || !state->attached()) throw std::logic_error("reading a block without an open table");
  return *state;
}

drivers::DrvKCB& order_key(drivers::DrvFCB& block) {
  if (!block.order_key) throw std::logic_error("a key position without a current key");
  return *block.order_key;
}

// The mode the walk is in after a successful step.
std::uint8_t mode_after(std::uint8_t mode) {
  switch (mode) {
    case position_mode::kRecordOrder:
    case position_mode::kFileStart:
    case position_mode::kFilePointer:
    // kFileKey finds its record through a key but goes on in record order; read_next_record drops
    // the order key to match.
    case position_mode::kFileKey:
      return position_mode::kRecordOrder;
    default:
      return position_mode::kKeyOrder;
  }
}

// The exact try comes first because a neighbour search looks beyond the probe. With values 10 and
// 20, a probe of 20 answers 20, and 15 answers 20 forward or 10 backward.
std::optional<PageEntry> exact_or(BTree& tree, const PageEntry& probe, int dir) {
  if (auto hit = find_relative(tree, probe, direction::kExact)) return hit;
  return find_relative(tree, probe, dir);
}

// Changes neither the position nor the mode, though the order modes move a walk cursor.
std::optional<PageEntry> find_candidate(drivers::DrvFCB& block, TableState& state, std::uint8_t mode, int dir) {
  BTree& tree = state.tree();
  const std::uint32_t at = candidate_record(state.position);
  switch (mode) {
    case position_mode::kRecordOrder:
      return step_record_entry(walk_cursor(state, nullptr), state.table, at, dir);
    case position_mode::kKeyOrder:
      return step_relative(walk_cursor(state, &order_key(block)), state.position, dir);
    case position_mode::kFileStart:
      return find_first_of_kind(tree, state.table, entry_kind::kRecord, dir == direction::kPrevious);
    // With records 1, 2 and 5, pointer 3 gives 5 forward and 2 backward. Pointer 9 forward has
    // neither an exact hit nor a next one and falls back to the last record, 5.
    case position_mode::kFilePointer: {
      if (auto hit = find_record_entry(tree, state.table, at, direction::kExact)) return hit;
      if (auto hit = find_record_entry(tree, state.table, at, dir)) return hit;
      return find_first_of_kind(tree, state.table, entry_kind::kRecord, true);
    }
    case position_mode::kFileKey:
    case position_mode::kKeyKey: {
      PageEntry probe = state.position;
      // The number is set to the end of the range from which the walk enters the duplicates. For a
      // value held by records 4 and 9, 0 leads forward to 4 and 0xFFFFFFFF leads backward to 9.
      // Only the copy is changed.
      set_entry_record_number(probe, dir == direction::kPrevious ? 0xFFFFFFFFu : 0u);
      return exact_or(key_tree(state, order_key(block)), probe, dir);
    }
    case position_mode::kKeyStart:
      return find_first_of_kind(key_tree(state, order_key(block)), state.table, stored_key_number(order_key(block)),
                                dir == direction::kPrevious);
    case position_mode::kKeyKeyPointer:
      return exact_or(key_tree(state, order_key(block)), state.position, dir);
    case position_mode::kKeyPointer: {
      drivers::DrvKCB& key = order_key(block);
      // Looks in the table's tree and so answers a record entry, which read_next_record turns into
      // a key position. When the record is missing, the last entry of the key is taken in either
      // direction.
      if (auto hit = find_record_entry(tree, state.table, at, direction::kExact)) return hit;
      return find_first_of_kind(key_tree(state, key), state.table, stored_key_number(key), true);
    }
    default:
      throw std::logic_error("unknown position mode " + std::to_string(mode));
  }
}

void require_image_length(const drivers::DrvFCB& block, ByteView image, std::uint32_t record) {
  // The copies that follow use record_length, so a shorter image would be read past its end.
  if (image.size() != block.record_length) {
    raise_engine_fault(status::kRecordImageLength, "record " + std::to_string(record) + " holds " +
                                                       std::to_string(image.size()) + " bytes, the record " +
                                                       std::to_string(block.record_length));
  }
}

// The stored record as ANSI, for a step that does not load it.
Bytes stored_image(drivers::DrvFCB& block, TableState& state, std::uint32_t record) {
  // Works on a copy, so the program's buffer keeps its contents. A record that is gone gives an
  // empty image.
  auto entry = find_record_entry(state.tree(), state.table, record, direction::kExact);
  if (!entry) return {};
  require_image_length(block, entry->data(), record);
  Bytes image(entry->data().begin(), entry->data().end());
  convert_record_text(block, image, false, state.oem);
  return image;
}

}  // namespace

int load_record(drivers::DrvFCB& block, const PageEntry& entry) {
  TableState& state = state_of(block);
  // Also clears the current record, so after an answer of 35 or 43 a PUT or DELETE finds none and
  // answers 33. The read requests survive this and are still there to be tested below.
  release_record(state);
  const std::uint32_t record = candidate_record(entry);
  // The entry where it lies: nothing below loads a page before its bytes are
  // copied into the record.
  const TreeEntry* stored = find_live_record_entry(state, record);
  if (stored == nullptr) return kRecordNotFound;
  require_image_length(block, stored->data(), record);
  // The lock comes after the length check, so that a raised fault leaves no lock behind, and
  // before the copy, so that a refused hold leaves the buffer as it was.
  if (state.flags & table_flag::kHoldRequested) {
    if (state.file->take_lock(record) != 0) {
      after_operation(block, 0);
      return kRecordAlreadyHeld;
    }
    // Flag and number are set together, and only once the lock is had; PUT and DELETE compare both
    // to decide whether they must take a lock themselves.
    state.flags |= table_flag::kHeld;
    state.held_record = record;
  }
  // memcpy must not be given a null pointer even for zero bytes, hence the test.
  if (block.record_length) std::memcpy(block.record, stored->data().data(), block.record_length);
  convert_record_text(block, std::span<std::uint8_t>(block.record, block.record_length), false, state.oem);
  // Taken after the text conversion, because PUT compares a watched record's converted stored
  // image with it. Unconverted OEM text would look like a change by another station.
  state.saved_image.assign(block.record, block.record + block.record_length);
  state.current_record = record;
  if (state.flags & table_flag::kWatchRequested) {
    state.flags |= table_flag::kWatched;
    if (!(state.flags & table_flag::kNoMemoRequested)) alloc_memo_copies(block);
  }
  return 0;
}

void read_memos_after_load(drivers::DrvFCB& block) {
  TableState& state = state_of(block);
  if (state.flags & table_flag::kNoMemoRequested) {
    // While this mark is set, PUT neither compares nor writes the memos, so stored memos are not
    // overwritten by ones that were never read.
    state.flags |= table_flag::kMemosUnread;
    return;
  }
  state.flags &= ~table_flag::kMemosUnread;
  if (!block.memos.empty()) sync_memos(block, state.current_record, memo_sync::kRead);
}

// The walk position is left alone, so a following NEXT goes on from where the walk was and not
// from this record.
int get_record_at(drivers::DrvFCB& block, std::uint32_t record) {
  TableState& state = state_of(block);
  const int answer = load_record(block, PageEntry::from_parts(record_key(state.table, record)));
  if (answer == kRecordAlreadyHeld) return answer;
  if (answer == 0) read_memos_after_load(block);
  clear_read_requests(state);
  return answer;
}

int read_next_record(drivers::DrvFCB& block, int action, int dir) {
  TableState& state = state_of(block);
  if (dir != direction::kNext && dir != direction::kPrevious) throw std::invalid_argument("unknown direction");
  // Two modes are kept: the original decides how the position is stored at the end, while the
  // working one can switch to key order on the way.
  const std::uint8_t original = state.position_mode;
  std::uint8_t mode = original;
  for (;;) {
    std::optional<PageEntry> candidate = find_candidate(block, state, mode, dir);
    // A test answers before anything is stored, so position, mode and read requests stay for the
    // real read.
    if (action == read_action::kTest) return candidate ? 0 : 1;
    if (!candidate) {
      clear_read_requests(state);
      // The position is not moved past the end: after reading record 3 of 3, NEXT answers 33 and
      // PREVIOUS then gives 2.
      return kRecordNotAvailable;
    }
    // A skip passes this by, so the buffer, the current record and a hold stay as they are.
    if (action == read_action::kRead) {
      const int answer = load_record(block, *candidate);
      if (answer == kRecordNotFound) {
        // A key entry whose record is gone: walk on past it.
        state.position = *candidate;
        // Without the switch, a mode such as kKeyKey would probe the same value again, find the
        // same entry and never leave the loop.
        mode = position_mode::kKeyOrder;
        continue;
      }
      if (answer == kRecordAlreadyHeld) return answer;
      if (answer != 0) {
        clear_read_requests(state);
        return answer;
      }
    }
    const std::uint32_t record = candidate_record(*candidate);
    if (original == position_mode::kFileKey) {
      // Dropped only now, since walking past entries without a record still needs the key. If the
      // value led to record 12, the next forward step looks for the first record after 12.
      block.order_key = nullptr;
      state.position = PageEntry::from_parts(record_key(state.table, record));
    } else if (original == position_mode::kKeyPointer && is_record_entry(*candidate)) {
      // Key order needs the key value of this record. A read has just put it in the buffer; after
      // a skip the buffer may hold another record, so the stored image is fetched.
      const Bytes image = action == read_action::kRead ? Bytes(block.record, block.record + block.record_length)
                                                        : stored_image(block, state, record);
      state.position = make_key_entry(state, order_key(block), ByteView(image), record);
    } else {
      // A record entry is reduced to its key, as the position does not need the record's bytes.
      state.position = is_record_entry(*candidate) ? candidate->key_only() : std::move(*candidate);
    }
    state.position_mode = mode_after(original);
    if (action == read_action::kRead) read_memos_after_load(block);
    // Must follow the memo step, which still looks at the NOMEMO request.
    clear_read_requests(state);
    return 0;
  }
}

void skip_records(drivers::DrvFCB& block, std::int32_t count) {
  const int dir = count < 0 ? direction::kPrevious : direction::kNext;
  // Widened before the sign is changed, because the negative of -2147483648 does not fit in 32
  // bits. A count of 0 takes no step.
  const std::int64_t steps = count < 0 ? -static_cast<std::int64_t>(count) : count;
  for (std::int64_t i = 0; i < steps; ++i)
    if (read_next_record(block, read_action::kSkip, dir) != 0) break;
}

}  // namespace brenvik::table
