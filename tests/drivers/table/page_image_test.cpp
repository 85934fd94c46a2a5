/*
 * Turns table pages into stored images and back and checks both directions, byte for byte where
 * the layout matters. An image is a 13-byte header, a list of four-byte children, the entries
 * written relative to one another and filler up to whole 256-byte blocks; the entry bytes are
 * packed if that saves a block. Damaged images come from raw_image or from changing bytes of a
 * good image, and the listed ones must raise a given status. Random generators have fixed seeds,
 * so a failing round can be repeated.
 */
#include "drivers/table/store/page_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "drivers/table/engine_fault_capture.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/run_length.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Bytes without a run of four: a page of them is stored unpacked.
std::string varied_text(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

PageEntry entry(const std::string& key, const std::string& data = "") {
  return PageEntry::from_parts(text(key), text(data));
}

TablePage leaf(std::vector<PageEntry> entries) {
  TablePage p;
  p.entries = std::move(entries);
  // The estimate is stored as the page gives it, not computed by encode_page, so a page built here
  // needs it set.
  p.size_estimate = static_cast<std::uint32_t>(page_size_estimate(0, p.entries));
  return p;
}

TablePage interior(std::uint8_t level, std::vector<PageEntry> separators, std::vector<std::uint32_t> children) {
  TablePage p;
  p.level = level;
  p.entries = std::move(separators);
  p.children = std::move(children);
  p.size_estimate = static_cast<std::uint32_t>(page_size_estimate(level, p.entries));
  return p;
}

// The serialised entries of an unpacked image.
Bytes entry_bytes(const PageImage& image, std::size_t children = 0) {
  const std::size_t from = kPageHeaderSize + 4 * children;
  return Bytes(image.bytes.begin() + static_cast<std::ptrdiff_t>(from), image.bytes.begin() + image.stored_length);
}

void expect_same_page(const TablePage& got, const TablePage& want, std::uint32_t block) {
  EXPECT_EQ(got.level, want.level);
  EXPECT_EQ(got.entries, want.entries);
  EXPECT_EQ(got.children, want.children);
  EXPECT_EQ(got.size_estimate, want.size_estimate);
  // The home offset is checked against the block given to encode_page, not against the page that
  // went in, because encoding sets it.
  EXPECT_EQ(got.home_offset, block_offset(block));
}

TEST(PageImage, HeaderFieldsAndFiller) {
  TablePage page = leaf({low_entry(), entry("AB", "xy")});
  page.size_estimate = 4321;  // restored as stored, whatever it is
  const PageImage image = encode_page(page, 7);
  ByteView b(image.bytes);
  ASSERT_EQ(image.bytes.size(), 256u);
  // Block 0 begins at offset 512, so block 7 is at 7 * 256 + 512 = 2304.
  EXPECT_EQ(load_le32(b, 0), 7u * 256 + 512);
  EXPECT_EQ(load_le16(b, 4), image.stored_length);
  EXPECT_EQ(load_le16(b, 6), image.unpacked_length);
  // 13 header bytes, 5 for the low entry and 9 for AB/xy make 27, stored and unpacked alike.
  EXPECT_EQ(image.stored_length, image.unpacked_length);
  EXPECT_EQ(load_le16(b, 8), 4321u);
  EXPECT_EQ(load_le16(b, 10), 2u);
  EXPECT_EQ(b[12], 0);
  EXPECT_TRUE(std::all_of(image.bytes.begin() + image.stored_length, image.bytes.end(),
                          [](std::uint8_t x) { return x == kPageFill; }));
  expect_same_page(decode_page(image.bytes), page, 7);
}

TEST(PageImage, EntriesAreStoredRelativeToThePreviousOne) {
  // AB/xy first: both lengths and no shared bytes. AC/zw: same lengths, so
  // only a flag byte with bits 6 and 7 clear, sharing "A". ACD/q: same total,
  // a new key length, sharing "AC". ACE/qrs: a new total only, sharing "AC".
  const PageImage image =
      encode_page(leaf({entry("AB", "xy"), entry("AC", "zw"), entry("ACD", "q"), entry("ACE", "qrs")}), 0);
  ASSERT_FALSE(image.packed);
  // Bit 7 of the flag announces a total length, bit 6 a key length, and the low six bits count the
  // shared bytes. 0x82 is thus a new total, 6, with two bytes shared; the key length 3 is carried
  // over from ACD.
  EXPECT_EQ(entry_bytes(image), (Bytes{
                                    0xC0, 4,   0,   2,   0,   'A', 'B', 'x', 'y',  //
                                    0x01, 'C', 'z', 'w',                           //
                                    0x42, 3,   0,   'D', 'q',                      //
                                    0x82, 6,   0,   'E', 'q', 'r', 's',            //
                                }));
}

TEST(PageImage, SharedPrefixIsLimitedTo63) {
  // 70 common bytes are more than the six bits can say, so 63 are shared and the other 7 are
  // written out before the 2.
  const std::string common(70, 'k');
  TablePage page = leaf({entry(common + "1"), entry(common + "2")});
  const PageImage image = encode_page(page, 0);
  // The run of k could be packed, but the page already fits one block.
  ASSERT_FALSE(image.packed);
  const Bytes body = entry_bytes(image);
  // First entry: flag, two lengths, 71 bytes; then the second's flag.
  const std::size_t second = 1 + 4 + 71;
  EXPECT_EQ(body[second], 63);  // equal lengths, 63 shared
  EXPECT_EQ(Bytes(body.begin() + second + 1, body.end()), text(std::string(7, 'k') + "2"));
  expect_same_page(decode_page(image.bytes), page, 0);
}

TEST(PageImage, PackedOnlyWhenItSavesABlock) {
  // 1000 zero bytes pack to a handful: the page drops from 4 blocks to 1.
  TablePage zeros = leaf({entry("Z", std::string(1000, '\0'))});
  const PageImage packed = encode_page(zeros, 3);
  EXPECT_TRUE(packed.packed);
  EXPECT_EQ(packed.size_class(), 1);
  // The one entry takes 5 bytes for flag and lengths and 1001 for key and data: 1019 in all, four
  // blocks unpacked.
  EXPECT_EQ(packed.unpacked_length, 13 + 5 + 1001);
  EXPECT_LT(packed.stored_length, packed.unpacked_length);
  expect_same_page(decode_page(packed.bytes), zeros, 3);

  // A run that packing would shorten, in a page that fits one block anyway.
  TablePage small = leaf({entry("K", std::string(10, '\0'))});
  const PageImage image = encode_page(small, 0);
  // Confirms that the entry bytes could be packed, so the unpacked result below comes from the
  // block count and not from a lack of runs.
  ASSERT_TRUE(pack_run_length(entry_bytes(image)).has_value());
  EXPECT_FALSE(image.packed);
  EXPECT_EQ(image.stored_length, image.unpacked_length);

  // Entries without a run of four are stored as they are, however large.
  const PageImage plain = encode_page(leaf({entry("V", varied_text(900))}), 0);
  EXPECT_FALSE(plain.packed);
  EXPECT_EQ(plain.size_class(), 4);
}

TEST(PageImage, PageAbove59BlocksIsRefused) {
  std::mt19937 rng(7);
  // With its one key byte this makes 15093, the longest entry allowed, so the refusal comes from
  // the page and not from the entry.
  Bytes noise(15093 - 1);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  // One largest entry that does not pack: 13 + 5 + 15093 bytes > 15104.
  TablePage one = leaf({PageEntry::from_parts(Bytes{'N'}, noise)});
  EXPECT_EQ(fault_status([&] { encode_page(one, 0); }), 1678);
  // The same entry packs when its data is a run.
  TablePage run = leaf({PageEntry::from_parts(Bytes{'N'}, Bytes(15092, 0))});
  EXPECT_EQ(fault_status([&] { encode_page(run, 0); }), std::nullopt);
  // Two halves of noise.
  Bytes half(noise.begin(), noise.begin() + 8000);
  // Either entry would fit alone; together with the header they need 16021 bytes, above 15104.
  TablePage two = leaf({PageEntry::from_parts(Bytes{'A'}, half), PageEntry::from_parts(Bytes{'B'}, half)});
  EXPECT_EQ(fault_status([&] { encode_page(two, 0); }), 1678);
  // An estimate too wide for its field.
  TablePage wide = leaf({entry("A")});
  wide.size_estimate = 70000;
  EXPECT_EQ(fault_status([&] { encode_page(wide, 0); }), 1678);
}

TEST(PageImage, InteriorPagesCarryTheirChildren) {
  TablePage page = interior(2, {low_entry(), entry("M"), entry("T")}, {5, 9, 12});
  const PageImage image = encode_page(page, 1);
  ByteView b(image.bytes);
  EXPECT_EQ(b[12], 2);
  // The child list starts right after the 13-byte header, four bytes each, low byte first.
  EXPECT_EQ(load_le32(b, 13), 5u);
  EXPECT_EQ(load_le32(b, 17), 9u);
  EXPECT_EQ(load_le32(b, 21), 12u);
  expect_same_page(decode_page(image.bytes), page, 1);

  // Children and the home block are patched in the image when pages move.
  PageImage moved = image;
  const std::uint32_t new_children[] = {50, 90, 120};
  // The new list is written over the old one in place, so it must have as many children as the
  // page has separators, three here. Two are refused below, as is a list for a leaf.
  rewrite_child_list(moved.bytes, new_children);
  set_page_home_block(moved.bytes, 44);
  TablePage decoded = decode_page(moved.bytes);
  EXPECT_EQ(decoded.children, (std::vector<std::uint32_t>{50, 90, 120}));
  EXPECT_EQ(decoded.home_offset, block_offset(44));
  EXPECT_EQ(decoded.entries, page.entries);

  EXPECT_THROW(rewrite_child_list(moved.bytes, std::vector<std::uint32_t>{1, 2}), std::invalid_argument);
  PageImage leaf_image = encode_page(leaf({entry("A")}), 0);
  EXPECT_THROW(rewrite_child_list(leaf_image.bytes, std::vector<std::uint32_t>{1}), std::invalid_argument);
}

TEST(PageImage, EncodeRefusesPagesThatBreakTheRules) {
  // Bad key order is an engine fault, and equal keys count as bad order whatever their data. Pages
  // with a wrong shape are a caller mistake and throw std::invalid_argument: a child count unlike
  // the separator count, data in a separator, children on a leaf.
  EXPECT_EQ(fault_status([] { encode_page(leaf({entry("B"), entry("A")}), 0); }), 706);
  EXPECT_EQ(fault_status([] { encode_page(leaf({entry("A", "1"), entry("A", "2")}), 0); }), 706);
  EXPECT_THROW(encode_page(interior(1, {low_entry(), entry("B")}, {1}), 0), std::invalid_argument);
  EXPECT_THROW(encode_page(interior(1, {entry("B", "data")}, {1}), 0), std::invalid_argument);
  TablePage with_children = leaf({entry("A")});
  with_children.children = {1};
  EXPECT_THROW(encode_page(with_children, 0), std::invalid_argument);
  // kMaxBlockEnd is an end, so as a block number it is already too high.
  EXPECT_THROW(encode_page(leaf({entry("A")}), kMaxBlockEnd), std::invalid_argument);
}

TEST(PageImage, SizeEstimateCountsEntriesWithTheirOverhead) {
  const std::vector<PageEntry> entries = {low_entry(), entry("AB", "xy"), entry("C")};
  // Each entry counts 5 bytes of flag and lengths on a leaf and 9 on an interior page, where a
  // four-byte child is added: 33 and 45 here.
  EXPECT_EQ(page_size_estimate(0, entries), 13u + (0 + 5) + (4 + 5) + (1 + 5));
  EXPECT_EQ(page_size_estimate(1, entries), 13u + (0 + 9) + (4 + 9) + (1 + 9));
  // Never below what is stored.
  const PageImage image = encode_page(leaf(entries), 0);
  // The estimate ignores shared prefixes and omitted lengths, so it is an upper bound; here
  // nothing is shared and both are 33.
  EXPECT_GE(page_size_estimate(0, entries), image.unpacked_length);
}

// Random pages: keys with long common prefixes (past 63), empty and shared
// data, runs that pack, leaves and interior pages.
TablePage random_page(std::mt19937& rng) {
  const bool is_interior = rng() % 3 == 0;
  // Sorts by compare_keys and drops duplicates, because encode_page refuses keys that are equal or
  // out of order.
  std::set<Bytes, decltype([](const Bytes& a, const Bytes& b) { return compare_keys(a, b) < 0; })> keys;
  // At most 59 entries of 81 key bytes, 149 data bytes and 5 of overhead come to 13878 with the
  // header, so a page stays below the limit of 15104 even unpacked.
  const std::size_t wanted = rng() % 60;
  const Bytes long_prefix(70, 'P');
  while (keys.size() < wanted) {
    Bytes key;
    if (rng() % 4 == 0) key = long_prefix;
    const std::size_t length = rng() % 12;
    for (std::size_t i = 0; i < length; ++i)
      key.push_back(static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 'a' + rng() % 3));
    keys.insert(key);
  }
  TablePage page;
  page.level = is_interior ? static_cast<std::uint8_t>(1 + rng() % 3) : 0;
  for (const Bytes& key : keys) {
    Bytes data;
    if (!is_interior) {
      const std::size_t length = rng() % 5 == 0 ? 0 : rng() % 150;
      for (std::size_t i = 0; i < length;) {
        // One value in four is repeated up to 40 times, which gives the packer runs to work on.
        const std::size_t run = rng() % 4 == 0 ? 1 + rng() % 40 : 1;
        const auto value = static_cast<std::uint8_t>(rng());
        for (std::size_t j = 0; j < run && i < length; ++j, ++i) data.push_back(value);
      }
    }
    page.entries.push_back(PageEntry::from_parts(key, data));
    if (is_interior) page.children.push_back(static_cast<std::uint32_t>(rng()));
  }
  page.size_estimate = static_cast<std::uint32_t>(page_size_estimate(page.level, page.entries));
  return page;
}

