/*
 * Replaces one user and job's PrintOne45 records: ClearPrintSequence deletes the old ones and
 * PrintSequenceWriter adds new ones through AddToPrintSequence. Add opens a transaction when none
 * is open, and Flush ends it. Both sides work in the thread's PrintOne45 buffer, overwriting what
 * it held.
 */
#include "records/print_sequence.h"

#include "dictionary/thread_dictionary.h"
#include "records/job_codes.h"
#include "runtime/file_statements.h"
#include "runtime/file_transaction.h"

namespace brenvik::records {

using dictionary::RecordType;

void ClearPrintSequence(std::int32_t user, std::int16_t job) {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  dictionary::DictionaryFile& one = d.file(RecordType::PrintOne45);
  const dictionary::RecordView o = one.Fields();
  // Seeks afresh on each pass, with the remaining key fields at their lowest, until the pair has
  // no record left. A failed delete must end the loop too, or the same record would come back
  // forever.
  for (;;) {
    runtime::file_clear(one.File(), runtime::kClearLowest);
    o.set_integer("USER", user);
    o.set_integer("TAGNUMBER", job);
    runtime::file_set_key_key(one.File(), one.Key("KEYPRINTSEQ"));
    if (one.TryNext() != 0 || o.integer("USER") != user || o.integer("TAGNUMBER") != job) return;
    if (d.relations(RecordType::PrintOne45).DeleteWithRelated() != 0) return;
  }
}

bool AddToPrintSequence(std::int32_t user, std::int16_t job, const dictionary::RecordView& employee) {
  dictionary::DictionaryFile& one = dictionary::thread_dictionary().file(RecordType::PrintOne45);
  if (one.PrimeRecord() != 0) return false;
  const dictionary::RecordView o = one.Fields();
  o.set_integer("USER", user);
  o.set_integer("TAGNUMBER", job);
  o.set_integer("PAYERAUTOINC", employee.integer("PAYERAUTOINC"));
  o.set_text("NAME", employee.text("NAME_01"));
  o.set_integer("RCPTAUTOINC", employee.integer("AUTOINC"));
  return one.Insert() == 0;
}

namespace {
constexpr std::int32_t kBatch = 100;
}

void PrintSequenceWriter::Add(const dictionary::RecordView& employee) {
  if (!open_) {
    runtime::FileControlBlock* files[] = {&dictionary::thread_dictionary().file(RecordType::PrintOne45).File()};
    // Without a transaction each record commits on its own, as before.
    open_ = runtime::logout(0, files) == 0;
  }
  if (!AddToPrintSequence(user_, job_, employee)) return;
  if (!open_) {
    ++stored_;
    return;
  }
  // After 250 successful adds in transactions, commits fall at 100 and 200 and Finish commits the
  // last 50. If the second commit fails, Finish returns 150.
  if (++pending_ >= kBatch) Flush();
}

void PrintSequenceWriter::Flush() {
  if (!open_) return;
  open_ = false;
  if (runtime::commit() == 0) {
    stored_ += pending_;
  } else {
    runtime::rollback();
  }
  // Reset after a failed commit too, so that a lost batch is not counted with the next.
  pending_ = 0;
}

std::int32_t PrintSequenceWriter::Finish() {
  Flush();
  return stored_;
}

bool JobTakesRecipient(std::int16_t job, const dictionary::RecordView& employee) {
  return job != job::kT4ESlips || employee.integer("PRINT_T4E") != 0;
}

}  // namespace brenvik::records
