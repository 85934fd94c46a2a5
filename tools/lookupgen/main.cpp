// lookupgen OUTDIR SOURCE...: writes the shipped Lookup tables English.BQT
// and French.BQT into OUTDIR from the Lookup sources, through the table
// driver BRISQUET. Both tables hold the same entries (numbers, topics and
// codes) and differ only in their descriptions.
//
// Nothing is written unless every source is sound: bad data is reported as
// "lookupgen: FILE:LINE: what" and the tables already in OUTDIR stay as they
// were. Both tables are written into a fresh folder inside OUTDIR first and
// then renamed into place.
// Exit status: 0 written, 1 bad data or a write failure, 2 usage.

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "lookupgen/lookup_checks.h"
#include "lookupgen/lookup_source.h"
#include "lookupgen/lookup_writer.h"
#include "runtime/file_control_block.h"

extern "C" std::int32_t BRISQUET(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                                 const brenvik::runtime::ArgumentSlot* args);

namespace {

namespace fs = std::filesystem;
using namespace brenvik::lookupgen;

constexpr const char* kUsage =
    "usage: lookupgen OUTDIR SOURCE...\n"
    "Writes OUTDIR/English.BQT and OUTDIR/French.BQT from the Lookup sources\n"
    "(UTF-8 lines \"topic N\" and \"NUMBER|CODE|English|French\").\n";

struct Table {
  const char* name;
  Language language;
};
constexpr Table kTables[] = {{"English.BQT", Language::english}, {"French.BQT", Language::french}};

// A folder of its own inside `parent`, removed with what is left in it.
class ScratchDir {
 public:
  explicit ScratchDir(const fs::path& parent) {
    std::string pattern = (parent / ".lookupgen-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw LookupDataError(parent.string() + ": cannot make a working folder there");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void generate(const fs::path& out_dir, const std::vector<std::string>& sources) {
  const std::vector<LookupEntry> entries = read_lookup_sources(sources);
  if (entries.empty()) throw LookupDataError("the sources hold no entry");
  check_lookup_entries(entries);
  std::error_code error;
  fs::create_directories(out_dir, error);
  const ScratchDir scratch(out_dir);
  for (const Table& table : kTables)
    write_lookup_table((scratch.path() / table.name).string(), entries, table.language, &BRISQUET);
  for (const Table& table : kTables) {
    fs::rename(scratch.path() / table.name, out_dir / table.name, error);
    if (error) throw LookupDataError((out_dir / table.name).string() + ": cannot be replaced: " + error.message());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    generate(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lookupgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
