#pragma once
// Auto-numbers that are never given twice. Each table file with an
// auto-numbered key keeps, in a table of its own beside its records
// ("<file>\!AUTONUMBER"), the last number given per key. The next number is
// one above both that and the highest number stored in the key, taken while
// the counter record is held, so two stations never get the same number and
// a number freed by a delete is never given again.

#include <memory>

#include "dictionary/file_instance.h"
#include "framework/file_access.h"

namespace brenvik::dictionary {

inline constexpr std::string_view kAutoNumberTable = "AUTONUMBER";

class TableAutoNumbers : public framework::AutoNumberer {
 public:
  // `layout` is the layout of the numbered file's records.
  explicit TableAutoNumbers(const RecordLayout& layout);
  ~TableAutoNumbers() override;

  int Number(framework::FileAccess& file, const framework::RegisteredKey& key) override;
  void Release() override;

 private:
  int OpenCounter(framework::FileAccess& file);
  int HighestStored(framework::FileAccess& file, const framework::RegisteredKey& key, std::int64_t& highest);

  const RecordLayout* layout_;
  std::unique_ptr<FileInstance> counter_;
  bool open_ = false;
};

}  // namespace brenvik::dictionary
