/*
 * Checks the byte stream that describes a record's fields, from the type codes and packed numbers
 * it is made of up to whole descriptions. A FieldDescriptionBuilder turns FieldSpec values into
 * the stream, with fields added between begin_group and end_group and the bytes taken by finish; a
 * FieldDescriptionReader parses them back into numbered elements with offsets and sizes. One
 * sample record serves the round trip and, cut short or with bytes changed, the tests of what the
 * reader refuses.
 */
#include "runtime/field_description.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brenvik::runtime {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = FieldDescriptionError::Kind;

TEST(FieldTypeCodes, NamesAndFixedSizes) {
  struct Case {
    std::uint8_t code;
    std::string_view name;
    std::uint32_t size;
  };
  // A size of 0 stands for types whose length is not fixed by the type, such as STRING, and for
  // the codes that are no field type. Code 17 has an empty name, while 31 and 200 are both called
  // UNKNOWN.
  for (const Case& c : std::vector<Case>{{0, "END", 0},
                                         {1, "BYTE", 1},
                                         {2, "SHORT", 2},
                                         {3, "USHORT", 2},
                                         {6, "LONG", 4},
                                         {9, "REAL", 8},
                                         {10, "DECIMAL", 0},
                                         {14, "BFLOAT8", 8},
                                         {16, "TEMPUFO", 4},
                                         {17, "", 0},
                                         {18, "STRING", 0},
                                         {22, "GROUP", 0},
                                         {30, "STDNUM", 0},
                                         {31, "UNKNOWN", 0},
                                         {200, "UNKNOWN", 0}}) {
    EXPECT_EQ(type_name(c.code), c.name) << int(c.code);
    // Codes past the last one have a name to report but no TypeCode value, so fixed_size is not
    // asked about them.
    if (c.code <= kLastTypeCode) {
      EXPECT_EQ(fixed_size(static_cast<TypeCode>(c.code)), c.size) << int(c.code);
    }
  }
}

