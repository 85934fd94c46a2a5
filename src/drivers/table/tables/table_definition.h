#pragma once
// The declaration a table stores with itself: its fields, memos and keys as
// the program declared them when the table was created. It is kept as one
// byte stream cut into DefinitionChunk entries of at most 512 bytes, so that
// an open can check the program's declaration against it and a tool can
// describe the table without one.
//
// Stream layout (u16 little-endian; a text is its bytes and a zero byte, an
// empty text the bytes 0 0, an absent text the bytes 0 1):
//   version, record length, field count, memo count, key count;
//   per field: type (byte), offset, name, element count, total size, OVER
//     flag, field number; DECIMAL and PDECIMAL add places and element size
//     (bytes); STRING, CSTRING and PSTRING add the string length and picture;
//   per memo: name, second name, size, flags;
//   per key: name, second name, attributes (byte), component count, then per
//     component its field number and ascending flag.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/page_entry.h"

namespace brenvik::table {

inline constexpr std::size_t kDefinitionChunkSize = 512;
inline constexpr std::uint16_t kDefinitionVersion = 1;
inline constexpr std::uint16_t kDefinitionVersionWithBlob = 2;  // any memo is a BLOB
inline constexpr std::uint16_t kNewestDefinitionVersion = 2;

namespace stored_memo_flag {
inline constexpr std::uint16_t kBinary = 0x02;
inline constexpr std::uint16_t kBlob = 0x04;
}  // namespace stored_memo_flag

// Texts may be absent, which the stream keeps apart from empty.
using StoredText = std::optional<std::string>;

struct StoredField {
  std::uint8_t type = 0;  // runtime type code
  std::uint16_t offset = 0;
  StoredText name;
  std::uint16_t elements = 1;
  std::uint16_t size = 0;  // element size times elements
  std::uint16_t over = 0;
  std::uint16_t number = 0;  // position in the field list, from 0
  // DECIMAL and PDECIMAL only.
  std::uint8_t places = 0;
  std::uint8_t element_bytes = 0;
  // STRING, CSTRING and PSTRING only.
  std::uint16_t string_length = 0;
  StoredText picture;

  friend bool operator==(const StoredField&, const StoredField&) = default;
};

struct StoredMemo {
  StoredText name;
  StoredText second_name;
  std::uint16_t size = 0;
  std::uint16_t flags = 0;  // stored_memo_flag

  friend bool operator==(const StoredMemo&, const StoredMemo&) = default;
};

struct StoredComponent {
  std::uint16_t field = 0;  // position in the field list, from 0
  std::uint16_t ascending = 1;

  friend bool operator==(const StoredComponent&, const StoredComponent&) = default;
};

struct StoredKey {
  StoredText name;
  StoredText second_name;
  std::uint8_t attributes = 0;  // the key block's attribute byte
  std::vector<StoredComponent> components;

  friend bool operator==(const StoredKey&, const StoredKey&) = default;
};

struct TableDefinition {
  std::uint16_t version = kDefinitionVersion;
  std::uint16_t record_length = 0;
  std::vector<StoredField> fields;
  std::vector<StoredMemo> memos;
  std::vector<StoredKey> keys;

  friend bool operator==(const TableDefinition&, const TableDefinition&) = default;
};

// Whether a type carries the DECIMAL or the string extras in the stream.
bool has_decimal_extras(std::uint8_t type) noexcept;
bool has_string_extras(std::uint8_t type) noexcept;

// The definition of a bound declaration. Counts and sizes keep only their low
// 16 bits, as the stream does; every text is present (an empty one stays
// empty). The block's memo names are its external name, then its label, and
// likewise for keys. A key component without a field block throws
// std::invalid_argument.
TableDefinition describe_definition(const drivers::DrvFCB& block);

// The stream. More than 65535 fields, memos, keys or components, or a text
// holding a zero byte, cannot be written and throws std::invalid_argument.
Bytes encode_definition(const TableDefinition& definition);

// What makes a stored stream unreadable.
enum class DefinitionProblem {
  truncated,        // the stream ends inside an item
  bad_text,         // a zero byte followed by neither 0 (empty) nor 1 (absent)
  oversized_chunk,  // a chunk of more than 512 bytes
  too_many_chunks,  // the stream would need a chunk number above 65535
  // Found only by loading (table_definition_load.h):
  unknown_type,        // a field type code that is no runtime type
  field_out_of_place,  // a field number that is not its position
  field_outside_record,
  too_many_keys,
  too_many_memos,
  memo_too_large,
  no_such_field,  // a key component's field number beyond the fields
};

const char* definition_problem_name(DefinitionProblem problem) noexcept;

class DefinitionFault : public std::runtime_error {
 public:
  DefinitionFault(DefinitionProblem problem, const std::string& detail);
  DefinitionProblem problem() const noexcept { return problem_; }

 private:
  DefinitionProblem problem_;
};

// The DefinitionChunk entries of `table`: chunk n holds bytes 512n .. 512n+511;
// every chunk but the last is full, and the last holds what is left (possibly
// nothing). A stream needing more than 65536 chunks throws std::invalid_argument.
std::vector<PageEntry> definition_chunks(std::uint32_t table, ByteView stream);

// A table's stored chunks by number; none for a missing chunk.
using DefinitionChunkSource = std::function<std::optional<Bytes>(std::uint16_t chunk)>;

// Chunk entries held in memory (made by definition_chunks, or found by a
// tool), as a source; the vector must outlive the source.
DefinitionChunkSource chunk_source_of(const std::vector<PageEntry>& chunks);

// Joins chunks 0, 1, ... up to and including the first one shorter than 512
// bytes; a missing chunk ends the stream (a table without a definition gives
// an empty stream). Throws DefinitionFault (oversized_chunk, too_many_chunks).
Bytes join_definition_chunks(const DefinitionChunkSource& source);

// Reads a whole definition as an open does: chunk by chunk, a missing chunk
// reading as 512 zero bytes. Throws DefinitionFault. No version check: a
// newer stream is read with this layout.
TableDefinition decode_definition(const DefinitionChunkSource& source);
// The same over a stream held in one piece (bytes past the definition are
// ignored, as an open ignores them).
TableDefinition decode_definition(ByteView stream);

}  // namespace brenvik::table
