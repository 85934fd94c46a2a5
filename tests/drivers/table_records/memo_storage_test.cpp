// MEMO and BLOB values in their chunk entries: how they are cut, read back,
// rewritten and refused.

#include <gtest/gtest.h>

#include <set>

#include "drivers/table/records/memo_storage.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "records_fixture.h"

namespace brenvik::table {
namespace {

// Text goes in through the record buffers and chunks are read straight from the tree, so a test
// sees both what is stored and what a read brings back. Memo 0 is the 1000-byte text memo, memo 1
// the blob. The helpers work on the current record, so they follow whatever was last added or
// read.
class MemoFixture : public testing_support::RecordsFixture {
 protected:
  // The stored chunks of memo `m` of the current record, in order.
  std::vector<Bytes> chunks(std::uint8_t m) {
    std::vector<Bytes> out;
    // Stops at the first sequence number without an entry, so a chunk behind a gap is not listed.
    // The bytes are copied, and the result stays usable after the tree changes.
    for (std::uint16_t seq = 0;; ++seq) {
      const TreeEntry* e = user_.state().tree().find_entry(memo_chunk_key(table_, record(), m, seq));
      if (!e) break;
      out.emplace_back(e->data().begin(), e->data().end());
    }
    return out;
  }
  std::uint32_t record() { return user_.state().current_record; }
  Bytes& blob() { return user_.memo_state_of(1).blob; }
  std::vector<std::size_t> sizes(const std::vector<Bytes>& cs) {
    std::vector<std::size_t> s;
    for (const Bytes& c : cs) s.push_back(c.size());
    return s;
  }
  // Always uses id 1, which is a unique key, so a second call in one test would be refused as a
  // duplicate.
  void add_with_notes(const std::string& notes) {
    user_.fill(1, "memo");
    user_.set_notes(notes);
    ASSERT_EQ(user_.add(), 0);
  }
  // Changes made straight in the tree, outside any operation.
  void plant(const PageEntry& e) {
    // The tree can be changed only outside read state; going back into it commits the planted
    // entry.
    ASSERT_EQ(file_->leave_read_state(), 0);
    user_.state().tree().insert_entry(e);
    ASSERT_EQ(file_->enter_read_state(), 0);
  }
};

TEST_F(MemoFixture, TextMemoIsCutInto256ByteChunksAndReadsBackBlankFilled) {
  std::string text(600, 'x');
  // 256 is not a multiple of 26, so the three chunks begin with different letters (a, w, s) and a
  // mixed-up order would show.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  add_with_notes(text);
  const std::uint32_t r = record();
  const auto stored = chunks(0);
  // 600 = 256 + 256 + 88. The last chunk keeps its real length; the blanks up to 1000 are added
  // only on reading.
  ASSERT_EQ(sizes(stored), (std::vector<std::size_t>{256, 256, 88}));
  EXPECT_EQ(std::string(stored[2].begin(), stored[2].end()), text.substr(512));
  // Clears the buffer, so the text compared below can only come from the stored chunks.
  user_.set_notes("");
  ASSERT_EQ(user_.get(r), 0);
  EXPECT_EQ(user_.notes(), text + std::string(400, ' '));
}

TEST_F(MemoFixture, BlobFirstChunkCarriesItsLength) {
  user_.fill(1, "blob");
  ASSERT_TRUE(set_blob_size(user_.memo(1), 20000));
  for (std::size_t i = 0; i < blob().size(); ++i) blob()[i] = static_cast<std::uint8_t>(i * 7);
  // A copy, because free_blob empties the blob before it is read back.
  const Bytes value = blob();
  ASSERT_EQ(user_.add(), 0);
  const auto stored = chunks(1);
  // 20000 = 10240 + 9760; the four length bytes come on top of the first chunk's data and are not
  // repeated in the second.
  ASSERT_EQ(sizes(stored), (std::vector<std::size_t>{4 + 10240, 9760}));
  // 20000 is 0x4E20, stored low byte first.
  EXPECT_EQ(Bytes(stored[0].begin(), stored[0].begin() + 4), (Bytes{0x20, 0x4E, 0x00, 0x00}));
  EXPECT_TRUE(std::equal(stored[0].begin() + 4, stored[0].end(), value.begin()));
  EXPECT_TRUE(std::equal(stored[1].begin(), stored[1].end(), value.begin() + 10240));
  free_blob(user_.memo(1));
  ASSERT_EQ(user_.get(record()), 0);
  EXPECT_EQ(blob(), value);
}

TEST_F(MemoFixture, RecordWithoutChunksReadsBlankMemoAndEmptyBlob) {
  add_with_notes("");
  EXPECT_TRUE(chunks(0).empty());
  EXPECT_TRUE(chunks(1).empty());
  // Leftovers in both buffers: a read that finds no chunks must blank the memo and empty the blob,
  // not leave the last record's values standing.
  user_.set_notes("left over");
  ASSERT_TRUE(set_blob_size(user_.memo(1), 10));
  ASSERT_EQ(user_.get(record()), 0);
  EXPECT_EQ(user_.notes(), std::string(1000, ' '));
  EXPECT_TRUE(blob().empty());
}

// Rewriting keeps every stored chunk whose bytes are already right.
TEST_F(MemoFixture, RewritingTouchesOnlyTheChunksThatChanged) {
  // Each step starts from the chunks the step before it left, so the expected counts hold only in
  // this order.
  struct Step {
    const char* what;
    std::string notes;
    MemoWriteCounts expected;
    std::vector<std::size_t> sizes;
  };
  std::string changed_last(600, 'm');
  changed_last.back() = 'z';
  // The counts are kept, written and deleted. A changed chunk counts as one deleted and one
  // written, so a new last character gives 2, 1, 1. Going from 600 to 256 characters keeps the
  // first chunk and deletes two, with no empty chunk at the exact boundary.
  const Step steps[] = {
      {"unchanged", std::string(600, 'm'), {3, 0, 0}, {256, 256, 88}},
      {"last character changed", changed_last, {2, 1, 1}, {256, 256, 88}},
      {"shortened to one chunk", std::string(256, 'm'), {1, 0, 2}, {256}},
      {"shortened within the chunk", std::string(100, 'm'), {0, 1, 1}, {100}},
      {"emptied", "", {0, 0, 1}, {}},
      {"grown again", std::string(300, 'g'), {0, 2, 0}, {256, 44}},
  };
  add_with_notes(std::string(600, 'm'));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    user_.set_notes(step.notes);
    // write_memos is called directly to get its counts, so the test leaves read state and commits
    // itself.
    ASSERT_EQ(file_->leave_read_state(), 0);
    const MemoWriteCounts counts = write_memos(user_.block(), record());
    ASSERT_EQ(file_->enter_read_state(), 0);
    EXPECT_EQ(counts.kept, step.expected.kept);
    EXPECT_EQ(counts.written, step.expected.written);
    EXPECT_EQ(counts.deleted, step.expected.deleted);
    EXPECT_EQ(sizes(chunks(0)), step.sizes);
    user_.set_notes("");
    ASSERT_EQ(user_.get(record()), 0);
    EXPECT_EQ(user_.notes(), step.notes + std::string(1000 - step.notes.size(), ' '));
  }
}

TEST_F(MemoFixture, PutWritesTheMemosToo) {
  add_with_notes(std::string(600, 'm'));
  user_.set_notes(std::string(100, 'p'));
  ASSERT_EQ(user_.put(), 0);
  EXPECT_EQ(sizes(chunks(0)), (std::vector<std::size_t>{100}));
  EXPECT_EQ(checker_problems(), "");
}

TEST_F(MemoFixture, BlobSizeGrowsWithZerosAndRefusesWhatItCannotHave) {
  MemoState& ms = user_.memo_state_of(1);
  ASSERT_TRUE(set_blob_size(user_.memo(1), 4));
  std::fill(ms.blob.begin(), ms.blob.end(), 0xEE);
  ASSERT_TRUE(set_blob_size(user_.memo(1), 8));
  EXPECT_EQ(ms.blob, (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 0, 0}));
  ASSERT_TRUE(set_blob_size(user_.memo(1), 2));
  EXPECT_EQ(ms.blob, (Bytes{0xEE, 0xEE}));

