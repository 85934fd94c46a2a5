// filing_runner: the filing run as a process of its own, for the check from
// outside that kill -9 at any point of a run never leaves a return cut short.
//   filing_runner fill DIR PAYERS PER_PAYER   an office in DIR/data, tagged
//   filing_runner run DIR                     one run: DIR/data/<return>.xml
// The start directory (work files) is DIR/work.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/internet_filing.h"
#include "framework/error_reporter.h"
#include "platform/system_dirs.h"
#include "records/job_codes.h"
#include "runtime/decimal.h"
#include "runtime/file_transaction.h"
#include "shell/dictionary_hooks.h"
#include "shell/message_lists.h"

namespace {

using brenvik::dictionary::DictionaryFile;
using brenvik::dictionary::RecordType;
using brenvik::dictionary::RecordView;
using brenvik::runtime::Decimal;
namespace filing = brenvik::filing;

constexpr const char* kReturnName = "T4E-2015-ORG-001-48213377.xml";

bool ok(int rc, const char* what) {
  if (rc != 0) std::fprintf(stderr, "filing_runner: %s failed (%d)\n", what, rc);
  return rc == 0;
}

// A transmitter, an operator and `payers` payers of `per_payer` recipients,
// every payer tagged for the filing run.
bool fill(int payers, int per_payer) {
  brenvik::dictionary::ThreadDictionary& d = brenvik::dictionary::thread_dictionary();
  DictionaryFile& tra = d.file(RecordType::Transmitter);
  DictionaryFile& usr = d.file(RecordType::Users);
  DictionaryFile& pyr = d.file(RecordType::Payer);
  DictionaryFile& emp = d.file(RecordType::Employee);
  DictionaryFile& tag = d.file(RecordType::TagFile_);
  for (DictionaryFile* f : {&tra, &usr, &pyr, &emp, &tag})
    if (!ok(f->Open(), "open")) return false;
  tra.PrimeRecord();
  const RecordView t = tra.Fields();
  t.set_text("NAME01", "Outside Check");
  t.set_text("TECHNAME", "Kim Contact");
  t.set_decimal("TECHPHONE", Decimal::from_int(6045550123));
  t.set_text("TECHEMAIL", "kim@example.org");
  t.set_integer("FEDMMNUMBER", 123456);
  if (!ok(tra.Insert(), "transmitter")) return false;
  usr.PrimeRecord();
  usr.Fields().set_text("USERNAME", "Kim");
  if (!ok(usr.Insert(), "operator")) return false;
  for (int p = 0; p < payers; ++p) {
    brenvik::runtime::FileControlBlock* batch[] = {&pyr.File(), &tag.File(), &emp.File()};
    if (!ok(brenvik::runtime::logout(0, batch), "logout")) return false;
    pyr.PrimeRecord();
    const RecordView f = pyr.Fields();
    const std::string name = "Payer " + std::to_string(p) + " <&> Co";
    f.set_text("SLIPNAME_01", name);
    f.set_text("SLIPCITY", "Vancouver");
    f.set_text("USER_ID", std::to_string(p));
    f.set_text("DATAORGAMCXL", "1");
    f.set_decimal("BUSNUMPD7A", Decimal::from_int(1234567820001));
    f.set_integer("CONTACTDEFAULT", 0);
    f.set_text("CONTACTNAME", "Pat Payer");
    f.set_decimal("CONTACTPHONE", Decimal::from_int(2505550100));
    const std::int64_t number = f.integer("AUTOINC");
    if (!ok(pyr.Insert(), "payer")) return false;
    tag.Instance().clear_record();
    const RecordView g = tag.Fields();
    g.set_integer("USR", 1);
    g.set_integer("TBL", brenvik::records::job::kInternetFile);
    g.set_integer("PTR", number);
    g.set_integer("PAYERAUTOINC", number);
    g.set_text("SUMNAME", name);
    if (!ok(tag.Insert(), "tag")) return false;
    for (int e = 0; e < per_payer; ++e) {
      emp.PrimeRecord();
      const RecordView r = emp.Fields();
      const std::string surname = "Surname" + std::to_string(p * per_payer + e);
      r.set_integer("PAYERAUTOINC", number);
      r.set_text("SURNAME_1", surname);
      r.set_text("GIVEN_1", "Given");
      r.set_text("NAME_01", surname);
      r.set_text("CITY", "Victoria");
      r.set_integer("SIN_1", 123456782);
      r.set_integer("PRINT_T4E", 1);
      r.set_decimal("T4E_15_REGULARBENEFITS", Decimal::from_cents(100000 + e));
      if (!ok(emp.Insert(), "recipient")) return false;
    }
    if (!ok(brenvik::runtime::commit(), "commit")) return false;
  }
  for (DictionaryFile* f : {&tra, &usr, &pyr, &emp, &tag}) f->Close();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool filling = argc == 5 && std::strcmp(argv[1], "fill") == 0;
  const bool running = argc == 3 && std::strcmp(argv[1], "run") == 0;
  if (!filling && !running) {
    std::fprintf(stderr, "usage: filing_runner fill DIR PAYERS PER_PAYER | filing_runner run DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root(argv[2]);
  fs::create_directories(root / "data");
  fs::create_directories(root / "work");
  brenvik::dictionary::reset_globals();
  brenvik::shell::RegisterProgramDrivers();
  brenvik::platform::set_start_dir((root / "work").string());
  brenvik::dictionary::ProgramGlobals& g = brenvik::dictionary::globals();
  g.start_dir.set((root / "work").string() + "/");
  g.data_path.set((root / "data").string() + "/");
  g.file_parent.set((root / "data" / "T4EP150.BQT").string());
  g.file_child.set((root / "data" / "T4EC150.BQT").string());
  g.user.store(1);
  brenvik::framework::ErrorReporter& reporter = brenvik::framework::error_reporter();
  brenvik::shell::install_messages(reporter, brenvik::framework::Language::english);
  reporter.SetMessageBox([](brenvik::runtime::MessageBoxRequest request) {
    std::fprintf(stderr, "filing_runner: %s: %s\n", request.title.c_str(), request.text.c_str());
    return request.default_button;
  });
  brenvik::dictionary::InitDictionary();
  int rc = 0;
  if (filling) {
    rc = fill(std::atoi(argv[3]), std::atoi(argv[4])) ? 0 : 1;
  } else {
    filing::NoProgress none;
    const filing::FilingRunOutcome out = filing::RunInternetFiling(
        filing::InterimRequest::from_globals(), {(root / "data" / kReturnName).string(), "48213377"}, none);
    std::printf("%s: %s\n", filing::status_name(out.result.status), out.result.reason.c_str());
    for (const std::string& detail : out.result.details) std::printf("  %s\n", detail.c_str());
    rc = out.result.ok() ? 0 : 1;
  }
  brenvik::dictionary::KillDictionary();
  return rc;
}
