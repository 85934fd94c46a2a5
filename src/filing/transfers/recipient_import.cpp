#include "filing/transfers/recipient_import.h"

#include <filesystem>
#include <system_error>

#include "dictionary/file_places.h"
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
    // A missing input file is told here: the open's own message would be
    // the file-access error that ends the program.
    const std::string path = dictionary::file_place(input_.Type());
    std::error_code ec;
    // Only a file that lies in the data folder itself is read: a link
    // planted under its name would import whatever it points at.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::is_symlink(status)) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the file " + path + " is a link, not a file of the data folder; nothing was imported.";
      return outcome_;
    }
    if (!std::filesystem::is_regular_file(status)) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the file " + path + " is not there; nothing was imported.";
      return outcome_;
    }
    FileUse input(input_);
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
    if (payer_ == 0 || payers_.TryFetch(payers_.Key("KEYAUTOINC")) != 0) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "no payer is current; choose the payer first (Browse -- Payers).";
      return outcome_;
    }
    runtime::FileControlBlock& fcb = input_.File();
    runtime::file_send(fcb, "QUICKSCAN=on");
    std::uint64_t records = 0;
    if (!Check(progress, records)) return outcome_;
    // Everything reads: store it.
    runtime::file_set(fcb);
    for (std::uint64_t record = 1;; ++record) {
      if (!progress.Advance(std::min(record - 1, records), records)) {
        outcome_.end = TransferEnd::cancelled;
        break;
      }
      const int rc = input_.TryNext();
      if (rc == runtime::kRecordNotAvailable) break;
      if (rc != 0) return Failed(input_, rc);
      if (!ImportOne()) return outcome_;
    }
    Finish();
    return outcome_;
  }

 private:
  // The first pass reads every record and applies every rule without
  // storing anything: a file with a record that cannot be imported is
  // refused as a whole, each such record named, so that the operator can
  // correct the file and import it once (importing again would give the
  // good records twice). The comma-delimited driver cannot read on past a
  // malformed record, so that one is the last named.
  bool Check(FilingProgress& progress, std::uint64_t& records) {
    runtime::FileControlBlock& fcb = input_.File();
    runtime::file_set(fcb);
    bool refused = false;
    for (std::uint64_t record = 1;; ++record) {
      if (!progress.Advance(0, 1)) {
        outcome_.end = TransferEnd::cancelled;
        outcome_.notes.clear();
        return false;
      }
      const int rc = input_.TryNext();
      if (rc == runtime::kRecordNotAvailable) break;
      if (rc == runtime::kFileSystemError) {
        Note(record, runtime::current_thread_context().errors().file_error_text(), "the file cannot be read past it");
        refused = true;
        break;
      }
      if (rc != 0) {
        Failed(input_, rc);
        return false;
      }
      ++records;
      ImportedRecipient in;
      std::optional<std::string> why = Read(in);
      if (!why) {
        runtime::file_clear(employees_.File());
        std::vector<std::string> notes;
        why = fill_employee(in, payer_, employees_.Fields(), notes);
        for (const std::string& n : notes) Note(record, n, "stored with SIN 0");
      }
      if (why) {
        Note(record, *why, "not importable");
        refused = true;
      }
    }
    if (refused) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "nothing was imported. Correct the records named below and import the file again.";
      std::erase_if(outcome_.notes, [](const std::string& n) { return n.find("stored with SIN 0") != std::string::npos; });
    }
    return !refused;
  }

  std::optional<std::string> Read(ImportedRecipient& in) {
    const RecordView record = input_.Fields();
    return source_ == ImportSource::special ? read_special(record, in) : read_wickgate(record, in);
  }

  void Note(std::uint64_t line, const std::string& why, const std::string& what) {
    outcome_.notes.push_back("Record " + std::to_string(line) + ": " + why + "; " + what + ".");
  }

  bool ImportOne() {
    ImportedRecipient in;
    if (std::optional<std::string> why = Read(in)) {
      // The file changed since it was checked.
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the file changed while it was imported: " + *why;
      unit_.reset();
      return false;
    }
    if (!unit_) {
      unit_ = std::make_unique<UnitOfWork>(std::vector<framework::FileAccess*>{&payers_, &employees_});
      if (const int rc = unit_->Begin(); rc != 0) return Stop(payers_, rc);
      pending_ = 0;
      pending_slips_ = 0;
    }
    if (const int rc = employees_.PrimeRecord(); rc != 0) return Stop(employees_, rc);
    std::vector<std::string> already_noted;
    if (std::optional<std::string> why = fill_employee(in, payer_, employees_.Fields(), already_noted)) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the file changed while it was imported: " + *why;
      unit_.reset();
      return false;
    }
    if (const int rc = employees_.Insert(); rc != 0) return Stop(employees_, rc);
    ++pending_;
    pending_slips_ += static_cast<int>(employees_.Fields().integer("PRINT_T4E"));
    if (pending_ == kRecordsPerUnit) return Finish();
    return true;
  }

  // Writes the payer's counts and commits the records of the open unit.
  bool Finish() {
    if (!unit_) return true;
    // The counts are added to the payer as it is now: another station may
    // have changed it since this run began.
    const RecordView p = payers_.Fields();
    runtime::file_clear(payers_.File());
    p.set_integer("AUTOINC", payer_);
    if (const int rc = payers_.TryFetch(payers_.Key("KEYAUTOINC")); rc != 0) return Stop(payers_, rc);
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
    outcome_.recipients += pending_;
    pending_ = 0;
    pending_slips_ = 0;
    return true;
  }

  bool Stop(const DictionaryFile& file, int rc) {
    Failed(file, rc);
    return false;
  }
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
