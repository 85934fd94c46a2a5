#pragma once
// The table-file checker: reads a table file the way an outsider would and
// lists every rule of the format it breaks. An empty list means the file is
// sound. It never writes or locks the file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bqtcheck/byte_source.h"
#include "bqtcheck/check_options.h"
#include "bqtcheck/problem.h"

namespace brenvik::bqtcheck {

// Checks the file at `path`; an open or read failure is one Problem of kind io.
std::vector<Problem> check_table_file(const std::string& path);
std::vector<Problem> check_table_file(const std::string& path, const CheckOptions& options);

// The same over bytes already in memory (a whole file image).
std::vector<Problem> check_table_bytes(std::span<const std::uint8_t> bytes);
std::vector<Problem> check_table_bytes(std::span<const std::uint8_t> bytes, const CheckOptions& options);

std::vector<Problem> check_table_source(const ByteSource& source);
std::vector<Problem> check_table_source(const ByteSource& source, const CheckOptions& options);

}  // namespace brenvik::bqtcheck
