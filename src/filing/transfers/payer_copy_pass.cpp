/*
 * Copies chosen payers, each with its employees, from the working files into a second pair of
 * files, and lists the payers an operator has tagged. Each payer is one unit of work: its record
 * and all its employees are written between Begin and Commit. Between payers the pass reports
 * progress and may be cancelled. One outcome object gathers counts, notes and any failure along
 * the way.
 */
#include "filing/transfers/payer_copy_pass.h"

#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/transfers/record_copy.h"
#include "filing/transfers/unit_of_work.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"

namespace brenvik::filing::transfers {
namespace {

using dictionary::DictionaryFile;
using dictionary::RecordType;
using dictionary::RecordView;

class PayerCopyPass {
 public:
  PayerCopyPass()
      : payers_(dictionary::thread_dictionary().file(RecordType::Payer)),
        employees_(dictionary::thread_dictionary().file(RecordType::Employee)),
        to_payers_(dictionary::thread_dictionary().file(RecordType::Payer2)),
        to_employees_(dictionary::thread_dictionary().file(RecordType::Recipient2)) {}

  TransferOutcome Run(const std::vector<std::int32_t>& numbers, FilingProgress& progress) {
    // The four uses are held until Run returns, so the files stay in use across all payers.
    FileUse payers(payers_), employees(employees_), to_payers(to_payers_), to_employees(to_employees_);
    if (!payers.opened()) return Failed(payers_);
    if (!employees.opened()) return Failed(employees_);
    if (!to_payers.opened()) return Failed(to_payers_);
    if (!to_employees.opened()) return Failed(to_employees_);
    const std::uint64_t total = numbers.size();
    // Goes round once more than there are payers, so that progress also reaches its full value:
    // three payers give 0, 1, 2 and 3 of 3. A cancel answered on that last round changes nothing,
    // as every payer has been dealt with.
    for (std::uint64_t done = 0; done <= total; ++done) {
      if (!progress.Advance(done, total)) {
        if (done < total) outcome_.end = TransferEnd::cancelled;
        break;
      }
      if (done == total) break;
      if (!CopyPayer(numbers[done])) break;
    }
    return outcome_;
  }

 private:
  bool CopyPayer(std::int32_t number) {
    const RecordView p = payers_.Fields();
    runtime::file_clear(payers_.File());
    p.set_integer("AUTOINC", number);
    if (const int rc = payers_.TryFetch(payers_.Key("KEYAUTOINC")); rc != 0) {
      if (rc != runtime::kRecordNotAvailable && rc != runtime::kRecordNotFound) return Stop(payers_, rc);
      // A payer missing from the file is noted and answers true, so the pass goes on to the next;
      // other read errors end it.
      outcome_.notes.push_back("Payer " + std::to_string(number) + " is no longer on file; passed over.");
      return true;
    }
    if (const int rc = reserve_unit_numbers(to_payers_, to_employees_, employees_, number); rc != 0)
      return Stop(to_employees_, rc);
    UnitOfWork unit({&to_payers_, &to_employees_});
    if (const int rc = unit.Begin(); rc != 0) return Stop(to_payers_, rc);
    std::int32_t new_payer = 0;
    if (const int rc = prime_copy(to_payers_, payers_, new_payer); rc != 0) return Stop(to_payers_, rc);
    if (const int rc = to_payers_.Insert(); rc != 0) return Stop(to_payers_, rc);
    runtime::FileControlBlock& fcb = employees_.File();
    const RecordView e = employees_.Fields();
    runtime::file_clear(fcb);
    e.set_integer("PAYERAUTOINC", number);
    // AUTOINC 0 places the start ahead of this payer's employees, and the loop then reads them in
    // key order.
    e.set_integer("AUTOINC", 0);
    runtime::file_set_key_key(fcb, employees_.Key("KEYPAYER"));
    int copied = 0;
    for (;;) {
      const int rc = employees_.TryNext();
      // The end of the file and the first employee of another payer are both normal ends of the
      // walk; any other code stops the pass.
      if (rc == runtime::kRecordNotAvailable || (rc == 0 && e.integer("PAYERAUTOINC") != number)) break;
      if (rc != 0) return Stop(employees_, rc);
      std::int32_t new_employee = 0;
      if (const int prc = prime_copy(to_employees_, employees_, new_employee); prc != 0) return Stop(to_employees_, prc);
      // The copy must point to the payer's number in the target file, not the source's. If payer
      // 12 was copied as 40, its employees get 40 here, before the insert.
      to_employees_.Fields().set_integer("PAYERAUTOINC", new_payer);
      if (const int arc = to_employees_.Insert(); arc != 0) return Stop(to_employees_, arc);
      ++copied;
    }
    if (const int rc = unit.Commit(); rc != 0) return Stop(to_payers_, rc);
    // Counted only after the commit, so a payer that stops halfway adds nothing to the totals,
    // while those copied before it still count.
    ++outcome_.payers;
    outcome_.recipients += copied;
    return true;
  }

  // Answers false so that a caller can return it directly, which ends the loop in Run with the
  // failure already recorded.
  bool Stop(const DictionaryFile& file, int rc) {
    Failed(file, rc);
    return false;
  }
  TransferOutcome Failed(const DictionaryFile& file, int rc = 0) {
    outcome_.end = TransferEnd::failed;
    // An `rc` of 0 means no code was handed over, as when a file did not open; the current error
    // is used instead.
    outcome_.failure = file_error_text(file, rc != 0 ? rc : current_error());
    return outcome_;
  }

  DictionaryFile& payers_;
  DictionaryFile& employees_;
  DictionaryFile& to_payers_;
  DictionaryFile& to_employees_;
  TransferOutcome outcome_;
};

}  // namespace

// An empty list can mean that nothing is tagged or that the tag file did not open.
std::vector<std::int32_t> tagged_payers(std::int32_t user, std::int16_t job) {
  std::vector<std::int32_t> out;
  DictionaryFile& tags = dictionary::thread_dictionary().file(RecordType::TagFile_);
  FileUse use(tags);
  if (!use.opened()) return out;
  runtime::FileControlBlock& fcb = tags.File();
  runtime::file_send(fcb, "QUICKSCAN=on");
  // The lowest values leave the fields not set below at their minimum, so the scan starts before
  // the first tag of this user and job.
  runtime::file_clear(fcb, runtime::kClearLowest);
  const RecordView t = tags.Fields();
  t.set_integer("USR", user);
  t.set_integer("TBL", job);
  runtime::file_set_key_key(fcb, tags.Key("PAYERKEY"));
  // The tags of one user and job lie together in the key, so the first that differs ends the list,
  // as does any read error.
  while (tags.TryNext() == 0 && t.integer("USR") == user && t.integer("TBL") == job)
    out.push_back(static_cast<std::int32_t>(t.integer("PTR")));
  return out;
}

TransferOutcome CopyPayers(const std::vector<std::int32_t>& payers, FilingProgress& progress) {
  // Each call makes a new pass, so counts and notes never carry over from an earlier run.
  return PayerCopyPass().Run(payers, progress);
}

}  // namespace brenvik::filing::transfers