TEST(PageImage, RandomPagesRoundTrip) {
  std::mt19937 rng(1999);
  int packed = 0;
  for (int round = 0; round < 400; ++round) {
    const TablePage page = random_page(rng);
    const auto block = static_cast<std::uint32_t>(rng() % 100000);
    const PageImage image = encode_page(page, block);
    ASSERT_EQ(image.bytes.size() % kBlockSize, 0u);
    ASSERT_EQ(round256(image.stored_length), image.bytes.size());
    ASSERT_LE(image.unpacked_length, page.size_estimate);
    packed += image.packed;
    SCOPED_TRACE("round " + std::to_string(round));
    expect_same_page(decode_page(image.bytes), page, block);
  }
  EXPECT_GT(packed, 0) << "the random pages should exercise packing too";
}

// A hand-made image: header fields as given, then children and entry bytes.
struct RawPage {
  std::uint8_t level = 0;
  std::uint16_t count = 0;
  std::vector<std::uint32_t> children = {};
  Bytes body = {};
  std::optional<std::uint16_t> stored = {};    // default: the real length
  std::optional<std::uint16_t> unpacked = {};  // default: the real length
  std::optional<std::size_t> buffer = {};      // default: round256(stored)
};

Bytes raw_image(const RawPage& r) {
  Bytes b(kPageHeaderSize, 0);
  for (std::uint32_t c : r.children) append_le32(b, c);
  b.insert(b.end(), r.body.begin(), r.body.end());
  // The real length of header, children and body is the default for both length fields, so a case
  // overrides just the one it damages.
  const auto length = static_cast<std::uint16_t>(b.size());
  const std::uint16_t stored = r.stored.value_or(length);
  store_le32(b, 0, 512);
  store_le16(b, 4, stored);
  store_le16(b, 6, r.unpacked.value_or(length));
  store_le16(b, 8, 100);
  store_le16(b, 10, r.count);
  b[12] = r.level;
  // Filler comes last, after the fields are set. A buffer size given by the case wins over the
  // rounded stored length, which lets the two disagree.
  b.resize(r.buffer.value_or(round256(stored)), kPageFill);
  return b;
}

