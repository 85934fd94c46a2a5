/*
 * These tests attach driver control blocks to the program's declared record types and compare the
 * result with the dictionary they came from. Each test makes a file instance, attaches the kTable
 * profile to its control block, reads the attached block and detaches it again. The first test
 * sweeps every declared type against its field description; the other two pin exact values for
 * Employee and Payer.
 */
#include <gtest/gtest.h>

#include <string>

#include "dictionary/compiled_description.h"
#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "drivers/base/driver_binding.h"
#include "runtime/field_description.h"

namespace brenvik::drivers {
namespace {

using dictionary::RecordType;

// Only the name is set; the bindings tested here need no registration record and no trace factory.
const DriverProfile kTable = [] {
  DriverProfile p;
  p.name = "BRISQUET";
  return p;
}();

// Every file of the program binds, and each field block sits where the
// description places it.
TEST(RecordTypesBinding, EveryRecordTypeBindsWithTheDescriptionsOffsets) {
  for (const dictionary::RecordTypeDecl& decl : dictionary::kRecordTypes) {
    SCOPED_TRACE(std::string(decl.name));
    auto instance = dictionary::make_file_instance(decl.type);
    runtime::FileControlBlock& fcb = instance->control_block();
    ASSERT_EQ(attach(fcb, kTable), 0);
    const DrvFCB& b = *attached_block(fcb);
    const runtime::FieldDescriptionReader reader(dictionary::field_description(decl.type));
    ASSERT_EQ(b.fields.size(), reader.element_count());
    // The description numbers its elements from 1 while the block's vector starts at 0, so element
    // 1 is compared with fields[0].
    for (std::uint32_t n = 1; n <= reader.element_count(); ++n) {
      const DrvFLD& f = b.fields[n - 1];
      EXPECT_EQ(f.offset, reader.offset(n)) << reader.label(n);
      EXPECT_EQ(f.type, reader.type(n)) << reader.label(n);
      EXPECT_EQ(f.label, reader.label(n));
      EXPECT_EQ(f.total_size, reader.element(n).total_size()) << reader.label(n);
      EXPECT_EQ(f.over, 0u) << reader.label(n);
    }
    EXPECT_EQ(b.keys.size(), decl.layout->keys.size());
    EXPECT_EQ(b.record_length, decl.layout->record_length);
    detach(fcb, kTable);
    EXPECT_EQ(fcb.driver_block, nullptr);
    // Attaching also leaves pointers in the instance's own key descriptors, so detach has to clear
    // those as well as the file's driver_block.
    for (const runtime::KeyDescriptor& k : instance->keys()) EXPECT_EQ(k.driver_key_block, nullptr);
  }
}

TEST(RecordTypesBinding, EmployeeKeyNameComponents) {
  auto instance = dictionary::make_file_instance(RecordType::Employee);
  runtime::FileControlBlock& fcb = instance->control_block();
  ASSERT_EQ(attach(fcb, kTable), 0);
  DrvFCB& b = *attached_block(fcb);
  DrvKCB* key = key_block_for(b, &instance->keys()[0]);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->label, "EMP:KEYNAME");
  EXPECT_EQ(key->attributes, kcb_attr::kNoCase);
  ASSERT_EQ(key->components.size(), 3u);
  // Field numbers counted from 1, in key order: the second component is field 8, held in fields[7]
  // at offset 65.
  const std::uint32_t blocks[] = {1, 8, 2};
  const char* labels[] = {"EMP:PAYERAUTOINC", "EMP:NAME_01", "EMP:AUTOINC"};
  const std::uint32_t offsets[] = {0, 65, 4};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Compares addresses: a component must point at the block's own field entry, not at an equal
    // copy.
    EXPECT_EQ(key->components[i].field, &b.fields[blocks[i] - 1]);
    EXPECT_EQ(key->components[i].field->label, labels[i]);
    EXPECT_EQ(key->components[i].field->offset, offsets[i]);
    EXPECT_EQ(key->components[i].descending, 0u);
  }
  // The primary key of the file.
  DrvKCB* primary = key_block_for(b, &instance->keys()[2]);
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->attributes, kcb_attr::kPrimary | kcb_attr::kNoCase);
  // Key numbers start at 0, so keys()[2] has number 2.
  EXPECT_EQ(primary->number, 2u);
  detach(fcb, kTable);
}

TEST(RecordTypesBinding, PayerBindsAsACreateFile) {
  auto instance = dictionary::make_file_instance(RecordType::Payer);
  runtime::FileControlBlock& fcb = instance->control_block();
  ASSERT_EQ(attach(fcb, kTable), 0);
  const DrvFCB& b = *attached_block(fcb);
  EXPECT_EQ(b.attributes, fcb_attr::kCreate | fcb_attr::kThread);
  EXPECT_EQ(b.fields.size(), 36u);
  // The block must share the file's record buffer, otherwise a driver would read and write a
  // different record.
  EXPECT_EQ(b.record, fcb.record);
  detach(fcb, kTable);
}

}  // namespace
}  // namespace brenvik::drivers
