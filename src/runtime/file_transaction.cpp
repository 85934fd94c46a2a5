/*
 * Runs one transaction over several files for the calling thread, sending each step through the
 * driver entry those files share. logout opens the transaction and records its files in the
 * thread's context; commit and rollback read that record and reset it when the transaction ends,
 * and end_transaction picks between the two. Whether a step failed is read from the thread's error
 * state, not from the driver call's result, so that state has to be clear before each send.
 */
#include "runtime/file_transaction.h"

#include <optional>
#include <stdexcept>

#include "runtime/driver_call.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::runtime {
namespace {

// The calling thread's transaction, kept in its context's slots.
struct Transaction {
  bool active = false;
  std::vector<FileControlBlock*> files;
  std::int32_t seconds = 0;
};

Transaction& thread_transaction() { return current_thread_context().slot<Transaction>(); }

ErrorState& errors() { return current_thread_context().errors(); }

void post(int code, const FileControlBlock* file = nullptr) {
  errors().set_error(code);
  if (file != nullptr)
    errors().set_error_file(file, make_cstring(file->file_name, file->file_name_length).value_or(""));
}

// Sends `op` and tells whether the driver posted an error. The error state
// is clear before every send (each statement here clears it first and stops
// or saves at the first error), so a code left afterwards is this call's.
bool send_failed(FileControlBlock& file, FileOperation op) {
  call_driver(file, op);
  return errors().error_code() != kNoError;
}

// Sends `op` to every file whatever happens, keeping the first error posted.
void send_to_all(const std::vector<FileControlBlock*>& files, FileOperation op,
                 std::optional<ErrorState>& first_error) {
  for (FileControlBlock* file : files) {
    // The send stands left of && so that it still happens once an error has been kept; swapped,
    // the files after the first failure would be skipped.
    if (send_failed(*file, op) && !first_error) first_error = errors().save();
    errors().clear_error();
  }
}

}  // namespace

int logout(std::int32_t seconds, std::span<FileControlBlock* const> files) {
  // Checked before the error state or the transaction is touched, so a throw leaves both as they
  // were.
  for (const FileControlBlock* file : files)
    if (file == nullptr || file->driver_entry == nullptr)
      throw std::logic_error("LOGOUT given a file without a driver entry");

  Transaction& transaction = thread_transaction();
  errors().clear_error();
  if (transaction.active) {
    post(kLogoutAlreadyActive);
    return kLogoutAlreadyActive;
  }
  if (files.empty()) {
    post(kInvalidNumberOfParameters);
    return kInvalidNumberOfParameters;
  }
  // With entries A, A, B the third file is the one posted.
  for (const FileControlBlock* file : files)
    if (file->driver_entry != files.front()->driver_entry) {
      post(kUnsupportedFileDriverFunction, file);
      return kUnsupportedFileDriverFunction;
    }

  FileControlBlock& first = *files.front();
  if (send_failed(first, FileOperation::StartTransaction)) return errors().error_code();

  std::vector<FileControlBlock*> logged_out;
  for (FileControlBlock* file : files) {
    if (!send_failed(*file, FileOperation::Logout)) {
      logged_out.push_back(file);
      // The copy is needed because clearing the state and the undo sends overwrite it. If the
      // third of three files fails, the first two get Rollback, the first gets EndTransaction, and
      // the third gets neither.
      continue;
    }
    // Undo what is in, then show the LOGOUT's own error, not the undo's.
    const ErrorState failure = errors().save();
    errors().clear_error();
    std::optional<ErrorState> ignored;
    send_to_all(logged_out, FileOperation::Rollback, ignored);
    call_driver(first, FileOperation::EndTransaction);
    errors().restore(failure);
    return failure.error_code();
  }

  // Recorded only after every file has logged out, so a failed logout leaves the thread without a
  // transaction.
  transaction.active = true;
  transaction.files = std::move(logged_out);
  transaction.seconds = seconds;
  return kNoError;
}

int commit() {
  Transaction& transaction = thread_transaction();
  errors().clear_error();
  if (!transaction.active) {
    post(kLogoutNotActive);
    return kLogoutNotActive;
  }
  // Returning here keeps the whole list, so a later rollback also goes to files whose Commit
  // succeeded.
  for (FileControlBlock* file : transaction.files)
    if (send_failed(*file, FileOperation::Commit)) return errors().error_code();

  // Refers to the control block itself, not to the list's element, so it outlives the reset below.
  // The list cannot be empty, as logout refuses an empty one.
  FileControlBlock& first = *transaction.files.front();
  transaction = Transaction{};
  send_failed(first, FileOperation::EndTransaction);
  return errors().error_code();
}

int rollback() {
  Transaction& transaction = thread_transaction();
  errors().clear_error();
  if (!transaction.active) {
    post(kLogoutNotActive);
    return kLogoutNotActive;
  }
  // The list is moved out and the record reset before anything is sent, so the transaction counts
  // as ended whatever the driver answers.
  const std::vector<FileControlBlock*> files = std::move(transaction.files);
  transaction = Transaction{};

  std::optional<ErrorState> first_error;
  send_to_all(files, FileOperation::Rollback, first_error);
  if (send_failed(*files.front(), FileOperation::EndTransaction) && !first_error)
    first_error = errors().save();
  if (first_error) {
    errors().restore(*first_error);
    return first_error->error_code();
  }
  errors().clear_error();
  return kNoError;
}

bool transaction_active() { return thread_transaction().active; }

std::vector<FileControlBlock*> transaction_files() { return thread_transaction().files; }

std::int32_t transaction_seconds() { return thread_transaction().seconds; }

// If rc is 0 and commit returns 5, rollback runs and 5 is returned.
int end_transaction(int rc) {
  if (rc == 0) rc = commit();
  if (rc != 0) {
    ErrorState& errors = current_thread_context().errors();
    // Saved first because rollback begins by clearing the error state.
    const ErrorState failed = errors.save();
    rollback();
    errors.restore(failed);
  }
  return rc;
}

}  // namespace brenvik::runtime
