#pragma once
// Auto-numbers that are never given twice. Each table file with an
// auto-numbered key keeps, in a table of its own beside its records
// ("<file>\!AUTONUMBER"), the last number given per key. The next number is
// one above both that and the highest number stored in the key, taken while
// the counter record is held, so two stations never get the same number and
// a number freed by a delete is never given again. A run that adds many
// records takes their numbers in one step (Reserve) before its
// transaction, so it never waits for the counter inside one: a station
// that holds the counter may be waiting for that very transaction.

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
  int Reserve(framework::FileAccess& file, const framework::RegisteredKey& key, int count) override;
  void Release() override;

 private:
  // Steps the counter by `count` while its record is held; `first` is the
  // first of the numbers taken.
  int Take(framework::FileAccess& file, const framework::RegisteredKey& key, int count, std::int64_t& first);
  int OpenCounter(framework::FileAccess& file);
  int HighestStored(framework::FileAccess& file, const framework::RegisteredKey& key, std::int64_t& highest);

  const RecordLayout* layout_;
  std::unique_ptr<FileInstance> counter_;
  bool open_ = false;
  // Numbers taken and not yet given (Reserve).
  std::int64_t reserved_next_ = 0;
  int reserved_left_ = 0;
};

}  // namespace brenvik::dictionary
