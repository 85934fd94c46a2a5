/*
 * Drives TableFile against real files in a temporary directory, from the first commit of an empty
 * file to a B-tree using it as its page store. A typical test opens a file, edits pages in the
 * cache, marks them dirty, commits or closes, and then compares a fresh open with the entries it
 * expects and asks the independent checker for problems. Others damage the bytes on disk, append a
 * journal image, or open the file twice, and look at the answer, the fault status and what the
 * cache still holds. Serial number 1 belongs to the table, so tests that draw record numbers from
 * the header take that one first.
 */
#include "drivers/table/journal/table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "drivers/table/engine_fault_capture.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/file_header.h"
#include "drivers/table/store/open_mode.h"
#include "drivers/table/table_file_fixture.h"
#include "runtime/error_codes.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using testing_support::all_entries;
using testing_support::build_two_levels;
using testing_support::check_problems;
using testing_support::fault_status;
using testing_support::kCreateReadWrite;
using testing_support::kReadWrite;
using testing_support::read_file_bytes;
using testing_support::record_entry;
using testing_support::write_file_bytes;

// The same value as the first serial a new file hands out, so a test that draws one serial before
// its records has used up the table's own number.
constexpr std::uint32_t kTable = 1;

class TableFileTest : public ::testing::Test {
 protected:
  // Declared before path_, whose initializer calls it, and destroyed after it.
  brenvik::testing::TempDir tmp_;
  std::string path_ = tmp_.file("T.BQT");
  // A fixed seed gives every run the same record bytes, so page sizes and the resulting layout
  // repeat from run to run.
  std::mt19937 rng_{7};

  // Leaves of records numbered from 2 (1 is the table), leaf i of `sizes[i]`
  // records of `bytes` each; the serial counter covers every number.
  std::vector<std::vector<PageEntry>> make_leaves(TableFile& file, const std::vector<std::pair<int, std::size_t>>& sizes,
                                                  bool runs = false) {
    std::vector<std::vector<PageEntry>> leaves;
    for (auto [count, bytes] : sizes) {
      leaves.emplace_back();
      // Serials are drawn leaf by leaf in rising order, so each leaf's keys lie above those of the
      // leaf before. build_two_levels needs that for its separators, and flatten for plain
      // concatenation to be key order.
      for (int i = 0; i < count; ++i) leaves.back().push_back(record_entry(rng_, kTable, file.header().next_serial(), bytes, runs));
    }
    return leaves;
  }

  // The expected answer of all_entries: the empty LowEntry that leaf 0 carries, then the leaves'
  // records one after another. Separators are left out because the walk collects leaf entries and
  // just passes through interior pages.
  static std::vector<PageEntry> flatten(const std::vector<std::vector<PageEntry>>& leaves) {
    std::vector<PageEntry> out{PageEntry{}};
    for (const auto& leaf : leaves) out.insert(out.end(), leaf.begin(), leaf.end());
    return out;
  }

  // A committed file holding only the LowEntry.
  void make_empty_file() {
    TableFile file;
    ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
    ASSERT_EQ(file.leave_read_state(), 0);
    // Called for its effect: the first access of a writer creates the root and makes the file
    // dirty. Without it, or while still in the read state, close would have nothing to write and
    // the file would stay at zero bytes.
    file.root_page();
    ASSERT_EQ(file.close(), 0);
  }

  // Uses a TableFile of its own, so the entries come from the disk and not from the cache that
  // wrote them. The writer must have closed or committed before this is called.
  void expect_file_holds(const std::vector<PageEntry>& expected) {
    TableFile again;
    ASSERT_EQ(again.open(path_, kReadWrite), 0);
    EXPECT_EQ(all_entries(again), expected);
    EXPECT_EQ(again.close(), 0);
    EXPECT_EQ(check_problems(path_), "");
  }

};

