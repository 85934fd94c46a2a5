#pragma once
// The operations a flat-file driver answers without its file: those that take
// no part in a flat file (transactions, views, keys) and the control block's
// life. One set for every flat-file driver, made for its Operation type.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/error_codes.h"

namespace brenvik::flatfile::frame {

// STARTRAN, ENDTRAN, INVIEW, ENDVIEW and 108: nothing to do.
template <class Operation>
int nothing(Operation&) {
  return 0;
}

// CLEAR: the record becomes the blank record.
template <class Operation>
int clear(Operation& op) {
  std::uint8_t* record = op.block->record;
  const std::vector<std::uint8_t>& blank = op.state->blank_record;
  if (record != nullptr) std::memcpy(record, blank.data(), std::min<std::size_t>(blank.size(), op.block->record_length));
  return 0;
}

// QUERY_KEY: record order, as there are no keys.
template <class Operation>
int query_key(Operation& op) {
  op.value = 0;
  return 0;
}

// SETPROPERTYkey, GETPROPERTYkey: the file has no keys, so no key descriptor
// is one of its own.
template <class Operation>
int key_property(Operation&) {
  return runtime::kInvalidKeyFile;
}

// DESTROY: the entry detaches the block after the state update.
template <class Operation>
int destroy(Operation&) {
  return 0;
}

// 107: a block made for the development tools' description only; the entry
// frees it again.
template <class Operation>
int describe(Operation&) {
  return runtime::kUnsupportedFileDriverFunction;
}

}  // namespace brenvik::flatfile::frame
