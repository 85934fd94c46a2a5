// The check made on OPEN: the program's declaration against the stored
// definition, and what the open answers and posts when they differ.

#include "drivers/table/tables/table_definition_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/tables/table_definition_store.h"
#include "memory_page_store.h"
#include "runtime/thread_context.h"
#include "table_definition_fixture.h"

namespace brenvik::table {
namespace {

using testing_support::BoundDeclaration;
using Outcome = DefinitionCheck::Outcome;
using Declared = std::function<std::unique_ptr<BoundDeclaration>()>;

// Each call builds a new declaration, because the cases change its block in place and must not
// affect one another.
std::unique_ptr<BoundDeclaration> payer() { return std::make_unique<BoundDeclaration>(dictionary::RecordType::Payer); }
std::unique_ptr<BoundDeclaration> small() {
  return std::make_unique<BoundDeclaration>(testing_support::small_declaration());
}

// A missing label records a failure and answers 0, which is also a valid index, so the caller's
// own comparison may still pass while the test fails.
std::size_t field_index(const drivers::DrvFCB& block, const std::string& label) {
  for (std::size_t i = 0; i < block.fields.size(); ++i)
    if (block.fields[i].label == label) return i;
  ADD_FAILURE() << "no field " << label;
  return 0;
}

// A difference put in on either side: a changed declaration opening an
// unchanged table, or an unchanged declaration opening a changed table.
struct CheckCase {
  const char* what;
  // A factory and not a finished declaration, so that the table of cases can be built without
  // sharing one block.
  Declared make;
  std::function<void(drivers::DrvFCB& declared)> declared = {};  // none: unchanged
  std::function<void(TableDefinition& stored)> stored = {};
  bool decimal_check = true;
  // The defaults describe a match. A case that expects one can stop after its changes, and the
  // four members below are looked at just for a mismatch.
  Outcome outcome = Outcome::matches;
  DefinitionItem item = DefinitionItem::file;
  std::uint32_t index = 0;
  std::uint32_t component = 0;
  std::string_view check = {};
};

// Starts with both sides equal and then changes one, so the reported difference can come only from
// the case itself.
void run_cases(const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decl = c.make();
    // Must come before c.declared runs: described afterwards, the stored side would contain the
    // same change and nothing would differ.
    TableDefinition stored = describe_definition(decl->block());
    if (c.stored) c.stored(stored);
    // The stored side goes through the encoder and the chunk split, so the comparison reads it as
    // bytes, in the form a table keeps it.
    const std::vector<PageEntry> chunks = definition_chunks(9, encode_definition(stored));
    if (c.declared) c.declared(decl->block());
    const DefinitionCheck got =
        compare_definition(decl->block(), chunk_source_of(chunks), {.decimal_check = c.decimal_check});
    EXPECT_EQ(got.outcome, c.outcome) << got.detail;
    if (c.outcome == Outcome::mismatch) {
      EXPECT_EQ(got.item, c.item);
      EXPECT_EQ(got.index, c.index);
      EXPECT_EQ(got.component, c.component);
      EXPECT_EQ(got.check, c.check);
    }
  }
}

constexpr std::uint32_t kRemittance = 19;  // PYR:REMITTANCE_T4, DECIMAL(11,2) in 6 bytes
constexpr std::uint32_t kUserId = 1;       // PYR:USER_ID, STRING(8)

TEST(DefinitionCheck, FieldsOfThePayerDeclaration) {
  {
    const auto p = payer();
    // Ties the fixed index to the declaration. If a field is inserted before it, the test stops
    // here instead of changing the wrong field in the cases below.
    ASSERT_EQ(field_index(p->block(), "PYR:REMITTANCE_T4"), kRemittance);
    ASSERT_EQ(field_index(p->block(), "PYR:USER_ID"), kUserId);
  }
  using F = DefinitionItem;
  // Names, pictures, offsets and record length may differ, while type, element count, size, OVER
  // and places must agree. Turning DecimalCheck off drops both the size and the places of a
  // DECIMAL, but a STRING's size is still compared. A difference in the counts is reported for the
  // file, with index 0.
  run_cases({
      {"unchanged", payer},
      {"only a field's name", payer,
       [](drivers::DrvFCB& b) { b.fields[kUserId].name = b.fields[kUserId].label = "PYR:RENAMED"; }},
      {"only a field's picture", payer, [](drivers::DrvFCB& b) { b.fields[kUserId].picture = "@n8"; }},
      {"offsets, string lengths, field numbers and the record length", payer, {},
       [](TableDefinition& d) {
         // The stored values here contradict the declaration in four ways and the table still
         // matches, so none of them can be relied on to detect a changed layout.
         d.record_length = 1;
         d.fields[kUserId].offset = 300;
         d.fields[kUserId].string_length = 3;
         d.fields[kUserId].number = 9;
       }},
      {"a field's type", payer, [](drivers::DrvFCB& b) { b.fields[0].type = runtime::TypeCode::ULong; }, {}, true,
       Outcome::mismatch, F::field, 0, 0, "TYPE"},
      {"a field's element count", payer, {}, [](TableDefinition& d) { d.fields[14].elements = 2; }, true,
       Outcome::mismatch, F::field, 14, 0, "DIM"},
      {"a STRING's size", payer, [](drivers::DrvFCB& b) { b.fields[kUserId].total_size = 9; }, {}, true,
       Outcome::mismatch, F::field, kUserId, 0, "SIZE"},
      {"a STRING's size with DecimalCheck off", payer, [](drivers::DrvFCB& b) { b.fields[kUserId].total_size = 9; },
       {}, false, Outcome::mismatch, F::field, kUserId, 0, "SIZE"},
      {"the OVER flag", payer, [](drivers::DrvFCB& b) { b.fields[5].over = 1; }, {}, true, Outcome::mismatch,
       F::field, 5, 0, "OVER"},
      {"a DECIMAL's places", payer, [](drivers::DrvFCB& b) { b.fields[kRemittance].places = 3; }, {}, true,
       Outcome::mismatch, F::field, kRemittance, 0, "PLACES"},
      {"a DECIMAL's places with DecimalCheck off", payer,
       [](drivers::DrvFCB& b) { b.fields[kRemittance].places = 3; }, {}, false},
      {"a DECIMAL's size", payer,
       [](drivers::DrvFCB& b) {
         // Both sizes are changed together, as in a real 7-byte declaration. The next case changes
         // the element size alone and gets the same answer.
         b.fields[kRemittance].element_bytes = 7;
         b.fields[kRemittance].total_size = 7;
       },
       {}, true, Outcome::mismatch, F::field, kRemittance, 0, "SIZE"},
      {"a DECIMAL's element size alone", payer, [](drivers::DrvFCB& b) { b.fields[kRemittance].element_bytes = 7; },
       {}, true, Outcome::mismatch, F::field, kRemittance, 0, "SIZE"},
      {"a DECIMAL's size with DecimalCheck off", payer,
       [](drivers::DrvFCB& b) {
         // With the check off the same 7-byte change passes, so such a table opens although its
         // stored DECIMAL has 6 bytes.
         b.fields[kRemittance].element_bytes = 7;
         b.fields[kRemittance].total_size = 7;
       },
       {}, false},
      {"one field fewer stored", payer, {}, [](TableDefinition& d) { d.fields.pop_back(); }, true, Outcome::mismatch,
       F::file, 0, 0, "FIELDS"},
      {"a memo more stored", payer, {}, [](TableDefinition& d) { d.memos.push_back({}); }, true, Outcome::mismatch,
       F::file, 0, 0, "MEMOS"},
      {"one key fewer stored", payer, {}, [](TableDefinition& d) { d.keys.pop_back(); }, true, Outcome::mismatch,
       F::file, 0, 0, "KEYS"},
      {"the first difference wins", payer,
       [](drivers::DrvFCB& b) {
         // The key is changed as well, yet field 5 is reported: fields are compared before keys,
         // and field 5 before field 7.
         b.keys[0].attributes ^= drivers::kcb_attr::kDup;
         b.fields[5].type = runtime::TypeCode::CString;
         b.fields[7].over = 1;
       },
       {}, true, Outcome::mismatch, F::field, 5, 0, "TYPE"},
  });
}

TEST(DefinitionCheck, KeysOfThePayerDeclaration) {
  using F = DefinitionItem;
  // PRIMARY is left out of the attribute comparison in both directions, unlike DUP and NOCASE.
  // Those are flipped with XOR, so the sides differ whatever the key was declared with. For a
  // component, index is the key and component its place in that key, both from 0.
  run_cases({
      {"PRIMARY added in the declaration", payer,
       [](drivers::DrvFCB& b) { b.keys[1].attributes |= drivers::kcb_attr::kPrimary; }},
      {"PRIMARY stored but no longer declared", payer,
       [](drivers::DrvFCB& b) { b.keys[0].attributes &= ~drivers::kcb_attr::kPrimary; }},
      {"key names", payer, {},
       [](TableDefinition& d) {
         // Neither of a key's two names is compared, so renaming a key does not stop a table from
         // opening.
         d.keys[2].name = "OTHER";
         d.keys[2].second_name = std::nullopt;
       }},
      {"DUP", payer, [](drivers::DrvFCB& b) { b.keys[2].attributes ^= drivers::kcb_attr::kDup; }, {}, true,
       Outcome::mismatch, F::key, 2, 0, "ATTRIBUTE"},
      {"NOCASE", payer, {}, [](TableDefinition& d) { d.keys[0].attributes ^= drivers::kcb_attr::kNoCase; }, true,
       Outcome::mismatch, F::key, 0, 0, "ATTRIBUTE"},
      {"a component fewer", payer, {}, [](TableDefinition& d) { d.keys[1].components.pop_back(); }, true,
       Outcome::mismatch, F::key, 1, 0, "FIELDS"},
      {"a component's field", payer, {}, [](TableDefinition& d) { d.keys[1].components[1].field = 2; }, true,
       Outcome::mismatch, F::component, 1, 1, "FIELD"},
      {"a component's direction", payer, [](drivers::DrvFCB& b) { b.keys[2].components[0].descending = 1; }, {}, true,
       Outcome::mismatch, F::component, 2, 0, "ASCENDING"},
  });
}

TEST(DefinitionCheck, MemosVersionsAndDecimalsOfASmallDeclaration) {
  using F = DefinitionItem;
  // The size counts for a MEMO but not for a BLOB, and the stored BLOB bit is ignored while BINARY
  // is compared. An older stored version 1 is accepted; 3 and above answer newer_version instead
  // of a mismatch.
  run_cases({
      {"unchanged", small},
      {"memo names", small, {},
       [](TableDefinition& d) {
         // One memo gets another name and the other loses its second name, and neither change
         // matters.
         d.memos[0].name = "X";
         d.memos[1].second_name = std::nullopt;
       }},
      {"a MEMO's size", small, [](drivers::DrvFCB& b) { b.memos[0].size = 21; }, {}, true, Outcome::mismatch, F::memo,
       0, 0, "SIZE"},
      {"a BLOB's size", small, {}, [](TableDefinition& d) { d.memos[1].size = 500; }},
      {"BINARY", small, [](drivers::DrvFCB& b) { b.memos[0].flags |= runtime::kMemoBinary; }, {}, true,
       Outcome::mismatch, F::memo, 0, 0, "BINARY"},
      {"the BLOB bit alone", small, {}, [](TableDefinition& d) { d.memos[0].flags |= stored_memo_flag::kBlob; }},
      {"stored version 1", small, {}, [](TableDefinition& d) { d.version = 1; }},
      {"stored version 3", small, {}, [](TableDefinition& d) { d.version = 3; }, true, Outcome::newer_version},
      {"stored version 0xFFFF", payer, {}, [](TableDefinition& d) { d.version = 0xFFFF; }, true,
       Outcome::newer_version},
      {"DECIMAL places with DecimalCheck off", small, [](drivers::DrvFCB& b) { b.fields[2].places = 0; }, {}, false},
      {"DECIMAL places", small, [](drivers::DrvFCB& b) { b.fields[2].places = 0; }, {}, true, Outcome::mismatch,
       F::field, 2, 0, "PLACES"},
  });
}

TEST(DefinitionCheck, MissingDefinitionReadsAsZeros) {
  const DefinitionChunkSource none = [](std::uint16_t) { return std::optional<Bytes>(); };
  const auto p = payer();
  // A table without a definition is reported as a mismatch and not as damage: the counts read as
  // 0, and the first one that differs from the declaration is the number of fields.
  const DefinitionCheck got = compare_definition(p->block(), none);
  EXPECT_EQ(got.outcome, Outcome::mismatch);
  EXPECT_EQ(got.check, "FIELDS");
  // A declaration with no entries has the same zero counts, so here the missing definition
  // matches.
  BoundDeclaration empty(std::make_unique<drivers::testing::TestFile>(std::vector<drivers::testing::Entry>{}));
  EXPECT_EQ(compare_definition(empty.block(), none).outcome, Outcome::matches);
}

// The walk stops at the first difference, so damage after it does not hide
// it; damage before any difference makes the stream unreadable.
TEST(DefinitionCheck, DamageAfterTheFirstDifferenceIsNotRead) {
  const auto p = payer();
  TableDefinition stored = describe_definition(p->block());
  // Encoded before the type is changed, so the two streams come from the same definition apart
  // from the first field's type.
  const Bytes same = encode_definition(stored);
  stored.fields[0].type = static_cast<std::uint8_t>(runtime::TypeCode::ULong);
  const Bytes changed = encode_definition(stored);
  // The cut keeps the stream up to and including the first field's type, and drops everything
  // after it.
  const std::size_t through_first_type = 11;
  const auto cut = [&](const Bytes& b) { return definition_chunks(1, ByteView(b).first(through_first_type)); };
  const std::vector<PageEntry> changed_chunks = cut(changed);
  const std::vector<PageEntry> same_chunks = cut(same);
  // The differing type is found within the 11 bytes, so the cut is not noticed. In the equal
  // stream the walk has to go on and meets the end, which is answered as truncated.
  EXPECT_EQ(compare_definition(p->block(), chunk_source_of(changed_chunks)).check, "TYPE");
  const DefinitionCheck damaged = compare_definition(p->block(), chunk_source_of(same_chunks));
  EXPECT_EQ(damaged.outcome, Outcome::damaged);
  EXPECT_EQ(damaged.problem, DefinitionProblem::truncated);
}

// Checks verify_definition(), which turns the outcome of the comparison into an error code and
// posts it in the thread's error state. A mismatch gives 47 with file error 6, a newer version
// 101, and a damaged stream 36.
TEST(DefinitionCheck, OpenAnswersAndPostsTheDifference) {
  struct PostCase {
    const char* what;
    std::function<void(TableDefinition&)> stored;
    std::function<std::vector<PageEntry>(const Bytes&)> chunks;
    int code;
    std::string file_error_code;
    // Only the start of the posted text is compared, so wording after it may change freely.
    std::string detail_prefix;
  };
  const auto whole = [](const Bytes& b) { return definition_chunks(3, b); };
  // The texts count from 1 while the code counts from 0: kRemittance is 19 and is posted as "Field
  // 20", and keys[1].components[1] appears as "Key 2 component 2".
  const std::vector<PostCase> cases = {
      {"places", [](TableDefinition& d) { d.fields[kRemittance].places = 0; }, whole, 47, "6", "Field 20: PLACES"},
      {"fields", [](TableDefinition& d) { d.fields.pop_back(); }, whole, 47, "6", "File: FIELDS"},
      {"memo", [](TableDefinition& d) { d.memos.push_back({}); }, whole, 47, "6", "File: MEMOS"},
      {"key", [](TableDefinition& d) { d.keys[1].attributes = 0; }, whole, 47, "6", "Key 2: ATTRIBUTE"},
      {"component", [](TableDefinition& d) { d.keys[1].components[1].ascending = 0; }, whole, 47, "6",
       "Key 2 component 2: ASCENDING"},
      {"version", [](TableDefinition& d) { d.version = 3; }, whole, 101, "101",
       "File: VERSION - You are attempting to open a newer Brisquet file format than the driver supports"},
      {"damaged", [](TableDefinition&) {}, [](const Bytes& b) { return definition_chunks(3, ByteView(b).first(40)); },
       36, "36", "table definition: definition truncated"},
  };
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = payer();
    // The change is made on the stored side alone, so the declaration that the posted error refers
    // to stays as it was.
    TableDefinition stored = describe_definition(p->block());
    c.stored(stored);
    const std::vector<PageEntry> chunks = c.chunks(encode_definition(stored));
    runtime::ErrorState& errors = runtime::current_thread_context().errors();
    // The error state belongs to the thread and outlives a case. Without clearing it, a value
    // posted by the case before could satisfy the checks below.
    errors.clear_error();
    EXPECT_EQ(verify_definition(p->block(), chunk_source_of(chunks)), c.code);
    EXPECT_EQ(errors.error_code(), c.code);
    EXPECT_EQ(errors.file_error_code(), c.file_error_code);
    EXPECT_EQ(errors.file_error_text().substr(0, c.detail_prefix.size()), c.detail_prefix);
    // The file is identified by the address of its control block, so the declaration must still be
    // alive when the error state is looked at.
    EXPECT_EQ(errors.error_file().id, &p->fcb());
    EXPECT_EQ(errors.error_file().name, "TEST.BQT");
  }
  // A match posts nothing.
  const auto p = payer();
  const std::vector<PageEntry> chunks = definition_chunks(3, encode_definition(describe_definition(p->block())));
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  errors.clear_error();
  // An error set beforehand shows that a match leaves the state alone: it neither posts 0 nor
  // clears what an earlier statement left.
  errors.set_error(33);
  EXPECT_EQ(verify_definition(p->block(), chunk_source_of(chunks)), 0);
  EXPECT_EQ(errors.error_code(), 33);
  // Removes the planted error so that it does not reach later tests on the same thread.
  errors.clear_error();
}

