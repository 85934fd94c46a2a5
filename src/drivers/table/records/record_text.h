#pragma once
// Text of OEM tables: stored records hold code page 850 text, the program's
// buffer always holds Windows-1252 text. Each STRING, CSTRING and PSTRING
// field that is not declared OVER another is converted in place: a STRING
// over its length, a CSTRING up to its terminator (at most its length), a
// PSTRING over the count its length byte gives (at most the field).

#include <cstdint>
#include <span>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/store/engine_status.h"

namespace brenvik::table {

// Nothing unless the block has the OEM attribute (fcb_attr::kOem), or `oem`
// is given as true. A record shorter than a field to convert is an engine
// fault (status::kFieldOutsideRecord), never a read past its end.
void convert_record_text(const drivers::DrvFCB& block, std::span<std::uint8_t> record, bool to_oem);
void convert_record_text(const drivers::DrvFCB& block, std::span<std::uint8_t> record, bool to_oem, bool oem);

}  // namespace brenvik::table
