// The stored definition stream: its bytes, its chunks, and reading it back
// from chunks as untrusted input.

#include "drivers/table/tables/table_definition.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "drivers/table/store/entry_keys.h"
#include "table_definition_fixture.h"

namespace brenvik::table {
namespace {

using testing_support::BoundDeclaration;

// A non-empty text is stored as its characters and a closing zero, with no length in front.
Bytes text_bytes(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Pins the stored format byte by byte. A change in item order or width that encoder and decoder
// share would pass the round trips below but fail here.
TEST(TableDefinitionStream, SmallDeclarationIsLaidOutItemByItem) {
  BoundDeclaration decl(testing_support::small_declaration());
  // Numbers are 16 bits, low byte first. T:AMOUNT reads as type 10, offset 9, name, 1 element,
  // size 3, a zero pair, number 2, then 2 places and 3 element bytes. T:KEYNAME was declared as
  // {2, -1}: its components are field 1 with a 1 for ascending, then field 0 with a 0 for
  // descending.
  const Bytes expected = cat({
      {2, 0, 16, 0, 4, 0, 2, 0, 2, 0},  // version 2 (a BLOB), record length, fields, memos, keys
      {6, 0, 0}, text_bytes("T:ID"), {1, 0, 4, 0, 0, 0, 0, 0},
      {18, 4, 0}, text_bytes("T:NAME"), {1, 0, 5, 0, 0, 0, 1, 0}, {5, 0}, text_bytes("@s5"),
      {10, 9, 0}, text_bytes("T:AMOUNT"), {1, 0, 3, 0, 0, 0, 2, 0}, {2, 3},
      {2, 12, 0}, text_bytes("T:CODES"), {2, 0, 4, 0, 0, 0, 3, 0},
      {0, 0}, text_bytes("T:NOTES"), {20, 0, 0, 0},
      {0, 0}, text_bytes("T:PHOTO"), {0, 0, 6, 0},
      {0, 0}, text_bytes("T:KEYID"), {0x10, 1, 0, 0, 0, 1, 0},
      {0, 0}, text_bytes("T:KEYNAME"), {0x05, 2, 0, 1, 0, 1, 0, 0, 0, 0, 0},
  });
  EXPECT_EQ(encode_definition(describe_definition(decl.block())), expected);
}

TEST(TableDefinitionStream, VersionIsOneWithoutBlobAndTextsKeepAbsentApartFromEmpty) {
  TableDefinition d;
  // One absent text and one empty text side by side, since both have no characters and differ only
  // in the byte that follows the zero.
  d.memos.push_back({std::nullopt, std::string(), 10, stored_memo_flag::kBinary});
  const Bytes stream = encode_definition(d);
  // After the 10 header bytes, which count one memo, come {0, 1} for the absent text, {0, 0} for
  // the empty one, then size 10 and flags 2.
  EXPECT_EQ(stream, (Bytes{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 2, 0}));
  EXPECT_EQ(decode_definition(stream), d);

  BoundDeclaration payer(dictionary::RecordType::Payer);
  EXPECT_EQ(describe_definition(payer.block()).version, kDefinitionVersion);
}

// A bound declaration written and read back through its chunks is the same
// definition, and keeps what a declaration-less open needs.
TEST(TableDefinitionStream, ProgramDeclarationsRoundTripThroughChunks) {
  for (dictionary::RecordType type : {dictionary::RecordType::Payer, dictionary::RecordType::Employee}) {
    SCOPED_TRACE(static_cast<int>(type));
    BoundDeclaration decl(type);
    const drivers::DrvFCB& block = decl.block();
    const TableDefinition d = describe_definition(block);
    const Bytes stream = encode_definition(d);
    // Table number 77 goes into the chunk keys only; the joined stream below has to equal the one
    // that was cut.
    const std::vector<PageEntry> chunks = definition_chunks(77, stream);
    EXPECT_EQ(join_definition_chunks(chunk_source_of(chunks)), stream);
    const TableDefinition back = decode_definition(chunk_source_of(chunks));
    EXPECT_EQ(back, d);
    ASSERT_EQ(back.fields.size(), block.fields.size());
    EXPECT_EQ(back.record_length, block.record_length);
    for (std::size_t i = 0; i < block.fields.size(); ++i) {
      EXPECT_EQ(back.fields[i].name, block.fields[i].name);
      EXPECT_EQ(back.fields[i].offset, block.fields[i].offset);
      // A field's stored number is its position in the list, which key components use to name it.
      EXPECT_EQ(back.fields[i].number, i);
    }
    ASSERT_EQ(back.keys.size(), block.keys.size());
    for (std::size_t k = 0; k < block.keys.size(); ++k) {
      // A stored key has two texts; the label of the bound key is the second.
      EXPECT_EQ(back.keys[k].second_name, block.keys[k].label);
      ASSERT_EQ(back.keys[k].components.size(), block.keys[k].components.size());
      for (std::size_t c = 0; c < block.keys[k].components.size(); ++c)
        EXPECT_EQ(back.keys[k].components[c].field, block.keys[k].components[c].field->number);
    }
  }
}

TEST(TableDefinitionStream, DecimalFieldsCarryPlacesAndElementBytes) {
  BoundDeclaration payer(dictionary::RecordType::Payer);
  const TableDefinition d = describe_definition(payer.block());
  // REMITTANCE_T4 is DECIMAL of 6 bytes with 2 places.
  const auto it = std::find_if(d.fields.begin(), d.fields.end(),
                               [](const StoredField& f) { return f.name == "PYR:REMITTANCE_T4"; });
  // Must stop the test here, since the lines below read through the iterator.
  ASSERT_NE(it, d.fields.end());
  EXPECT_EQ(it->type, static_cast<std::uint8_t>(runtime::TypeCode::Decimal));
  EXPECT_EQ(it->places, 2);
  EXPECT_EQ(it->element_bytes, 6);
  // The field has no dimension, so its size equals the bytes of one element. A dimensioned one
  // multiplies: T:CODES in the small declaration takes 4 bytes for two SHORTs.
  EXPECT_EQ(it->size, 6);
}

TEST(TableDefinitionChunks, ChunksAreFullButTheLast) {
  struct Case {
    std::size_t length;
    std::vector<std::size_t> sizes;
  };
  // The last chunk is always shorter than 512 bytes, and that marks the end of the stream. A
  // stream of exactly 512 therefore needs an empty second chunk, and one of 1300 is cut into 512,
  // 512 and 276.
  const std::vector<Case> cases = {
      {0, {0}}, {1, {1}}, {511, {511}}, {512, {512, 0}}, {513, {512, 1}}, {1024, {512, 512, 0}}, {1300, {512, 512, 276}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Bytes stream(c.length);
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::vector<PageEntry> chunks = definition_chunks(0x01020304, stream);
    ASSERT_EQ(chunks.size(), c.sizes.size());
    for (std::size_t n = 0; n < chunks.size(); ++n) {
      // Chunk numbers in the keys run from 0 in stream order, which is how a reader finds the next
      // piece.
      EXPECT_EQ(Bytes(chunks[n].key().begin(), chunks[n].key().end()),
                definition_chunk_key(0x01020304, static_cast<std::uint16_t>(n)));
      EXPECT_EQ(chunks[n].data().size(), c.sizes[n]);
    }
    EXPECT_EQ(join_definition_chunks(chunk_source_of(chunks)), stream);
  }
}

// Every item kind is read correctly when it straddles the chunk boundary:
// a name whose length moves the boundary across the items after it.
TEST(TableDefinitionChunks, ItemsStraddlingTheBoundaryReadBack) {
  // The name starts at byte 13, after 10 header bytes and the field's type and offset. At 440 the
  // whole stream takes 506 bytes and fits in one chunk; at 499 the name's closing zero is the
  // first byte of the second chunk. The lengths in between push each later byte across the
  // boundary in turn.
  for (std::size_t n = 440; n <= 520; ++n) {
    SCOPED_TRACE(n);
    TableDefinition d;
    d.version = 2;
    d.record_length = 0x1234;
    StoredField f;
    f.type = static_cast<std::uint8_t>(runtime::TypeCode::CString);
    f.name = std::string(n, 'N');
    // High and low bytes differ in these values, so a number put together wrongly from two chunks
    // doesn't compare equal.
    f.elements = 0x0203;
    f.size = 0x0405;
    f.string_length = 0x0607;
    f.picture = "@s8";
    d.fields.push_back(f);
    StoredField dec;
    dec.type = static_cast<std::uint8_t>(runtime::TypeCode::PDecimal);
    dec.name = "D";
    dec.number = 1;
    dec.places = 3;
    dec.element_bytes = 9;
    d.fields.push_back(dec);
    d.memos.push_back({"M", std::nullopt, 0x0809, 2});
    // Covers an absent text, a present one and both component directions in the last item of the
    // stream.
    d.keys.push_back({std::nullopt, "K", 0x25, {{1, 0}, {0, 1}}});
    const Bytes stream = encode_definition(d);
    EXPECT_EQ(decode_definition(chunk_source_of(definition_chunks(5, stream))), d);
  }
}

TEST(TableDefinitionDecode, EveryTruncationFaults) {
  BoundDeclaration decl(testing_support::small_declaration());
  const Bytes stream = encode_definition(describe_definition(decl.block()));
  // Starts at 0: an empty byte view is truncated, although a source without chunks decodes as
  // zeros. Every shorter prefix must fail because the counts in the header promise items that the
  // bytes no longer hold.
  for (std::size_t length = 0; length < stream.size(); ++length) {
    SCOPED_TRACE(length);
    try {
      decode_definition(ByteView(stream).first(length));
      ADD_FAILURE() << "a cut stream decoded";
    } catch (const DefinitionFault& fault) {
      EXPECT_EQ(fault.problem(), DefinitionProblem::truncated);
    }
  }
}

TEST(TableDefinitionDecode, DamagedStreamsFaultClearly) {
  struct Case {
    const char* what;
    Bytes stream;
    DefinitionProblem problem;
  };
  // Each stream has a well-formed 10-byte header, and the damage lies in the counts or in what
  // follows. In the first, one memo is promised and its first text is a zero followed by 2, where
  // only 0 (empty) and 1 (absent) have a meaning. The third promises 65535 components and ends
  // right after that count.
  const std::vector<Case> cases = {
      {"a text marker that is neither empty nor absent", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}, DefinitionProblem::bad_text},
      {"counts far beyond the bytes", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, DefinitionProblem::truncated},
      {"a key with more components than bytes", cat({{1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, text_bytes("K"), {0, 0, 0, 0xFF, 0xFF}}),
       DefinitionProblem::truncated},
      {"a text without its terminator", cat({{1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {'A', 'B'}}), DefinitionProblem::truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      decode_definition(c.stream);
      ADD_FAILURE() << "decoded";
    } catch (const DefinitionFault& fault) {
      EXPECT_EQ(fault.problem(), c.problem);
    }
  }
}

TEST(TableDefinitionDecode, ChunkSourceFaults) {
  // A chunk longer than 512 bytes.
  const DefinitionChunkSource oversized = [](std::uint16_t) { return std::optional<Bytes>(Bytes(513, 0)); };
  EXPECT_THROW(decode_definition(oversized), DefinitionFault);
  EXPECT_THROW(join_definition_chunks(oversized), DefinitionFault);
  // Every chunk full and a text that never ends: stops at the last chunk number.
  const DefinitionChunkSource endless = [](std::uint16_t n) {
    Bytes b(kDefinitionChunkSize, 'x');
    // The header announces one field; with its type and offset that makes 13 bytes, and the other
    // 499 begin a name that later chunks go on filling with x.
    if (n == 0) b = cat({{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0}, Bytes(kDefinitionChunkSize - 13, 'x')});
    return std::optional<Bytes>(b);
  };
  try {
    decode_definition(endless);
    ADD_FAILURE() << "decoded";
  } catch (const DefinitionFault& fault) {
    EXPECT_EQ(fault.problem(), DefinitionProblem::too_many_chunks);
  }
  // Joining ends at a short chunk, and this source never gives one.
  EXPECT_THROW(join_definition_chunks(endless), DefinitionFault);
}

// A table without a definition reads as zeros: no fields, memos or keys.
TEST(TableDefinitionDecode, MissingChunksReadAsZeros) {
  const DefinitionChunkSource none = [](std::uint16_t) { return std::optional<Bytes>(); };
  const TableDefinition d = decode_definition(none);
  EXPECT_EQ(d.version, 0);
  EXPECT_TRUE(d.fields.empty() && d.memos.empty() && d.keys.empty());
  // Joining yields no bytes here, not zeros; the zeros above come from the decoder reading a
  // missing chunk.
  EXPECT_TRUE(join_definition_chunks(none).empty());
}

// Damaged bytes anywhere give a definition or a DefinitionFault, never
// another failure or a stray read (ASan watches).
TEST(TableDefinitionDecode, FlippedBytesNeverReadPastTheStream) {
  BoundDeclaration decl(dictionary::RecordType::Employee);
  const Bytes stream = encode_definition(describe_definition(decl.block()));
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(20261221);
  for (int round = 0; round < 400; ++round) {
    Bytes damaged = stream;
    // Between 1 and 4 bytes are overwritten, depending on the round.
    const int flips = 1 + round % 4;
    for (int i = 0; i < flips; ++i)
      damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    // Every third round also shortens the stream, to anything from nothing to one byte less than
    // its full length.
    const std::size_t cut = round % 3 == 0 ? random() % damaged.size() : damaged.size();
    // Only DefinitionFault is caught, so an exception of another type, such as a failed allocation
    // from a damaged count, fails the test.
    try {
      decode_definition(ByteView(damaged).first(cut));
    } catch (const DefinitionFault&) {
    }
  }
}

TEST(TableDefinitionEncode, RefusesWhatTheStreamCannotHold) {
  TableDefinition d;
  StoredField f;
  // The explicit length 3 keeps the zero inside the string. Since a zero ends a stored text, a
  // reader would take "A" as the name and "B" as the start of the next item.
  f.name = std::string("A\0B", 3);
  d.fields.push_back(f);
  EXPECT_THROW(encode_definition(d), std::invalid_argument);
  TableDefinition many;
  many.keys.resize(1);
  // The component count is stored in 16 bits, where 65536 would wrap to 0. The encoder throws
  // invalid_argument here, as the mistake is in the caller's definition and not in stored bytes.
  many.keys[0].components.resize(0x10000);
  EXPECT_THROW(encode_definition(many), std::invalid_argument);
}

}  // namespace
}  // namespace brenvik::table