Bytes packed_zero_page() { return encode_page(leaf({entry("Z", std::string(1000, '\0'))}), 0).bytes; }

struct DecodeDamage {
  // Also used as the test name suffix, so it may hold letters, digits and underscores alone and
  // must be unique.
  const char* name;
  Bytes image;
  int status;
};

class PageImageDamage : public testing::TestWithParam<DecodeDamage> {};

TEST_P(PageImageDamage, RaisesItsStatus) {
  EXPECT_EQ(fault_status([&] { decode_page(GetParam().image); }), GetParam().status);
}

std::vector<DecodeDamage> damage_cases() {
  const Bytes ab{0xC0, 2, 0, 2, 0, 'a', 'b'};  // a first entry "ab", key only
  auto two = [](Bytes first, Bytes second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  };
  // Several lengths miss by one. The ab page is 20 bytes long, so an unpacked length of 19 is
  // below what is stored; 0xF6, 0x3A is 15094, one above the longest entry; three bytes shared
  // with ab are one more than it has. The case of 14 unpacked bytes fails since header and one
  // child need 17.
  std::vector<DecodeDamage> cases = {
      {"empty_buffer", {}, 1477},
      {"buffer_not_whole_blocks", Bytes(300, 0), 1477},
      {"buffer_of_sixty_blocks", raw_image({.count = 1, .body = ab, .buffer = 60 * 256}), 1477},
      {"stored_length_of_another_class", raw_image({.count = 1, .body = ab, .buffer = 512}), 1477},
      {"stored_length_past_buffer", raw_image({.count = 1, .body = ab, .stored = 300, .buffer = 256}), 1477},
      {"stored_length_below_header", raw_image({.count = 0, .stored = 10, .buffer = 256}), 1602},
      {"child_list_past_stored_length", raw_image({.level = 1, .count = 100, .children = {1}}), 1602},
      {"unpacked_length_below_child_list",
       raw_image({.level = 1, .count = 1, .children = {1}, .body = ab, .unpacked = 14}), 1602},
      {"stored_above_unpacked", raw_image({.count = 1, .body = ab, .unpacked = 19}), 1602},
      {"first_entry_without_total", raw_image({.count = 1, .body = {0x40, 2, 0, 'a', 'b'}}), 985},
      {"first_entry_without_key_length", raw_image({.count = 1, .body = {0x80, 2, 0, 'a', 'b'}}), 985},
      {"count_above_entries", raw_image({.count = 2, .body = ab}), 1602},
      {"count_far_above_bytes", raw_image({.count = 60000, .body = ab}), 1602},
      {"count_below_entries", raw_image({.count = 1, .body = two(ab, {0x01, 'c'})}), 1602},
      {"bytes_after_entries", raw_image({.count = 1, .body = two(ab, {0x00})}), 1602},
      {"entry_bytes_past_end", raw_image({.count = 1, .body = {0xC0, 200, 0, 1, 0, 'a'}}), 1602},
      {"length_field_cut_off", raw_image({.count = 1, .body = {0xC0, 5}}), 1602},
      {"key_length_above_total", raw_image({.count = 1, .body = {0xC0, 2, 0, 3, 0, 'a', 'b'}}), 1602},
      {"shared_above_previous_total", raw_image({.count = 2, .body = two(ab, {0x03, 'c'})}), 1602},
      {"shared_above_own_total",
       raw_image({.count = 2, .body = two({0xC0, 4, 0, 4, 0, 'a', 'b', 'c', 'd'}, {0xC3, 2, 0, 2, 0})}), 1602},
      {"first_entry_sharing", raw_image({.count = 1, .body = {0xC1, 2, 0, 2, 0, 'b'}}), 1602},
      {"entry_too_long", raw_image({.count = 1, .body = {0xC0, 0xF6, 0x3A, 0, 0}}), 824},
      {"keys_out_of_order", raw_image({.count = 2, .body = two(ab, {0x00, 'a', 'a'})}), 706},
      {"equal_keys", raw_image({.count = 2, .body = two({0xC0, 3, 0, 2, 0, 'a', 'b', 'x'}, {0x02, 'y'})}), 706},
      {"separator_with_data",
       raw_image({.level = 1, .count = 1, .children = {4}, .body = {0xC0, 2, 0, 1, 0, 'a', 'x'}}), 1602},
  };
  Bytes literal = packed_zero_page();
  literal[kPageHeaderSize] = 0x7F;  // literal count past the packed bytes
  cases.push_back({"packed_literal_count_damaged", literal, 522});
  Bytes repeat = packed_zero_page();
  repeat[kPageHeaderSize + 9] = 0x08;  // repeat count 1127 where 999 bytes remain
  cases.push_back({"packed_repeat_count_damaged", repeat, 530});
  Bytes longer = packed_zero_page();
  store_le16(longer, page_field::kUnpackedLength, static_cast<std::uint16_t>(load_le16(longer, 6) + 1));
  // The closing empty literal segment is read, then the next repeat count is missing.
  cases.push_back({"unpacked_length_beyond_packed_stream", longer, 530});
  Bytes shorter = packed_zero_page();
  // One byte less of room, so the repeat runs past the unpacked length.
  store_le16(shorter, page_field::kUnpackedLength, static_cast<std::uint16_t>(load_le16(shorter, 6) - 1));
  cases.push_back({"unpacked_length_short_of_packed_stream", shorter, 530});
  // A two-block image (300 bytes that do not pack) read as one block.
  Bytes cut = encode_page(leaf({entry("V", varied_text(300))}), 0).bytes;
  // The image has 13 + 5 + 301 = 319 bytes in two blocks. Its stored length still says 319, which
  // does not match a buffer of one.
  cut.resize(256);
  cases.push_back({"image_cut_to_one_block", cut, 1477});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, PageImageDamage, testing::ValuesIn(damage_cases()),
                         [](const testing::TestParamInfo<DecodeDamage>& info) { return std::string(info.param.name); });

