/*
 * Keeps tag rows in TagFile_, found by operator (USR), job (TBL) and record (PTR) through PTRKEY.
 * The record operations refuse a zero job, record or operator, open the file, and let fetch_tag
 * choose between the path for a new row and the path for an existing one. The thread's record
 * buffer carries the key into a read and the row out of it, so each read replaces what an earlier
 * step put there. Clearing a job tries to empty the whole file under a lock and otherwise walks
 * the key and deletes row by row.
 */
#include "records/tag_store.h"

#include <limits>
#include <mutex>
#include <thread>

#include "dictionary/thread_dictionary.h"
#include "framework/message_numbers.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;

// The tagging operator: one value for the process under its own lock.
class SyncedValue {
 public:
  std::int32_t get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(std::int32_t value) {
    std::lock_guard lock(mutex_);
    value_ = value;
  }

 private:
  // Mutable so that the const get() can lock it too.
  mutable std::mutex mutex_;
  std::int32_t value_ = 0;
};

SyncedValue& tag_user() {
  static SyncedValue v;
  return v;
}

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

dictionary::DictionaryFile& tags() { return dictionary::thread_dictionary().file(RecordType::TagFile_); }

// Takes outer blanks, one sign and one decimal point: "-12.5" and "5." pass, "1.2.3" and "- 5" do
// not.
bool is_number_text(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  bool digits = false;
  bool point = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A lone sign or point, or a blank text, has no digit and is no number.
  return digits;
}

// Saves the thread's error state before raising the message and restores it after, so callers
// still see the error of the failed delete.
void report_not_deleted() {
  const runtime::ErrorState failed = errors().save();
  framework::RaiseArguments arguments;
  arguments.file = "TagFile_";
  tags().Reporter().Raise(framework::msg::kRecordDeleteError, arguments);
  errors().restore(failed);
}

// The use of TagFile_ one operation makes: opened at the start, released at the end.
class TagUse {
 public:
  TagUse() : opened_(tags().Open() == 0) {}
  ~TagUse() {
    // Closes only what was opened, so the opens and closes of the file stay in pairs.
    if (opened_) tags().Close();
  }
  // A copy would close the file a second time.
  TagUse(const TagUse&) = delete;
  TagUse& operator=(const TagUse&) = delete;
  bool opened() const { return opened_; }

 private:
  bool opened_;
};

void set_tag_key(std::int32_t user, std::int16_t job, std::int32_t record) {
  const dictionary::RecordView f = tags().Fields();
  f.set_integer("USR", user);
  f.set_integer("TBL", job);
  f.set_integer("PTR", record);
}

// The common start of the record operations: the operator's tag of the
// record, read by PTRKEY; answers whether it exists.
bool fetch_tag(std::int32_t user, std::int16_t job, std::int32_t record) {
  set_tag_key(user, job, record);
  return tags().TryFetch(tags().Key("PTRKEY")) == 0;
}

bool insert_tag(std::int32_t user, std::int16_t job, std::int32_t record, std::string_view value) {
  // Priming comes before the fields are set, so nothing it puts in the buffer can replace the key
  // or the value.
  if (tags().PrimeRecord() != 0) return false;
  set_tag_key(user, job, record);
  tags().Fields().set_text("VAL", tag_value_text(value));
  return tags().Insert() == 0;
}

bool operation_applies(std::int16_t job, std::int32_t record) { return job != 0 && record != 0 && GetTagUser() != 0; }

// Judges the row now in the buffer, so it means something only after a successful read.
bool belongs(std::int32_t user, std::int16_t job) {
  const dictionary::RecordView f = tags().Fields();
  return f.integer("USR") == user && f.integer("TBL") == job;
}

// Both ends of the PTRKEY order belong to the operator and job: nothing else
// is in the table. Answers false when the table holds anything else.
bool only_these_tags(std::int32_t user, std::int16_t job, bool& empty) {
  runtime::FileControlBlock& fcb = tags().File();
  runtime::KeyDescriptor& key = tags().Key("PTRKEY");
  // Cleared first so that the code tested after a failed TryNext comes from this read.
  errors().clear_error();
  runtime::file_set_key(fcb, key);
  if (tags().TryNext() != 0) {
    // Set on a failed read of either kind; the caller looks at it only when the answer is true,
    // which needs "record not available".
    empty = true;
    return errors().error_code() == runtime::kRecordNotAvailable;
  }
  if (!belongs(user, job)) return false;
  // The highest key values put the position behind the last row, and TryPrevious then reads that
  // row.
  runtime::file_clear(fcb, runtime::kClearHighest);
  runtime::file_set_key_key(fcb, key);
  if (tags().TryPrevious() != 0) return false;
  return belongs(user, job);
}