TEST_F(TableFileTest, ANewFileGetsItsHeaderAndRootWhenCommitted) {
  TableFile file;
  ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
  EXPECT_TRUE(file.usable());
  EXPECT_TRUE(file.read_state());
  EXPECT_EQ(file.physical().length(), 0u) << "nothing is written before the first commit";
  // Pages not yet placed in the file carry temporary negative numbers; a commit replaces them with
  // block numbers.
  EXPECT_LT(file.root_page(), 0) << "a root without a place yet";
  EXPECT_FALSE(file.dirty()) << "a reader changes nothing";
  ASSERT_EQ(file.close(), 0);
  EXPECT_EQ(read_file_bytes(path_).size(), 0u);

  // The file is still zero bytes long here, and opening it without the create flag must be
  // accepted as a new, empty table file.
  ASSERT_EQ(file.open(path_, kReadWrite), 0);
  ASSERT_EQ(file.leave_read_state(), 0);
  EXPECT_LT(file.root_page(), 0);
  EXPECT_TRUE(file.dirty()) << "a writer's first access makes the root";
  // Closing commits what is pending, so no separate commit is needed before looking at the bytes.
  ASSERT_EQ(file.close(), 0);
  EXPECT_EQ(file.physical().is_open(), false);

  const Bytes bytes = read_file_bytes(path_);
  // Exactly the header and one block: a root holding just the LowEntry fits the smallest page, and
  // no journal area is left behind it.
  ASSERT_EQ(bytes.size(), kHeaderSize + kBlockSize);
  HeaderDecode header = decode_table_header(bytes);
  ASSERT_TRUE(header.header) << header.check.detail;
  EXPECT_GT(header.header->change_counter, 0u);
  EXPECT_EQ(header.header->root_block, 0u);
  EXPECT_EQ(check_problems(path_), "");
  expect_file_holds({PageEntry{}});
}

TEST_F(TableFileTest, PagesWrittenAndReopenedReadBackEqual) {
  std::vector<PageEntry> expected;
  {
    TableFile file;
    ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
    EXPECT_EQ(file.header().next_serial(), kTable);
    auto leaves = make_leaves(file, {{3, 100}, {4, 50}});
    build_two_levels(file, leaves);
    expected = flatten(leaves);
    // The leaves still have temporary numbers at this point, so the walk also shows that child
    // links to such numbers can be followed.
    EXPECT_EQ(all_entries(file), expected) << "the cache answers what was put in before any commit";
    ASSERT_EQ(file.close(), 0);
  }
  expect_file_holds(expected);
}

TEST_F(TableFileTest, ManyPagesOfSeveralClassesPassTheCheckerAcrossCommits) {
  TableFile file;
  ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
  file.header().next_serial();
  // Leaves from 1 to about 20 blocks, some of them packed.
  std::vector<std::pair<int, std::size_t>> sizes;
  // Both the count and the size vary with i: leaf 0 gets 1 record of 40 bytes, leaf 7 gets 2 of 40
  // + 679 = 719, and leaf 39 gets 4 of 40 + 3783 % 700 = 323.
  for (int i = 0; i < 40; ++i) sizes.emplace_back(1 + i % 6, 40 + (i * 97) % 700);
  auto leaves = make_leaves(file, sizes, false);
  // Made after the random leaves, so their serials are higher and they can be appended without
  // breaking the key order.
  auto packed = make_leaves(file, {{8, 900}, {3, 3000}}, true);
  leaves.insert(leaves.end(), packed.begin(), packed.end());
  build_two_levels(file, leaves);
  ASSERT_EQ(file.commit(), 0);
  EXPECT_FALSE(file.dirty());
  EXPECT_EQ(file.cache().size(), 0u) << "pages written home leave the cache";
  EXPECT_EQ(check_problems(path_), "");

  std::set<int> classes;
  for (int k = 1; k <= kMaxSizeClass; ++k) {
    // A region whose end equals its start holds no pages, so this collects the size classes really
    // in use. Several are needed for the moves below to cross regions.
    if (file.header().region_end[k] > file.header().region_start[k]) classes.insert(k);
  }
  EXPECT_GE(classes.size(), 5u);

  // Grow some leaves to another class and shrink others: their places change,
  // other pages move into the holes, and the parent has to follow every move.
  std::vector<PageEntry> expected = flatten(leaves);
  // Asked again after the commit, since the root and its children have exchanged their temporary
  // numbers for places in the file.
  PageNumber root = file.root_page();
  std::vector<PageNumber> children;
  // The child numbers are copied out first, because loading a leaf may evict the clean root page
  // and with it the entries being walked.
  for (const TreeEntry* e = file.load_page(root).first(); e; e = e->next()) children.push_back(e->child());
  ASSERT_EQ(children.size(), leaves.size());
  // Visits leaves 3, 8, 13 and so on up to 38: the odd ones grow and the even ones shrink, so one
  // commit has to handle both directions.
  for (std::size_t i = 3; i < children.size(); i += 5) {
    PageTree& leaf = file.load_page(children[i]);
    if (i % 2 == 1) {
      // The leaf's first record grows to 2500 bytes.
      const TreeEntry* first = i == 0 ? leaf.first()->next() : leaf.first();
      // A copy, because key() is a view into the entry that is about to be replaced.
      const Bytes key(first->key().begin(), first->key().end());
      PageEntry grown = PageEntry::from_parts(key, Bytes(2500, static_cast<std::uint8_t>(i)));
      // The key stays the same, so the grown record keeps its position in the expected order.
      std::replace_if(expected.begin(), expected.end(), [&](const PageEntry& e) { return compare_keys(e.key(), key) == 0; }, grown);
      ASSERT_TRUE(leaf.replace_bytes(grown));
    } else {
      // The leaf's last entry goes (never its first: the separator stays right).
      const TreeEntry* last = leaf.last();
      // Leaf 18 has a single record (1 + 18 % 6 = 1) and is left as it is; removing that record
      // would leave an empty page under a live separator.
      if (last == leaf.first()) continue;
      // The entry is copied before the removal, since both the key passed to remove and the later
      // erase need it after the page has let go of its own.
      PageEntry gone = last->entry();
      leaf.remove(gone.key());
      std::erase(expected, gone);
    }
    // The edits above went straight into the cached page; marking it dirty is what makes the
    // commit write it.
    file.mark_dirty(leaf);
  }
  ASSERT_EQ(file.commit(), 0);
  EXPECT_EQ(check_problems(path_), "");
  ASSERT_EQ(file.close(), 0);
  expect_file_holds(expected);
}

