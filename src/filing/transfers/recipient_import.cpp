#include "filing/transfers/recipient_import.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "dictionary/file_places.h"
#include "dictionary/initial_values.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/progress_window.h"
#include "filing/transfers/import_encoding.h"
#include "filing/transfers/import_fields.h"
#include "filing/transfers/record_copy.h"
#include "filing/transfers/unit_of_work.h"
#include "platform/whole_file.h"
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

// The Windows-1252 copy of a UTF-8 import file, beside it under a hidden
// name of its own; the input file object reads it while the copy lives.
class ConvertedCopy {
 public:
  explicit ConvertedCopy(DictionaryFile& input) : input_(input) {}
  ~ConvertedCopy() {
    input_.SetPlace("");
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  ConvertedCopy(const ConvertedCopy&) = delete;
  ConvertedCopy& operator=(const ConvertedCopy&) = delete;

  // The reason when the copy cannot be written.
  std::optional<std::string> Write(const std::string& original, const std::string& text) {
    const std::filesystem::path from(original);
    std::string name = (from.parent_path() / ("." + from.filename().string() + ".1252-XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return std::generic_category().message(errno);
    path_ = name;
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int error = errno;
        ::close(fd);
        return std::generic_category().message(error);
      }
      done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return std::generic_category().message(errno);
    input_.SetPlace(path_);
    return std::nullopt;
  }

 private:
  DictionaryFile& input_;
  std::string path_;
};

// The payer's counts are SHORT fields: no payer holds more recipients.
constexpr std::int64_t kMostRecipients = 32767;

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
    // The file's character set: a UTF-8 file is read through a converted
    // copy beside it, so its letters arrive whole.
    const platform::WholeFile whole = platform::read_whole_file(path);
    if (!whole.content) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the file " + path + " cannot be read: " + whole.error.message() + "; nothing was imported.";
      return outcome_;
    }
    const ImportText text = decode_import_file(*whole.content, source_ == ImportSource::special);
    if (text.refusal) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "nothing was imported. " + *text.refusal + ".";
      return outcome_;
    }
    ConvertedCopy copy(input_);
    if (text.converted) {
      if (const std::optional<std::string> why = copy.Write(path, text.cp1252)) {
        outcome_.end = TransferEnd::failed;
        outcome_.failure = "the file " + path + " is UTF-8 and its converted copy cannot be written: " + *why +
                           "; nothing was imported.";
        return outcome_;
      }
    }
    FileUse input(input_);
    if (!input.opened()) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the file " + path + " cannot be read: " +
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
    if (!Room(records)) return outcome_;
    records_ = records;
    // Everything reads: store what was read, the file is not read again.
    const std::size_t length = employees_.Record().size();
    for (std::uint64_t record = 0; record < records; ++record) {
      if (!progress.Advance(record, records)) {
        outcome_.end = TransferEnd::cancelled;
        break;
      }
      if (!ImportOne(std::span<const std::uint8_t>(prepared_).subspan(record * length, length))) return outcome_;
    }
    if (outcome_.end != TransferEnd::cancelled) progress.Advance(records, records);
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
        // The record as the store will add it, but for its number.
        runtime::file_clear(employees_.File());
        dictionary::prime_new_record(RecordType::Employee, employees_.Fields());
        std::vector<std::string> notes;
        why = fill_employee(in, payer_, codes_, employees_.Fields(), notes);
        for (const std::string& n : notes) Note(record, n, "stored with SIN 0");
        for (const std::string& c : in.cuts) outcome_.cuts.push_back("Record " + std::to_string(record) + ": " + c + ".");
      }
      if (why) {
        Note(record, *why, "not importable");
        refused = true;
      } else if (!refused) {
        const std::span<const std::uint8_t> image = employees_.Record();
        prepared_.insert(prepared_.end(), image.begin(), image.end());
      }
    }
    if (refused) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "nothing was imported. Correct the records named below and import the file again.";
      std::erase_if(outcome_.notes, [](const std::string& n) { return n.find("stored with SIN 0") != std::string::npos; });
      outcome_.cuts.clear();
    }
    return !refused;
  }

  // A file that would take the payer past the most recipients it can hold
  // is refused before anything is stored: stopping at the limit would leave
  // the office with part of the file and no way to go on.
  bool Room(std::uint64_t records) {
    const RecordView p = payers_.Fields();
    runtime::file_clear(payers_.File());
    p.set_integer("AUTOINC", payer_);
    if (const int rc = payers_.TryFetch(payers_.Key("KEYAUTOINC")); rc != 0) return Stop(payers_, rc);
    const std::int64_t on_file = p.integer("NUMBERONFILE");
    const std::int64_t after = on_file + static_cast<std::int64_t>(records);
    if (after <= kMostRecipients) return true;
    outcome_.end = TransferEnd::failed;
    outcome_.failure = "nothing was imported: the payer has " + std::to_string(on_file) + " recipients and the file " +
                       std::to_string(records) + ", more than the 32,767 recipients a payer can hold.";
    return false;
  }

  std::optional<std::string> Read(ImportedRecipient& in) {
    const RecordView record = input_.Fields();
    return source_ == ImportSource::special ? read_special(record, in) : read_wickgate(record, in);
  }

  void Note(std::uint64_t line, const std::string& why, const std::string& what) {
    outcome_.notes.push_back("Record " + std::to_string(line) + ": " + why + "; " + what + ".");
  }

  // Adds one record prepared by the check (primed and filled), numbered now.
  bool ImportOne(std::span<const std::uint8_t> image) {
    if (!unit_) {
      // Numbers are taken before a unit's transaction: waiting for the
      // counter inside it could wait for a station that waits for us. The
      // first unit takes them for the whole file, in one step of the
      // counter; a run that stops leaves the rest unused.
      const std::uint64_t left = records_ - static_cast<std::uint64_t>(outcome_.recipients);
      const int count = static_cast<int>(std::min<std::uint64_t>(left, kMostRecipients));
      if (const int rc = employees_.ReserveNumbers(std::max(count, 1)); rc != 0) return Stop(employees_, rc);
      unit_ = std::make_unique<UnitOfWork>(std::vector<framework::FileAccess*>{&payers_, &employees_});
      if (const int rc = unit_->Begin(); rc != 0) return Stop(payers_, rc);
      pending_ = 0;
      pending_slips_ = 0;
    }
    std::copy(image.begin(), image.end(), employees_.Record().begin());
    if (const int rc = employees_.NumberRecord(); rc != 0) return Stop(employees_, rc);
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
    outcome_.failure = file_error_text(file, rc) + StoredPart();
    return outcome_;
  }
  // Records are stored in file order, whole units at a time: a run that
  // stops has stored exactly the first ones, so the office knows where to
  // go on.
  std::string StoredPart() const {
    if (outcome_.recipients == 0) return ". Nothing of the file was stored.";
    const std::string n = std::to_string(outcome_.recipients);
    return ". Records 1 to " + n + " of the file were stored; the records after " + n + " were not.";
  }

  ImportSource source_;
  DictionaryFile& input_;
  DictionaryFile& payers_;
  DictionaryFile& employees_;
  DictionaryFile& lookup_;
  std::int32_t payer_ = 0;
  std::uint64_t records_ = 0;  // in the file, as checked
  LookupCodes codes_;
  // The Employee image of every record of the file, prepared by the check
  // (all but its number), one after another.
  std::vector<std::uint8_t> prepared_;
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
