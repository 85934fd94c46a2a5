/*
 * Writes an employee and looks up its payer inside one transaction, then commits or rolls back.
 * The write comes first and the payer check second, so a missing payer undoes a write already
 * made. StoreRecipient reports failures through the result and the thread's error state, while
 * TellPayerGone is a separate step for the caller.
 */
#include "records/recipient_store.h"

#include <array>

#include "framework/error_reporter.h"
#include "framework/message_numbers.h"
#include "records/interface_language.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/file_transaction.h"
#include "runtime/message_box.h"
#include "runtime/thread_context.h"

namespace brenvik::records {
namespace {

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

}  // namespace

RecipientStored StoreRecipient(dictionary::DictionaryFile& employee, framework::FileRelations& employees,
                               dictionary::DictionaryFile& payers, bool insert) {
  const std::array<runtime::FileControlBlock*, 2> files{&employee.File(), &payers.File()};
  if (const int rc = runtime::logout(1, files); rc != 0) {
    // Saved before the message is raised and put back after it, so the caller still finds the
    // error that logout left.
    const runtime::ErrorState failed = errors().save();
    framework::RaiseArguments arguments;
    arguments.file = employee.Label();
    employee.Reporter().Raise(framework::msg::kTransactionCancelled, arguments);
    errors().restore(failed);
    return RecipientStored::failed;
  }
  const int written = insert ? employee.Insert() : employees.UpdateWithRelated();
  if (written != 0) {
    const runtime::ErrorState failed = errors().save();
    runtime::rollback();
    errors().restore(failed);
    return RecipientStored::failed;
  }
  // The payer number is read from the employee buffer after the write, and the fetch replaces
  // whatever payer the `payers` buffer held.
  payers.Fields().set_integer("AUTOINC", employee.Fields().integer("PAYERAUTOINC"));
  const int found = payers.TryFetch(payers.Key("KEYAUTOINC"));
  if (found != 0) {
    runtime::rollback();
    // A missing payer is an expected outcome, not a file error: the payer buffer is emptied and
    // the error cleared. Any other code is set again after the rollback so that the message
    // reports it.
    if (found == runtime::kRecordNotFound) {
      runtime::file_clear(payers.File());
      errors().clear_error();
      return RecipientStored::payer_gone;
    }
    errors().set_error(found);
    payers.Reporter().Raise(framework::msg::kRecordRetrievalError);
    return RecipientStored::failed;
  }
  if (const int committed = runtime::commit(); committed != 0) {
    const runtime::ErrorState failed = errors().save();
    runtime::rollback();
    // Restored twice: here so that the message shows the commit's error rather than the
    // rollback's, and below so that the caller sees it after the message.
    errors().restore(failed);
    framework::RaiseArguments arguments;
    arguments.file = employee.Label();
    employee.Reporter().Raise(insert ? framework::msg::kRecordInsertError : framework::msg::kRecordUpdateError,
                              arguments);
    errors().restore(failed);
    return RecipientStored::failed;
  }
  return RecipientStored::stored;
}

void TellPayerGone() {
  const bool fr = interface_in_french();
  runtime::MessageBoxRequest box;
  box.title = fr ? "Payeur introuvable" : "Payer Not on File";
  box.text = fr ? "Le payeur de cet employ\xE9 n'est plus au fichier (un autre poste l'a supprim\xE9).\n"
                  "L'employ\xE9 n'a pas \xE9t\xE9 enregistr\xE9."
                : "The payer of this employee is no longer on file (another station deleted it).\n"
                  "The employee was not stored.";
  box.icon = runtime::MessageIcon::exclamation;
  box.beep = true;
  framework::error_reporter().Show(std::move(box));
}

}  // namespace brenvik::records
