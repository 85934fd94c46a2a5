/*
 * Hands out auto-numbers from a counter table opened through the same driver as the numbered file.
 * Number and Reserve both go through Take, which opens the counter when needed, holds the key's
 * record, compares it with HighestStored and writes back the end of the block taken. Number gives
 * from that block until it is empty; Release drops what is left and closes the counter. File calls
 * report through the thread's error state, so it is cleared before calls whose outcome is read.
 */
#include "dictionary/auto_numbers.h"

#include <array>
#include <limits>

#include "dictionary/compiled_description.h"
#include "dictionary/record_view.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::dictionary {
namespace {

namespace L = layouts;

inline constexpr std::array kCounterFields{
    L::String("LABEL", 0, 40),
    L::Long("LAST", 40),
};
// Take relies on this key being unique: when two stations both find no record, the second add
// fails as a duplicate. Case is ignored, so labels that differ only in case would share one
// counter.
inline constexpr std::array kCounterKeys{
    L::key(kCounterFields, "KEYLABEL", "KeyLabel", L::kPrimary | L::kNoCase, {"LABEL"}),
};
inline constexpr RecordLayout kCounterLayout{kCounterFields, kCounterKeys, {}, 44};
static_assert(check_layout(kCounterLayout));

const RecordTypeDecl& counter_declaration() {
  static const RecordTypeDecl decl{RecordType::Payer, "AutoNumber", "ANO", &kCounterLayout, NameSource::Fixed, {},
                                   drivers::kTable, detail::kCreate};
  return decl;
}

// Built once and kept static, because a FileInstance only points at its description. It is passed
// explicitly, so the shared description of RecordType::Payer plays no part.
std::span<const std::uint8_t> counter_description() {
  static const std::vector<std::uint8_t> description = build_field_description(kCounterLayout, "ANO");
  return description;
}

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }
int error_code() { return errors().error_code(); }

constexpr std::int32_t kReadWriteDenyNone = 0x42;
constexpr std::int32_t kHoldSeconds = 5;
constexpr int kAttempts = 3;

}  // namespace

TableAutoNumbers::TableAutoNumbers(const RecordLayout& layout) : layout_(&layout) {}

TableAutoNumbers::~TableAutoNumbers() {
  if (counter_) runtime::file_destroy(counter_->control_block());
}

// Closing works on the same error state the caller may still want to read, so that state is saved
// around it. The instance stays, and OpenCounter can open it again.
void TableAutoNumbers::Release() {
  reserved_left_ = 0;
  if (!open_) return;
  const runtime::ErrorState saved = errors().save();
  runtime::file_close(counter_->control_block());
  errors().restore(saved);
  open_ = false;
}

int TableAutoNumbers::OpenCounter(framework::FileAccess& file) {
  if (open_) return 0;
  runtime::FileControlBlock& main = file.File();
  if (!counter_) {
    counter_ = std::make_unique<FileInstance>(counter_declaration(), counter_description());
    counter_->control_block().driver_entry = main.driver_entry;
  }
  // Built at each open from the main file's current name, so the counter follows the file:
  // EMPLOYEE.BQT gives EMPLOYEE.BQT\!AUTONUMBER.
  const std::string name = runtime::make_cstring(main.file_name, main.file_name_length).value_or("");
  counter_->set_file_name(name + "\\!" + std::string(kAutoNumberTable));
  errors().clear_error();
  runtime::file_open(counter_->control_block(), kReadWriteDenyNone | runtime::kOpenCreateWhenMissing);
  if (const int rc = error_code(); rc != 0) return rc;
  open_ = true;
  return 0;
}

// Reads the last record in key order into the file's own buffer, so the record being added is
// saved first and put back whatever the outcome. An empty table gives 0 and leaves no error
// behind.
int TableAutoNumbers::HighestStored(framework::FileAccess& file, const framework::RegisteredKey& key,
                                    std::int64_t& highest) {
  runtime::FileControlBlock& main = file.File();
  const std::vector<std::uint8_t> primed = file.SaveBuffer();
  errors().clear_error();
  runtime::file_clear(main, runtime::kClearHighest);
  runtime::file_set_key_key(main, *key.key);
  int rc = error_code();
  if (rc == 0) {
    runtime::file_previous(main);
    rc = error_code();
  }
  highest = 0;
  if (rc == 0) {
    const std::int32_t last = key.key->components[key.key->component_count - 1];
    const FieldDecl& f = layout_->fields[static_cast<std::size_t>(last - 1)];
    highest = RecordView(*layout_, file.Record()).integer(f.name);
  } else if (rc == runtime::kRecordNotAvailable || rc == runtime::kRecordNotFound) {
    rc = 0;  // an empty table
  }
  file.RestoreBuffer(primed);
  if (rc == 0) errors().clear_error();
  return rc;
}

