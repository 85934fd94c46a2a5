/*
 * Encodes table file headers, damages the 512-byte images and decodes them again, and checks the
 * block arithmetic that the header fields rely on. The damage cases start from sample_header, a
 * valid header with two used regions and a pending journal, so that one change to its image
 * explains the problem reported. The counter and the region queries are tested on the struct
 * directly, without an image.
 */
#include "drivers/table/store/file_header.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drivers/table/engine_fault_capture.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

// A header as a file with pages of classes 1 and 3 would have it: region 1 is
// blocks 0..3, region 2 empty at 4, region 3 blocks 4..9, regions above empty
// at 10, a journal pending after the data.
TableFileHeader sample_header() {
  // Region ends are exclusive, so an empty region has equal bounds. The journal starts at 10 * 256
  // + 512 = 3072, right where the data ends, and has room for three blocks and a 512-byte header
  // image, which puts its end at 4352.
  TableFileHeader h;
  h.region_start[1] = 0;
  h.region_end[1] = 4;
  h.region_start[2] = h.region_end[2] = 4;
  h.region_start[3] = 4;
  h.region_end[3] = 10;
  for (int k = 4; k <= kMaxSizeClass; ++k) h.region_start[k] = h.region_end[k] = 10;
  h.journal_start = 10 * 256 + 512;
  h.journal_end = h.journal_start + 3 * 256 + 512;
  h.serial_counter = 0x01020304;
  h.change_counter = 77;
  h.root_block = 4;
  return h;
}