  // A refused size leaves both the length and the bytes as they were.
  EXPECT_FALSE(set_blob_size(user_.memo(1), kMaxBlobSize + 1));
  EXPECT_EQ(ms.blob, (Bytes{0xEE, 0xEE}));
  // 1001 is the first size over this limit. The limit is not tied to one memo, so it is lifted
  // below before other tests run; the checks between are EXPECTs so that this is reached.
  set_blob_memory_limit(1000);
  EXPECT_FALSE(set_blob_size(user_.memo(1), 1001));
  EXPECT_EQ(ms.blob, (Bytes{0xEE, 0xEE}));
  clear_blob_memory_limit();
  ASSERT_TRUE(set_blob_size(user_.memo(1), 0));
  EXPECT_TRUE(ms.blob.empty());
}

// Stored chunks that do not fit their memo are refused before any byte is
// copied past a buffer.
TEST_F(MemoFixture, ChunksThatDoNotFitAreEngineFaults) {
  struct Case {
    const char* what;
    std::vector<PageEntry> chunks;  // for the record about to be added, memo number in the key
    int status;
  };
  add_with_notes("");
  const std::uint32_t r = record();
  auto chunk = [&](std::uint8_t m, std::uint16_t seq, Bytes data) {
    return PageEntry::from_parts(memo_chunk_key(table_, r, m, seq), data);
  };
  Bytes length_of_8{8, 0, 0, 0};
  Bytes overlong = length_of_8;
  // Four length bytes announcing 8, followed by 9 data bytes: one too many.
  overlong.resize(4 + 9, 1);
  // Three chunks of 256 make 768 and fit the 1000-byte memo; the fourth makes 1024. Two bytes are
  // too short to hold a blob's four-byte length.
  const Case cases[] = {
      {"memo past its buffer",
       {chunk(0, 0, Bytes(256, 'a')), chunk(0, 1, Bytes(256, 'a')), chunk(0, 2, Bytes(256, 'a')),
        chunk(0, 3, Bytes(256, 'a'))},
       status::kMemoChunkOverflow},
      {"memo with a gap", {chunk(0, 0, Bytes(10, 'a')), chunk(0, 2, Bytes(10, 'a'))}, status::kBadMemoChunk},
      {"blob past its length", {chunk(1, 0, overlong)}, status::kMemoChunkOverflow},
      {"blob length beyond the largest", {chunk(1, 0, Bytes{0xFF, 0xFF, 0xFF, 0x7F})}, status::kMemoChunkOverflow},
      {"blob chunk too short", {chunk(1, 0, Bytes{1, 0})}, status::kBadMemoChunk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const PageEntry& e : c.chunks) plant(e);
    try {
      get_record_at(user_.block(), r);
      ADD_FAILURE() << "no fault";
    } catch (const EngineFault& fault) {
      EXPECT_EQ(fault.status(), c.status);
    }
    ASSERT_EQ(file_->leave_read_state(), 0);
    // Removes the planted chunks, since the next case may plant under the same keys.
    sync_memos(user_.block(), r, memo_sync::kDelete);
    ASSERT_EQ(file_->enter_read_state(), 0);
  }
}

TEST_F(MemoFixture, DeleteRemovesEveryChunk) {
  user_.fill(1, "both");
  user_.set_notes(std::string(300, 'n'));
  // 12000 = 10240 + 1760, so the blob has two chunks, as the 300-character memo has.
  ASSERT_TRUE(set_blob_size(user_.memo(1), 12000));
  ASSERT_EQ(user_.add(), 0);
  const std::uint32_t r = record();
  ASSERT_EQ(chunks(0).size(), 2u);
  ASSERT_EQ(user_.erase(), 0);
  // The delete sets the current record to 0, and chunks() builds its keys from that number.
  user_.state().current_record = r;  // to look where it was
  EXPECT_TRUE(chunks(0).empty());
  EXPECT_TRUE(chunks(1).empty());
  user_.state().current_record = 0;
  EXPECT_EQ(checker_problems(), "");
}

}  // namespace
}  // namespace brenvik::table
