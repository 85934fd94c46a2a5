#pragma once
// How a table inside a file is named: the file's name, then "\!" and the
// table's name. The table part is kept in upper case; a name without "\!"
// addresses the table UNNAMED.

#include <string>
#include <string_view>

namespace brenvik::table {

inline constexpr std::string_view kTableSeparator = "\\!";
inline constexpr std::string_view kUnnamedTable = "UNNAMED";
inline constexpr std::string_view kTableFileExtension = ".BQT";

struct ParsedTableName {
  int error = 0;          // 0, or the name check's error (45)
  std::string file;       // the checked full path, ".BQT" added when it had no extension
  std::string table;      // upper case; UNNAMED when the name has no table part
};

// Splits at the first "\!" whose left part is not an existing directory (a
// folder may have a name that starts with "!"), upper-cases the table part
// and checks and completes the file part. An empty table part (a name ending
// in "\!") is UNNAMED.
ParsedTableName parse_table_name(std::string_view name);

// Where parse_table_name would split `name`: the offset of its "\!", or npos.
std::size_t table_separator_at(std::string_view name);

// The name a table is known by once open: the file, then "\!" and the table
// unless it is UNNAMED.
std::string full_table_name(std::string_view file, std::string_view table);

// The target of COPY and RENAME as they compare it: the table part (after
// the split parse_table_name makes) in upper case, the path left exactly as
// it was written, since file names keep their case on Linux.
std::string copy_target_name(std::string_view name);

// ASCII upper case, as table names are stored.
std::string upper_table_name(std::string_view name);

}  // namespace brenvik::table
