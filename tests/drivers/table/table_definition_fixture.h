#pragma once
// Declarations bound through the driver base library, as an open binds
// them, for the stored-definition tests: the program's Payer and Employee
// records, and a small declaration with every kind of stored extra.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "drivers/base/binding_fixture.h"
#include "drivers/base/driver_binding.h"
#include "drivers/table/tables/table_definition.h"
#include "runtime/file_control_block.h"

namespace brenvik::table::testing_support {

inline const drivers::DriverProfile& table_profile() {
  static const drivers::DriverProfile profile = [] {
    drivers::DriverProfile p;
    p.name = "BRISQUET";
    return p;
  }();
  return profile;
}

// A declaration attached and bound for as long as the object lives.
class BoundDeclaration {
 public:
  explicit BoundDeclaration(dictionary::RecordType type) : instance_(dictionary::make_file_instance(type)) {
    instance_->set_file_name("TEST.BQT");
    attach(instance_->control_block());
  }
  explicit BoundDeclaration(std::unique_ptr<drivers::testing::TestFile> file) : test_file_(std::move(file)) {
    attach(test_file_->fcb());
  }
  BoundDeclaration(const BoundDeclaration&) = delete;
  BoundDeclaration& operator=(const BoundDeclaration&) = delete;
  ~BoundDeclaration() { drivers::detach(*fcb_, table_profile()); }

  runtime::FileControlBlock& fcb() { return *fcb_; }
  drivers::DrvFCB& block() { return *drivers::attached_block(*fcb_); }

 private:
  void attach(runtime::FileControlBlock& fcb) {
    fcb_ = &fcb;
    const int rc = drivers::attach(fcb, table_profile());
    if (rc != 0) ADD_FAILURE() << "binding the declaration failed with " << rc;
  }

  std::unique_ptr<dictionary::FileInstance> instance_;
  std::unique_ptr<drivers::testing::TestFile> test_file_;
  runtime::FileControlBlock* fcb_ = nullptr;
};

// LONG, STRING with a picture, DECIMAL(5,2) in 3 bytes, a dimensioned SHORT,
// a MEMO, a BLOB and two keys (one descending component).
inline std::unique_ptr<drivers::testing::TestFile> small_declaration() {
  using drivers::testing::field;
  using drivers::testing::fixed;
  using runtime::TypeCode;
  runtime::FieldSpec name;
  name.type = TypeCode::String;
  name.length = 5;
  name.label = "T:NAME";
  name.picture = "@s5";
  runtime::FieldSpec amount;
  amount.type = TypeCode::Decimal;
  amount.length = 3;
  amount.places = 2;
  amount.label = "T:AMOUNT";
  auto file = std::make_unique<drivers::testing::TestFile>(std::vector<drivers::testing::Entry>{
      field(fixed(TypeCode::Long, "T:ID")), field(name), field(amount),
      field(fixed(TypeCode::Short, "T:CODES", 0, {2}))});
  file->add_key({"T:KEYID", {1}, runtime::kKeyPrimary});
  file->add_key({"T:KEYNAME", {2, -1}, runtime::kKeyDup | runtime::kKeyNoCase});
  file->add_memo({"T:NOTES", 20, 0});
  file->add_memo({"T:PHOTO", 0, runtime::kMemoBlob | runtime::kMemoBinary});
  return file;
}

}  // namespace brenvik::table::testing_support
