// The engine's page and header encoders against the independent checker: a
// file assembled from what the engine writes must check clean. This is where a
// fault shared by the encoder and its own decoder (which round-trip tests
// cannot see) shows up.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "bqtcheck/check_table_file.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/file_header.h"
#include "drivers/table/store/page_image.h"

namespace brenvik::table {
namespace {

// Record entries of one table with images that sometimes hold long runs, so
// both the packed and the unpacked page forms occur.
std::vector<PageEntry> records(std::mt19937& rng, std::uint32_t first, int count) {
  std::vector<PageEntry> out;
  for (int i = 0; i < count; ++i) {
    Bytes image(std::uniform_int_distribution<std::size_t>(1, 400)(rng));
    bool runs = rng() % 2 == 0;
    for (auto& b : image) b = runs ? static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : ' ') : static_cast<std::uint8_t>(rng());
    out.push_back(PageEntry::from_parts(record_key(7, first + static_cast<std::uint32_t>(i)), image));
  }
  return out;
}

// Lays pages out in size-class regions (class order, no gaps) and answers the
// file bytes. Page 0 is the root; interior pages name their children by index.
Bytes assemble(std::vector<TablePage> pages, const std::vector<std::vector<std::size_t>>& child_index) {
  std::vector<int> size_class(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    TablePage probe = pages[i];
    probe.children.assign(probe.level == 0 ? 0 : probe.entries.size(), 0);
    size_class[i] = encode_page(probe, 0).size_class();
  }
  TableFileHeader header;
  std::map<int, std::vector<std::size_t>> by_class;
  for (std::size_t i = 0; i < pages.size(); ++i) by_class[size_class[i]].push_back(i);
  std::vector<std::uint32_t> block(pages.size());
  std::uint32_t next = 0;
  for (int k = 1; k < static_cast<int>(kSizeClassCount); ++k) {
    header.region_start[static_cast<std::size_t>(k)] = next;
    for (std::size_t i : by_class[k]) {
      block[i] = next;
      next += static_cast<std::uint32_t>(k);
    }
    header.region_end[static_cast<std::size_t>(k)] = next;
  }
  header.serial_counter = 100000;
  header.change_counter = 1;
  header.root_block = block[0];
  // As a commit leaves it: no journal pending, both bounds at the end of data.
  header.journal_start = header.journal_end = static_cast<std::uint32_t>(header.end_of_data());
  auto header_bytes = encode_table_header(header);
  Bytes file(header_bytes.begin(), header_bytes.end());
  file.resize(static_cast<std::size_t>(header.end_of_data()), 0);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    for (std::size_t c : child_index[i]) pages[i].children.push_back(block[c]);
    PageImage image = encode_page(pages[i], block[i]);
    std::copy(image.bytes.begin(), image.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(block_offset(block[i])));
  }
  return file;
}

std::string problems_text(const std::vector<bqtcheck::Problem>& problems) {
  std::string s;
  for (const auto& p : problems) s += bqtcheck::format_problem("file", p) + "\n";
  return s;
}

TEST(CheckerAgreement, SingleLeafFilesCheckClean) {
  std::mt19937 rng(20151);
  for (int round = 0; round < 40; ++round) {
    TablePage leaf;
    leaf.entries.push_back(low_entry());
    auto more = records(rng, 10, 1 + round % 30);
    leaf.entries.insert(leaf.entries.end(), more.begin(), more.end());
    leaf.size_estimate = static_cast<std::uint32_t>(page_size_estimate(0, leaf.entries));
    Bytes file = assemble({leaf}, {{}});
    auto problems = bqtcheck::check_table_bytes(file);
    EXPECT_TRUE(problems.empty()) << "round " << round << "\n" << problems_text(problems);
  }
}

TEST(CheckerAgreement, TwoLevelTreeChecksClean) {
  std::mt19937 rng(42);
  std::vector<TablePage> leaves(3);
  std::uint32_t record = 10;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    if (i == 0) leaves[i].entries.push_back(low_entry());
    auto more = records(rng, record, 12);
    record += 12;
    leaves[i].entries.insert(leaves[i].entries.end(), more.begin(), more.end());
    leaves[i].size_estimate = static_cast<std::uint32_t>(page_size_estimate(0, leaves[i].entries));
  }
  TablePage root;
  root.level = 1;
  for (const TablePage& leaf : leaves) root.entries.push_back(leaf.entries.front().key_only());
  root.size_estimate = static_cast<std::uint32_t>(page_size_estimate(1, root.entries));
  std::vector<TablePage> pages{root, leaves[0], leaves[1], leaves[2]};
  Bytes file = assemble(pages, {{1, 2, 3}, {}, {}, {}});
  auto problems = bqtcheck::check_table_bytes(file);
  EXPECT_TRUE(problems.empty()) << problems_text(problems);

  // And the checker does see a fault the engine's own round trip would not:
  // a separator that is not its child's first key.
  root.entries[2] = PageEntry::from_parts(record_key(7, record + 1000));
  std::vector<TablePage> bad{root, leaves[0], leaves[1], leaves[2]};
  EXPECT_FALSE(bqtcheck::check_table_bytes(assemble(bad, {{1, 2, 3}, {}, {}, {}})).empty());
}

}  // namespace
}  // namespace brenvik::table
