#pragma once
// Keeps every key's entries in step with a record: from the old image's
// entries to the new image's. A unique key whose new value another record
// already has stops the update, the keys already changed are changed back,
// and the answer is 40 with the key remembered in DrvFCB::duplicate_key.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/store/byte_order.h"

namespace brenvik::table {

inline constexpr int kCreatesDuplicateKey = 40;

// For the first `key_count` keys in declaration order, dynamic indexes
// skipped. An INDEX key, or every key when `defer_all` (APPEND), only gets
// its build marker lowered to the record (and is skipped altogether when the
// record is not below a marker that is set). Images are ANSI record images of
// the block's record length. Answers 0 or 40.
int update_keys(drivers::DrvFCB& block, std::optional<ByteView> new_image, std::optional<ByteView> old_image,
                std::uint32_t record, bool defer_all, std::size_t key_count);

}  // namespace brenvik::table