// The lead byte holds the sign in 0x80, the number of further bytes in 0x60 and the highest five
// bits of the magnitude; the rest follow with the high byte first. 549 is 0x225: the lead byte is
// 0x20 for one further byte plus 2, the next is 0x25, and 2 * 256 + 37 gives 549 again. For -549
// only the sign bit is added, making 0xA2.
TEST(PackedNumber, EncodesShortestAndDecodesBack) {
  struct Case {
    std::int32_t value;
    Bytes bytes;
  };
  for (const Case& c : std::vector<Case>{{0, {0x00}},
                                         {31, {0x1F}},
                                         {32, {0x20, 0x20}},
                                         {549, {0x22, 0x25}},
                                         {-3, {0x83}},
                                         {-549, {0xA2, 0x25}},
                                         {8191, {0x3F, 0xFF}},
                                         {8192, {0x40, 0x20, 0x00}},
                                         {kPackedMax, {0x7F, 0xFF, 0xFF, 0xFF}},
                                         {-kPackedMax, {0xFF, 0xFF, 0xFF, 0xFF}}}) {
    Bytes out;
    append_packed(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
    Bytes with_tail = c.bytes;
    with_tail.push_back(0x55);  // what follows is not part of the number
    auto back = read_packed(with_tail);
    ASSERT_TRUE(back.has_value()) << c.value;
    EXPECT_EQ(back->value, c.value);
    // The length tells a caller where the next item starts, so it must leave out the extra tail
    // byte.
    EXPECT_EQ(back->length, c.bytes.size());
  }
}

TEST(PackedNumber, RefusesWhatItCannotHold) {
  Bytes out;
  // The largest magnitude has 29 bits, five in the lead byte and 24 in three further ones. One
  // more still fits an int32_t, so the sum here does not overflow and the refusal comes from
  // append_packed.
  EXPECT_THROW(append_packed(out, kPackedMax + 1), std::out_of_range);
  EXPECT_THROW(append_packed(out, -kPackedMax - 1), std::out_of_range);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(read_packed(Bytes{}).has_value());
  EXPECT_FALSE(read_packed(Bytes{0x22}).has_value());        // one further byte announced
  EXPECT_FALSE(read_packed(Bytes{0x60, 0x01, 0x02}).has_value());  // three announced
}

// Fills in the three common values and leaves the rest of the FieldSpec at its defaults. A length
// of 0 suits types of fixed size, and for a group it means that the size is worked out from the
// members.
FieldSpec spec(TypeCode type, std::string label, std::uint32_t length = 0) {
  FieldSpec s;
  s.type = type;
  s.label = std::move(label);
  s.length = length;
  return s;
}

// A record that uses every feature of the format:
//   R:RECORD        GROUP            0  (size from members)
//   R:ID            LONG             0
//   R:NAME          STRING(20) pic   4
//   R:AMT           DECIMAL(5,2)     24
//   R:PAIR          GROUP x3         29   two members, 6 bytes each element
//     R:CODE        SHORT            29
//     R:NUM         LONG             31
//   R:ID_BYTES      STRING(4) over R:ID (adjustment -47)   0
//   R:GRID          BYTE [2][3]      47  (adjustment +43 past the bytes R:ID_BYTES covered)
//   R:EXT           CSTRING(10) with an external name       53
Bytes sample_description() {
  FieldDescriptionBuilder b;
  b.begin_group(spec(TypeCode::Group, "R:RECORD"));
  b.add_field(spec(TypeCode::Long, "R:ID"));
  FieldSpec name = spec(TypeCode::String, "R:NAME", 20);
  name.picture = "@s20";
  b.add_field(name);
  FieldSpec amt = spec(TypeCode::Decimal, "R:AMT", 5);
  amt.places = 2;
  b.add_field(amt);
  FieldSpec pair = spec(TypeCode::Group, "R:PAIR");
  pair.dimensions = {3};
  b.begin_group(pair);
  b.add_field(spec(TypeCode::Short, "R:CODE"));
  b.add_field(spec(TypeCode::Long, "R:NUM"));
  b.end_group();
  FieldSpec over = spec(TypeCode::String, "R:ID_BYTES", 4);
  // The running offset is the sum of what came before: 4 + 20 + 5 + 3 * 6 = 47. Taking 47 off puts
  // this field back at offset 0, over R:ID. Changing the size of an earlier field means changing
  // this number too.
  over.offset_adjustment = -47;  // running offset is 47 here
  b.add_field(over);
  FieldSpec grid = spec(TypeCode::Byte, "R:GRID");
  // 4 + 43 = 47 resumes right after R:PAIR. The grid's 2 * 3 bytes then lead to 53, where R:EXT
  // starts, and its 10 bytes end the record at 63.
  grid.offset_adjustment = 43;  // running offset is 4 after the field over R:ID
  grid.dimensions = {2, 3};
  b.add_field(grid);
  FieldSpec ext = spec(TypeCode::CString, "R:EXT", 10);
  ext.external_name = "Extern";
  b.add_field(ext);
  b.end_group();
  return b.finish();
}

TEST(FieldDescription, ReadsBackWhatWasBuilt) {
  const Bytes stream = sample_description();
  FieldDescriptionReader r(stream);
  // The record itself is element 0 and is not counted, so the valid numbers run from 0 to 9 and
  // element(10) throws.
  ASSERT_EQ(r.element_count(), 9u);

  struct Expect {
    std::string label;
    TypeCode type;
    std::uint32_t offset;
    std::uint32_t element_size;
    std::uint32_t total;
    std::uint32_t depth;
    std::uint32_t members;
  };
  // Offsets count from the start of the record, also inside a nested group: R:NUM is at 29 + 2 =
  // 31. The total is the element size times the dimensions, 6 * 3 = 18 for R:PAIR. The member
  // count of a group includes nested entries, so the record has 9 although only 7 stand directly
  // in it.
  const std::vector<Expect> expected{
      {"R:RECORD", TypeCode::Group, 0, 63, 63, 0, 9},
      {"R:ID", TypeCode::Long, 0, 4, 4, 1, 0},
      {"R:NAME", TypeCode::String, 4, 20, 20, 1, 0},
      {"R:AMT", TypeCode::Decimal, 24, 5, 5, 1, 0},
      {"R:PAIR", TypeCode::Group, 29, 6, 18, 1, 2},
      {"R:CODE", TypeCode::Short, 29, 2, 2, 2, 0},
      {"R:NUM", TypeCode::Long, 31, 4, 4, 2, 0},
      {"R:ID_BYTES", TypeCode::String, 0, 4, 4, 1, 0},
      {"R:GRID", TypeCode::Byte, 47, 1, 6, 1, 0},
      {"R:EXT", TypeCode::CString, 53, 10, 10, 1, 0},
  };
  for (std::uint32_t n = 0; n < expected.size(); ++n) {
    const Expect& e = expected[n];
    const FieldElement& el = r.element(n);
    SCOPED_TRACE(e.label);
    EXPECT_EQ(el.number, n);
    EXPECT_EQ(el.label, e.label);
    EXPECT_EQ(el.type, e.type);
    EXPECT_EQ(el.offset, e.offset);
    EXPECT_EQ(el.element_size, e.element_size);
    EXPECT_EQ(el.total_size(), e.total);
    EXPECT_EQ(el.depth, e.depth);
    EXPECT_EQ(el.group_members, e.members);
  }
  EXPECT_EQ(r.picture(2), "@s20");
  EXPECT_EQ(r.places(3), 2);
  EXPECT_EQ(r.dimensions(4), (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(r.dimensions(8), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(r.external_name(9), "Extern");
  EXPECT_EQ(r.external_name(1), "");
  EXPECT_THROW(r.element(10), std::out_of_range);
}

TEST(FieldDescription, WritesTheEntryBytesOfTheFormat) {
  FieldDescriptionBuilder b;
  b.begin_group(spec(TypeCode::Group, "P:R"));
  // 549 appears in the stream in both number forms: the record's size is a four-byte word with the
  // low byte first, 0x25 0x02 0 0, and the string's length is packed as 0x22 0x25. The description
  // length of 31 includes the record's own entry: 18 bytes for it and 13 for the string.
  FieldSpec s = spec(TypeCode::String, "P:S", 549);
  s.picture = "@N03";
  b.add_field(s);
  b.end_group();
  // GROUP, label flag, size 549, 1 entry, 31 bytes of description, "P:R";
  // STRING, label and picture flags, packed 549, "@N03", "P:S".
  const Bytes expected{22,  0x02, 0x25, 0x02, 0,   0,   1,   0,   0,    0,    31,   0,   0,   0,   'P', ':',
                       'R', 0,    18,   0x06, 0x22, 0x25, '@', 'N', '0', '3', 0,   'P', ':', 'S', 0};
  EXPECT_EQ(b.finish(), expected);
}

TEST(FieldDescription, BuilderRefusesBadEntriesAndStaysUsable) {
  // Each case gets a fresh builder with an open group and one LONG, so the running offset is 4
  // when the bad entry arrives.
  auto started = [] {
    FieldDescriptionBuilder b;
    b.begin_group(spec(TypeCode::Group, "R:RECORD"));
    b.add_field(spec(TypeCode::Long, "R:A"));
    return b;
  };
  struct Case {
    const char* what;
    FieldSpec spec;
  };
  FieldSpec picture_on_long = spec(TypeCode::Long, "R:X");
  picture_on_long.picture = "@n9";
  FieldSpec decimal17 = spec(TypeCode::Decimal, "R:X", 17);
  FieldSpec too_many_places = spec(TypeCode::Decimal, "R:X", 2);
  too_many_places.places = 4;
  FieldSpec before_group = spec(TypeCode::Long, "R:X");
  // 4 - 5 = -1 would lie before the start of the record.
  before_group.offset_adjustment = -5;
  // The explicit length keeps the zero byte in the label; without it the string would end after
  // the colon. In the stream a zero byte ends a label, so the X would be read as something else.
  FieldSpec zero_in_label = spec(TypeCode::Long, std::string("R:\0X", 4));
  FieldSpec zero_dimension = spec(TypeCode::Long, "R:X");
  zero_dimension.dimensions = {0};
  FieldSpec end = spec(TypeCode::End, "R:X");
  // A group has to be opened with begin_group, so that end_group can close it and fill in its
  // size.
  FieldSpec group = spec(TypeCode::Group, "R:X");
  for (const Case& c : std::vector<Case>{{"picture on LONG", picture_on_long},
                                         {"DECIMAL of 17 bytes", decimal17},
                                         {"more places than digits", too_many_places},
                                         {"before the group's start", before_group},
                                         {"zero byte in a label", zero_in_label},
                                         {"zero dimension", zero_dimension},
                                         {"END entry", end},
                                         {"GROUP through add_field", group}}) {
    FieldDescriptionBuilder b = started();
    EXPECT_THROW(b.add_field(c.spec), std::invalid_argument) << c.what;
    // The refused entry left nothing behind.
    b.end_group();
    // The same steps without the refused call. Equal streams show that neither bytes, entry count
    // nor running offset were changed before the throw.
    FieldDescriptionBuilder clean = started();
    clean.end_group();
    EXPECT_EQ(b.finish(), clean.finish()) << c.what;
  }
}

TEST(FieldDescription, BuilderChecksGroupsAndOrder) {
  FieldDescriptionBuilder b;
  // Calls in the wrong order throw logic_error, while a spec with bad contents throws
  // invalid_argument. Before any group is open there is nothing to add to, finish or end.
  EXPECT_THROW(b.add_field(spec(TypeCode::Long, "R:A")), std::logic_error);
  EXPECT_THROW(b.finish(), std::logic_error);
  EXPECT_THROW(b.end_group(), std::logic_error);
  b.begin_group(spec(TypeCode::Group, "R:RECORD", 6));  // declared smaller than its members
  b.add_field(spec(TypeCode::Long, "R:A"));
  b.add_field(spec(TypeCode::Long, "R:B"));
  // The two LONG fields need 8 bytes and the group declares 6. The failed end_group does not
  // complete the record, so finish goes on refusing.
  EXPECT_THROW(b.end_group(), std::invalid_argument);
  EXPECT_THROW(b.finish(), std::logic_error);

  FieldDescriptionBuilder padded;
  padded.begin_group(spec(TypeCode::Group, "R:RECORD", 10));  // larger is allowed: trailing bytes
  padded.add_field(spec(TypeCode::Long, "R:A"));
  padded.end_group();
  EXPECT_EQ(FieldDescriptionReader(padded.finish()).record().element_size, 10u);
  EXPECT_THROW(padded.begin_group(spec(TypeCode::Group, "R:AGAIN")), std::logic_error);
}

// The reader's faults, each made by damaging one spot of a valid stream.
TEST(FieldDescription, ReaderRefusesDamagedStreams) {
  const Bytes good = sample_description();
  ASSERT_NO_THROW(FieldDescriptionReader{good});
  // The record's entry takes 23 bytes (type, flags, three words, "R:RECORD\0"):
  // size at 2, entry count at 6, description length at 10; R:ID follows.
  const std::size_t id = 23;
  // The damage below replaces single low bytes of the four-byte words. Only in a stream shorter
  // than 255 bytes does a length of 0xFF run past the end.
  ASSERT_LT(good.size(), 255u);
  ASSERT_EQ(good[id], static_cast<std::uint8_t>(TypeCode::Long));
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    Kind kind;
  };
  // Each value breaks one rule and leaves the others intact, so that the kind is certain. Flags
  // 0x06 are label plus picture, which a LONG may not have; 8 entries are declared where 9 follow;
  // a description length of 3 is less than the 23 bytes of the record's entry; and a size of 20 is
  // too small for R:NAME, which ends at 24.
  for (const Case& c : std::vector<Case>{
           {"record entry is not a GROUP", 0, 6, Kind::not_a_record},
           {"type code above 31", id, 40, Kind::bad_type},
           {"unknown entry flag", id + 1, 0x42, Kind::bad_flags},
           {"picture flag on a LONG", id + 1, 0x06, Kind::bad_flags},
           {"record declares one entry too few", 6, 8, Kind::bad_group},
           {"record description runs past the stream", 10, 0xFF, Kind::truncated},
           {"record description shorter than its own entry", 10, 3, Kind::bad_group},
           {"record smaller than its members", 2, 20, Kind::outside_group},
       }) {
    Bytes bad = good;
    bad[c.at] = c.value;
    try {
      FieldDescriptionReader r(bad);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const FieldDescriptionError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.what();
    }
  }
  Bytes trailing = good;
  trailing.push_back(0);
  try {
    FieldDescriptionReader r(trailing);
    ADD_FAILURE() << "trailing byte accepted";
  } catch (const FieldDescriptionError& e) {
    EXPECT_EQ(e.kind(), Kind::trailing_bytes);
    // The reported position is the index of the first byte that does not belong to the
    // description.
    EXPECT_EQ(e.position(), good.size());
  }
}

TEST(FieldDescription, ReaderRefusesEveryTruncation) {
  const Bytes good = sample_description();
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(FieldDescriptionReader{cut}, FieldDescriptionError) << "cut at " << n;
  }
}

// Whatever one damaged byte does, the reader either refuses the stream or
// answers entries that lie inside the record; it never reads outside the bytes
// (AddressSanitizer watches the copy, which has no slack around it).
TEST(FieldDescription, ReaderSurvivesEverySingleByteDamage) {
  const Bytes good = sample_description();
  for (std::size_t at = 0; at < good.size(); ++at) {
    // XOR with a value other than zero changes the byte whatever it was, so no round tests the
    // undamaged stream.
    for (std::uint8_t x : {0x01, 0x10, 0x80, 0xFF}) {
      Bytes bad = good;
      bad[at] ^= x;
      try {
        FieldDescriptionReader r(bad);
        const FieldElement& rec = r.record();
        for (std::uint32_t n = 1; n <= r.element_count(); ++n) {
          const FieldElement& e = r.element(n);
          EXPECT_GE(e.offset, rec.offset);
          // Added in 64 bits, because damaged sizes can be large enough for a 32-bit sum to wrap
          // round and pass as small.
          EXPECT_LE(std::uint64_t{e.offset} + e.total_size(), std::uint64_t{rec.offset} + rec.element_size);
        }
      } catch (const FieldDescriptionError&) {
      }
    }
  }
}

}  // namespace
}  // namespace brenvik::runtime
