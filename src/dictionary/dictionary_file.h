#pragma once
// The file object of one of the program's record types on one thread: its
// label, name, keys, create flag and lock recovery time, the initial values
// of a new record and the checks of its fields.

#include <optional>
#include <string>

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
  // The file the next opens of this object open, in place of where the
  // record type's file lives (an import reads a converted copy so); nullopt
  // gives the usual place back.
  void SetPlace(std::optional<std::string> place) { place_ = std::move(place); }
  // The key with this name ("KEYAUTOINC"); std::logic_error when there is none.
  runtime::KeyDescriptor& Key(std::string_view name) const;

 protected:
  void PrimeNewRecord() override;
  void NameFile() override;

 private:
  FileInstance& instance_;
  framework::ErrorReporter& reporter_;
  std::optional<std::string> place_;
};

}  // namespace brenvik::dictionary
