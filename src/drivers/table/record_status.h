#pragma once
// Engine statuses raised by the record, key and memo layer when what it
// reads does not fit what it must fill: a stored record of another length
// than the table's record, a memo chunk that runs past its memo, a count
// that no longer matches its entries. Each is raised before anything is
// copied, so no buffer is read or written past its end.

namespace brenvik::table::status {
inline constexpr int kFieldOutsideRecord = 2401;   // a field or key component lies past the record image
inline constexpr int kRecordImageLength = 2402;    // a record image longer or shorter than the record
inline constexpr int kMemoChunkOverflow = 2403;    // a memo's chunks exceed its buffer or its BLOB length
inline constexpr int kCountOutOfRange = 2404;      // a count would go below 0 or past 0xFFFFFFFF
inline constexpr int kBadCountEntry = 2405;        // a count entry whose data is not two words
inline constexpr int kBadMemoChunk = 2406;         // a BLOB's first chunk too short for its length
inline constexpr int kChangesAbandoned = 2407;     // a fault on another handle abandoned the file's changes
}  // namespace brenvik::table::status
