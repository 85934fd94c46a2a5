// Feeds arbitrary bytes to the table engine as a table file: open read-only,
// then walk it forwards and backwards and seek for keys taken from the input
// and from the walk. A damaged file may answer an open error or raise an
// EngineFault; anything else that goes wrong (a crash, a sanitizer report, an
// exception of another type, a walk that never ends) is a finding.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/block_geometry.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_error_exit.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/open_mode.h"

namespace brenvik::table {
namespace {

// TableFile opens files by name only, so each input is written to one file of
// this process, rewritten for every run.
std::string& input_path() {
  static std::string path;
  return path;
}

void remove_input_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(input_path()).parent_path(), ignored);
}

void write_input(std::span<const std::uint8_t> data) {
  std::ofstream out(input_path(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) {
    std::perror("fuzz_table_file: cannot write the input file");
    std::abort();
  }
}

Bytes copy_key(const TreeEntry& e) { return Bytes(e.key().begin(), e.key().end()); }

// No page holds more entries than it has bytes once unpacked, and no file more
// pages than blocks, so a walk that takes more steps than this is endless.
std::size_t step_limit(std::size_t file_size) { return 16 + (file_size / kBlockSize + 1) * kMaxPageBytes; }

[[noreturn]] void endless(const char* which) {
  std::fprintf(stderr, "fuzz_table_file: the %s walk did not end within its step limit\n", which);
  std::abort();
}

// Keys to seek: slices of the input's tail (lengths and offsets read from its
// last bytes, so mutations steer them), the keys met on the walk, and each of
// those one byte longer and one byte shorter (between and around real keys).
std::vector<Bytes> seek_keys(std::span<const std::uint8_t> data, const std::vector<Bytes>& met) {
  std::vector<Bytes> keys{Bytes{}};
  for (std::size_t i = 0; i < 4 && data.size() >= 2 * (i + 1); ++i) {
    const std::size_t length = data[data.size() - 1 - 2 * i] % 48;
    const std::size_t from = (data[data.size() - 2 - 2 * i] * 131u) % data.size();
    const std::size_t end = std::min(data.size(), from + length);
    keys.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(end));
  }
  for (const Bytes& key : met) {
    keys.push_back(key);
    Bytes longer = key;
    longer.push_back(0);
    keys.push_back(std::move(longer));
    if (!key.empty()) keys.emplace_back(key.begin(), key.end() - 1);
  }
  return keys;
}

int walk(TableFile& file, std::span<const std::uint8_t> data) {
  BTree tree(file);
  EntryCursor cursor(tree);
  const std::size_t limit = step_limit(data.size());
  std::vector<Bytes> met;
  std::size_t steps = 0;
  for (const TreeEntry* e = cursor.first(); e != nullptr; e = cursor.next()) {
    if (++steps > limit) endless("forward");
    if (met.size() < 6 && steps % 7 == 1) met.push_back(copy_key(*e));
  }
  steps = 0;
  for (const TreeEntry* e = cursor.last(); e != nullptr; e = cursor.previous()) {
    if (++steps > limit) endless("backward");
    if (met.size() < 8 && steps == 1) met.push_back(copy_key(*e));
  }
  for (const Bytes& key : seek_keys(data, met)) {
    cursor.set(key);
    cursor.current();
    cursor.next();
    cursor.previous();
    cursor.set(key);
    cursor.previous();
    cursor.next();
    tree.find_entry(key);
    tree.find_next_entry(key);
    tree.find_prev_entry(key);
  }
  return 0;
}

}  // namespace
}  // namespace brenvik::table

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string dir = (std::filesystem::temp_directory_path() / "brenvik-fuzz-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    std::perror("fuzz_table_file: mkdtemp");
    std::abort();
  }
  brenvik::table::input_path() = dir + "/FUZZ.BQT";
  std::atexit(brenvik::table::remove_input_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvik::table;
  const std::span<const std::uint8_t> input(data, size);
  write_input(input);
  TableFile file;
  // Anything but 0 is the open refusing the file, which is fine. The file is
  // never closed with close(): that would commit, and a read-only walk must
  // leave nothing to commit anyway; the destructor closes without writing.
  if (file.open(input_path(), open_mode::kReadOnly | open_mode::kDenyNone) != 0) return 0;
  run_at_recovery_point([&] { return walk(file, input); });
  return 0;
}
