#pragma once
// The file object of one of the program's record types on one thread: its
// label, name, keys, create flag and lock recovery time, the initial values
// of a new record and the checks of its fields.

#include "dictionary/file_instance.h"
#include "dictionary/record_view.h"
#include "framework/file_access.h"

namespace brenvik::dictionary {

class DictionaryFile : public framework::FileAccess {
 public:
  DictionaryFile(FileInstance& instance, framework::ErrorReporter& reporter);

  void SetUp() override;
  void OpenOnUse() override;
  framework::FieldCheck CheckField(int field_number, bool report) override;

  RecordType Type() const { return instance_.declaration().type; }
  FileInstance& Instance() const { return instance_; }
  RecordView Fields() const { return RecordView(*instance_.declaration().layout, instance_.record()); }
  // The key with this name ("KEYAUTOINC"); std::logic_error when there is none.
  runtime::KeyDescriptor& Key(std::string_view name) const;
  // Until cleared with "", the file is opened at `path` instead of its place:
  // a file written under a temporary name and renamed once whole.
  void SetPlace(std::string path) { place_ = std::move(path); }

 protected:
  void PrimeNewRecord() override;
  void NameFile() override;

 private:
  FileInstance& instance_;
  framework::ErrorReporter& reporter_;
  std::string place_;
};

}  // namespace brenvik::dictionary
