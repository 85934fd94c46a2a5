/*
 * Reads one input file record by record and adds each acceptable recipient to the current payer.
 * Run loads the payer; ImportOne checks and stores one record, opening a transaction when there is
 * none; Finish adds the pending counts to the payer and commits. The payer's record must stay
 * loaded for the whole run, because Finish builds on the counts in it. Unusable records only leave
 * a note, while other file errors end the run and abandon the open transaction.
 */
#include "filing/transfers/recipient_import.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/progress_window.h"
#include "filing/transfers/import_fields.h"
#include "filing/transfers/record_copy.h"
#include "filing/transfers/unit_of_work.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/message_box.h"
#include "runtime/thread_context.h"

namespace brenvik::filing::transfers {
namespace {

using dictionary::DictionaryFile;
using dictionary::RecordType;
using dictionary::RecordView;

constexpr int kRecordsPerUnit = 100;

class ImportPass {
 public:
  explicit ImportPass(ImportSource source)
      : source_(source),
        input_(dictionary::thread_dictionary().file(source == ImportSource::special ? RecordType::VOLQSpecial
                                                                                   : RecordType::Wickgate)),
        payers_(dictionary::thread_dictionary().file(RecordType::Payer)),
        employees_(dictionary::thread_dictionary().file(RecordType::Employee)),
        lookup_(dictionary::thread_dictionary().file(RecordType::Lookup)) {}

  TransferOutcome Run(FilingProgress& progress) {
    FileUse input(input_);
    // Tested before the other files are opened, with a message that names the input file itself.
    if (!input.opened()) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the file " + input_.Instance().file_name() + " cannot be read: " +
                         file_error_text(input_, current_error());
      return outcome_;
    }
    FileUse payers(payers_), employees(employees_), lookup(lookup_);
    if (!payers.opened()) return Failed(payers_, current_error());
    if (!employees.opened()) return Failed(employees_, current_error());
    if (!lookup.opened()) return Failed(lookup_, current_error());
    payer_ = dictionary::globals().current_payer.load();
    runtime::file_clear(payers_.File());
    payers_.Fields().set_integer("AUTOINC", payer_);
    // Loads the payer whose counts Finish will raise; a zero number is refused without a lookup.
    if (payer_ == 0 || payers_.TryFetch(payers_.Key("KEYAUTOINC")) != 0) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "no payer is current; choose the payer first (Browse -- Payers).";
      return outcome_;
    }
    runtime::FileControlBlock& fcb = input_.File();
    runtime::file_send(fcb, "QUICKSCAN=on");
    // Progress is measured in bytes, not records, against the position before each read. A
    // negative size or position counts as 0.
    const std::uint64_t total = static_cast<std::uint64_t>(std::max(0, runtime::file_bytes(fcb)));
    runtime::file_set(fcb);
    // Counts every read, including records passed over, so the numbers in the notes follow the
    // input file.
    for (std::uint64_t line = 1;; ++line) {
      const std::int32_t at = runtime::file_pointer(fcb);
      if (!progress.Advance(std::min<std::uint64_t>(at > 0 ? static_cast<std::uint64_t>(at) : 0, total), total)) {
        // A cancel still goes on to Finish below, so the recipients already added in the open unit
        // are stored.
        outcome_.end = TransferEnd::cancelled;
        break;
      }
      const int rc = input_.TryNext();
      if (rc == runtime::kRecordNotAvailable) break;
      if (rc == runtime::kFileSystemError) {
        // A malformed record: the driver has passed over it.
        Note(line, runtime::current_thread_context().errors().file_error_text(), "passed over");
        continue;
      }
      if (rc != 0) return Failed(input_, rc);
      if (!ImportOne(line)) return outcome_;
    }
    // Stores the last, partly filled unit: of 250 good records, 200 are committed in the loop and
    // 50 here. A failure is left in outcome_.
    Finish();
    return outcome_;
  }

 private:
  void Note(std::uint64_t line, const std::string& why, const std::string& what) {
    outcome_.notes.push_back("Record " + std::to_string(line) + ": " + why + "; " + what + ".");
  }