int TableAutoNumbers::Number(framework::FileAccess& file, const framework::RegisteredKey& key) {
  if (reserved_left_ == 0) {
    // Take sets reserved_next_ only on success, so a failure leaves nothing to give.
    if (const int rc = Take(file, key, 1, reserved_next_); rc != 0) return rc;
    reserved_left_ = 1;
  }
  const std::int32_t component = key.key->components[0];
  const FieldDecl& f = layout_->fields[static_cast<std::size_t>(component - 1)];
  RecordView(*layout_, file.Record()).set_integer(f.name, reserved_next_);
  ++reserved_next_;
  --reserved_left_;
  return 0;
}

int TableAutoNumbers::Reserve(framework::FileAccess& file, const framework::RegisteredKey& key, int count) {
  // With 3 left, a request for 2 keeps them and one for 5 takes five new ones.
  if (count <= reserved_left_) return 0;
  // Numbers left from an earlier reservation are given up: never given
  // twice means a number may go unused, never that one is used again.
  std::int64_t first = 0;
  if (const int rc = Take(file, key, count, first); rc != 0) return rc;
  reserved_next_ = first;
  reserved_left_ = count;
  return 0;
}

int TableAutoNumbers::Take(framework::FileAccess& file, const framework::RegisteredKey& key, int count,
                           std::int64_t& first) {
  if (key.key->component_count != 1)
    throw std::logic_error("auto-numbered key " + key.label + " must have one component");
  if (const int rc = OpenCounter(file); rc != 0) return rc;
  runtime::FileControlBlock& counter = counter_->control_block();
  const RecordView counter_record(kCounterLayout, counter_->record());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    counter_->clear_record();
    counter_record.set_text("LABEL", key.label);
    errors().clear_error();
    // The hold must be asked for before the get that it applies to.
    runtime::file_hold(counter, kHoldSeconds);
    runtime::file_get_key(counter, counter_->keys()[0]);
    const int fetched = error_code();
    // Another station's hold that outlasted the wait: try once more.
    if (fetched == runtime::kRecordAlreadyHeld && attempt + 1 < kAttempts) continue;
    if (fetched != 0 && fetched != runtime::kRecordNotFound) return fetched;
    const bool stored = fetched == 0;
    const std::int64_t last = stored ? counter_record.integer("LAST") : 0;

    std::int64_t highest = 0;
    if (const int rc = HighestStored(file, key, highest); rc != 0) {
      if (stored) runtime::file_release(counter);
      return rc;
    }
    // With LAST 57, a highest stored 60 and a count of 3, next is 61 and end is 63, which becomes
    // LAST. Had record 60 been deleted with LAST at 60, next would still be 61. With neither,
    // numbering starts at 1.
    const std::int64_t next = std::max(last, highest) + 1;
    const std::int64_t end = next + count - 1;
    // LAST is a 32-bit field; the 64-bit sum can pass its limit without wrapping, so a block that
    // does not fit is refused whole.
    if (end > std::numeric_limits<std::int32_t>::max()) {
      if (stored) runtime::file_release(counter);
      errors().set_error(runtime::kCreatesDuplicateKey);  // no number is left to give
      return runtime::kCreatesDuplicateKey;
    }
    if (!stored) {
      counter_->clear_record();
      counter_record.set_text("LABEL", key.label);
    }
    counter_record.set_integer("LAST", end);
    errors().clear_error();
    if (stored)
      runtime::file_put(counter);
    else
      runtime::file_add(counter);
    const int written = error_code();
    // Another station made the counter record first: take it from there.
    if (!stored && written == runtime::kCreatesDuplicateKey) continue;
    if (written != 0) return written;
    first = next;
    return 0;
  }
  // Reached only when the last attempt's add also met a duplicate; a last attempt that finds the
  // record held returns above.
  errors().set_error(runtime::kRecordAlreadyHeld);
  return runtime::kRecordAlreadyHeld;
}

}  // namespace brenvik::dictionary
