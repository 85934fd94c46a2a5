/*
 * Finds, updates or adds the single record of a file. Storing begins with the same fetch that
 * callers use, and its answer picks update, insert or giving up. The fetch works in the record
 * buffer of `tra`, so the entered values are set aside before it and put back on every path after
 * it.
 */
#include "records/transmitter_record.h"

#include <array>
#include <vector>

#include "framework/message_numbers.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/file_transaction.h"
#include "runtime/thread_context.h"

namespace brenvik::records {
namespace {

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

}  // namespace

int FetchTransmitter(dictionary::DictionaryFile& tra) {
  runtime::FileControlBlock& fcb = tra.File();
  errors().clear_error();
  runtime::file_clear(fcb);
  runtime::file_set_key(fcb, tra.Key("KEYAUTOINC"));
  int rc = errors().error_code();
  if (rc == 0) rc = tra.TryNext();
  // Both codes become one, so StoreTransmitter needs a single test to choose the insert.
  if (rc == runtime::kRecordNotAvailable || rc == runtime::kRecordNotFound) {
    runtime::file_clear(fcb);
    errors().set_error(runtime::kRecordNotFound);
    return runtime::kRecordNotFound;
  }
  return rc;
}

int StoreTransmitter(dictionary::DictionaryFile& tra) {
  const std::array<runtime::FileControlBlock*, 1> files{&tra.File()};
  const std::vector<std::uint8_t> entered = tra.SaveBuffer();
  // Inside the transaction the read below keeps other stations' writes out
  // of the file until the commit: the look and the write are one step.
  const bool own = !runtime::transaction_active();
  if (own) {
    if (const int rc = runtime::logout(1, files); rc != 0 && rc != runtime::kUnsupportedFileDriverFunction) {
      // Keeps the logout's error for the caller, whatever raising the message does to the thread's
      // error state.
      const runtime::ErrorState failed = errors().save();
      framework::RaiseArguments arguments;
      arguments.file = tra.Label();
      tra.Reporter().Raise(framework::msg::kTransactionCancelled, arguments);
      errors().restore(failed);
      return rc;
    }
  }
  // Can still be false here: a driver without transactions is let through above, and the store
  // goes on without one.
  const bool in_transaction = runtime::transaction_active();
  const int found = FetchTransmitter(tra);
  int rc = 0;
  if (found == 0) {
    const std::int64_t number = tra.Fields().integer("AUTOINC");
    tra.RestoreBuffer(entered);
    // The record keeps its number on file: with 2 there and 3 in the entered buffer, the entered
    // fields are saved under 2.
    tra.Fields().set_integer("AUTOINC", number);
    rc = tra.Update();
  } else if (found == runtime::kRecordNotFound) {
    tra.RestoreBuffer(entered);
    rc = tra.Insert();
  } else {
    tra.RestoreBuffer(entered);
    rc = found;
  }
  if (!own || !in_transaction) return rc;
  return runtime::end_transaction(rc);
}

}  // namespace brenvik::records