// Starts again from the key for each row. With records 5 and 9 tagged, it reads and deletes 5,
// searches from 5, reads and deletes 9, and stops when the next row is missing or belongs to
// another operator or job.
void delete_one_by_one(std::int32_t user, std::int16_t job) {
  runtime::FileControlBlock& fcb = tags().File();
  runtime::KeyDescriptor& key = tags().Key("PTRKEY");
  // Wider than PTR, so that adding one to the record number cannot overflow.
  std::int64_t from = std::numeric_limits<std::int32_t>::min();
  int deleted = 0;
  for (;;) {
    errors().clear_error();
    runtime::file_clear(fcb, runtime::kClearLowest);
    set_tag_key(user, job, static_cast<std::int32_t>(from));
    runtime::file_set_key_key(fcb, key);
    if (tags().TryNext() != 0 || !belongs(user, job)) break;
    const std::int64_t at = tags().Fields().integer("PTR");
    if (tags().TryDeleteRecord() == 0) {
      from = at;  // gone: the next read finds what follows it
      if (++deleted % 10 == 0) std::this_thread::yield();
    } else {
      // A row that stays must be stepped over, or the loop would read it forever: after a failure
      // at 9 the search goes on from 10. At the highest 32-bit number nothing can follow, so the
      // loop ends.
      report_not_deleted();
      if (at == std::numeric_limits<std::int32_t>::max()) break;
      from = at + 1;
    }
  }
  runtime::file_clear(fcb);
}

}  // namespace

std::int32_t GetTagUser() { return tag_user().get(); }
void SetTagUser(std::int32_t user) { tag_user().set(user); }

std::string tag_value_text(std::string_view value) {
  std::string_view trimmed = value;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  // The length test also keeps 10 - size from wrapping below zero. " 42 " becomes eight blanks and
  // "42", while a number of eleven characters is cut from the original text like any other value.
  if (is_number_text(trimmed) && trimmed.size() <= 10) return std::string(10 - trimmed.size(), ' ') + std::string(trimmed);
  return std::string(value.substr(0, 10));
}

void ToggleTag(std::int16_t job, std::int32_t record, std::string_view value) {
  if (!operation_applies(job, record)) return;
  TagUse use;
  if (!use.opened()) return;
  const std::int32_t user = GetTagUser();
  if (!fetch_tag(user, job, record)) {
    insert_tag(user, job, record, value);
    return;
  }
  // The fetch has left the row in the buffer, so the delete works on that row.
  if (tags().TryDeleteRecord() != 0) report_not_deleted();
  runtime::file_clear(tags().File());
}

void UntagRecord(std::int16_t job, std::int32_t record) {
  if (!operation_applies(job, record)) return;
  dictionary::DictionaryRelations& relations = dictionary::thread_dictionary().relations(RecordType::TagFile_);
  // Opens through the relations instead of TagUse, so this function must call CloseRelated itself.
  if (relations.OpenRelated() != 0) return;
  if (fetch_tag(GetTagUser(), job, record)) relations.DeleteWithRelated();
  runtime::file_clear(tags().File());
  relations.CloseRelated();
}

std::uint8_t TagRecord(std::int16_t job, std::int32_t record, std::string_view value) {
  if (!operation_applies(job, record)) return 0;
  TagUse use;
  if (!use.opened()) return 0;
  const std::int32_t user = GetTagUser();
  // Only a new row that was really stored answers 1; a failed insert answers 0, as an existing tag
  // does.
  if (!fetch_tag(user, job, record)) return insert_tag(user, job, record, value) ? 1 : 0;
  tags().Fields().set_text("VAL", tag_value_text(value));
  tags().Update();
  return 0;
}

std::uint8_t IsTagged(std::int16_t job, std::int32_t record) {
  if (!operation_applies(job, record)) return 0;
  TagUse use;
  if (!use.opened()) return 0;
  if (fetch_tag(GetTagUser(), job, record)) return 1;
  runtime::file_clear(tags().File());
  return 0;
}

void ClearTableTags(std::int16_t job) {
  const std::int32_t user = GetTagUser();
  if (job == 0 || user == 0) return;
  TagUse use;
  if (!use.opened()) return;
  runtime::FileControlBlock& fcb = tags().File();
  errors().clear_error();
  runtime::file_lock(fcb, 1);
  // The error was cleared before the lock, so a code of 0 here means the lock was obtained.
  const bool locked = errors().error_code() == 0;
  bool done = false;
  if (locked) {
    bool empty = false;
    if (only_these_tags(user, job, empty)) {
      if (empty) {
        done = true;
      } else {
        // The lock makes the file this opener's alone: one step empties it.
        errors().clear_error();
        runtime::file_empty(fcb);
        done = errors().error_code() == 0;
      }
    }
  }
  // Reached without a lock, with other tags in the file, or when emptying it failed.
  if (!done) delete_one_by_one(user, job);
  // Unlocks while the file is still open; the TagUse destructor closes it on return.
  if (locked) runtime::file_unlock(fcb);
  errors().clear_error();
}

}  // namespace brenvik::records
