#pragma once
// FileDropDown: a drop list filled from a file. It reads the records of one
// range of a key (the range fields lead the key) in key order, shows one
// field of each and keeps another as its code, and maps a list position to
// its code and back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bound_field.h"
#include "framework/file_access.h"

namespace brenvik::framework {

class FileDropDown {
 public:
  FileDropDown(FileAccess& file, runtime::KeyDescriptor& key, std::unique_ptr<BoundField> shown,
               std::unique_ptr<BoundField> code);

  // Records whose field (bytes in the record buffer) holds `value`.
  void SetRange(std::uint8_t* field, std::vector<std::uint8_t> value);

  // Reads the range (the file is opened for the read); answers the texts shown.
  std::vector<std::string> Fill();
  // From 1; 0 when no item has the code.
  int PositionOf(const FieldValue& code) const;
  std::optional<FieldValue> CodeAt(int position) const;
  std::size_t Size() const { return codes_.size(); }

 private:
  FileAccess& file_;
  runtime::KeyDescriptor& key_;
  std::unique_ptr<BoundField> shown_;
  std::unique_ptr<BoundField> code_;
  std::uint8_t* range_field_ = nullptr;
  std::vector<std::uint8_t> range_value_;
  std::vector<FieldValue> codes_;
};

}  // namespace brenvik::framework
