/*
 * Copies last year's payers in number order into the current files, each followed by its
 * recipients, and counts what was stored. Run first has PriorYearFilesUnreadable read both old
 * files to their ends, then opens all four files and calls CopyPayer for the old payer record it
 * has just read. CopyPayer relies on that record staying in its buffer while it walks the matching
 * recipients. Errors go through Stop and Failed into the shared outcome_, which Run returns. The
 * old files must not be in use when the check runs, since it opens and closes the same control
 * blocks itself.
 */
#include "filing/transfers/prior_year_pass.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "dictionary/file_places.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/transfers/record_copy.h"
#include "filing/transfers/unit_of_work.h"
#include "runtime/error_codes.h"
#include "runtime/error_texts.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::filing::transfers {
namespace {

using dictionary::DictionaryFile;
using dictionary::RecordType;
using dictionary::RecordView;

constexpr std::int32_t kReadOnlyDenyNone = 0x40;

// The amounts of a recipient that the money option clears.
constexpr std::array kClearedAmounts{
    "T4E_07_REPAYMENTRATE",      "T4E_14_TOTALBENEFITSPAID", "T4E_15_REGULARBENEFITS",    "T4E_17_EMPLOYMENTBENEFITS",
    "T4E_18_TAXEXEMPTBENEFITS",  "T4E_20_TUITIONTAXABLE",    "T4E_21_TUITIONNONTAXABLE",  "T4E_22_INCOMETAX",
    "T4E_23_INCOMETAXQUE",       "T4E_24_NONRESIDENTTAX",    "T4E_26_OVERPAYMENTREPAID",  "T4E_27_REVERSAL_INCOMETAX",
    "T4E_30_TOTALREPAYMENT",     "T4E_33_CONSOLIDATEDREVENUE", "T4E_36_QUEPARENTAL",      "PRINT_T4E",
};

// One object serves one run, as outcome_ gathers counts and is not reset. The file references are
// the calling thread's own file objects, whose record buffers the methods share.
class PriorYearPass {
 public:
  explicit PriorYearPass(const PriorYearOptions& options)
      : options_(options),
        tax_year_(dictionary::globals().current_tax_year.get()),
        payers_(dictionary::thread_dictionary().file(RecordType::Payer)),
        employees_(dictionary::thread_dictionary().file(RecordType::Employee)),
        old_payers_(dictionary::thread_dictionary().file(RecordType::Payer2014)),
        old_employees_(dictionary::thread_dictionary().file(RecordType::Employee2014)) {}

  TransferOutcome Run(FilingProgress& progress) {
    // Last year's files are told missing or damaged here: their open's own
    // message would be the file-access error that ends the program.
    if (std::optional<std::string> why = PriorYearFilesUnreadable()) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = *why + "; nothing was transferred.";
      return outcome_;
    }
    // The old files are opened after the check has closed them again, in the same mode it used.
    FileUse old_payers(old_payers_, kReadOnlyDenyNone);
    FileUse old_employees(old_employees_, kReadOnlyDenyNone);
    FileUse payers(payers_);
    FileUse employees(employees_);
    if (!old_payers.opened() || !old_employees.opened() || !payers.opened() || !employees.opened())
      return Failed(!old_payers.opened() ? old_payers_ : !old_employees.opened() ? old_employees_
                    : !payers.opened() ? payers_ : employees_);
    runtime::FileControlBlock& fcb = old_payers_.File();
    runtime::file_send(fcb, "QUICKSCAN=on");
    // A negative record count becomes 0 first; cast straight to unsigned it would be a huge total.
    const std::uint64_t total = static_cast<std::uint64_t>(std::max(0, runtime::file_records(fcb)));
    std::uint64_t done = 0;
    runtime::file_set_key(fcb, old_payers_.Key("KEYAUTOINC"));
    for (;;) {
      // The operator can cancel between payers, so a cancelled run keeps the payers already
      // committed. The cap keeps the progress within its total should the file yield more records
      // than were counted at the start.
      if (!progress.Advance(std::min(done, total), total)) {
        outcome_.end = TransferEnd::cancelled;
        break;
      }
      const int rc = old_payers_.TryNext();
      if (rc == runtime::kRecordNotAvailable) break;
      if (rc != 0) return Failed(old_payers_, rc);
      // CopyPayer has already put the reason into outcome_, so the loop just ends.
      if (!CopyPayer()) break;
      ++done;
    }
    return outcome_;
  }

