// The B-tree over a real table file against an ordered map: long random runs
// of insertions, deletions, replacements, seeks and cursor moves, with entries
// from empty to near the largest. The tree's shape is checked through the page
// cache every few steps; the file is committed often, closed and opened again
// now and then, and the independent checker must find nothing after each
// commit. At the end a fresh open must read back exactly the model.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drivers/table/engine_fault_capture.h"
#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/open_mode.h"
#include "drivers/table/table_file_fixture.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using testing_support::all_entries;
using testing_support::check_problems;
using testing_support::fault_status;
using testing_support::kCreateReadWrite;
using testing_support::kReadWrite;

using Model = std::map<Bytes, PageEntry>;

constexpr std::uint32_t kTable = 9;
constexpr std::uint32_t kKeySpace = 1200;
constexpr std::size_t kLargestFittingEntry = kSplitEstimate - kPageHeaderSize - kLeafEntryOverhead;

Bytes copy_key(ByteView key) { return Bytes(key.begin(), key.end()); }

// Keys of many lengths, some prefixes of others: 9-byte record keys, key
// entries of short values of one letter (so lengths 1 .. 40 of the same letter
// meet), longer ones up to 600 bytes, and a few of over 1 KiB (big separators).
Bytes key_for(std::uint32_t n) {
  switch (n % 8) {
    case 0:
    case 1:
    case 2: return record_key(kTable, n);
    case 3:
    case 4:
    case 5: return key_entry_key(kTable, 1, Bytes(1 + n % 40, static_cast<std::uint8_t>('a' + n % 3)), n);
    case 6: return key_entry_key(kTable, 2, Bytes(41 + n % 560, static_cast<std::uint8_t>('m' + n % 2)), n);
    default: return key_entry_key(kTable, 3, Bytes(1000 + n % 1500, 'z'), n);
  }
}

// The printable gist of an answered entry, for failure messages.
std::string describe(const TreeEntry* e) {
  if (e == nullptr) return "none";
  return "entry of " + std::to_string(e->entry().total_length()) + " bytes, key of " + std::to_string(e->key().size());
}

// The entry's whole bytes must equal the model's (none when the model has none).
::testing::AssertionResult same_entry(const TreeEntry* got, const PageEntry* want) {
  if (got == nullptr && want == nullptr) return ::testing::AssertionSuccess();
  if (got == nullptr || want == nullptr || got->entry() != *want)
    return ::testing::AssertionFailure() << "answered " << describe(got) << ", the model has "
                                         << (want ? "an entry of " + std::to_string(want->total_length()) + " bytes"
                                                  : std::string("none"));
  return ::testing::AssertionSuccess();
}

// The tree through the file's page cache: each page's own structure, levels
// one apart, no empty or oversized page, keys within their separators' range,
// separators equal to their child's first key. Copies what it needs from a
// page before loading its children (a clean page may be evicted by a load).
struct FileTreeReport {
  std::string problems;
  std::vector<PageEntry> entries;  // leaf entries in key order, LowEntry first
  int height = 0;
};

void check_file_page(TableFile& file, PageNumber number, int level, const Bytes* lower, const Bytes* upper,
                     FileTreeReport& report) {
  PageTree& page = file.load_page(number);
  const std::string where = "page " + std::to_string(number) + ": ";
  if (std::string p = page.validate(); !p.empty()) report.problems += where + p + "\n";
  if (page.level() != level) {
    report.problems += where + "level " + std::to_string(page.level()) + ", expected " + std::to_string(level) + "\n";
    return;
  }
  if (page_needs_split(page)) report.problems += where + "left oversized\n";
  if (page.empty()) {
    report.problems += where + "empty\n";
    return;
  }
  if (lower && compare_keys(page.first()->key(), *lower) != 0)
    report.problems += where + "first key differs from its separator\n";
  std::vector<std::pair<PageEntry, PageNumber>> items;
  for (const TreeEntry* e = page.first(); e != nullptr; e = e->next()) {
    if (upper && compare_keys(e->key(), *upper) >= 0) report.problems += where + "key at or above the next separator\n";
    items.emplace_back(e->entry(), e->child());
  }
  if (level == 0) {
    for (auto& [entry, child] : items) report.entries.push_back(std::move(entry));
    return;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Bytes separator = copy_key(items[i].first.key());
    const Bytes* next_upper = nullptr;
    Bytes next_separator;
    if (i + 1 < items.size()) {
      next_separator = copy_key(items[i + 1].first.key());
      next_upper = &next_separator;
    } else {
      next_upper = upper;
    }
    check_file_page(file, items[i].second, level - 1, &separator, next_upper, report);
  }
}

