#pragma once
// Every engine status: the number an engine fault carries (engine_fault.h),
// which the driver records as the file's damage and a support log shows, so
// a number never changes and is never given a second meaning. FORMAT.md
// lists them too. In ascending order.

namespace brenvik::table::status {

inline constexpr int kCursorInsertInReadState = 231;    // a cursor insertion in read state
inline constexpr int kCursorInsertNoHeader = 232;       // a cursor insertion without a readable header
inline constexpr int kCursorCurrentNoHeader = 256;      // a cursor's entry asked for without a readable header
inline constexpr int kEntryNotInTree = 300;             // an entry's parent links do not lead to its page's root
inline constexpr int kCursorDeleteInReadState = 337;    // a cursor deletion in read state
inline constexpr int kLiteralCountTooLarge = 522;       // run-length literal segment runs past the body
inline constexpr int kRepeatCountTooLarge = 530;        // run-length repeat runs past the body
inline constexpr int kDuplicateKey = 706;               // equal keys, or keys out of ascending order
inline constexpr int kEntryNotFound = 780;              // in-page removal of a key the page does not hold
inline constexpr int kEntryTooLong = 824;               // entry above the largest total length
inline constexpr int kMissingLength = 985;              // first entry of a page without its lengths
inline constexpr int kHeaderUnreadable = 1013;          // the header cannot be read when the root is needed
inline constexpr int kHeaderUnreadableForCut = 1143;    // the header cannot be read before truncation
inline constexpr int kWriteInReadState = 1163;          // a change was begun in read state
inline constexpr int kHeaderUnreadableForWrite = 1164;  // the header cannot be read to begin a change
inline constexpr int kSerialExhausted = 1173;           // serial counter would reach 0xFE000000
inline constexpr int kInsertInReadState = 1194;         // an insertion or replacement in read state
inline constexpr int kDeleteInReadState = 1203;         // a deletion in read state
inline constexpr int kSplitTooFewEntries = 1364;        // a page to split holds one entry or none
inline constexpr int kPageClassMismatch = 1477;         // page image size differs from its class
inline constexpr int kMisdirectedPage = 1478;           // a page image names another home than its block
inline constexpr int kPageParseLength = 1602;           // page bytes do not parse to their lengths
inline constexpr int kPageTooLarge = 1678;              // page image above 59 blocks
inline constexpr int kBlockOutsideRegions = 1735;       // a block that no region holds, or not a page's first block
inline constexpr int kRoomAboveTooLarge = 1781;         // room above region k asked for more than k blocks
inline constexpr int kFileSpaceExhausted = 1782;        // a region would end past the addressable blocks
inline constexpr int kMovedPageEmpty = 1891;            // a page to move has no entries to find its parent by
inline constexpr int kMovedPageParentMissing = 1894;    // a moved page's separator is not in the tree
inline constexpr int kShortRead = 2172;                 // fewer bytes than a whole image
inline constexpr int kTooManyControlFiles = 2183;       // a 101st distinct control file
inline constexpr int kUnalignedRead = 2272;             // read not in whole 64-byte units
inline constexpr int kReadFailed = 2277;                // the system refused a read
inline constexpr int kUnalignedWrite = 2286;            // write not in whole 64-byte units
inline constexpr int kLockNumberWithKind = 2328;        // a record number given with a kind other than the writer byte
inline constexpr int kSeekFailed = 2341;                // the offset cannot be reached
inline constexpr int kUnlockNumberWithKind = 2352;      // the same on release
inline constexpr int kFieldOutsideRecord = 2401;        // a field or key component lies past the record image
inline constexpr int kRecordImageLength = 2402;         // a record image longer or shorter than the record
inline constexpr int kMemoChunkOverflow = 2403;         // a memo's chunks exceed its buffer or its BLOB length
inline constexpr int kCountOutOfRange = 2404;           // a count would go below 0 or past 0xFFFFFFFF
inline constexpr int kBadCountEntry = 2405;             // a count entry whose data is not two words
inline constexpr int kBadMemoChunk = 2406;              // a BLOB's first chunk too short for its length
inline constexpr int kChangesAbandoned = 2407;          // a fault on another handle abandoned the file's changes
inline constexpr int kBadTableNameEntry = 2420;         // a table name entry without a 4-byte table number
inline constexpr int kCollationEntryShort = 2421;       // a collation entry shorter than flag and image
inline constexpr int kUnknownTableEntry = 2422;         // an entry of a table being copied has no known shape

}  // namespace brenvik::table::status