TEST_F(TableFileTest, AFreedPageGivesUpItsPlace) {
  std::vector<PageEntry> expected;
  {
    TableFile file;
    ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
    file.header().next_serial();
    auto leaves = make_leaves(file, {{2, 30}, {2, 30}, {2, 30}, {2, 30}});
    build_two_levels(file, leaves);
    ASSERT_EQ(file.commit(), 0);
    // The region's end is the block just past its last page, so blocks_before - 1 is the place of
    // the page that fills a hole.
    const std::uint32_t blocks_before = file.header().region_end[1];

    // Empty the second leaf, take its separator out of the root, free it: the
    // region's last page moves into the hole.
    PageTree& root = file.load_page(file.root_page());
    // The root's first entry is the LowEntry leading to leaf 0, so the next one leads to the
    // second leaf.
    const TreeEntry* separator = root.first()->next();
    const PageNumber victim = separator->child();
    // Child number and key are both taken before the removal, which ends the life of the separator
    // they are read from.
    const Bytes separator_key(separator->key().begin(), separator->key().end());
    root.remove(separator_key);
    // Marked before the next load, because a load may evict a clean page and the removal would be
    // lost with it.
    file.mark_dirty(root);
    PageTree& leaf = file.load_page(victim);
    while (!leaf.empty()) leaf.remove(Bytes(leaf.first()->key().begin(), leaf.first()->key().end()));
    file.free_page(victim);
    // If the victim was not the region's last page, that last page now bears the victim's number
    // and is found in the cache. If it was the last, nothing takes its place and the number must
    // be unknown.
    EXPECT_EQ(file.cache().find(victim) != nullptr, victim != static_cast<PageNumber>(blocks_before - 1))
        << "another page moved into the freed place";
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(file.header().region_end[1], blocks_before - 1);
    leaves.erase(leaves.begin() + 1);
    expected = flatten(leaves);
    ASSERT_EQ(file.close(), 0);
  }
  expect_file_holds(expected);
}