FileTreeReport check_file_tree(TableFile& file) {
  FileTreeReport report;
  const PageNumber root = file.root_page();
  PageTree& top = file.load_page(root);
  report.height = top.level();
  if (top.empty() || !top.first()->key().empty()) report.problems += "the root does not begin with the LowEntry\n";
  check_file_page(file, root, report.height, nullptr, nullptr, report);
  return report;
}

::testing::AssertionResult holds_model(const std::vector<PageEntry>& entries, const Model& model) {
  if (entries.empty() || !entries.front().key().empty()) return ::testing::AssertionFailure() << "no LowEntry first";
  if (entries.size() - 1 != model.size())
    return ::testing::AssertionFailure() << entries.size() - 1 << " entries, the model has " << model.size();
  auto m = model.begin();
  for (std::size_t i = 1; i < entries.size(); ++i, ++m)
    if (entries[i] != m->second) return ::testing::AssertionFailure() << "entry " << i << " differs from the model";
  return ::testing::AssertionSuccess();
}

struct RunCase {
  const char* name;
  unsigned seed;
  int steps;
  int check_every;   // full tree walk against the model
  int commit_every;  // commit and run the checker
  int reopen_every;  // close and open again, in commits
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// One open of the file with its tree and a cursor; the cursor must go before
// the file closes.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path, int mode) {
    EXPECT_EQ(file_.open(path, mode), 0);
    file_.set_read_state(false);
  }
  ~OpenFile() { cursor_.reset(); }
  TableFile& file() { return file_; }
  BTree& tree() { return tree_; }
  EntryCursor& cursor() { return *cursor_; }
  int close() {
    cursor_.reset();
    return file_.close();
  }

 private:
  TableFile file_;
  BTree tree_{file_};
  std::unique_ptr<EntryCursor> cursor_ = std::make_unique<EntryCursor>(tree_);
};

class TableFileDifferential : public ::testing::TestWithParam<RunCase> {
 protected:
  brenvik::testing::TempDir tmp_;
  const std::string path_ = tmp_.file("DIFF.BQT");
  std::mt19937 rng_{GetParam().seed};
  Model model_;
  // The model of the cursor: the key it stands on (empty: the LowEntry), or
  // none at the end. Unknown after a refused cursor insertion, after its
  // entry was deleted under it, and after a reopen, until the next seek.
  std::optional<Bytes> cursor_key_;
  bool cursor_known_ = false;

  std::size_t data_size(std::size_t key_size) {
    switch (rng_() % 20) {
      case 0: return kLargestFittingEntry - key_size - rng_() % 64;  // near the largest
      case 1:
      case 2: return 1024 + rng_() % 5000;  // several KiB
      case 3: return 0;
      default: return rng_() % 200;
    }
  }

  PageEntry make_entry(const Bytes& key) {
    Bytes data(data_size(key.size()));
    const bool runs = rng_() % 2 == 0;  // packs, or does not
    for (auto& b : data) b = runs ? std::uint8_t{'.'} : static_cast<std::uint8_t>(rng_());
    return PageEntry::from_parts(key, data);
  }

  const PageEntry* model_entry(const Bytes& key) const {
    auto it = model_.find(key);
    return it == model_.end() ? nullptr : &it->second;
  }

  // The model's answers to next / previous from the cursor key.
  const PageEntry* model_next() {
    if (!cursor_key_) return nullptr;
    auto it = model_.upper_bound(*cursor_key_);
    if (it == model_.end()) {
      cursor_key_.reset();
      return nullptr;
    }
    cursor_key_ = it->first;
    return &it->second;
  }
  const PageEntry* model_previous() {
    if (!cursor_key_) return nullptr;
    auto it = model_.lower_bound(*cursor_key_);
    if (it == model_.begin()) {
      cursor_key_.reset();
      return nullptr;
    }
    --it;
    cursor_key_ = it->first;
    return &it->second;
  }

