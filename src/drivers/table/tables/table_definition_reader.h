#pragma once
// Reading a stored table definition front to back, as an open does: chunk 0
// first, the next chunk whenever 512 bytes were used, a missing chunk as 512
// zero bytes. Every read is checked against the chunk it comes from, so a
// short or damaged stream throws DefinitionFault instead of reading past it.
// Shared by the decoder, the version check and the load.

#include <cstdint>

#include "drivers/table/tables/table_definition.h"

namespace brenvik::table::detail {

class DefinitionReader {
 public:
  // `source` must outlive the reader.
  explicit DefinitionReader(const DefinitionChunkSource& source);

  std::uint8_t byte();
  std::uint16_t u16();
  StoredText text();

 private:
  void load(std::uint32_t chunk);

  const DefinitionChunkSource& source_;
  Bytes chunk_;
  std::uint32_t chunk_number_ = 0;
  std::size_t at_ = 0;
};

}  // namespace brenvik::table::detail