TEST_F(TableFileTest, HeaderProblemsAnswerInvalidDataFile) {
  std::vector<std::uint8_t> good;
  {
    make_empty_file();
    good = read_file_bytes(path_);
  }
  struct Case {
    const char* what;
    Bytes bytes;
    int answer;
  };
  Bytes bad_signature = good;
  bad_signature[15] = 'r';
  Bytes bad_regions = good;
  // Region ends are 4-byte little-endian values indexed by class, so 4 * 2 reaches the one for
  // class 2. The file has just the root's single block.
  store_le32(bad_regions, header_field::kRegionEnds + 4 * 2, 2);  // region 2 of one block
  // The cases sit on the edges: zero bytes is a new file and is accepted, one byte is already
  // refused, and so is a header one byte short.
  const std::vector<Case> cases{
      {"empty", {}, 0},
      {"one byte", Bytes(1, 0), runtime::kInvalidDataFile},
      {"a page's worth but no header", Bytes(256, 0), runtime::kInvalidDataFile},
      {"511 bytes of a good header", Bytes(good.begin(), good.begin() + 511), runtime::kInvalidDataFile},
      {"bad signature", bad_signature, runtime::kInvalidDataFile},
      {"broken region tables", bad_regions, runtime::kInvalidDataFile},
      {"good", good, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file_bytes(path_, c.bytes);
    TableFile file;
    EXPECT_EQ(file.open(path_, kReadWrite), c.answer);
    EXPECT_EQ(file.usable(), c.answer == 0);
    EXPECT_EQ(file.physical().is_open(), c.answer == 0) << "a refused file is not kept open";
    if (c.answer != 0) {
      // Read while the refused TableFile still exists, so a write made during the failed open
      // would show here.
      EXPECT_EQ(read_file_bytes(path_), c.bytes) << "a refused file is never written";
    }
  }
  TableFile missing;
  EXPECT_EQ(missing.open(tmp_.file("missing.bqt"), kReadWrite), 2) << "the physical open's answer passes through";
}

// One committed file with a packed root leaf, damaged in different ways on
// disk: each damage is an engine fault with its status, and the page is not
// kept half-loaded.
TEST_F(TableFileTest, DamagedPagesRaiseTheirStatus) {
  {
    TableFile file;
    ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
    file.header().next_serial();
    PageTree& root = file.load_page(file.root_page());
    // Four records of 600 equal bytes make the root leaf pack well, which the check of stored
    // against unpacked length below depends on.
    for (int i = 0; i < 4; ++i) root.insert(record_entry(rng_, kTable, file.header().next_serial(), 600, true));
    file.mark_dirty(root);
    ASSERT_EQ(file.close(), 0);
  }
  const Bytes good = read_file_bytes(path_);
  const std::size_t page = kHeaderSize;  // the root is block 0
  ASSERT_LT(load_le16(good, page + page_field::kStoredLength), load_le16(good, page + page_field::kUnpackedLength))
      << "the root must be packed for the packing damage";

  // The damages are lambdas without captures, which convert to plain function pointers; each
  // receives the file's bytes and the offset of the root page.
  struct Case {
    const char* what;
    void (*damage)(Bytes&, std::size_t page);
    int status;
  };
  const std::vector<Case> cases{
      {"stored length of another class",
       [](Bytes& b, std::size_t p) { store_le16(b, p + page_field::kStoredLength, 300); }, status::kPageClassMismatch},
      {"image of another home",
       [](Bytes& b, std::size_t p) { store_le32(b, p + page_field::kHomeOffset, 512 + 256 * 7); },
       status::kMisdirectedPage},
      {"literal count past the body",
       [](Bytes& b, std::size_t p) {
         // The packed body starts right after the page header, so these are the first bytes the
         // unpacking reads.
         b[p + kPageHeaderSize] = 0xFF;
         b[p + kPageHeaderSize + 1] = 0x7F;
       },
       status::kLiteralCountTooLarge},
      {"entry count beyond the bytes",
       [](Bytes& b, std::size_t p) { store_le16(b, p + page_field::kEntryCount, 60); }, status::kPageParseLength},
      {"file cut inside the page", [](Bytes& b, std::size_t) { b.erase(b.end() - 64, b.end()); }, status::kShortRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = good;
    c.damage(damaged, page);
    write_file_bytes(path_, damaged);
    TableFile file;
    // Opening reads the header and not the root page, so the damage first shows when root_page
    // loads it.
    ASSERT_EQ(file.open(path_, kReadWrite), 0) << "the header is sound";
    EXPECT_EQ(fault_status([&] { file.root_page(); }), c.status);
    EXPECT_EQ(file.cache().size(), 0u);
    // The second attempt must go to the disk again and fail the same way; a page left in the cache
    // by the first would be answered as if it were sound.
    EXPECT_EQ(fault_status([&] { file.root_page(); }), c.status) << "and again on the next try";
  }

  write_file_bytes(path_, good);
  TableFile file;
  ASSERT_EQ(file.open(path_, kReadWrite), 0);
  EXPECT_EQ(fault_status([&] { file.load_page(1); }), status::kBlockOutsideRegions) << "a block no region holds";
}

TEST_F(TableFileTest, AJournalCopyIsReadInsteadOfTheHomeImage) {
  {
    make_empty_file();
  }
  // A newer image of the root, as a pending journal would hold it.
  TablePage newer;
  newer.entries = {PageEntry{}, PageEntry::from_parts(record_key(kTable, 2), Bytes{1, 2, 3})};
  // The page is put together by hand, so its size estimate has to be computed from the entries
  // before encoding.
  newer.size_estimate = static_cast<std::uint32_t>(page_size_estimate(0, newer.entries));
  PageImage image = encode_page(newer, 0);
  Bytes bytes = read_file_bytes(path_);
  // The image goes past the end of the data, leaving the home image of block 0 as it was; the two
  // differ by one record, which tells the reads apart.
  const std::uint64_t journal_at = bytes.size();
  bytes.insert(bytes.end(), image.bytes.begin(), image.bytes.end());
  write_file_bytes(path_, bytes);

  TableFile file;
  ASSERT_EQ(file.open(path_, kReadWrite), 0);
  // Maps the home offset of block 0 to the appended image, so loading the root takes its bytes
  // from there.
  file.set_journal_copy(static_cast<std::uint32_t>(block_offset(0)), journal_at);
  EXPECT_EQ(all_entries(file), newer.entries);
  // Dropping the cache forgets the journal map too, so the next walk reads the home image and
  // finds the LowEntry alone.
  file.drop_cache();
  EXPECT_TRUE(file.journal_map().empty());
  EXPECT_EQ(all_entries(file), std::vector<PageEntry>{PageEntry{}});
}

TEST_F(TableFileTest, AWriteErrorAbandonsTheCommitAndIsAnswered) {
  {
    make_empty_file();
  }
  const Bytes before = read_file_bytes(path_);
  TableFile file;
  // A read-only handle: every write fails.
  ASSERT_EQ(file.open(path_, open_mode::kReadOnly | open_mode::kDenyNone), 0);
  PageTree& root = file.load_page(file.root_page());
  root.insert(PageEntry::from_parts(record_key(kTable, 2), Bytes{9}));
  file.mark_dirty(root);
  const int error = file.commit();
  EXPECT_NE(error, 0);
  // The commit passes on the error the physical file has kept, not a code of its own.
  EXPECT_EQ(error, file.physical().sticky_error());
  EXPECT_FALSE(file.dirty()) << "the changes are abandoned";
  EXPECT_EQ(file.cache().size(), 0u);
  EXPECT_EQ(read_file_bytes(path_), before);
  // The failed commit has already thrown the dirty pages away, so this one succeeds without
  // touching the file, although the handle still cannot write.
  EXPECT_EQ(file.commit(), 0) << "nothing is left to write";
  EXPECT_EQ(all_entries(file), std::vector<PageEntry>{PageEntry{}}) << "the file is read again as it is on disk";
}

TEST_F(TableFileTest, ChangesOfAnotherOpenerDropTheCacheInSharedMode) {
  {
    make_empty_file();
  }
  TableFile reader;
  ASSERT_EQ(reader.open(path_, kReadWrite), 0);
  ASSERT_TRUE(reader.shared_mode());
  EXPECT_EQ(all_entries(reader), std::vector<PageEntry>{PageEntry{}});
  reader.end_access();
  EXPECT_EQ(all_entries(reader), std::vector<PageEntry>{PageEntry{}}) << "nothing changed: the cache stays";
  reader.end_access();  // a commit waits for readers in the middle of an access

  const PageEntry added = PageEntry::from_parts(record_key(kTable, 2), Bytes{5, 6});
  {
    // A second TableFile on the same path plays the other opener; its close commits and raises the
    // change counter.
    TableFile writer;
    ASSERT_EQ(writer.open(path_, kReadWrite), 0);
    PageTree& root = writer.load_page(writer.root_page());
    root.insert(added);
    writer.mark_dirty(root);
    ASSERT_EQ(writer.close(), 0);
  }
  const std::vector<PageEntry> new_state{PageEntry{}, added};
  // Ends the reader's access so that the next one starts afresh and looks at the change counter
  // again.
  reader.end_access();
  EXPECT_EQ(all_entries(reader), new_state) << "a higher change counter drops the cache";
  EXPECT_EQ(reader.close(), 0);
}

TEST_F(TableFileTest, TruncateCutsAtTheEndOfDataOnlyWhenNothingIsPending) {
  make_empty_file();
  Bytes bytes = read_file_bytes(path_);
  const std::size_t end_of_data = bytes.size();
  // 1024 filler bytes behind the data give truncate something to cut, and the length shows whether
  // it did.
  bytes.resize(end_of_data + 1024, 0x5A);  // a journal area left behind
  write_file_bytes(path_, bytes);

  TableFile file;
  ASSERT_EQ(file.open(path_, kReadWrite), 0);
  PageTree& root = file.load_page(file.root_page());
  root.insert(PageEntry::from_parts(record_key(kTable, 2), Bytes{1}));
  file.mark_dirty(root);
  // Holding back because of uncommitted changes is not an error: the answer is 0 and the length is
  // unchanged.
  EXPECT_EQ(file.truncate(), 0);
  EXPECT_EQ(file.physical().length(), end_of_data + 1024) << "uncommitted changes: nothing is cut";
  ASSERT_EQ(file.commit(), 0);
  EXPECT_EQ(file.truncate(), 0);
  // Compared with the header as it is now, not with the earlier end_of_data, because the commit in
  // between may have changed the layout.
  EXPECT_EQ(file.physical().length(), file.header().end_of_data());
  EXPECT_EQ(check_problems(path_), "");

  EXPECT_EQ(file.remove(), 0);
  EXPECT_FALSE(std::ifstream(path_).good());
}

TEST_F(TableFileTest, ADamagedTreeStopsAPageMove) {
  // Two levels whose second leaf names the root as its child: a move of the
  // last leaf must not loop down the cycle.
  {
    TableFile file;
    ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
    file.header().next_serial();
    build_two_levels(file, make_leaves(file, {{2, 20}, {2, 20}}));
    ASSERT_EQ(file.close(), 0);
  }
  TableFile file;
  ASSERT_EQ(file.open(path_, kReadWrite), 0);
  PageTree& root = file.load_page(file.root_page());
  const Bytes second_key(root.first()->next()->key().begin(), root.first()->next()->key().end());
  // The key is copied first and looked up again because find answers an entry that can be
  // modified, which set_child needs.
  TreeEntry* second = root.find(second_key);
  ASSERT_NE(second, nullptr);
  // The leaf's number must be saved before set_child overwrites it; afterwards no page of the tree
  // leads to that leaf.
  const PageNumber leaf = second->child();
  second->set_child(file.root_number());
  file.mark_dirty(root);
  // Moving a page means finding its parent from the root down. The separator on that way now leads
  // back to the root, so the search has to give up with this status.
  EXPECT_EQ(fault_status([&] { file.move_page(leaf, leaf + 100); }), status::kMovedPageParentMissing);
}

// The B-tree over this file as its page store: splits, separators and new
// pages with temporary numbers all reach the disk through one commit.
TEST_F(TableFileTest, TheBTreeWritesThroughTheFileAsItsPageStore) {
  std::vector<PageEntry> expected{PageEntry{}};
  {
    TableFile file;
    ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
    file.set_read_state(false);
    BTree tree(file);
    file.header().next_serial();
    for (int i = 0; i < 1500; ++i) {
      // Sizes run from 20 to 419 bytes, for example 390 at i = 10 and 20 + 407 % 400 = 27 at i =
      // 11. Every third record is one long run, so packed and unpacked pages mix.
      PageEntry e = record_entry(rng_, kTable, file.header().next_serial(), 20 + (i * 37) % 400, i % 3 == 0);
      tree.insert_entry(e);
      expected.push_back(e);
    }
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(check_problems(path_), "");
    // Deleting a stretch empties some leaves: their places are freed.
    for (int i = 100; i < 600; ++i) {
      // Entry 0 of expected is the LowEntry, so positions 100 to 599 are 500 real records next to
      // each other in key order, enough to empty whole leaves.
      ASSERT_TRUE(tree.delete_entry(expected[static_cast<std::size_t>(i)].key()));
    }
    // Removes the same half-open range from the expectation, leaving 1001 of the 1501 entries for
    // the fresh open to find.
    expected.erase(expected.begin() + 100, expected.begin() + 600);
    ASSERT_EQ(file.close(), 0);
  }
  expect_file_holds(expected);
}

}  // namespace
}  // namespace brenvik::table