  // Sets the cursor on `key`; with `ask`, asks for its entry too, which for
  // an absent key leaves the cursor at the end (a cursor only set moves
  // relative to its key).
  void seek(OpenFile& open, const Bytes& key, bool ask = true) {
    open.cursor().set(key);
    cursor_key_ = key;
    cursor_known_ = true;
    if (!ask) return;
    const PageEntry* want = key.empty() ? nullptr : model_entry(key);
    ASSERT_TRUE(same_entry(open.cursor().current(), want));
    if (!key.empty() && !want) cursor_key_.reset();
  }

  // One random operation, checked against the model as it answers.
  void step(OpenFile& open) {
    BTree& tree = open.tree();
    EntryCursor& cursor = open.cursor();
    const Bytes key = key_for(static_cast<std::uint32_t>(rng_() % kKeySpace));
    const unsigned op = rng_() % 100;
    if (op < 30) {
      PageEntry e = make_entry(key);
      if (model_.count(key)) {
        ASSERT_EQ(fault_status([&] { tree.insert_entry(e); }), status::kDuplicateKey);
      } else {
        tree.insert_entry(e);
        model_.emplace(key, std::move(e));
      }
    } else if (op < 40) {
      // Cursor insertion: straight into the cursor's page when it fits there.
      if (!cursor_known_) {
        ASSERT_NO_FATAL_FAILURE(seek(open, key_for(static_cast<std::uint32_t>(rng_() % kKeySpace))));
      }
      PageEntry e = make_entry(key);
      if (model_.count(key)) {
        ASSERT_EQ(fault_status([&] { cursor.insert(e); }), status::kDuplicateKey);
        cursor_known_ = false;
      } else {
        cursor.insert(e);
        model_.emplace(key, e);
        cursor_key_ = key;
        ASSERT_TRUE(same_entry(cursor.current(), &model_.at(key)));
      }
    } else if (op < 58) {
      ASSERT_EQ(tree.delete_entry(key), model_.erase(key) == 1);
      // A cursor on the deleted entry ends up at the end or moves relative to
      // its key, depending on whether its page was still in the cache: the
      // model does not follow it.
      if (cursor_key_ == key) cursor_known_ = false;
    } else if (op < 63) {
      // Cursor deletion: the cursor moves onto the entry before (the LowEntry
      // before the first).
      ASSERT_NO_FATAL_FAILURE(seek(open, key));
      auto it = model_.find(key);
      cursor.remove();
      if (it != model_.end()) {
        cursor_key_ = it == model_.begin() ? Bytes{} : std::prev(it)->first;
        model_.erase(it);
        ASSERT_TRUE(same_entry(cursor.current(), cursor_key_->empty() ? nullptr : model_entry(*cursor_key_)));
      } else {
        ASSERT_TRUE(same_entry(cursor.current(), nullptr));
      }
    } else if (op < 68) {
      PageEntry e = make_entry(key);
      const bool had = model_.count(key) != 0;
      ASSERT_EQ(tree.replace_entry(e), had);
      if (had) model_.insert_or_assign(key, std::move(e));
    } else if (op < 78) {
      ASSERT_NO_FATAL_FAILURE(seek(open, key));
      ASSERT_TRUE(same_entry(tree.find_entry(key), model_entry(key)));
      auto above = model_.upper_bound(key);
      ASSERT_TRUE(same_entry(tree.find_next_entry(key), above == model_.end() ? nullptr : &above->second));
      auto below = model_.lower_bound(key);
      ASSERT_TRUE(same_entry(tree.find_prev_entry(key), below == model_.begin() ? nullptr : &std::prev(below)->second));
    } else if (op < 80) {
      // From either end.
      const bool from_first = rng_() % 2 == 0;
      const TreeEntry* got = from_first ? cursor.first() : cursor.last();
      const PageEntry* want = model_.empty() ? nullptr : from_first ? &model_.begin()->second : &model_.rbegin()->second;
      ASSERT_TRUE(same_entry(got, want)) << (from_first ? "first" : "last");
      cursor_known_ = want != nullptr;  // where an empty set leaves the cursor is not the model's business
      if (want) cursor_key_ = copy_key(want->key());
    } else {
      // A few moves in one direction, from where the cursor stands.
      if (!cursor_known_ || !cursor_key_) {
        ASSERT_NO_FATAL_FAILURE(seek(open, key_for(static_cast<std::uint32_t>(rng_() % kKeySpace)), rng_() % 2 == 0));
      }
      const bool forward = op < 90;
      const int moves = 1 + static_cast<int>(rng_() % 6);
      for (int i = 0; i < moves && cursor_key_; ++i) {
        const TreeEntry* got = forward ? cursor.next() : cursor.previous();
        const PageEntry* want = forward ? model_next() : model_previous();
        ASSERT_TRUE(same_entry(got, want)) << (forward ? "next" : "previous") << " move " << i;
      }
    }
  }
};

