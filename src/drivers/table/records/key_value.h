#pragma once
// Key values and key entries built from record images. A key value is the
// key's components, each turned into bytes that sort as the field's values
// do (numbers big-endian with their sign folded in, text through the table's
// collating sequence), so that key entries sort by a plain byte comparison.
//
// Every record image handed in is an ANSI image of the block's record length
// (the program's buffer, or a stored record after conversion); a shorter one
// raises status::kFieldOutsideRecord rather than being read past its end.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/page_entry.h"
#include "runtime/collating_sequence.h"

namespace brenvik::table {

// The sum of the key's component field lengths.
std::size_t key_value_length(const drivers::DrvKCB& key);

// The key value of `record` for `key`, text weighed by `collation` (taken to
// the OEM order for an OEM table); key_value_length bytes.
Bytes build_key_value(const drivers::DrvKCB& key, ByteView record, const runtime::CollationImage& collation,
                      bool oem);
// The same with the table's collating sequence and OEM attribute.
Bytes build_key_value(const TableState& table, const drivers::DrvKCB& key, ByteView record);

// A key entry of the table: table number, key number and value (a zero value
// when there is no record), and the record number as its last four bytes:
// the key's tail for a DUP key, the entry's data for a unique one.
PageEntry make_key_entry(const TableState& table, const drivers::DrvKCB& key, std::optional<ByteView> record,
                         std::uint32_t record_number);

// The last four bytes of an entry (big-endian); 0 for an entry shorter than 4.
std::uint32_t entry_record_number(const PageEntry& entry);
// The entry with its last four bytes replaced (keeping its key length); an
// entry shorter than 4 bytes is left as it is.
void set_entry_record_number(PageEntry& entry, std::uint32_t record_number);

// True for an OPT key whose components are all empty in `record`: STRING and
// GROUP all blanks, CSTRING and PSTRING a zero first byte, any other type
// all zero bytes. Such a record gets no entry in the key.
bool is_null_key(const drivers::DrvKCB& key, ByteView record);

// Whether two key entries are the same key (bytes of the key part).
bool same_key(const PageEntry& a, const PageEntry& b);

}  // namespace brenvik::table