// Written into a file's tree on CREATE and checked from it on OPEN; the
// Employee definition needs several chunks.
TEST(DefinitionStore, WrittenOnceAndReadChunkByChunkFromTheTree) {
  // Declared before the tree that works on it, so that it is also destroyed after it.
  testing_support::MemoryPageStore store;
  BTree tree(store);
  BoundDeclaration employee(dictionary::RecordType::Employee);
  const Bytes stream = encode_definition(describe_definition(employee.block()));
  // Makes sure the stream needs at least three chunks. With a shorter one the test would pass
  // without showing that the chunks are joined in order.
  ASSERT_GT(stream.size(), 2 * kDefinitionChunkSize);
  store_definition(tree, 0x00000102, stream);
  // A second, tiny definition is stored under the next table number, so a read of the first that
  // ran on past its own chunks would pick up these bytes.
  store_definition(tree, 0x00000103, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(join_definition_chunks(definition_chunks_in(tree, 0x00000102)), stream);
  EXPECT_EQ(verify_definition(employee.block(), definition_chunks_in(tree, 0x00000102)), 0);
  // Another table's definition is its own.
  EXPECT_EQ(compare_definition(employee.block(), definition_chunks_in(tree, 0x00000103)).check, "FIELDS");
  try {
    // Different bytes under a number already in use: the key of a chunk is taken, so the tree
    // refuses it with a fault instead of replacing the old definition.
    store_definition(tree, 0x00000102, Bytes(600, 1));
    ADD_FAILURE() << "stored twice";
  } catch (const EngineFault& fault) {
    EXPECT_EQ(fault.status(), status::kDuplicateKey);
  }
  // The first definition must still be whole, with no chunk overwritten or added by the refused
  // attempt.
  EXPECT_EQ(join_definition_chunks(definition_chunks_in(tree, 0x00000102)), stream);
}

}  // namespace
}  // namespace brenvik::table
