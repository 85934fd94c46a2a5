// Table files with an owner: their bytes on the disk hide the signature and
// every record's text, the right owner reads everything back, and any other
// owner (one differing only in case, none at all, a plain file given an
// owner) is refused with 36 without a byte of the file changing, even when a
// journal is pending.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>

#include "drivers/table/cipher/crypto_key_cache.h"
#include "drivers/table/journal/open_table_list.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table_journal/crash_io_recorder.h"
#include "drivers/table_journal/crash_table_state.h"
#include "drivers/table_journal/crash_temp_folder.h"
#include "runtime/error_codes.h"

namespace brenvik::table {
namespace {

constexpr std::uint32_t kTable = 11;
constexpr int kRecords = 150;

std::string record_text(int r) { return "PAYER-RECORD-" + std::to_string(r) + "-Wick Gate Road"; }

PageEntry text_record(int r) {
  const std::string text = record_text(r);
  return PageEntry::from_parts(record_key(kTable, static_cast<std::uint32_t>(r)),
                               ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool holds(const Bytes& raw, const std::string& text) {
  return std::search(raw.begin(), raw.end(), text.begin(), text.end()) != raw.end();
}

struct Cipher {
  const char* name;
  bool derived;  // the derived-key cipher with its default settings, else the built-in one
};

void PrintTo(const Cipher& c, std::ostream* os) { *os << c.name; }

class EncipheredFile : public ::testing::TestWithParam<Cipher> {
 protected:
  FileKey key(const std::string& owner) const { return {owner_text(owner), GetParam().derived ? &options_ : nullptr}; }
  // Keeps the texts alive as long as the keys that view them.
  std::string_view owner_text(const std::string& owner) const { return texts_.emplace_back(owner); }

  void write_file(const std::string& owner, int from, int to) {
    TableFile file;
    ASSERT_EQ(file.open(path_, crash::kCreateShared, key(owner)), 0);
    ASSERT_EQ(file.leave_read_state(), 0);
    BTree tree(file);
    for (int r = from; r <= to; ++r) tree.insert_entry(text_record(r));
    ASSERT_EQ(file.enter_read_state(), 0);
    ASSERT_EQ(file.close(), 0);
  }
  Bytes raw() const { return crash::read_images(tmp_.path(), {"E.BQT"}).at("E.BQT"); }

  crash::TempFolder tmp_;
  std::string path_ = tmp_.file("E.BQT");
  CipherOptions options_;
  mutable std::deque<std::string> texts_;
};

TEST_P(EncipheredFile, TheDiskHoldsNoSignatureNorRecordTextAndTheOwnerReadsEverything) {
  write_file("Secret99", 1, kRecords);
  const Bytes bytes = raw();
  ASSERT_GT(bytes.size(), 512u);
  EXPECT_FALSE(holds(bytes, "bRsQ"));
  EXPECT_FALSE(holds(bytes, "PAYER-RECORD"));
  EXPECT_FALSE(holds(bytes, "Wick Gate"));

  TableFile file;
  ASSERT_EQ(file.open(path_, crash::kReadShared, key("Secret99")), 0);
  const crash::Entries entries = crash::read_entries(file);
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kRecords));
  for (int r = 1; r <= kRecords; ++r) EXPECT_EQ(entries[static_cast<std::size_t>(r - 1)], text_record(r));
  EXPECT_EQ(file.close(), 0);
}

TEST_P(EncipheredFile, AnyOtherOwnerIsRefusedAndChangesNoByte) {
  write_file("Secret99", 1, 40);
  const Bytes before = raw();
  for (const char* other : {"secret99", "SECRET99", "Secret9", "Secret99 ", ""}) {
    for (const int mode : {crash::kReadShared, crash::kWriteShared}) {
      TableFile file;
      EXPECT_EQ(file.open(path_, mode, key(other)), runtime::kInvalidDataFile) << "owner \"" << other << "\"";
      EXPECT_FALSE(file.physical().is_open());
    }
  }
  EXPECT_EQ(raw(), before);
  EXPECT_EQ(crash::checker_findings(path_).empty(), false) << "the checker read an enciphered file as plain";
}

TEST_P(EncipheredFile, APlainFileGivenAnOwnerIsRefusedUnchanged) {
  write_file("", 1, 20);
  const Bytes before = raw();
  TableFile file;
  EXPECT_EQ(file.open(path_, crash::kWriteShared, key("Secret99")), runtime::kInvalidDataFile);
  EXPECT_EQ(raw(), before);
}

// A commit cut just past its commit point leaves a pending journal: a wrong
// owner must neither replay it nor cut it off; the owner then recovers it.
TEST_P(EncipheredFile, APendingJournalIsLeftAloneByAWrongOwner) {
  write_file("Secret99", 1, 60);
  const crash::FileImages start = crash::read_images(tmp_.path(), {"E.BQT"});
  std::vector<crash::IoOp> ops;
  {
    crash::IoRecorder recorder(tmp_.path());
    write_file("Secret99", 61, 90);
    ops = recorder.ops();
  }
  // The first flush is the journal's; the header naming it is written next.
  std::size_t cut = 0;
  int flushes = 0;
  for (; cut < ops.size(); ++cut)
    if (ops[cut].kind == crash::IoOp::Kind::flush && ++flushes == 2) break;
  ASSERT_LT(cut, ops.size());
  crash::write_images(tmp_.path(), crash::materialise(start, ops, {cut + 1, 0, {}}));
  const Bytes pending = raw();
  ASSERT_GT(pending.size(), start.at("E.BQT").size()) << "no journal after the data";

  TableFile wrong;
  EXPECT_EQ(wrong.open(path_, crash::kWriteShared, key("secret99")), runtime::kInvalidDataFile);
  EXPECT_EQ(raw(), pending) << "a wrong owner recovered, rewrote or cut the file";

  TableFile right;
  ASSERT_EQ(right.open(path_, crash::kWriteShared, key("Secret99")), 0);
  ASSERT_EQ(right.leave_read_state(), 0);
  const std::size_t seen = crash::read_entries(right).size();
  EXPECT_EQ(seen, 90u) << "the cut lies past the commit point: the new content";
  ASSERT_EQ(right.close(), 0);
  if (!GetParam().derived) {
    const crash::ScopedOwner owner_for_checker("Secret99");
    EXPECT_EQ(crash::checker_findings(path_), "");
  }
}

// The list of open table files shares a file only with its own owner.
TEST_P(EncipheredFile, ASecondOpenThroughTheListWithAnotherOwnerIsRefused) {
  write_file("Secret99", 1, 10);
  const Bytes before = raw();
  OpenTableFileList list;
  const OpenTableFileList::Opened first = list.open_shared(path_, crash::kWriteShared, key("Secret99"));
  ASSERT_EQ(first.answer, 0);
  const OpenTableFileList::Opened other = list.open_shared(path_, crash::kWriteShared, key("SECRET99"));
  EXPECT_EQ(other.answer, runtime::kInvalidDataFile);
  EXPECT_EQ(other.file, nullptr);
  EXPECT_EQ(list.users(*first.file), 1);
  const OpenTableFileList::Opened plain = list.open_shared(path_, crash::kWriteShared, key(""));
  EXPECT_EQ(plain.answer, runtime::kInvalidDataFile);
  const OpenTableFileList::Opened same = list.open_shared(path_, crash::kReadShared, key("Secret99"));
  EXPECT_EQ(same.answer, 0);
  EXPECT_EQ(same.file, first.file);
  EXPECT_EQ(list.release(*same.file), 0);
  EXPECT_EQ(list.release(*first.file), 0);
  EXPECT_EQ(raw(), before);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, EncipheredFile, ::testing::Values(Cipher{"BuiltIn", false}, Cipher{"Derived", true}),
                         [](const ::testing::TestParamInfo<Cipher>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brenvik::table
