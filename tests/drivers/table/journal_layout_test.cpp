/*
 * Puts journals together from encoded pages and a header image and checks what
 * parse_journal_layout makes of the bytes. A valid journal is zero or more page images followed by
 * one header image, and the layout tells for each where it belongs in the file and where it lies
 * in the journal. The parameterized cases spoil one thing at a time and compare the fault status:
 * 2172 for bytes that stop too early, 1477 for bytes that cannot be a journal.
 */
#include "drivers/table/journal/journal_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drivers/table/engine_fault_capture.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/file_header.h"
#include "drivers/table/store/page_image.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

// The data ends at block 20; the journal follows it.
constexpr std::uint64_t kJournalStart = 20 * 256 + 512;

// Gives the image of a page whose home is the given block. With its headers, 100 bytes of data
// fill one block and 400 bytes fill two.
Bytes page_at(std::uint32_t block, std::size_t data_bytes) {
  // Varied bytes, so the page does not pack and takes its unpacked size.
  std::string data;
  for (std::size_t i = 0; i < data_bytes; ++i) data.push_back(static_cast<char>('a' + i % 26));
  TablePage page;
  page.entries = {low_entry(), PageEntry::from_parts(Bytes{'K'}, Bytes(data.begin(), data.end()))};
  return encode_page(page, block).bytes;
}

