#pragma once
// The columns of a comma-delimited file are the record's text fields in
// declaration order: each element of a STRING, CSTRING or PSTRING that lies
// over no other field is one column. Groups only gather them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/base/driver_control_block.h"

namespace brenvik::csv {

struct Column {
  runtime::TypeCode type = runtime::TypeCode::String;
  std::uint32_t offset = 0;  // in the record
  std::uint32_t size = 0;    // bytes of the element
  std::uint32_t width = 0;   // characters it holds
};

// 0 and the block's columns, or 47 with `detail` naming the field that is
// no text (numbers are the reader's to convert) or the lack of any column.
int columns_of(const drivers::DrvFCB& block, std::vector<Column>& columns, std::string& detail);

std::vector<std::uint32_t> widths_of(const std::vector<Column>& columns);

// Puts `text` (at most the column's width) into the record: a STRING
// blank-padded, a CSTRING zero-terminated and zero-filled, a PSTRING with
// its length byte and blanks after the text.
void fill_column(std::uint8_t* record, const Column& column, std::string_view text);

}  // namespace brenvik::csv
