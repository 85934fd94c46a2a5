/*
 * Hands out a stored definition as single bytes, 16-bit values and texts, hiding the chunk borders
 * from its callers. The larger reads take their input through byte, which does the bounds check
 * and fetches the next chunk when one is used up. Chunk 0 is loaded on construction, so a fault in
 * fetching it surfaces there.
 */
#include "drivers/table/tables/table_definition_reader.h"

#include <string>

namespace brenvik::table::detail {

DefinitionReader::DefinitionReader(const DefinitionChunkSource& source) : source_(source) { load(0); }

void DefinitionReader::load(std::uint32_t chunk) {
  // The source takes a 16-bit number: without this test chunk 65536 would be cast to 0 and reading
  // would start over.
  if (chunk > 0xFFFF)
    throw DefinitionFault(DefinitionProblem::too_many_chunks, "the definition runs past chunk 65535");
  std::optional<Bytes> bytes = source_(static_cast<std::uint16_t>(chunk));
  if (!bytes) {
    chunk_.assign(kDefinitionChunkSize, 0);
  } else {
    if (bytes->size() > kDefinitionChunkSize)
      throw DefinitionFault(DefinitionProblem::oversized_chunk,
                            "chunk " + std::to_string(chunk) + " holds " + std::to_string(bytes->size()) + " bytes");
    chunk_ = std::move(*bytes);
  }
  chunk_number_ = chunk;
  at_ = 0;
}

std::uint8_t DefinitionReader::byte() {
  // Only a full chunk leads on to the next. In a chunk of 100 bytes the 101st read finds at_ at
  // 100 and throws truncated.
  if (at_ == kDefinitionChunkSize) load(chunk_number_ + 1);
  if (at_ >= chunk_.size())
    throw DefinitionFault(DefinitionProblem::truncated,
                          "the definition ends in chunk " + std::to_string(chunk_number_) + " after " +
                              std::to_string(chunk_.size()) + " bytes");
  return chunk_[at_++];
}

// A value may straddle two chunks, so it is read a byte at a time.
std::uint16_t DefinitionReader::u16() {
  // Low byte first: 0x34 then 0x12 gives 0x1234. It has its own statement because the operands of
  // | have no fixed order of evaluation.
  const std::uint8_t low = byte();
  return static_cast<std::uint16_t>(low | (byte() << 8));
}

StoredText DefinitionReader::text() {
  std::uint8_t b = byte();
  if (b == 0) {
    const std::uint8_t marker = byte();
    if (marker == 0) return std::string();
    if (marker == 1) return std::nullopt;
    throw DefinitionFault(DefinitionProblem::bad_text,
                          "a text starts with 0 then " + std::to_string(marker) + " in chunk " +
                              std::to_string(chunk_number_));
  }
  std::string s;
  do {
    s.push_back(static_cast<char>(b));
    b = byte();
  } while (b != 0);
  return s;
}

}  // namespace brenvik::table::detail
