#pragma once
// An office of many recipients, written straight into the table files of a
// data folder through the dictionary (entering thousands through windows
// would take longer than the work measured on them): one operator, the
// transmitter, payers each with their recipients, every payer tagged for
// the filing run. The whole program then runs over the folder (brvscript
// with the folder as its start directory, which is its data directory).
//
// Also the import file "Wickgate.csv" of that many recipients.

#include <cstdio>
#include <fstream>
#include <string>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "platform/program_dir.h"
#include "platform/system_dirs.h"
#include "records/job_codes.h"
#include "runtime/decimal.h"
#include "runtime/file_transaction.h"
#include "shell/dictionary_hooks.h"

namespace brenvik::testing {

struct OfficeSize {
  int payers = 1;
  int per_payer = 0;
  bool more_boxes = false;  // every third slip a tax-exempt amount, every fifth a Quebec parental one
};

namespace office_detail {

inline bool check(int rc, const char* what) {
  if (rc != 0) std::fprintf(stderr, "generated office: %s failed (%d)\n", what, rc);
  return rc == 0;
}

}  // namespace office_detail

// Writes the office through the dictionary, whose data directory the caller
// has set up (generate_office below, or a process of its own).
inline bool fill_office(const OfficeSize& size) {
  using dictionary::DictionaryFile;
  using office_detail::check;
  using dictionary::RecordType;
  using dictionary::RecordView;
  using runtime::Decimal;
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  DictionaryFile& tra = d.file(RecordType::Transmitter);
  DictionaryFile& usr = d.file(RecordType::Users);
  DictionaryFile& pyr = d.file(RecordType::Payer);
  DictionaryFile& emp = d.file(RecordType::Employee);
  DictionaryFile& tag = d.file(RecordType::TagFile_);
  for (DictionaryFile* f : {&tra, &usr, &pyr, &emp, &tag})
    if (!check(f->Open(), "open")) return false;

  tra.PrimeRecord();
  RecordView t = tra.Fields();
  t.set_text("NAME01", "Bench Transmitter");
  t.set_text("ADDR01", "200 Granville St");
  t.set_text("CITY", "Vancouver");
  t.set_text("POSTCODE", "V6C 1S4");
  t.set_text("TECHNAME", "Bench Contact");
  t.set_decimal("TECHPHONE", Decimal::from_int(6045550123));
  t.set_text("TECHEMAIL", "bench@example.org");
  t.set_integer("FEDMMNUMBER", 123456);
  if (!check(tra.Insert(), "transmitter")) return false;
  usr.PrimeRecord();
  usr.Fields().set_text("USERNAME", "BENCH");
  usr.Fields().set_text("CONTACTGIVENNAME", "Bench");
  usr.Fields().set_text("CONTACTSURNAME", "Operator");
  usr.Fields().set_decimal("CONTACTPHONE", Decimal::from_int(6045550199));
  if (!check(usr.Insert(), "operator")) return false;
  const std::int64_t user = usr.Fields().integer("AUTOINC");

  for (int p = 0; p < size.payers; ++p) {
    // One transaction a payer: its record, its tag and its recipients.
    runtime::FileControlBlock* batch[] = {&pyr.File(), &tag.File(), &emp.File()};
    if (!check(runtime::logout(0, batch), "logout")) return false;
    pyr.PrimeRecord();
    RecordView f = pyr.Fields();
    char name[32];
    // Markup characters in the name: a return cut short or written unescaped
    // is then refused by an XML reader.
    std::snprintf(name, sizeof name, "Payer %04d <&> Sons", p);
    f.set_text("SLIPNAME_01", name);
    f.set_text("SLIPADDR_01", "1 Main St");
    f.set_text("SLIPCITY", "Vancouver");
    f.set_text("SLIPPCODE", "V6B 1A1");
    f.set_text("USER_ID", std::to_string(p));
    f.set_text("DATAORGAMCXL", "1");
    f.set_text("FILINGMETHOD", "3");  // filed by internet
    f.set_integer("NUMBERSLIPST4E", size.per_payer);
    f.set_decimal("BUSNUMPD7A", Decimal::from_int(1234567820001));
    f.set_integer("CONTACTDEFAULT", p % 2);
    f.set_text("CONTACTNAME", "Pat O'Brien");
    f.set_decimal("CONTACTPHONE", Decimal::from_int(2505550100));
    const std::int64_t number = f.integer("AUTOINC");
    if (!check(pyr.Insert(), "payer")) return false;
    tag.Instance().clear_record();
    RecordView g = tag.Fields();
    g.set_integer("USR", user);
    g.set_integer("TBL", records::job::kInternetFile);
    g.set_integer("PTR", number);
    g.set_integer("PAYERAUTOINC", number);
    g.set_text("SUMNAME", name);
    if (!check(tag.Insert(), "tag")) return false;
    for (int e = 0; e < size.per_payer; ++e) {
      emp.PrimeRecord();
      RecordView r = emp.Fields();
      const int n = p * size.per_payer + e;
      char surname[32];
      std::snprintf(surname, sizeof surname, "Surname%06d", n);
      r.set_integer("PAYERAUTOINC", number);
      r.set_text("SURNAME_1", surname);
      r.set_text("GIVEN_1", "Given");
      r.set_text("INITIAL_1", "Q");
      r.set_text("NAME_01", surname);
      r.set_text("ADDR_01", "22 O'Connor St");
      r.set_text("CITY", "Victoria");
      r.set_text("PCODE", "V8V 2B2");
      r.set_integer("SIN_1", 100000000 + n);
      r.set_text("USER_ID", std::to_string(e));
      r.set_integer("PRINT_T4E", 1);
      r.set_integer("T4E_07_REPAYMENTRATE", 30);
      r.set_decimal("T4E_14_TOTALBENEFITSPAID", Decimal::from_cents(123450 + e));
      r.set_decimal("T4E_15_REGULARBENEFITS", Decimal::from_cents(100000));
      r.set_decimal("T4E_17_EMPLOYMENTBENEFITS", Decimal::from_cents(23450));
      r.set_decimal("T4E_22_INCOMETAX", Decimal::from_cents(18518));
      if (size.more_boxes) {
        r.set_decimal("T4E_18_TAXEXEMPTBENEFITS", Decimal::from_cents(e % 3 == 0 ? 1000 : 0));
        r.set_decimal("T4E_36_QUEPARENTAL", Decimal::from_cents(e % 5 == 0 ? 1234 : 0));
      }
      if (!check(emp.Insert(), "recipient")) return false;
    }
    if (!check(runtime::commit(), "commit")) return false;
  }
  for (DictionaryFile* f : {&tra, &usr, &pyr, &emp, &tag}) f->Close();
  return true;
}

// Writes the office into `folder` (ending without "/"), the program's files
// found in `program_dir`. Leaves the process's globals as they were at load.
inline bool generate_office(const std::string& folder, const std::string& program_dir, const OfficeSize& size) {
  dictionary::reset_globals();
  shell::RegisterProgramDrivers();
  platform::set_start_dir(folder + "/");
  platform::set_program_dir(program_dir);
  dictionary::ProgramGlobals& g = dictionary::globals();
  g.start_dir.set(folder + "/");
  g.data_path.set(folder + "/");
  g.file_parent.set(folder + "/T4EP150.BQT");
  g.file_child.set(folder + "/T4EC150.BQT");
  dictionary::InitDictionary();
  const bool ok = fill_office(size);
  dictionary::KillDictionary();
  platform::set_start_dir("");
  platform::set_program_dir("");
  dictionary::reset_globals();
  return ok;
}

// "Wickgate.csv" of `recipients` lines in `folder`: SIN, surname, given
// name, address, city, province, postal code and two amounts.
inline void write_wickgate(const std::string& folder, int recipients) {
  std::ofstream out(folder + "/Wickgate.csv", std::ios::binary);
  for (int i = 0; i < recipients; ++i)
    out << (100000000 + i) << ",Surname" << i << ",Given,5 Oak St,Victoria,BC,V8V2B2,100.00,0\n";
}

}  // namespace brenvik::testing
