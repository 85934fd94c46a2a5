#pragma once
// The file object: one per data file and thread. It knows the file's control
// block and record buffer, the label messages name it by, how its name is
// found, its keys, the initial values of a new record and the checks of its
// fields, and it opens and closes the file by use count.
//
// Use counts: Open() opens the file on the first use of the thread and only
// counts the later ones; Close() gives one use back and closes the file when
// the last is gone. A Close() without a use does nothing.
//
// Opening (the first use), with the lock recovery time set:
//   1. OPEN with the file's mode (read/write, deny none unless set).
//   2. Access denied (5): "Recover=<time>" is sent to the driver and the open
//      is tried once more; denied again while write access was asked for,
//      message 2 "Access Denied" is raised and the file is opened read-only.
//   3. Missing (2) with the create flag: the file is opened with the
//      create-when-missing bit, so that a file another station created in
//      the meantime is opened, never replaced; a driver that does not know
//      the bit gets CREATE, then OPEN.
//   4. "File Already Open" (52) counts as opened.
//   5. Any other error: message 26 "File Access Error" with %File and
//      %ErrorText; the file stays closed.
//
// Every operation answers 0 or the runtime's error code; the thread's error
// state holds the code too. The reporting forms raise the standard message
// for a failure; the Try forms raise nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/error_reporter.h"
#include "runtime/file_control_block.h"

namespace brenvik::framework {

class FileAccess;

struct RegisteredKey {
  runtime::KeyDescriptor* key = nullptr;
  std::string label;  // "PYR:KeyAutoInc", as messages name the key
  bool auto_number = false;
};

// Gives an auto-numbered key its next number. Numbers are never given twice,
// not even after the record that had one was deleted, so that anything left
// pointing at an old number (a tag, a print sequence) can never attach to a
// new record.
class AutoNumberer {
 public:
  virtual ~AutoNumberer() = default;
  // Stores the next number into the key's last component in the record
  // buffer. Answers 0 or an error code (posted as well).
  virtual int Number(FileAccess& file, const RegisteredKey& key) = 0;
  // Takes the numbers of the next `count` records in one step; Number then
  // gives them out in order. Answers 0 or an error code (posted as well).
  virtual int Reserve(FileAccess& file, const RegisteredKey& key, int count) = 0;
  // The file is closing: let go of whatever the numberer keeps open.
  virtual void Release() {}
};

enum class FieldCheck { valid, invalid };

class FileAccess {
 public:
  FileAccess();
  virtual ~FileAccess();
  FileAccess(const FileAccess&) = delete;
  FileAccess& operator=(const FileAccess&) = delete;

  // ---- set-up (once per thread) ----
  // A derived SetUp calls Init, then the base.
  virtual void SetUp();
  void Init(runtime::FileControlBlock& file, std::span<std::uint8_t> record, std::string label,
            ErrorReporter& reporter);
  // Closes the file whatever its use count; the object can be set up again.
  virtual void TearDown();

  // The one-time set-up at the file's first use on the thread: a derived
  // object registers its keys and sets its flags here.
  virtual void OpenOnUse() {}
  void RegisterKey(runtime::KeyDescriptor& key, std::string label, bool auto_number);
  void SetCreate(bool create) { create_ = create; }
  void SetLockRecover(int seconds) { lock_recover_ = seconds; }
  void SetOpenMode(std::int32_t mode) { open_mode_ = mode; }
  void SetAutoNumberer(std::unique_ptr<AutoNumberer> numberer);

  // ---- use counts ----
  int Open();
  int Close();
  int UseCount() const { return uses_; }
  bool ReadOnly() const { return read_only_; }

  // ---- records ----
  // Prepares a new record: the buffer is cleared (unless `keep`), the initial
  // values are set, then the auto-numbered key is numbered.
  int PrimeRecord(bool keep = false);
  // Numbers the auto-numbered key of the record in the buffer as it is (a
  // record prepared ahead, whose initial values are already set).
  int NumberRecord();
  // Takes the auto-numbers of the next `count` new records at once (a
  // bulk add numbers its records so before its transaction). 0 for a file
  // without an auto-numbered key.
  int ReserveNumbers(int count);
  // Checks one field by its number; with `report` a failing check raises its
  // message.
  virtual FieldCheck CheckField(int field_number, bool report);

  // Reads the record whose values of `key` are in the buffer. Fetch raises
  // message 1 for anything but "not found"; TryFetch raises nothing and
  // clears nothing.
  int Fetch(runtime::KeyDescriptor& key);
  int TryFetch(runtime::KeyDescriptor& key);
  int TryNext();
  int TryPrevious();
  // ADD; TryInsert raises nothing. Insert raises 15 "Duplicate Key Error"
  // naming the key for a duplicate and 4 "Record Insert Error" otherwise.
  int Insert();
  int TryInsert();
  // PUT of the current record; 7 when another station changed it, else 28.
  int Update();
  int TryUpdate();
  // DELETE of the current record; 13 on failure.
  int DeleteRecord();
  int TryDeleteRecord();
  // Message 13 "Record was not deleted" for the error the thread's error
  // state holds.
  void RaiseDeleteError();

  // The key a duplicate was found in (after a failed insert or update): its
  // registered label, or empty.
  std::string DuplicateKeyLabel();

  // ---- what the object knows ----
  runtime::FileControlBlock& File() const;
  std::span<std::uint8_t> Record() const { return record_; }
  const std::string& Label() const { return label_; }
  ErrorReporter& Reporter() const;
  const std::vector<RegisteredKey>& Keys() { EnsureOnUse(); return keys_; }

  // The buffer as it is now, and back to it (a form's cancel).
  std::vector<std::uint8_t> SaveBuffer() const;
  void RestoreBuffer(std::span<const std::uint8_t> saved);

 protected:
  // The initial values of a new record (after the clear).
  virtual void PrimeNewRecord() {}
  // Gives the control block its name just before it is opened (a name held
  // in a global may have changed since the last open).
  virtual void NameFile() {}
  // The file's name as messages give it: the control block's name.
  std::string FileNameText() const;

 private:
  void EnsureOnUse();
  int OpenFile();
  int OpenOnce(std::int32_t mode);
  int Raise(int message, std::string message_text = {});
  // Runs `number` on the auto-numbered key; a failure raises "Auto
  // Increment Error ... Try Again?" and Yes tries again.
  int Numbered(const std::function<int(const RegisteredKey&)>& number);

  runtime::FileControlBlock* file_ = nullptr;
  std::span<std::uint8_t> record_;
  std::string label_;
  ErrorReporter* reporter_ = nullptr;
  std::vector<RegisteredKey> keys_;
  std::unique_ptr<AutoNumberer> numberer_;
  std::int32_t open_mode_ = 0x42;
  int lock_recover_ = 0;
  int uses_ = 0;
  bool create_ = false;
  bool on_use_done_ = false;
  bool read_only_ = false;
};

}  // namespace brenvik::framework
