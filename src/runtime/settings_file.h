#pragma once
// The runtime's GETINI and PUTINI: named settings in private-profile files
// (the format is in ini_document.h).
//
// Where a file lives:
//   a name without "/" ("Norve.ini")   -> the settings directory (system_dirs.h)
//   a relative name ("./Brenvik15.INI") -> against the start directory
//   an absolute name                   -> as given
//
// Every read and every read-modify-write holds one process-wide lock, and a
// write replaces the file atomically (a temporary file in the same directory,
// flushed to disk, then renamed over it), so a reader never sees half a file
// and a failed write leaves the old file exactly as it was. Other processes
// are not locked out: two processes writing at once can lose one's change.

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "runtime/decimal.h"

namespace brenvik::runtime {

// The path a settings file name resolves to; empty when the name is empty or
// no settings directory can be found.
std::string settings_file_path(std::string_view file);

// The value of `key` in `section`, or `default_value` when the file, the
// section or the key is missing or the file cannot be read. A key that is
// present with an empty value gives "".
std::string get_ini(std::string_view section, std::string_view key, std::string_view default_value,
                    std::string_view file);

// Sets `key` in `section` to `value`, creating the file (and, for a file of
// the settings directory, that directory) as needed. Returns false, with the
// reason in `error`, when the entry cannot be written so that it reads back
// (EINVAL: see IniDocument::check_entry), when the file exists but cannot be
// read (it is then not rewritten), or when writing fails.
bool put_ini(std::string_view section, std::string_view key, std::string_view value,
             std::string_view file, std::error_code& error);
bool put_ini(std::string_view section, std::string_view key, std::string_view value,
             std::string_view file);

// A numeric setting: the text read as a decimal number. A missing key gives
// the default; a value that is not a plain decimal number ("abc", "", "12abc")
// gives 0. The whole-number form rounds half away from zero and gives 0 when
// the number is beyond the range of int64.
std::int64_t get_ini_number(std::string_view section, std::string_view key,
                            std::int64_t default_number, std::string_view file);
Decimal get_ini_decimal(std::string_view section, std::string_view key,
                        const Decimal& default_number, std::string_view file);

}  // namespace brenvik::runtime
