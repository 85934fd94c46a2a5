// bqtcheck [--tables | --structure] [--owner TEXT [--cipher KIND]] FILE...:
// checks table files and prints one
// line per problem.
// Exit status: 0 all sound, 1 a problem found, 2 usage or I/O error.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"

namespace {

constexpr const char* kUsage =
    "usage: bqtcheck [--tables | --structure] [--owner TEXT [--cipher builtin|rc4]] FILE...\n"
    "Checks table files (.BQT) read-only: header, size-class regions, every page\n"
    "reachable from the root (placement, packing, entries, canonical bytes, size\n"
    "estimate), the B-tree's levels, separators and key order, and the shape of a\n"
    "pending journal.\n"
    "Then, when that is sound and no journal is pending, the tables' rules over\n"
    "the entries in key order: every entry of a known kind and shape; every table\n"
    "number named by a table name entry; a records count entry per table, equal\n"
    "to its record entries, and each key's count equal to its key entries; key\n"
    "entries of one key alike in length and naming stored records (below the\n"
    "key's build marker); memo chunks of stored records, numbered 0, 1, 2, ...,\n"
    "within 256 bytes (text) or 10240 (BLOB, +4 in the first chunk, whose length\n"
    "must match the bytes stored); definition chunks numbered without gaps, at\n"
    "most 512 bytes; collation entries of 1 + 1152 data bytes; the transaction\n"
    "marker's number and name; the serial counter at or above every table and\n"
    "record number used. A transaction control file passes as such.\n"
    "  --tables     apply the tables' rules even to a file that holds no table\n"
    "               name, count, definition or collation entry\n"
    "  --structure  skip the tables' rules\n"
    "  --owner TEXT the files are enciphered with this owner (password):\n"
    "               every 64-byte unit is deciphered before it is checked\n"
    "  --cipher K   builtin (the default: the driver's own cipher) or rc4 (the\n"
    "               derived-key cipher with its default settings, RC4 and MD5)\n"
    "Prints one line per problem:\n"
    "  bqtcheck: FILE: WHERE: WHAT\n"
    "Exit status: 0 when every file is sound, 1 when a problem was found,\n"
    "2 on a usage error or when a file cannot be read.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  brenvik::bqtcheck::CheckOptions options;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options_done && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg == "--tables") {
      options.table_rules = brenvik::bqtcheck::TableRules::always;
    } else if (!options_done && arg == "--structure") {
      options.table_rules = brenvik::bqtcheck::TableRules::never;
    } else if (!options_done && (arg == "--owner" || arg == "--cipher")) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bqtcheck: %s needs a value\n%s", arg.c_str(), kUsage);
        return 2;
      }
      const std::string value = argv[++i];
      if (arg == "--owner") {
        options.owner = value;
      } else if (value == "builtin" || value == "rc4") {
        options.cipher = value == "rc4" ? brenvik::bqtcheck::CipherKind::rc4_md5 : brenvik::bqtcheck::CipherKind::builtin;
      } else {
        std::fprintf(stderr, "bqtcheck: unknown cipher %s\n%s", value.c_str(), kUsage);
        return 2;
      }
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "bqtcheck: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  bool found_problem = false;
  bool io_error = false;
  for (const std::string& file : files) {
    for (const auto& problem : brenvik::bqtcheck::check_table_file(file, options)) {
      const std::string line = brenvik::bqtcheck::format_problem(file, problem) + "\n";
      if (problem.kind == brenvik::bqtcheck::Problem::Kind::io) {
        io_error = true;
        std::fputs(line.c_str(), stderr);
      } else {
        found_problem = true;
        std::fputs(line.c_str(), stdout);
      }
    }
  }
  if (std::fflush(stdout) != 0) return 2;
  if (io_error) return 2;
  return found_problem ? 1 : 0;
}
