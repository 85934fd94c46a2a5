/*
 * Turns the runtime's file statements, which report through the calling thread's error state, into
 * calls that return a code and, in the reporting forms, raise a message. The first Open runs the
 * one-time OpenOnUse hook, names the file and works through the fallbacks of OpenFile; while the
 * file is in use, later ones just count. The Try forms clear the error state, run one statement
 * and read the code back. Their reporting partners save the failed state around the message and
 * restore it, so the caller still finds the code it was given.
 */
#include "framework/file_access.h"

#include <algorithm>
#include <stdexcept>

#include "framework/message_numbers.h"
#include "framework/read_only_folders.h"
#include "platform/folder_access.h"
#include "platform/path_text.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::framework {
namespace {

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }
int error_code() { return errors().error_code(); }

// The low two bits of an open mode hold the access asked for, and zero there counts as read-only.
// The default mode 0x42 gives 0x42 & 0x03 = 2, so it asks for writing.
constexpr std::int32_t kAccessMask = 0x03;

}  // namespace

FileAccess::FileAccess() = default;
FileAccess::~FileAccess() = default;

void FileAccess::SetUp() {
  if (file_ == nullptr) throw std::logic_error("FileAccess::SetUp before Init");
}

// Keeps the addresses of the control block, the record buffer and the reporter, not copies, so all
// three must outlive this object or its next Init.
void FileAccess::Init(runtime::FileControlBlock& file, std::span<std::uint8_t> record, std::string label,
                      ErrorReporter& reporter) {
  file_ = &file;
  record_ = record;
  label_ = std::move(label);
  reporter_ = &reporter;
}

void FileAccess::TearDown() {
  if (file_ != nullptr && uses_ > 0) {
    // With three uses left, the count is set to 1 so that a single Close brings it to 0 and really
    // closes the file.
    uses_ = 1;
    Close();
  }
  uses_ = 0;
}

void FileAccess::RegisterKey(runtime::KeyDescriptor& key, std::string label, bool auto_number) {
  keys_.push_back({&key, std::move(label), auto_number});
}

void FileAccess::SetAutoNumberer(std::unique_ptr<AutoNumberer> numberer) { numberer_ = std::move(numberer); }

runtime::FileControlBlock& FileAccess::File() const {
  if (file_ == nullptr) throw std::logic_error("FileAccess used before its set-up");
  return *file_;
}

ErrorReporter& FileAccess::Reporter() const { return reporter_ != nullptr ? *reporter_ : error_reporter(); }

void FileAccess::EnsureOnUse() {
  if (on_use_done_) return;
  // Set before the hook runs, so that a hook which comes back here, for instance through Keys(),
  // does not start itself again.
  on_use_done_ = true;
  OpenOnUse();
}

std::string FileAccess::FileNameText() const {
  if (file_ == nullptr || file_->file_name == nullptr) return label_;
  const std::optional<std::string> name = runtime::make_cstring(file_->file_name, file_->file_name_length);
  return name.value_or(label_);
}

int FileAccess::Raise(int message, std::string message_text) {
  RaiseArguments arguments;
  arguments.file = platform::path_text(FileNameText());
  arguments.message = std::move(message_text);
  Reporter().Raise(message, arguments);
  return error_code();
}

// ---- use counts ----

int FileAccess::Open() {
  EnsureOnUse();
  if (uses_ > 0) {
    ++uses_;
    return 0;
  }
  const int rc = OpenFile();
  // Counted only on success: after a failed open the count is still 0, so the next Open tries the
  // file again.
  if (rc == 0) uses_ = 1;
  return rc;
}

int FileAccess::Close() {
  if (uses_ == 0) return 0;
  // The count reaches 0 before the file is closed, so a close that fails is reported once and not
  // tried again by a further Close.
  if (--uses_ > 0) return 0;
  if (numberer_) numberer_->Release();
  runtime::file_close(File());
  const int rc = error_code();
  if (rc != 0) Raise(msg::kFileCloseError);
  return rc;
}