// Region 1 covers blocks 0 to 19 and the others are empty at 20, so the data ends exactly at
// kJournalStart.
Bytes header_image() {
  TableFileHeader h;
  h.region_end[1] = 20;
  for (int k = 2; k <= kMaxSizeClass; ++k) h.region_start[k] = h.region_end[k] = 20;
  auto image = encode_table_header(h);
  return Bytes(image.begin(), image.end());
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(JournalLayout, ListsEachImageAndTheClosingHeader) {
  const Bytes one_block = page_at(3, 100);
  const Bytes two_blocks = page_at(10, 400);
  ASSERT_EQ(one_block.size(), 256u);
  ASSERT_EQ(two_blocks.size(), 512u);
  // The images take 256, 512 and 512 bytes, so they begin at 0, 256 and 768 from the journal
  // start.
  const JournalLayout layout = parse_journal_layout(join({one_block, two_blocks, header_image()}), kJournalStart);
  ASSERT_EQ(layout.pages.size(), 2u);
  EXPECT_EQ(layout.pages[0].home_offset, block_offset(3));
  EXPECT_EQ(layout.pages[0].image_offset, kJournalStart);
  EXPECT_EQ(layout.pages[0].image_size(), 256u);
  EXPECT_EQ(layout.pages[1].home_offset, block_offset(10));
  EXPECT_EQ(layout.pages[1].image_offset, kJournalStart + 256);
  // The stored length is the exact one from the image; image_size() is that length rounded up to
  // whole blocks, which is how far the next image is away.
  EXPECT_EQ(layout.pages[1].stored_length, load_le16(two_blocks, 4));
  EXPECT_EQ(layout.pages[1].image_size(), 512u);
  EXPECT_EQ(layout.header.home_offset, 0u);
  EXPECT_EQ(layout.header.stored_length, 512u);
  EXPECT_EQ(layout.header.image_offset, kJournalStart + 768);
}

TEST(JournalLayout, AHeaderAloneIsAJournal) {
  const JournalLayout layout = parse_journal_layout(header_image(), kJournalStart);
  EXPECT_TRUE(layout.pages.empty());
  EXPECT_EQ(layout.header.image_offset, kJournalStart);
}

struct BadJournal {
  const char* name;
  std::function<Bytes()> bytes;
  int status;
  // Only the cases about the position of the journal itself set another start.
  std::uint64_t start = kJournalStart;
};

class JournalDamage : public testing::TestWithParam<BadJournal> {};

TEST_P(JournalDamage, RaisesItsStatus) {
  // The bytes are built here and not inside the lambda below, so a fault while building them is
  // not taken for the parser's answer.
  const Bytes bytes = GetParam().bytes();
  EXPECT_EQ(fault_status([&] { parse_journal_layout(bytes, GetParam().start); }), GetParam().status);
}

// Cuts a copy short, as if writing had stopped there; the caller's bytes stay whole.
Bytes first_bytes(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

// Changes only the length at byte 4 and leaves the real size of the image as it was.
Bytes with_stored_length(Bytes image, std::uint16_t stored) {
  store_le16(image, 4, stored);
  return image;
}

Bytes with_home_offset(Bytes image, std::uint32_t home) {
  store_le32(image, 0, home);
  return image;
}

// The last three cases spoil the start instead of the bytes: one is off the 256-byte grid, one
// lies inside the file header, and from 0xFFFFFF00 the 512 bytes of the header image run past 4
// GiB.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalDamage,
    testing::Values(
        // Torn: the bytes stop before the journal is complete.
        BadJournal{"empty", [] { return Bytes{}; }, 2172},
        BadJournal{"no_header_image", [] { return page_at(3, 100); }, 2172},
        BadJournal{"page_cut_off", [] { return first_bytes(page_at(10, 400), 300); }, 2172},
        BadJournal{"header_cut_off",
                   [] {
                     // The page is complete but only half of the closing header is there, so the
                     // journal counts as torn.
                     return join({page_at(3, 100), first_bytes(header_image(), 256)});
                   },
                   2172},
        BadJournal{"less_than_a_block", [] { return Bytes(100, 0); }, 2172},
        // Malformed: the bytes are there but cannot be a journal.
        BadJournal{"header_not_last",
                   [] {
                     return join({header_image(), page_at(3, 100)});
                   },
                   1477},
        BadJournal{"header_stored_length", [] { return with_stored_length(header_image(), 511); }, 1477},
        BadJournal{"page_stored_length_below_header",
                   [] {
                     return join({with_stored_length(page_at(3, 100), 5), header_image()});
                   },
                   1477},
        BadJournal{"page_stored_length_above_59_blocks",
                   [] {
                     // 59 blocks are 15104 bytes, so this is the smallest length that is too
                     // large.
                     return join({with_stored_length(page_at(3, 100), 15105), header_image()});
                   },
                   1477},
        BadJournal{"home_offset_off_grid",
                   [] {
                     // 600 is 88 bytes past the start of block 0.
                     return join({with_home_offset(page_at(3, 100), 600), header_image()});
                   },
                   1477},
        BadJournal{"home_offset_inside_header",
                   [] {
                     return join({with_home_offset(page_at(3, 100), 256), header_image()});
                   },
                   1477},
        BadJournal{"home_place_reaches_journal",
                   [] {
                     // The page would take bytes 5376 to 5887 of the file, but the journal begins
                     // at 5632.
                     return join({page_at(19, 400), header_image()});
                   },
                   1477},  // blocks 19 and 20
        BadJournal{"home_offset_twice",
                   [] {
                     return join({page_at(3, 100), page_at(3, 100), header_image()});
                   },
                   1477},
        BadJournal{"journal_start_off_grid", [] { return header_image(); }, 1477, kJournalStart + 10},
        BadJournal{"journal_start_inside_header", [] { return header_image(); }, 1477, 256},
        BadJournal{"journal_end_past_4GiB", [] { return header_image(); }, 1477, 0xFFFFFF00ull}),
    [](const testing::TestParamInfo<BadJournal>& info) { return std::string(info.param.name); });

TEST(JournalLayout, PageEndingRightAtTheJournalStartIsAllowed) {
  // Blocks 18 and 19: the image's home place ends where the journal begins.
  const JournalLayout layout = parse_journal_layout(join({page_at(18, 400), header_image()}), kJournalStart);
  // The home place is 18 * 256 + 512 = 5120 and the image has 512 bytes, so it ends at 5632
  // without touching the journal.
  ASSERT_EQ(layout.pages.size(), 1u);
  EXPECT_EQ(layout.pages[0].home_offset + layout.pages[0].image_size(), kJournalStart);
}

}  // namespace
}  // namespace brenvik::table
