/*
 * Looks up a BLOB's memo by number, overwrites its bytes and reads numbers from free text;
 * replace_blob uses the memo's state unchecked, so its memo must have one, as those from blob_memo
 * do.
 */
#include "drivers/table_driver/driver_blob_values.h"

#include <algorithm>
#include <limits>

#include "drivers/table/records/memo_storage.h"
#include "runtime/file_control_block.h"

namespace brenvik::table_driver {

drivers::DrvMCB* blob_memo(drivers::DrvFCB& block, std::int64_t number) {
  if (number < 1 || static_cast<std::uint64_t>(number) > block.memos.size()) return nullptr;
  drivers::DrvMCB& memo = block.memos[static_cast<std::size_t>(number - 1)];
  if (!table::is_blob(memo) || table::memo_state(memo) == nullptr) return nullptr;
  return &memo;
}

bool replace_blob(drivers::DrvMCB& memo, std::string_view bytes) {
  table::MemoState& state = *table::memo_state(memo);
  // Sizing comes first because the copy below adds no room itself.
  if (!table::set_blob_size(memo, bytes.size())) return false;
  std::copy(bytes.begin(), bytes.end(), state.blob.begin());
  return true;
}

std::optional<std::uint64_t> digits_value(std::string_view text) {
  std::uint64_t n = 0;
  bool any = false;
  for (char c : text) {
    // Signs and points are skipped too: "-1.5" gives 15.
    if (c < '0' || c > '9') continue;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so n stays within 2^63 - 1: after 922337203685477580, a 7 fits
    // but an 8 gives none.
    if (n > (std::numeric_limits<std::int64_t>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
    any = true;
  }
  if (!any) return std::nullopt;
  return n;
}

}  // namespace brenvik::table_driver