  // True means go on, also when this record was passed over; false means the run is over and
  // outcome_ says why.
  bool ImportOne(std::uint64_t line) {
    ImportedRecipient in;
    const RecordView record = input_.Fields();
    std::optional<std::string> refused =
        source_ == ImportSource::special ? read_special(record, in) : read_wickgate(record, in);
    if (refused) {
      Note(line, *refused, "passed over");
      return true;
    }
    // Opened only once a record has been read successfully, so unreadable records start no
    // transaction.
    if (!unit_) {
      unit_ = std::make_unique<UnitOfWork>(std::vector<framework::FileAccess*>{&payers_, &employees_});
      if (const int rc = unit_->Begin(); rc != 0) return Stop(payers_, rc);
      pending_ = 0;
      pending_slips_ = 0;
    }
    // Comes before the fill, which writes into the newly numbered record.
    if (const int rc = employees_.PrimeRecord(); rc != 0) return Stop(employees_, rc);
    std::vector<std::string> notes;
    refused = fill_employee(in, payer_, employees_.Fields(), notes);
    for (const std::string& n : notes) Note(line, n, "the recipient is stored");
    if (refused) {
      Note(line, *refused, "passed over");
      return true;
    }
    if (const int rc = employees_.Insert(); rc != 0) return Stop(employees_, rc);
    ++pending_;
    pending_slips_ += static_cast<int>(employees_.Fields().integer("PRINT_T4E"));
    if (pending_ == kRecordsPerUnit) return Finish();
    return true;
  }

  // Writes the payer's counts and commits the records of the open unit.
  bool Finish() {
    // No unit is open, as right after a full one was committed or when no record was usable.
    if (!unit_) return true;
    const RecordView p = payers_.Fields();
    // The counts build on the loaded payer record: 3 on file and a full unit give 103, the next
    // full unit 203. A value too large for its field abandons the unit.
    if (!p.set_integer("NUMBERONFILE", p.integer("NUMBERONFILE") + pending_) ||
        !p.set_integer("NUMBERSLIPST4E", p.integer("NUMBERSLIPST4E") + pending_slips_)) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the payer's count of recipients would pass its largest value";
      unit_.reset();
      return false;
    }
    if (const int rc = payers_.Update(); rc != 0) return Stop(payers_, rc);
    if (const int rc = unit_->Commit(); rc != 0) return Stop(payers_, rc);
    unit_.reset();
    // Raised only after the commit, so a later failure does not report recipients that were not
    // stored.
    outcome_.recipients += pending_;
    pending_ = 0;
    pending_slips_ = 0;
    return true;
  }

  bool Stop(const DictionaryFile& file, int rc) {
    Failed(file, rc);
    return false;
  }
  // The open unit is dropped first; the recipients pending in it are not part of the reported
  // total.
  TransferOutcome Failed(const DictionaryFile& file, int rc) {
    unit_.reset();
    outcome_.end = TransferEnd::failed;
    outcome_.failure = file_error_text(file, rc);
    return outcome_;
  }

  ImportSource source_;
  DictionaryFile& input_;
  DictionaryFile& payers_;
  DictionaryFile& employees_;
  DictionaryFile& lookup_;
  std::int32_t payer_ = 0;
  std::unique_ptr<UnitOfWork> unit_;
  int pending_ = 0;
  int pending_slips_ = 0;
  TransferOutcome outcome_;
};

void RunImport(runtime::WindowSystem& system, ImportSource source) {
  TransferOutcome outcome;
  RunWithProgress(system, [&](FilingProgress& progress) { outcome = ImportRecipients(source, progress); });
  runtime::message_box(system, outcome_box(outcome, dictionary::globals().language.load() == 1));
}

}  // namespace

TransferOutcome ImportRecipients(ImportSource source, FilingProgress& progress) {
  return ImportPass(source).Run(progress);
}

void ImportSpecialData(runtime::WindowSystem& system) { RunImport(system, ImportSource::special); }
void ImportWickgate(runtime::WindowSystem& system) { RunImport(system, ImportSource::wickgate); }

}  // namespace brenvik::filing::transfers
