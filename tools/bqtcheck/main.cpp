// bqtcheck FILE...: checks table files and prints one line per problem.
// Exit status: 0 all sound, 1 a problem found, 2 usage or I/O error.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"

namespace {

constexpr const char* kUsage =
    "usage: bqtcheck FILE...\n"
    "Checks table files (.BQT) read-only: header, size-class regions, every page\n"
    "reachable from the root (placement, packing, entries, canonical bytes, size\n"
    "estimate), the B-tree's levels, separators and key order, and the shape of a\n"
    "pending journal. Prints one line per problem:\n"
    "  bqtcheck: FILE: WHERE: WHAT\n"
    "Exit status: 0 when every file is sound, 1 when a problem was found,\n"
    "2 on a usage error or when a file cannot be read.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options_done && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!options_done && arg == "--") {
      options_done = true;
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
    for (const auto& problem : brenvik::bqtcheck::check_table_file(file)) {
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