 private:
  // One payer with its recipients, all or nothing; false when the run must stop.
  bool CopyPayer() {
    const std::int64_t source_payer = old_payers_.Fields().integer("AUTOINC");
    // New numbers are reserved before the transaction begins, so that it is not held open while
    // waiting for the number counter.
    if (const int rc = reserve_unit_numbers(payers_, employees_, old_employees_, source_payer); rc != 0)
      return Stop(employees_, rc);
    // The error returns below leave without Commit, and the totals in outcome_ are raised after
    // Commit, so they leave out a payer that failed halfway.
    UnitOfWork unit({&payers_, &employees_});
    if (const int rc = unit.Begin(); rc != 0) return Stop(payers_, rc);
    std::int32_t payer_number = 0;
    if (const int rc = prime_copy(payers_, old_payers_, payer_number); rc != 0) return Stop(payers_, rc);
    const RecordView p = payers_.Fields();
    // Taken from the source record because YEAR in the copy may be changed below, while the
    // clearing of recipient amounts still has to know the payer's original year.
    const std::string old_year = old_payers_.Fields().text("YEAR");
    p.set_integer("NUMBERONFILE", 0);
    p.set_integer("NUMBERSLIPST4E", 0);
    // Years are compared as text, which orders four-digit years correctly. With tax year 2015 and
    // year_current set, a 2013 payer becomes 2015 and the next test no longer applies. Without
    // year_current the same payer skips this block and is brought to the year before, 2014. A
    // payer already in 2015 keeps its year either way.
    if (p.text("YEAR") < tax_year_ && options_.year_current) {
      p.set_text("SUMMARYTYPE", "0");
      p.set_text("FILINGMETHOD", "3");
      p.set_text("DATAORGAMCXL", "1");
      p.set_text("YEAR", tax_year_);
    }
    if (p.text("YEAR") < tax_year_) p.set_text("YEAR", year_before(tax_year_));
    if (options_.money_zero) p.set_zero("REMITTANCE_T4");
    if (const int rc = payers_.Insert(); rc != 0) return Stop(payers_, rc);

    int on_file = 0, slips = 0;
    runtime::FileControlBlock& fcb = old_employees_.File();
    const RecordView old = old_employees_.Fields();
    const std::int64_t old_payer = old_payers_.Fields().integer("AUTOINC");
    // Payer number plus recipient number 0 places the read ahead of this payer's first recipient
    // in KEYPAYER order; the loop then reads on until the payer number changes or the file ends.
    runtime::file_clear(fcb);
    old.set_integer("PAYERAUTOINC", old_payer);
    old.set_integer("AUTOINC", 0);
    runtime::file_set_key_key(fcb, old_employees_.Key("KEYPAYER"));
    for (;;) {
      const int rc = old_employees_.TryNext();
      if (rc == runtime::kRecordNotAvailable || (rc == 0 && old.integer("PAYERAUTOINC") != old_payer)) break;
      if (rc != 0) return Stop(old_employees_, rc);
      // Read from the source, since PRINT_T4E is among the fields cleared in the copy. Recipients
      // skipped here are not counted either.
      const bool had_slip = old.integer("PRINT_T4E") != 0;
      if (options_.delete_zero && !had_slip) continue;
      std::int32_t number = 0;
      if (const int prc = prime_copy(employees_, old_employees_, number); prc != 0) return Stop(employees_, prc);
      const RecordView e = employees_.Fields();
      e.set_integer("PAYERAUTOINC", payer_number);
      if (options_.money_zero && old_year < tax_year_)
        for (const char* field : kClearedAmounts) e.set_zero(field);
      if (const int arc = employees_.Insert(); arc != 0) return Stop(employees_, arc);
      ++on_file;
      // Counts the copy's value after clearing. For a 2014 payer whose recipients have PRINT_T4E
      // 1, 0 and 1, delete_zero leaves on_file at 2; slips is 2 when amounts are kept and 0 when
      // money_zero cleared them.
      slips += static_cast<int>(e.integer("PRINT_T4E"));
    }
    // The payer copy is still in its buffer, since the loop moved other files. A count that does
    // not fit its field makes set_integer return false, and the payer is given up before Commit.
    if (!p.set_integer("NUMBERONFILE", on_file) || !p.set_integer("NUMBERSLIPST4E", slips)) {
      outcome_.end = TransferEnd::failed;
      outcome_.failure = "the payer " + p.text("SLIPNAME_01") + " has more recipients than its count holds";
      return false;
    }
    // The payer had to be inserted before its recipients were counted, so the counts reach the
    // file through this second write, inside the same transaction.
    if (const int rc = payers_.Update(); rc != 0) return Stop(payers_, rc);
    if (const int rc = unit.Commit(); rc != 0) return Stop(payers_, rc);
    ++outcome_.payers;
    outcome_.recipients += on_file;
    return true;
  }