int FileAccess::OpenOnce(std::int32_t mode) {
  errors().clear_error();
  runtime::file_open(File(), mode);
  const int rc = error_code();
  if (rc == runtime::kFileAlreadyOpen) {
    errors().clear_error();
    return 0;
  }
  return rc;
}

int FileAccess::OpenFile() {
  NameFile();
  std::int32_t mode = open_mode_;
  read_only_ = (mode & kAccessMask) == 0;
  int rc = OpenOnce(mode);
  // Without a lock recovery time a denied open goes straight to the error message, with neither a
  // second try nor the read-only fallback.
  if (rc == runtime::kAccessDenied && lock_recover_ > 0) {
    runtime::file_send(File(), "Recover=" + std::to_string(lock_recover_));
    rc = OpenOnce(mode);
    if (rc == runtime::kAccessDenied && (mode & kAccessMask) != 0) {
      const std::string folder = platform::folder_of(FileNameText());
      if (platform::folder_writable(folder))
        Raise(msg::kAccessDenied);  // another station keeps writers out: each time
      else if (FirstTimeReadOnly(folder))
        TellFolderReadOnly(Reporter(), platform::path_text(folder));
      // Only the access bits go, the rest of the mode stays: 0x42 becomes 0x40. The create step
      // below uses this reduced mode too.
      mode &= ~kAccessMask;
      read_only_ = true;
      rc = OpenOnce(mode);
    }
  }
  if (rc == runtime::kFileNotFound && create_) {
    rc = OpenOnce(mode | runtime::kOpenCreateWhenMissing);
    if (rc == runtime::kFileNotFound) {
      // A driver without the bit: CREATE, then open what is there.
      errors().clear_error();
      runtime::file_create(File());
      rc = error_code();
      if (rc == 0) rc = OpenOnce(mode);
    }
  }
  if (rc != 0) {
    const runtime::ErrorState failed = errors().save();
    Raise(msg::kFileOpenError);
    errors().restore(failed);
  }
  return rc;
}

// ---- records ----

int FileAccess::PrimeRecord(bool keep) {
  EnsureOnUse();
  errors().clear_error();
  // The number goes in last, because the clear, and possibly the initial values, would overwrite
  // it in the buffer.
  if (!keep) runtime::file_clear(File());
  PrimeNewRecord();
  return NumberRecord();
}

int FileAccess::NumberRecord() {
  EnsureOnUse();
  errors().clear_error();
  return Numbered([this](const RegisteredKey& key) { return numberer_->Number(*this, key); });
}

int FileAccess::ReserveNumbers(int count) {
  EnsureOnUse();
  errors().clear_error();
  return Numbered([this, count](const RegisteredKey& key) { return numberer_->Reserve(*this, key, count); });
}

int FileAccess::Numbered(const std::function<int(const RegisteredKey&)>& number) {
  // A run that answers every box with its default (Yes) must not ask for
  // ever: after this many tries the failure stands.
  constexpr int kMostTries = 10;
  if (!numberer_) return 0;
  for (const RegisteredKey& key : keys_) {
    if (!key.auto_number) continue;
    // read_only_ describes the last open, so it counts only while the file is in use. A file
    // opened read-only in a folder that can be written still goes on to the numberer.
    if (read_only_ && uses_ > 0 && !platform::folder_writable(platform::folder_of(FileNameText()))) {
      // Nothing can be numbered, let alone stored: say so, not as a
      // numbering failure to try again.
      TellCannotAdd(Reporter(), platform::path_text(platform::folder_of(FileNameText())));
      errors().set_error(runtime::kAccessDenied);
      return runtime::kAccessDenied;
    }
    for (int tries = 1;; ++tries) {
      const int rc = number(key);
      if (rc == 0) return 0;
      const runtime::ErrorState failed = errors().save();
      RaiseArguments arguments;
      arguments.file = platform::path_text(FileNameText());
      arguments.key = key.label;
      const unsigned answer = Reporter().Raise(msg::kAutoIncrementError, arguments);
      errors().restore(failed);
      if (answer != runtime::kButtonYes || tries == kMostTries) return rc;
      errors().clear_error();
    }
  }
  return 0;  // one auto-numbered key per file
}

