// Writes the fuzz target's seed corpus: real table files made by the engine,
// one per shape worth mutating (new, empty, one leaf, two and three levels,
// packed and unpacked data, freed pages, an entry near the largest).
// Usage: fuzz_table_seeds DIR (DIR must exist).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/open_mode.h"

namespace brenvik::table {
namespace {

constexpr int kCreateReadWrite = open_mode::kCreate | open_mode::kReadWrite | open_mode::kDenyNone;
constexpr std::uint32_t kTable = 1;

Bytes filled(std::mt19937& rng, std::size_t size, bool runs) {
  Bytes data(size);
  for (auto& b : data) b = runs ? std::uint8_t{' '} : static_cast<std::uint8_t>(rng());
  return data;
}

// Creates `path`, lets `fill` insert through a B-tree over it, and closes it
// (which commits). Answers whether that worked.
bool write_seed(const std::string& path, const std::function<void(TableFile&, BTree&, std::mt19937&)>& fill) {
  std::mt19937 rng(11);
  TableFile file;
  if (file.open(path, kCreateReadWrite) != 0) return false;
  file.set_read_state(false);
  BTree tree(file);
  file.root_page();
  fill(file, tree, rng);
  return file.close() == 0;
}

void records(TableFile& file, BTree& tree, std::mt19937& rng, int count, std::size_t size, bool runs) {
  for (int i = 0; i < count; ++i)
    tree.insert_entry(PageEntry::from_parts(record_key(kTable, file.header().next_serial()), filled(rng, size, runs)));
}

int run(const std::filesystem::path& dir) {
  // A 0-byte file: a new table file that was never committed.
  std::ofstream(dir / "new.BQT", std::ios::binary | std::ios::trunc);
  struct Seed {
    const char* name;
    std::function<void(TableFile&, BTree&, std::mt19937&)> fill;
  };
  const std::vector<Seed> seeds{
      {"empty.BQT", [](TableFile&, BTree&, std::mt19937&) {}},
      {"one-leaf.BQT", [](TableFile& f, BTree& t, std::mt19937& r) { records(f, t, r, 6, 24, false); }},
      {"two-levels.BQT", [](TableFile& f, BTree& t, std::mt19937& r) { records(f, t, r, 60, 90, false); }},
      {"packed.BQT", [](TableFile& f, BTree& t, std::mt19937& r) { records(f, t, r, 200, 120, true); }},
      {"three-levels.BQT",
       [](TableFile& f, BTree& t, std::mt19937&) {
         // Long keys that share most bytes: small on disk, but separators big
         // enough that interior pages split too.
         const std::uint32_t table = f.header().next_serial();
         for (std::uint32_t i = 0; i < 700; ++i)
           t.insert_entry(PageEntry::from_parts(key_entry_key(table, 1, Bytes(240, 'k'), f.header().next_serial())));
       }},
      {"freed-pages.BQT",
       [](TableFile& f, BTree& t, std::mt19937& r) {
         records(f, t, r, 120, 60, false);
         if (f.commit() != 0) throw std::runtime_error("commit failed");
         for (std::uint32_t n = 20; n < 90; ++n) t.delete_entry(record_key(kTable, n));
       }},
      {"large-entries.BQT",
       [](TableFile& f, BTree& t, std::mt19937& r) {
         records(f, t, r, 1, 15000, true);
         records(f, t, r, 2, 3000, false);
         t.insert_entry(table_name_entry("PAYERS", kTable));
         t.insert_entry(count_entry(kTable, kRecordsCountIndex, 3, 0));
       }},
  };
  for (const Seed& seed : seeds) {
    const std::string path = (dir / seed.name).string();
    if (!write_seed(path, seed.fill)) {
      std::fprintf(stderr, "fuzz_table_seeds: could not write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace brenvik::table

int main(int argc, char** argv) {
  if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: fuzz_table_seeds DIR\n");
    return 2;
  }
  try {
    return brenvik::table::run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_table_seeds: %s\n", e.what());
    return 1;
  }
}
