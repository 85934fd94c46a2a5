/*
 * Fills a drop list from one key range of a file and remembers a code for each item. Fill rebuilds
 * the texts and codes_ in the same pass, so a list position holds only until the next Fill;
 * PositionOf and CodeAt answer from those codes without reading the file.
 */
#include "framework/file_drop_down.h"

#include <cstring>

#include "runtime/file_statements.h"

namespace brenvik::framework {

FileDropDown::FileDropDown(FileAccess& file, runtime::KeyDescriptor& key, std::unique_ptr<BoundField> shown,
                           std::unique_ptr<BoundField> code)
    : file_(file), key_(key), shown_(std::move(shown)), code_(std::move(code)) {}

void FileDropDown::SetRange(std::uint8_t* field, std::vector<std::uint8_t> value) {
  range_field_ = field;
  range_value_ = std::move(value);
}

std::vector<std::string> FileDropDown::Fill() {
  std::vector<std::string> items;
  codes_.clear();
  if (file_.Open() != 0) return items;
  runtime::file_clear(file_.File(), runtime::kClearLowest);
  // The clear leaves the key parts behind the range field at their lowest, so reading starts at
  // the first record of the range.
  if (range_field_ != nullptr) std::memcpy(range_field_, range_value_.data(), range_value_.size());
  runtime::file_set_key_key(file_.File(), key_);
  while (file_.TryNext() == 0) {
    if (range_field_ != nullptr && std::memcmp(range_field_, range_value_.data(), range_value_.size()) != 0) break;
    items.push_back(value_text(shown_->Get()));
    codes_.push_back(code_->Get());
  }
  file_.Close();
  return items;
}

int FileDropDown::PositionOf(const FieldValue& code) const {
  // Codes are compared as text; of two equal codes the first position is answered.
  for (std::size_t i = 0; i < codes_.size(); ++i)
    if (value_text(codes_[i]) == value_text(code)) return static_cast<int>(i) + 1;
  return 0;
}

std::optional<FieldValue> FileDropDown::CodeAt(int position) const {
  if (position < 1 || position > static_cast<int>(codes_.size())) return std::nullopt;
  return codes_[static_cast<std::size_t>(position - 1)];
}

}  // namespace brenvik::framework
