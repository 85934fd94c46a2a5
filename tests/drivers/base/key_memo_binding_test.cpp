/*
 * Checks how attach binds a file's keys and memos to the driver's blocks, and that a refused
 * declaration leaves nothing bound. Descriptors in the file and blocks in the driver point at each
 * other, so the tests follow the pointers in both directions after attach. The two lookup
 * functions, one by key descriptor and one by memo number, are tried on the same bound blocks.
 * After a fault, the descriptors must hold no pointers and the file no block, even where earlier
 * keys or memos were in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "drivers/base/driver_binding.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers {
namespace {

using namespace testing;
using runtime::TypeCode;

const runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

// Shared by the tests of this file and therefore const; a test that needs another limit changes a
// copy.
const DriverProfile kTable = [] {
  DriverProfile p;
  p.name = "BRISQUET";
  return p;
}();

// Key components name these fields by position from 1: 1 is T:A, 2 is T:B and 3 is T:C.
std::vector<Entry> three_fields() {
  return {field(fixed(TypeCode::Long, "T:A")), field(text(TypeCode::String, 10, "T:B")),
          field(fixed(TypeCode::Long, "T:C"))};
}

// ---- keys -------------------------------------------------------------------

TEST(KeyBinding, ComponentsBindToFieldBlocksInOrderAndDirection) {
  TestFile file(three_fields());
  // The size of each number picks the field and its sign the direction. Counting starts at 1, so
  // component 1 binds to fields[0] and 2 to fields[1]; zero is left free to mean no field.
  file.add_key({"T:K", {1, -3, 2}, runtime::kKeyNoCase});
  ASSERT_EQ(attach(file.fcb(), kTable), 0);
  DrvFCB& b = *file.block();
  ASSERT_EQ(b.keys.size(), 1u);
  const DrvKCB& k = b.keys[0];
  ASSERT_EQ(k.components.size(), 3u);
  EXPECT_EQ(k.components[0].field, &b.fields[0]);
  EXPECT_EQ(k.components[0].descending, 0u);
  EXPECT_EQ(k.components[1].field, &b.fields[2]);  // -3: field 3, descending
  EXPECT_EQ(k.components[1].descending, 1u);
  EXPECT_EQ(k.components[2].field, &b.fields[1]);
  EXPECT_EQ(k.components[2].descending, 0u);
  EXPECT_EQ(k.owner, &b);
  EXPECT_EQ(k.label, "T:K");
  // Descriptor and block must refer to each other by address, because key_block_for accepts a key
  // by the identity of its descriptor.
  EXPECT_EQ(k.descriptor, &file.keys()[0]);
  EXPECT_EQ(file.keys()[0].driver_key_block, &k);
  detach(file.fcb(), kTable);
}

TEST(KeyBinding, AttributesFromKeyFlags) {
  struct Case {
    std::uint32_t flags;
    // True gives the key the single component 2, false an empty list. With INDEX the empty list
    // adds the dynamic attribute to the expected bits.
    bool components;
    std::uint8_t attributes;
  };
  for (const Case& c : std::vector<Case>{
           {runtime::kKeyDup, true, kcb_attr::kDup},
           {runtime::kKeyOpt | runtime::kKeyNoCase, true, kcb_attr::kOpt | kcb_attr::kNoCase},
           {runtime::kKeyPrimary | runtime::kKeyReserved08, true, kcb_attr::kPrimary | kcb_attr::kReserved08},
           {runtime::kKeyIndex, true, kcb_attr::kIndex},
           {runtime::kKeyIndex, false, kcb_attr::kIndex | kcb_attr::kDynamicIndex},
           {0, false, 0},  // a key without components is dynamic only when it is an INDEX
       }) {
    SCOPED_TRACE(c.flags);
    TestFile file(three_fields());
    file.add_key({"T:K", c.components ? std::vector<std::int32_t>{2} : std::vector<std::int32_t>{}, c.flags});
    ASSERT_EQ(attach(file.fcb(), kTable), 0);
    EXPECT_EQ(file.block()->keys[0].attributes, c.attributes);
    detach(file.fcb(), kTable);
  }
}

TEST(KeyBinding, FaultsOfKeys) {
  struct Case {
    const char* name;
    std::vector<KeySpec> keys;
    std::uint8_t attributes;
    int code;
    std::string kind;
    std::string detail;  // 47: the whole text; 75: its start
  };
  // Each file here has four fields, the last one an array. Component 5 is therefore one past the
  // end, and component 4 exists but cannot be part of a key. In the first case key 1 is valid and
  // key 2 fails, so the pointer check below also covers a key that came before the fault.
  const std::vector<Case> cases = {
      {"a CREATE file's key needs a name", {{"T:K1", {1}}, {"", {2}}}, runtime::kFileCreate, 47, "1", "Key 2: LABEL"},
      {"component 0 names no field", {{"T:K", {0}}}, 0, 75, "75", "Key 1 component 1"},
      {"a component beyond the fields", {{"T:K", {1, 5}}}, 0, 75, "75", "Key 1 component 2"},
      {"a component on an array", {{"T:K", {4}}}, 0, 75, "75", "Key 1 component 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Entry> entries = three_fields();
    // Appended last so that it becomes field 4 and the numbers of the other three stay as they
    // are.
    entries.push_back(field(fixed(TypeCode::Long, "T:ARR", 0, {2})));
    TestFile file(entries, c.attributes);
    for (const KeySpec& k : c.keys) file.add_key(k);
    EXPECT_EQ(attach(file.fcb(), kTable), c.code);
    EXPECT_EQ(errors().error_code(), c.code);
    EXPECT_EQ(errors().file_error_code(), c.kind);
    EXPECT_EQ(errors().file_error_text().rfind(c.detail, 0), 0u) << errors().file_error_text();
    if (c.code == 47) {
      EXPECT_EQ(errors().file_error_text(), c.detail);
    }
    EXPECT_EQ(file.fcb().driver_block, nullptr);
    for (const runtime::KeyDescriptor& d : file.keys()) EXPECT_EQ(d.driver_key_block, nullptr);
  }
}

TEST(KeyBinding, AtMost240Keys) {
  // The largest accepted count and the first refused one. All keys share field 1, so nothing but
  // their number differs between the rounds.
  for (int count : {240, 241}) {
    SCOPED_TRACE(count);
    TestFile file(three_fields());
    for (int i = 0; i < count; ++i) file.add_key({"T:K" + std::to_string(i), {1}});
    const int rc = attach(file.fcb(), kTable);
    if (count == 240) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(file.block()->keys.size(), 240u);
      // Detaching here lets the checks after the branch hold for both rounds: the pointers are
      // gone whether the keys were bound and released or refused.
      detach(file.fcb(), kTable);
    } else {
      EXPECT_EQ(rc, runtime::kInvalidRecordDeclaration);
      EXPECT_EQ(errors().file_error_code(), "2");
      EXPECT_EQ(errors().file_error_text(), "Key 241: KEY");
    }
    // Bound or freed, no descriptor points at a freed block afterwards.
    EXPECT_EQ(file.fcb().driver_block, nullptr);
    for (const runtime::KeyDescriptor& d : file.keys()) ASSERT_EQ(d.driver_key_block, nullptr);
  }
}

TEST(KeyBinding, KeyComponentsAtMost7526Bytes) {
  struct Case {
    std::uint32_t third;
    int code;
  };
  // With the two fixed strings the components add up to 2600 + 2600 + 2326 = 7526 bytes, which is
  // just allowed; 2327 makes 7527 and is refused.
  for (const Case& c : std::vector<Case>{{2326, 0}, {2327, 47}, {2600, 47}}) {
    SCOPED_TRACE(c.third);
    TestFile file({field(text(TypeCode::String, 2600, "T:A")), field(text(TypeCode::String, 2600, "T:B")),
                   field(text(TypeCode::String, c.third, "T:C"))});
    // A short valid key placed first, so the message has to name key 2 and the limit is seen to
    // apply to each key separately.
    file.add_key({"T:SHORT", {1}});
    file.add_key({"T:LONG", {1, 2, 3}});
    EXPECT_EQ(attach(file.fcb(), kTable), c.code);
    if (c.code == 0) {
      detach(file.fcb(), kTable);
      continue;
    }
    EXPECT_EQ(errors().file_error_code(), "100");
    EXPECT_EQ(errors().file_error_text(), "Key 2: SIZE - Key components are more than a total of 7526 bytes long");
    EXPECT_EQ(file.fcb().driver_block, nullptr);
  }
}

TEST(KeyBinding, OperationKeyIsFoundOnlyAmongTheFilesOwnDescriptors) {
  TestFile file(three_fields());
  file.add_key({"T:K1", {1}});
  file.add_key({"T:K2", {2}});
  ASSERT_EQ(attach(file.fcb(), kTable), 0);
  DrvFCB& b = *file.block();
  // The copy made below holds the same block pointer but lives at another address, so the lookup
  // cannot rely on driver_key_block alone; it has to check that the descriptor is one of this
  // file's.
  EXPECT_EQ(key_block_for(b, &file.keys()[1]), &b.keys[1]);
  // A forged descriptor that claims one of the file's key blocks is not taken.
  runtime::KeyDescriptor forged = file.keys()[1];
  EXPECT_EQ(forged.driver_key_block, &b.keys[1]);
  EXPECT_EQ(key_block_for(b, &forged), nullptr);
  EXPECT_EQ(key_block_for(b, nullptr), nullptr);
  // Nor is another file's key.
  TestFile other(three_fields());
  // Has the same label and component as the first file's key, so a lookup by name or content would
  // wrongly find a match.
  other.add_key({"T:K1", {1}});
  ASSERT_EQ(attach(other.fcb(), kTable), 0);
  EXPECT_EQ(key_block_for(b, &other.keys()[0]), nullptr);
  detach(other.fcb(), kTable);
  detach(file.fcb(), kTable);
}

// ---- memos ------------------------------------------------------------------

TEST(MemoBinding, BuffersAndNumbersGoToTheDescriptors) {
  TestFile file(three_fields());
  // 64000 bytes is the largest memo accepted; the fault cases below refuse 64001.
  file.add_memo({"T:NOTES", 64000, 0});
  file.add_memo({"T:PICTURE", 0, runtime::kMemoBlob | runtime::kMemoBinary});
  ASSERT_EQ(attach(file.fcb(), kTable), 0);
  DrvFCB& b = *file.block();
  ASSERT_EQ(b.memos.size(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const runtime::MemoDescriptor& d = file.memos()[i];
    EXPECT_EQ(d.number, i + 1);
    EXPECT_EQ(d.driver_memo_block, &b.memos[i]);
    // The block owns the buffer and the descriptor merely borrows its address, so value must not
    // be used after detach.
    EXPECT_EQ(d.value, b.memos[i].value.get());
    EXPECT_EQ(b.memos[i].owner, &b);
    EXPECT_EQ(b.memos[i].descriptor, &d);
    EXPECT_EQ(memo_block_for(b, i + 1), &b.memos[i]);
  }
  EXPECT_EQ(b.memos[0].size, 64000u);
  // A new memo buffer must be filled with spaces over its whole length. The explicit length makes
  // the comparison cover all 64000 bytes without looking for a terminator.
  EXPECT_EQ(std::string(file.memos()[0].value, 64000), std::string(64000, ' '));
  EXPECT_EQ(b.memos[1].flags, runtime::kMemoBlob | runtime::kMemoBinary);
  EXPECT_EQ(b.memos[0].label, "T:NOTES");
  // Memo numbers run from 1 to 2 here, so 0 and 3 are the nearest numbers outside and must find
  // nothing.
  EXPECT_EQ(memo_block_for(b, 0), nullptr);
  EXPECT_EQ(memo_block_for(b, 3), nullptr);
  detach(file.fcb(), kTable);
}

TEST(MemoBinding, FaultsOfMemos) {
  struct Case {
    const char* name;
    std::vector<MemoSpec> memos;
    std::uint8_t attributes;
    std::uint32_t limit;
    std::string kind;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {"a memo over 64000 bytes", {{"T:M", 64001, 0}}, 0, 255, "3", "Memo 1: SIZE"},
      {"a CREATE file's memo needs a name", {{"T:M", 10, 0}, {"", 10, 0}}, runtime::kFileCreate, 255, "1",
       "Memo 2: LABEL"},
      // The memo count is one byte, so the driver's limit is lowered to reach it.
      {"one memo more than the driver holds", {{"T:M1", 10, 0}, {"T:M2", 10, 0}}, 0, 1, "2", "Memo 2: MEMO/BLOB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFile file(three_fields(), c.attributes);
    // A valid key that can be bound before a memo fails; without it there would be no key pointer
    // to check afterwards.
    file.add_key({"T:K", {1}});
    for (const MemoSpec& m : c.memos) file.add_memo(m);
    DriverProfile profile = kTable;
    profile.limits.memos = c.limit;
    EXPECT_EQ(attach(file.fcb(), profile), 47);
    EXPECT_EQ(errors().file_error_code(), c.kind);
    EXPECT_EQ(errors().file_error_text(), c.detail);
    // Keys bound before the failing memo lose their back-pointers too.
    EXPECT_EQ(file.keys()[0].driver_key_block, nullptr);
    // In the second and third cases the first memo is in order and the second fails, so the first
    // must not keep its block or buffer pointer either.
    for (const runtime::MemoDescriptor& d : file.memos()) {
      EXPECT_EQ(d.driver_memo_block, nullptr);
      EXPECT_EQ(d.value, nullptr);
    }
    EXPECT_EQ(file.fcb().driver_block, nullptr);
  }
}

}  // namespace
}  // namespace brenvik::drivers
