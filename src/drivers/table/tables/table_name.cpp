/*
 * Splits a written name into file path and table name, and joins the two again. Parsing and the
 * COPY target share table_separator_at, so both cut a name at the same place.
 */
#include "drivers/table/tables/table_name.h"

#include "runtime/driver_names.h"
#include "runtime/error_codes.h"

namespace brenvik::table {

std::string upper_table_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::size_t table_separator_at(std::string_view name) {
  // Candidates are tried from the left. In "data\!old\!orders", where "data" is an existing
  // directory and "data\!old" is not, the first separator is passed over and the cut falls before
  // "orders".
  for (std::size_t at = name.find(kTableSeparator); at != std::string_view::npos;
       at = name.find(kTableSeparator, at + 1)) {
    if (!runtime::path_is_directory(name.substr(0, at))) return at;
  }
  return std::string_view::npos;
}

ParsedTableName parse_table_name(std::string_view name) {
  ParsedTableName parsed;
  const std::size_t at = table_separator_at(name);
  std::string_view file = name;
  std::string_view table;
  if (at != std::string_view::npos) {
    file = name.substr(0, at);
    table = name.substr(at + kTableSeparator.size());
  }
  parsed.table = table.empty() ? std::string(kUnnamedTable) : upper_table_name(table);
  runtime::CheckedName checked = runtime::check_name(file, kTableFileExtension);
  parsed.error = checked.error;
  // check_name sees only the file part, so a zero character in the table part is caught here. An
  // error already found in the path takes precedence.
  if (checked.error == 0 && parsed.table.find('\0') != std::string::npos) parsed.error = runtime::kInvalidFilename;
  if (parsed.error == 0) parsed.file = std::move(checked.path);
  return parsed;
}

std::string full_table_name(std::string_view file, std::string_view table) {
  std::string out(file);
  // The comparison is exact, so the table must come in upper case; "unnamed" would be appended to
  // the path.
  if (table != kUnnamedTable) {
    out += kTableSeparator;
    out += table;
  }
  return out;
}

std::string copy_target_name(std::string_view name) {
  const std::size_t at = table_separator_at(name);
  if (at == std::string_view::npos) return std::string(name);
  // The separator stays with the path: "a.bqt\!orders" becomes "a.bqt\!ORDERS", provided "a.bqt"
  // is not a directory.
  std::string out(name.substr(0, at + kTableSeparator.size()));
  out += upper_table_name(name.substr(at + kTableSeparator.size()));
  return out;
}

}  // namespace brenvik::table