TEST_P(TableFileDifferential, RandomRunsMatchAnOrderedMapAndTheFileStaysSound) {
  const RunCase& run = GetParam();
  auto open = std::make_unique<OpenFile>(path_, kCreateReadWrite);
  // Record numbers stay below the serial counter, as the engine hands them out.
  for (std::uint32_t i = 0; i < kKeySpace; ++i) open->file().header().next_serial();
  int commits = 0;
  int reopens = 0;
  int tallest = 0;
  auto one_step = [&](int s) {
    ASSERT_NO_FATAL_FAILURE(step(*open)) << "step " << s;
    if (s % run.check_every == run.check_every - 1) {
      FileTreeReport report = check_file_tree(open->file());
      ASSERT_EQ(report.problems, "") << "step " << s;
      ASSERT_TRUE(holds_model(report.entries, model_)) << "step " << s;
      tallest = std::max(tallest, report.height);
    }
    if (s % run.commit_every == run.commit_every - 1) {
      ++commits;
      if (commits % run.reopen_every == 0) {
        ASSERT_EQ(open->close(), 0) << "step " << s;
        open.reset();
        ASSERT_EQ(check_problems(path_), "") << "step " << s;
        open = std::make_unique<OpenFile>(path_, kReadWrite);
        cursor_known_ = false;
        ++reopens;
      } else {
        ASSERT_EQ(open->file().commit(), 0) << "step " << s;
        open->file().set_read_state(false);
        ASSERT_EQ(check_problems(path_), "") << "step " << s;
      }
    }
  };
  for (int s = 0; s < run.steps; ++s) {
    // An engine fault on a sound file is a failure like any other; say where.
    try {
      ASSERT_NO_FATAL_FAILURE(one_step(s));
    } catch (const EngineFault& fault) {
      FAIL() << "step " << s << ": " << fault.what();
    }
  }
  ASSERT_EQ(open->close(), 0);
  open.reset();
  ASSERT_EQ(check_problems(path_), "");
  EXPECT_GE(tallest, 2) << "the run should have grown a tree of three levels";
  EXPECT_GT(reopens, 0);
  EXPECT_GT(model_.size(), kKeySpace / 4) << "the run should end with a well-filled file";

  // A fresh open reads back exactly the model, by the pages and by the cursor
  // both ways.
  OpenFile again(path_, open_mode::kReadOnly | open_mode::kDenyNone);
  ASSERT_TRUE(holds_model(all_entries(again.file()), model_));
  auto m = model_.begin();
  for (const TreeEntry* e = again.cursor().first(); e != nullptr; e = again.cursor().next(), ++m) {
    ASSERT_NE(m, model_.end());
    ASSERT_TRUE(same_entry(e, &m->second));
  }
  EXPECT_EQ(m, model_.end());
  auto r = model_.rbegin();
  for (const TreeEntry* e = again.cursor().last(); e != nullptr; e = again.cursor().previous(), ++r) {
    ASSERT_NE(r, model_.rend());
    ASSERT_TRUE(same_entry(e, &r->second));
  }
  EXPECT_EQ(r, model_.rend());
}

std::string run_name(const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Runs, TableFileDifferential,
                         ::testing::Values(RunCase{"FrequentCommits", 1, 2500, 25, 60, 4},
                                           RunCase{"ReopenEveryOtherCommit", 6, 2500, 40, 300, 2},
                                           RunCase{"LongUncommittedStretches", 777, 2500, 40, 700, 2}),
                         run_name);

// Disabled until the engine is mended: at step 599 the commit reads a page
// that has not moved yet where the new regions would put it (engine status
// 1477); table_file_page_moves_test.cpp holds the same fault in small.
INSTANTIATE_TEST_SUITE_P(CommitReadsUnmovedPageByNewRegions, TableFileDifferential,
                         ::testing::Values(RunCase{"Seed20261", 20261, 2500, 25, 60, 4}), run_name);

}  // namespace
}  // namespace brenvik::table
