// Describing a table opened without a declaration from the definition it
// stores.

#include "drivers/table/tables/table_definition_load.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drivers/table/tables/table_definition_check.h"
#include "runtime/thread_context.h"
#include "table_definition_fixture.h"

namespace brenvik::table {
namespace {

using testing_support::BoundDeclaration;

// A control block as an open without a declaration has it: attached to a
// file, nothing bound.
struct UnboundBlock {
  // Stores the address of the sibling fcb in the block, so the object has to stay where it was
  // built; a copy's block would still point at the first object's fcb.
  UnboundBlock() {
    // The refusal test looks for this name in the thread's error state after a load that fails.
    fcb.file_name = "IMPORT.BQT";
    fcb.file_name_length = runtime::kZeroTerminated;
    block.file = &fcb;
    block.profile = &testing_support::table_profile();
  }
  runtime::FileControlBlock fcb;
  drivers::DrvFCB block;
};

TEST(DefinitionLoad, BlocksDescribeTheTableAsItsDeclarationDid) {
  // Factories rather than objects: a BoundDeclaration can't be copied or moved, and each one is
  // built and detached within its own pass of the loop.
  const std::vector<std::function<std::unique_ptr<BoundDeclaration>()>> declarations = {
      [] { return std::make_unique<BoundDeclaration>(dictionary::RecordType::Payer); },
      [] { return std::make_unique<BoundDeclaration>(dictionary::RecordType::Employee); },
      [] { return std::make_unique<BoundDeclaration>(testing_support::small_declaration()); },
  };
  for (std::size_t n = 0; n < declarations.size(); ++n) {
    SCOPED_TRACE(n);
    const auto decl = declarations[n]();
    const drivers::DrvFCB& declared = decl->block();
    // Takes the same path as a stored table: the bound block is described, encoded to a byte
    // stream and cut into chunks under table number 4. The loaded block sees nothing but those
    // chunks.
    const std::vector<PageEntry> chunks = definition_chunks(4, encode_definition(describe_definition(declared)));
    UnboundBlock loaded;
    ASSERT_EQ(load_definition(loaded.block, chunk_source_of(chunks)), 0);
    const drivers::DrvFCB& b = loaded.block;
    // Compares everything the stream holds in one go. The loops below look at what a description
    // can't show, such as pointers into the block and the memo buffers.
    EXPECT_EQ(describe_definition(b), describe_definition(declared));
    ASSERT_EQ(b.fields.size(), declared.fields.size());
    for (std::size_t i = 0; i < b.fields.size(); ++i) {
      SCOPED_TRACE(declared.fields[i].label);
      // The stored text is the declared field's name, and the load puts it in the label of the new
      // field.
      EXPECT_EQ(b.fields[i].label, declared.fields[i].name);
      EXPECT_EQ(b.fields[i].picture, declared.fields[i].picture);
      EXPECT_EQ(b.fields[i].element_length, declared.fields[i].element_length);
      EXPECT_EQ(b.fields[i].places, declared.fields[i].places);
    }
    ASSERT_EQ(b.keys.size(), declared.keys.size());
    for (std::size_t k = 0; k < b.keys.size(); ++k) {
      // Owner pointers have to lead to the block that was loaded; one left pointing elsewhere
      // would outlive its target or reach the wrong table.
      EXPECT_EQ(b.keys[k].owner, &b);
      EXPECT_EQ(b.keys[k].number, k);
      EXPECT_EQ(b.keys[k].label, declared.keys[k].label);
      for (std::size_t c = 0; c < b.keys[k].components.size(); ++c) {
        // Bound to the loaded block's own field, not to a copy.
        EXPECT_EQ(b.keys[k].components[c].field, &b.fields[declared.keys[k].components[c].field->number]);
        EXPECT_EQ(b.keys[k].components[c].descending, declared.keys[k].components[c].descending);
      }
    }
    // Each memo gets a buffer of its own, filled with spaces to its size: 20 of them for T:NOTES.
    // T:PHOTO has size 0 and must still have a non-null buffer.
    for (const drivers::DrvMCB& m : b.memos) {
      EXPECT_EQ(m.owner, &b);
      ASSERT_NE(m.value, nullptr);
      EXPECT_EQ(std::string(m.value.get(), m.size), std::string(m.size, ' '));
    }
    // The loaded blocks open the table again.
    EXPECT_EQ(compare_definition(b, chunk_source_of(chunks)).outcome, DefinitionCheck::Outcome::matches);
  }
}

// A load is not an open with a declaration: a newer version is read as it is.
TEST(DefinitionLoad, NoVersionCheckAndNoDefinitionGiveWhatIsStored) {
  // One LONG of 4 bytes at offset 0 exactly fills the record length of 4, so the version number 7
  // is the only unusual thing here.
  TableDefinition d;
  d.version = 7;
  d.record_length = 4;
  StoredField id;
  id.type = static_cast<std::uint8_t>(runtime::TypeCode::Long);
  id.size = 4;
  d.fields.push_back(id);
  const std::vector<PageEntry> chunks = definition_chunks(4, encode_definition(d));
  UnboundBlock loaded;
  ASSERT_EQ(load_definition(loaded.block, chunk_source_of(chunks)), 0);
  ASSERT_EQ(loaded.block.fields.size(), 1u);
  EXPECT_EQ(loaded.block.fields[0].name, "");

  // With no record buffer attached, the block takes its record length from the stored definition.
  EXPECT_EQ(loaded.block.record_length, 4u);
  // A block with a record buffer keeps the buffer's length.
  UnboundBlock buffered;
  // The buffer is 2 bytes while the definition says 4. Taking the stored length would let later
  // record access run past the end of the buffer.
  std::uint8_t buffer[2] = {};
  buffered.block.record = buffer;
  buffered.block.record_length = 2;
  ASSERT_EQ(load_definition(buffered.block, chunk_source_of(chunks)), 0);
  EXPECT_EQ(buffered.block.record_length, 2u);

  // A source without chunks is no error: the load returns 0 and the block stays without fields,
  // keys and memos.
  UnboundBlock empty;
  EXPECT_EQ(load_definition(empty.block, [](std::uint16_t) { return std::optional<Bytes>(); }), 0);
  EXPECT_TRUE(empty.block.fields.empty() && empty.block.keys.empty() && empty.block.memos.empty());
}

TEST(DefinitionLoad, UntrustedDefinitionsAreRefusedAndLeaveTheBlockAsItWas) {
  // The declaration is detached when the lambda returns; only the description, returned by value,
  // lives on as the pattern for the cases.
  const auto valid = [] {
    BoundDeclaration decl(testing_support::small_declaration());
    return describe_definition(decl.block());
  }();
  struct Case {
    const char* what;
    std::function<void(TableDefinition&)> damage;
    DefinitionProblem problem;
  };
  // The undamaged record is 16 bytes: LONG at 0, STRING(5) at 4, DECIMAL of 3 at 9, two SHORTs at
  // 12. Growing the last field to 5 bytes ends it at 17, and a record length of 15 cuts off its
  // last byte. Field numbers count from 0, so 4 is one past the last of four fields.
  const std::vector<Case> cases = {
      {"type 0", [](TableDefinition& d) { d.fields[1].type = 0; }, DefinitionProblem::unknown_type},
      {"type 32", [](TableDefinition& d) { d.fields[1].type = 32; }, DefinitionProblem::unknown_type},
      {"field numbers swapped", [](TableDefinition& d) { std::swap(d.fields[0].number, d.fields[1].number); },
       DefinitionProblem::field_out_of_place},
      {"a field past the record", [](TableDefinition& d) { d.fields[3].size = 5; },
       DefinitionProblem::field_outside_record},
      {"a record length too short", [](TableDefinition& d) { d.record_length = 15; },
       DefinitionProblem::field_outside_record},
      {"241 keys", [](TableDefinition& d) { d.keys.resize(241); }, DefinitionProblem::too_many_keys},
      {"256 memos", [](TableDefinition& d) { d.memos.resize(256); }, DefinitionProblem::too_many_memos},
      {"a memo of 64001 bytes", [](TableDefinition& d) { d.memos[0].size = 64001; },
       DefinitionProblem::memo_too_large},
      {"a component naming field 4 of 4", [](TableDefinition& d) { d.keys[1].components[0].field = 4; },
       DefinitionProblem::no_such_field},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one kind of damage doesn't carry over into the next.
    TableDefinition d = valid;
    c.damage(d);
    UnboundBlock loaded;
    try {
      // Loading from a definition in memory throws the DefinitionFault to the caller; the chunk
      // overload further down turns the same problem into a return code.
      load_definition(loaded.block, d);
      ADD_FAILURE() << "loaded";
    } catch (const DefinitionFault& fault) {
      EXPECT_EQ(fault.problem(), c.problem);
    }
    // The same block is loaded again below, so anything left behind by the refused load would
    // spoil the second check.
    EXPECT_TRUE(loaded.block.fields.empty() && loaded.block.keys.empty() && loaded.block.memos.empty());
    // From the file, the open answers Invalid Data File.
    const std::vector<PageEntry> chunks = definition_chunks(4, encode_definition(d));
    runtime::ErrorState& errors = runtime::current_thread_context().errors();
    // Without this, the 36 left by the case before would satisfy the check on the error code.
    errors.clear_error();
    EXPECT_EQ(load_definition(loaded.block, chunk_source_of(chunks)), 36);
    EXPECT_EQ(errors.error_code(), 36);
    EXPECT_NE(errors.file_error_text().find(definition_problem_name(c.problem)), std::string::npos);
    EXPECT_EQ(errors.error_file().name, "IMPORT.BQT");
    EXPECT_TRUE(loaded.block.fields.empty());
  }
  // The error state belongs to the thread, not to this test, so it is cleared for the tests that
  // follow.
  runtime::current_thread_context().errors().clear_error();
}

TEST(DefinitionLoad, TruncatedStreamAnswersInvalidDataFile) {
  BoundDeclaration decl(dictionary::RecordType::Payer);
  const Bytes stream = encode_definition(describe_definition(decl.block()));
  // The chunks are present but end one byte early. That is refused, unlike a source with no chunks
  // at all, which loads as an empty definition.
  const std::vector<PageEntry> chunks = definition_chunks(4, ByteView(stream).first(stream.size() - 1));
  UnboundBlock loaded;
  EXPECT_EQ(load_definition(loaded.block, chunk_source_of(chunks)), 36);
  EXPECT_TRUE(loaded.block.fields.empty());
  runtime::current_thread_context().errors().clear_error();
}

TEST(DefinitionLoad, RefusesABlockThatHoldsADeclaration) {
  BoundDeclaration decl(dictionary::RecordType::Payer);
  const TableDefinition d = describe_definition(decl.block());
  // Loading over a bound declaration is a mistake of the caller, not of the file, so it throws
  // logic_error instead of answering 36.
  EXPECT_THROW(load_definition(decl.block(), d), std::logic_error);
  // This block has no file attached. The same empty source loads with 0 into an attached block, so
  // the throw here comes from the block alone.
  drivers::DrvFCB detached;
  EXPECT_THROW(load_definition(detached, [](std::uint16_t) { return std::optional<Bytes>(); }), std::logic_error);
}

}  // namespace
}  // namespace brenvik::table
