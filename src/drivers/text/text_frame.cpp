// The operations the text driver's entry answers itself: the ones that take
// no part in a flat file (transactions, views, keys) and the control block's
// life.

#include <algorithm>
#include <cstring>

#include "drivers/text/text_handlers.h"
#include "runtime/error_codes.h"

namespace brenvik::text::frame {

int nothing(Operation&) { return 0; }

int clear(Operation& op) {
  std::uint8_t* record = op.block->record;
  const std::vector<std::uint8_t>& blank = op.state->blank_record;
  if (record != nullptr) std::memcpy(record, blank.data(), std::min<std::size_t>(blank.size(), op.block->record_length));
  return 0;
}

int query_key(Operation& op) {
  op.value = 0;  // record order: there are no keys
  return 0;
}

// The file has no keys, so no key descriptor is one of its own.
int key_property(Operation&) { return runtime::kInvalidKeyFile; }

// The entry detaches the block after the state update.
int destroy(Operation&) { return 0; }

// A block made for the development tools' description only; the entry
// frees it again.
int describe(Operation&) { return runtime::kUnsupportedFileDriverFunction; }

}  // namespace brenvik::text::frame