  bool Stop(const DictionaryFile& file, int rc) {
    Failed(file, rc);
    return false;
  }
  // An rc of 0 means the caller has no code of its own, as after a failed open, and the thread's
  // current error is used. Counts of payers committed earlier stay in outcome_.
  TransferOutcome Failed(const DictionaryFile& file, int rc = 0) {
    outcome_.end = TransferEnd::failed;
    outcome_.failure = file_error_text(file, rc != 0 ? rc : current_error());
    return outcome_;
  }

  PriorYearOptions options_;
  // Read once at construction, so every payer of a run is measured against the same tax year.
  std::string tax_year_;
  DictionaryFile& payers_;
  DictionaryFile& employees_;
  DictionaryFile& old_payers_;
  DictionaryFile& old_employees_;
  TransferOutcome outcome_;
};

// Opens one of last year's files on its control block alone (the file
// object raises nothing) and reads it through in `key` order.
std::optional<std::string> unreadable(DictionaryFile& file, const char* key) {
  const std::string path = dictionary::file_place(file.Type());
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return "the file " + path + " is not there";
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  runtime::FileControlBlock& fcb = file.File();
  // The text draws on the thread's error state, so it must be built before clear_error wipes that
  // state.
  const auto reason = [&](int rc) {
    std::string text = runtime::error_text_for(rc) + " (" + std::to_string(rc) + ")";
    if (!errors.file_error_text().empty()) text += ": " + errors.file_error_text();
    return "the file " + path + " cannot be read: " + text;
  };
  file.Instance().set_file_name(path);
  errors.clear_error();
  runtime::file_open(fcb, kReadOnlyDenyNone);
  if (const int rc = errors.error_code(); rc != 0) {
    const std::string why = reason(rc);
    errors.clear_error();
    return why;
  }
  std::optional<std::string> why;
  runtime::file_send(fcb, "QUICKSCAN=on");
  runtime::file_clear(fcb);
  runtime::file_set_key(fcb, file.Key(key));
  if (const int rc = errors.error_code(); rc != 0) why = reason(rc);
  // Each record is read, because damage in the middle of a file does not show when it is opened.
  while (!why) {
    const int rc = file.TryNext();
    if (rc == runtime::kRecordNotAvailable) break;
    if (rc != 0) why = reason(rc);
  }
  // Errors are cleared before and after the close, so neither the failed read nor the close leaves
  // one behind for the caller.
  errors.clear_error();
  runtime::file_close(fcb);
  errors.clear_error();
  return why;
}

}  // namespace

std::optional<std::string> PriorYearFilesUnreadable() {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  // The keys are the ones Run and CopyPayer read by, so the check follows the same orders. The
  // employee file is not tried when the payer file already fails.
  if (auto why = unreadable(d.file(RecordType::Payer2014), "KEYAUTOINC")) return why;
  return unreadable(d.file(RecordType::Employee2014), "KEYPAYER");
}

std::uint8_t PriorYearOptions::code() const {
  return static_cast<std::uint8_t>((delete_zero ? 4 : 0) + (money_zero ? 2 : 0) + (year_current ? 1 : 0));
}

// Reverses code(): 5 gives delete_zero and year_current without money_zero. All three are assigned
// because their defaults are true; higher bits are ignored.
PriorYearOptions PriorYearOptions::from_code(std::uint8_t code) {
  PriorYearOptions o;
  o.year_current = (code & 1) != 0;
  o.money_zero = (code & 2) != 0;
  o.delete_zero = (code & 4) != 0;
  return o;
}

TransferOutcome TransferPriorYear(const PriorYearOptions& options, FilingProgress& progress) {
  return PriorYearPass(options).Run(progress);
}

}  // namespace brenvik::filing::transfers
