#pragma once
// The tables a file holds, by their name entries.

#include <optional>
#include <string>
#include <string_view>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/engine_status.h"

namespace brenvik::table {

// The name of the first table after `after` in name order (the first table
// of the file for none); none when no table follows. Works in read state.
std::optional<std::string> next_table_name(TableFile& file, std::optional<std::string_view> after = std::nullopt);

// The table number a name entry gives, or none when the file has no table
// of that name (compared in upper case). A name entry whose data is not a
// table number raises status::kBadTableNameEntry.
std::optional<std::uint32_t> find_table_number(TableFile& file, std::string_view table);

}  // namespace brenvik::table