TEST(TableFileHeader, EncodesFieldsAtTheirOffsets) {
  const auto image = encode_table_header(sample_header());
  ByteView b(image);
  EXPECT_EQ(load_le32(b, 0), 0u);
  EXPECT_EQ(load_le16(b, 4), 512u);
  EXPECT_EQ(load_le32(b, 6), 10u * 256 + 512);
  EXPECT_EQ(load_le32(b, 10), 10u * 256 + 512 + 3 * 256 + 512);
  EXPECT_EQ(std::string(image.begin() + 14, image.begin() + 18), "bRsQ");
  EXPECT_EQ(load_le16(b, 18), 0u);
  // The serial counter is the one big-endian field.
  EXPECT_EQ((Bytes(image.begin() + 20, image.begin() + 24)), (Bytes{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(load_le32(b, 24), 77u);
  EXPECT_EQ(load_le32(b, 28), 4u);
  // Each table holds four bytes for each of the classes 0 to 59. The starts fill bytes 32 to 271
  // and the ends 272 to 511, so the end of class 59 is the last field of the header.
  EXPECT_EQ(load_le32(b, 32 + 4 * 3), 4u);   // S[3]
  EXPECT_EQ(load_le32(b, 272 + 4 * 3), 10u); // E[3]
  EXPECT_EQ(load_le32(b, 272 + 4 * 59), 10u);
}

TEST(TableFileHeader, DecodesWhatItEncodes) {
  for (const TableFileHeader& h : {TableFileHeader{}, sample_header()}) {
    const auto image = encode_table_header(h);
    HeaderDecode d = decode_table_header(image);
    ASSERT_TRUE(d.check.ok()) << d.check.detail;
    EXPECT_EQ(*d.header, h);
  }
}

TEST(TableFileHeader, EndOfDataIsTheEndOfTheHighestNonEmptyRegion) {
  EXPECT_EQ(TableFileHeader{}.end_of_data(), 512u);
  EXPECT_EQ(sample_header().end_of_data(), 10u * 256 + 512);
  // Empty regions above, even when slid far up, do not count.
  TableFileHeader h = sample_header();
  for (int k = 4; k <= kMaxSizeClass; ++k) h.region_start[k] = h.region_end[k] = 500;
  EXPECT_EQ(h.end_of_data(), 10u * 256 + 512);
  // A region 59 page counts.
  h.region_end[59] = 500 + 59;
  // The region now ends at block 559, and 559 * 256 + 512 = 143616.
  EXPECT_EQ(h.end_of_data(), (500u + 59) * 256 + 512);
}

TEST(TableFileHeader, FindsTheClassOfABlock) {
  const TableFileHeader h = sample_header();
  struct Case {
    std::uint32_t block;
    int size_class;
  };
  // Block 4 is also where the empty region 2 sits, but an empty region holds no block, so the
  // answer is 3. Block 10 is the exclusive end of region 3 and belongs to no class.
  for (Case c : {Case{0, 1}, Case{3, 1}, Case{4, 3}, Case{9, 3}, Case{10, 0}, Case{1000, 0}}) {
    EXPECT_EQ(h.size_class_of_block(c.block), c.size_class) << c.block;
  }
}

TEST(BlockGeometry, BlockAddressesAndOffsets) {
  EXPECT_EQ(block_offset(0), 512u);
  EXPECT_EQ(block_offset(3), 3u * 256 + 512);
  EXPECT_EQ(offset_block(512), std::optional<std::uint32_t>(0));
  EXPECT_EQ(offset_block(512 + 256 * 7), std::optional<std::uint32_t>(7));
  // 0 and 256 lie inside the header, 700 is 188 bytes past the start of a block, and the last
  // value no longer fits 32 bits.
  for (std::uint64_t bad : {std::uint64_t{0}, std::uint64_t{256}, std::uint64_t{700}, std::uint64_t{1ull << 32}}) {
    EXPECT_FALSE(offset_block(bad).has_value()) << bad;
  }
  // The largest region end whose offset (a journal start) still fits 32 bits.
  EXPECT_LE(block_offset(kMaxBlockEnd), 0xFFFFFFFFull);
  EXPECT_GT(block_offset(kMaxBlockEnd + 1), 0xFFFFFFFFull);
  EXPECT_TRUE(offset_block(block_offset(kMaxBlockEnd - 1)).has_value());
  // This offset still fits 32 bits, but it can only be the end of a region, not the address of a
  // block.
  EXPECT_FALSE(offset_block(block_offset(kMaxBlockEnd)).has_value());
  EXPECT_EQ(round256(0), 0u);
  EXPECT_EQ(round256(1), 256u);
  EXPECT_EQ(round256(256), 256u);
  EXPECT_EQ(round256(257), 512u);
}

TEST(TableFileHeader, SerialCounterStopsBelowFE) {
  TableFileHeader h;
  EXPECT_EQ(h.next_serial(), 1u);
  EXPECT_EQ(h.next_serial(), 2u);
  h.serial_counter = 0xFDFFFFFE;
  // This is the last serial given out. The next would be 0xFE000000, which is refused with status
  // 1173.
  EXPECT_EQ(h.next_serial(), 0xFDFFFFFFu);
  EXPECT_EQ(fault_status([&] { h.next_serial(); }), 1173);
  EXPECT_EQ(h.serial_counter, 0xFDFFFFFFu) << "a refused increment leaves the counter";
  h.serial_counter = 0xFFFFFFFF;  // cannot wrap around to small numbers either
  EXPECT_EQ(fault_status([&] { h.next_serial(); }), 1173);
}

// One way to spoil a valid header image and the problem that decoding must then report. The name
// becomes part of the test name, so it may hold only letters, digits and underscores.
struct Damage {
  const char* name;
  std::function<void(std::array<std::uint8_t, kHeaderSize>&)> damage;
  HeaderProblem problem;
};

class HeaderDamage : public testing::TestWithParam<Damage> {};

void put32(std::array<std::uint8_t, kHeaderSize>& b, std::size_t at, std::uint32_t v) { store_le32(b, at, v); }
// Byte offset of a class's region start in the image; for class 3 that is 32 + 12 = 44.
std::size_t start_of(int k) { return header_field::kRegionStarts + 4 * static_cast<std::size_t>(k); }
std::size_t end_of(int k) { return header_field::kRegionEnds + 4 * static_cast<std::size_t>(k); }

TEST_P(HeaderDamage, IsReportedWithItsProblem) {
  auto image = encode_table_header(sample_header());
  GetParam().damage(image);
  HeaderDecode d = decode_table_header(image);
  EXPECT_EQ(d.check.problem, GetParam().problem) << d.check.detail;
  EXPECT_FALSE(d.header.has_value());
  EXPECT_FALSE(d.check.detail.empty());
}

// Some damages break more than one rule, so the expected problem also fixes which check speaks
// first: a start of 1 for class zero is reversed as well, yet class_zero_used is reported. Region
// 3 with end 9 holds five blocks, which is no multiple of three. Region 1 with end 5 reaches past
// the start of region 2 at 4. Byte 20 is the top byte of the big-endian serial counter.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderDamage,
    testing::Values(
        Damage{"home_offset", [](auto& b) { put32(b, 0, 512); }, HeaderProblem::bad_home_offset},
        Damage{"stored_length", [](auto& b) { store_le16(b, 4, 256); }, HeaderProblem::bad_stored_length},
        Damage{"signature", [](auto& b) { b[17] = 'q'; }, HeaderProblem::bad_signature},
        Damage{"class_zero_start", [](auto& b) { put32(b, start_of(0), 1); }, HeaderProblem::class_zero_used},
        Damage{"class_zero_end", [](auto& b) { put32(b, end_of(0), 1); }, HeaderProblem::class_zero_used},
        Damage{"region_reversed", [](auto& b) { put32(b, start_of(3), 13); }, HeaderProblem::region_reversed},
        Damage{"region_not_whole_pages", [](auto& b) { put32(b, end_of(3), 9); }, HeaderProblem::region_not_whole},
        Damage{"regions_overlap", [](auto& b) { put32(b, end_of(1), 5); }, HeaderProblem::regions_out_of_order},
        Damage{"empty_region_out_of_place", [](auto& b) { put32(b, start_of(2), 3); put32(b, end_of(2), 3); },
               HeaderProblem::regions_out_of_order},
        Damage{"region_past_4GiB",
               [](auto& b) {
                 // Block 0x01000000 begins past 4 GiB, since 0x01000000 * 256 is already 2^32. The
                 // region holds exactly one page of 59 blocks, so only the address limit is
                 // broken.
                 put32(b, start_of(59), 0x01000000);
                 put32(b, end_of(59), 0x01000000 + 59);
               },
               HeaderProblem::beyond_addressable},
        Damage{"journal_reversed", [](auto& b) { put32(b, 10, 512); }, HeaderProblem::journal_reversed},
        Damage{"journal_inside_data", [](auto& b) { put32(b, 6, 512 + 256); }, HeaderProblem::journal_misplaced},
        Damage{"journal_off_grid", [](auto& b) { put32(b, 10, 10 * 256 + 512 + 100); },
               HeaderProblem::journal_misplaced},
        Damage{"serial_exhausted", [](auto& b) { b[20] = 0xFE; }, HeaderProblem::serial_exhausted}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(TableFileHeader, ShortImageIsReported) {
  const auto image = encode_table_header(sample_header());
  // One byte less than a whole header is already too short.
  EXPECT_EQ(decode_table_header(ByteView(image).first(511)).check.problem, HeaderProblem::short_image);
  EXPECT_EQ(decode_table_header(ByteView()).check.problem, HeaderProblem::short_image);
}

TEST(TableFileHeader, ReservedBytesAreIgnoredAndJournalBoundsFreeWhenNotPending) {
  auto image = encode_table_header(sample_header());
  image[18] = 0x55;
  EXPECT_TRUE(decode_table_header(image).check.ok());
  // No journal pending: equal bounds may hold anything (a new file's are 0).
  put32(image, 6, 0);
  put32(image, 10, 0);
  EXPECT_TRUE(decode_table_header(image).check.ok());
}

TEST(TableFileHeader, RefusesToEncodeABrokenHeader) {
  TableFileHeader h = sample_header();
  // Blocks 4 to 8 are five blocks, not whole pages of three, so encoding throws instead of giving
  // out an image that decoding would reject.
  h.region_end[3] = 9;
  EXPECT_THROW(encode_table_header(h), std::invalid_argument);
}

}  // namespace
}  // namespace brenvik::table