FieldCheck FileAccess::CheckField(int, bool) { return FieldCheck::valid; }

int FileAccess::TryFetch(runtime::KeyDescriptor& key) {
  errors().clear_error();
  runtime::file_get_key(File(), key);
  return error_code();
}

int FileAccess::Fetch(runtime::KeyDescriptor& key) {
  const int rc = TryFetch(key);
  if (rc != 0 && rc != runtime::kRecordNotFound) {
    const runtime::ErrorState failed = errors().save();
    Raise(msg::kRecordRetrievalError);
    errors().restore(failed);
  }
  return rc;
}

int FileAccess::TryNext() {
  errors().clear_error();
  runtime::file_next(File());
  return error_code();
}

int FileAccess::TryPrevious() {
  errors().clear_error();
  runtime::file_previous(File());
  return error_code();
}

std::string FileAccess::DuplicateKeyLabel() {
  // The runtime's file property that names the key (from 1) a failed write
  // found duplicated.
  constexpr std::string_view kDuplicateKeyProperty = "29529";
  // Asking for the property may post an error of its own; the state is put back so that the
  // caller's message still reports the failed write.
  const runtime::ErrorState saved = errors().save();
  const std::string answer = runtime::file_get_property(File(), kDuplicateKeyProperty);
  errors().restore(saved);
  int number = 0;
  for (char c : answer) {
    if (c < '0' || c > '9') return {};
    number = number * 10 + (c - '0');
    // Stopping above 255 keeps a long run of digits from overflowing the int. The answer "12"
    // gives 1, then 1 * 10 + 2 = 12, while an empty answer stays 0 and is refused below.
    if (number > 255) return {};
  }
  if (number < 1 || number > File().key_count) return {};
  // Key numbers start at 1 and the array at 0, so answer 2 takes keys[1]. The label is then found
  // by the address given to RegisterKey; a key that was not registered gives an empty text.
  const runtime::KeyDescriptor* key = File().keys[number - 1];
  for (const RegisteredKey& k : keys_)
    if (k.key == key) return k.label;
  return {};
}

int FileAccess::TryInsert() {
  errors().clear_error();
  runtime::file_add(File());
  return error_code();
}

int FileAccess::Insert() {
  const int rc = TryInsert();
  if (rc == 0) return 0;
  const runtime::ErrorState failed = errors().save();
  if (rc == runtime::kCreatesDuplicateKey)
    Raise(msg::kDuplicateKey, DuplicateKeyLabel());
  else
    Raise(msg::kRecordInsertError);
  errors().restore(failed);
  return rc;
}

int FileAccess::TryUpdate() {
  errors().clear_error();
  runtime::file_put(File());
  return error_code();
}

int FileAccess::Update() {
  const int rc = TryUpdate();
  if (rc == 0) return 0;
  const runtime::ErrorState failed = errors().save();
  if (rc == runtime::kRecordChangedByAnotherStation)
    Raise(msg::kChangedByAnotherStation);
  else if (rc == runtime::kCreatesDuplicateKey)
    Raise(msg::kDuplicateKey, DuplicateKeyLabel());
  else
    Raise(msg::kRecordUpdateError);
  errors().restore(failed);
  return rc;
}

int FileAccess::TryDeleteRecord() {
  errors().clear_error();
  runtime::file_delete(File());
  return error_code();
}

int FileAccess::DeleteRecord() {
  const int rc = TryDeleteRecord();
  if (rc != 0) RaiseDeleteError();
  return rc;
}

void FileAccess::RaiseDeleteError() {
  const runtime::ErrorState failed = errors().save();
  Raise(msg::kRecordDeleteError);
  errors().restore(failed);
}

std::vector<std::uint8_t> FileAccess::SaveBuffer() const { return {record_.begin(), record_.end()}; }

void FileAccess::RestoreBuffer(std::span<const std::uint8_t> saved) {
  // A length mismatch throws before a byte is copied, so the buffer keeps what it held.
  if (saved.size() != record_.size()) throw std::invalid_argument("saved buffer of another length");
  std::copy(saved.begin(), saved.end(), record_.begin());
}

}  // namespace brenvik::framework