TEST(PageImage, HandMadeImagesOfTheRightShapeDecode) {
  // The damage cases above differ from these by one thing each.
  EXPECT_EQ(decode_page(raw_image({.count = 1, .body = {0xC0, 2, 0, 2, 0, 'a', 'b'}})).entries.size(), 1u);
  EXPECT_EQ(decode_page(raw_image({.count = 0})).entries.size(), 0u);
  TablePage p = decode_page(raw_image({.count = 2, .body = {0xC0, 2, 0, 2, 0, 'a', 'b', 0x01, 'c'}}));
  // The flag 01 carries both lengths over from ab and shares its a, so one written byte gives ac.
  EXPECT_EQ(p.entries[1], entry("ac"));
}

TEST(PageImage, RandomDamageGivesAFaultOrAPageNeverAStrayRead) {
  std::mt19937 rng(424242);
  // Damage can leave a readable page, for example when a byte is set to the value it had, so the
  // test asks for some faults and not for one in each round.
  int faults = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes image = encode_page(random_page(rng), 1).bytes;
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int f = 0; f < flips; ++f) {
      // Mostly the header and the first entries, where lengths live.
      const std::size_t at = rng() % 2 == 0 ? rng() % std::min<std::size_t>(image.size(), 40) : rng() % image.size();
      image[at] = static_cast<std::uint8_t>(rng());
    }
    // The length is drawn from 1 to the full size and rounded up, so at least one block is left.
    if (rng() % 8 == 0) image.resize(round256(rng() % image.size() + 1));  // truncated to whole blocks
    faults += fault_status([&] { decode_page(image); }).has_value();
  }
  EXPECT_GT(faults, 0);
}

}  // namespace
}  // namespace brenvik::table
