#pragma once
// Helpers for tests that write table files through TableFile: a two-level tree
// laid out by hand through the page store (no B-tree logic involved), a walk
// that reads every entry back, and the independent checker's verdict.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/open_mode.h"
#include "support/table_check.h"

namespace brenvik::table::testing_support {

inline constexpr int kReadWrite = open_mode::kReadWrite | open_mode::kDenyNone;
inline constexpr int kCreateReadWrite = open_mode::kCreate | kReadWrite;

using brenvik::testing::check_problems;

inline Bytes read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record of `size` bytes: random (so it never packs) or long runs (so it does).
inline PageEntry record_entry(std::mt19937& rng, std::uint32_t table, std::uint32_t record, std::size_t size,
                              bool runs = false) {
  Bytes image(size);
  for (auto& b : image) b = runs ? std::uint8_t{' '} : static_cast<std::uint8_t>(rng());
  return PageEntry::from_parts(record_key(table, record), image);
}

// Every entry of the file in key order, read by walking the tree from the root.
inline void collect(TableFile& file, PageNumber number, std::vector<PageEntry>& out) {
  PageTree& page = file.load_page(number);
  std::vector<std::pair<PageEntry, PageNumber>> items;
  for (const TreeEntry* e = page.first(); e != nullptr; e = e->next()) items.emplace_back(e->entry(), e->child());
  const bool leaf = page.is_leaf();  // `page` may be evicted by the loads below
  for (auto& [entry, child] : items) {
    if (leaf) {
      out.push_back(entry);
    } else {
      collect(file, child, out);
    }
  }
}

inline std::vector<PageEntry> all_entries(TableFile& file) {
  std::vector<PageEntry> out;
  collect(file, file.root_page(), out);
  return out;
}

// Lays out a root over leaves by hand: leaf i holds `leaves[i]` (leaf 0 also
// the LowEntry, which the new root already holds). Answers the leaves' numbers.
inline std::vector<PageNumber> build_two_levels(TableFile& file, const std::vector<std::vector<PageEntry>>& leaves) {
  const PageNumber root_number = file.root_page();
  PageTree& root = file.load_page(root_number);
  PageTree& first = file.new_page(0);
  root.take_all(first);
  root.set_level(1);
  root.insert(PageEntry{}, first.number());
  file.mark_dirty(root);
  std::vector<PageNumber> numbers;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    PageTree& leaf = i == 0 ? first : file.new_page(0);
    for (const PageEntry& e : leaves[i]) leaf.insert(e);
    if (i != 0) root.insert(leaves[i].front().key_only(), leaf.number());
    numbers.push_back(leaf.number());
  }
  return numbers;
}

}  // namespace brenvik::table::testing_support
