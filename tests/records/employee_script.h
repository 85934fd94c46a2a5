#pragma once
// The whole program driven by a script over a data directory that already
// holds one payer, written through the test thread's own file objects the
// way the payer windows store one, and made current. After a run the test
// reads the payer's counts and the employees back from the files.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "runtime/file_statements.h"
#include "runtime/threads.h"
#include "shell/dictionary_hooks.h"
#include "support/program_script.h"

namespace brenvik::records::testing {

using dictionary::RecordType;

struct PayerCounts {
  std::int64_t on_file = 0;
  std::int64_t slips = 0;
  friend bool operator==(const PayerCounts&, const PayerCounts&) = default;
};

class EmployeeScript : public brenvik::testing::ProgramScript {
 protected:
  EmployeeScript() {
    shell::RegisterProgramDrivers();
    payer_ = add_payer("Acme Ltd");
    dictionary::globals().current_payer = payer_;
    dictionary::globals().current_payer_name.set("Acme Ltd");
  }

  // A dictionary over the program's data directory for the time of one
  // call, on a thread of its own (as a second station would be), so that
  // the test's own thread keeps no file objects of this program's files.
  template <typename F>
  auto with_files(F&& work_on) {
    dictionary::ProgramGlobals& g = dictionary::globals();
    g.file_parent.set(work.path() + "/T4EP150.BQT");
    g.file_child.set(work.path() + "/T4EC150.BQT");
    std::optional<decltype(work_on(std::declval<dictionary::ThreadDictionary&>()))> result;
    const int thread = runtime::start_thread([&] {
      dictionary::InitDictionary();
      result.emplace(work_on(dictionary::thread_dictionary()));
      dictionary::KillDictionary();
    });
    EXPECT_TRUE(runtime::join_thread(thread));
    return *result;
  }

  std::int32_t add_payer(const std::string& name, PayerCounts counts = {}) {
    return with_files([&](dictionary::ThreadDictionary& d) {
      dictionary::DictionaryFile& payer = d.file(RecordType::Payer);
      EXPECT_EQ(payer.Open(), 0);
      EXPECT_EQ(payer.PrimeRecord(), 0);
      payer.Fields().set_text("SLIPNAME_01", name);
      payer.Fields().set_integer("NUMBERONFILE", counts.on_file);
      payer.Fields().set_integer("NUMBERSLIPST4E", counts.slips);
      EXPECT_EQ(payer.Insert(), 0);
      const auto number = static_cast<std::int32_t>(payer.Fields().integer("AUTOINC"));
      payer.Close();
      return number;
    });
  }

  PayerCounts counts(std::int32_t payer_number) {
    return with_files([&](dictionary::ThreadDictionary& d) {
      dictionary::DictionaryFile& payer = d.file(RecordType::Payer);
      EXPECT_EQ(payer.Open(), 0);
      payer.Fields().set_integer("AUTOINC", payer_number);
      EXPECT_EQ(payer.TryFetch(payer.Key("KEYAUTOINC")), 0);
      const PayerCounts c{payer.Fields().integer("NUMBERONFILE"), payer.Fields().integer("NUMBERSLIPST4E")};
      payer.Close();
      return c;
    });
  }
  PayerCounts counts() { return counts(payer_); }

  // Every stored employee, as "<surname>|<PAYERAUTOINC>|<PRINT_T4E>|<box 14>|<box 30>|<NAME_01>".
  std::vector<std::string> employees() {
    return with_files([&](dictionary::ThreadDictionary& d) {
      dictionary::DictionaryFile& employee = d.file(RecordType::Employee);
      std::vector<std::string> out;
      EXPECT_EQ(employee.Open(), 0);
      runtime::file_set_key(employee.File(), employee.Key("KEYAUTOINC"));
      const dictionary::RecordView f = employee.Fields();
      while (employee.TryNext() == 0) {
        out.push_back(f.text("SURNAME_1") + "|" + std::to_string(f.integer("PAYERAUTOINC")) + "|" +
                      std::to_string(f.integer("PRINT_T4E")) + "|" + f.decimal("T4E_14_TOTALBENEFITSPAID").to_string() +
                      "|" + f.decimal("T4E_30_TOTALREPAYMENT").to_string() + "|" + f.text("NAME_01"));
      }
      employee.Close();
      return out;
    });
  }

  // Opens the browse and adds one employee with the given surname and boxes
  // ("FIELD VALUE" lines of the T4E tab); the form stays open for `after`.
  static std::string add_employee(const std::string& surname, const std::string& boxes,
                                  const std::string& after = "press OK\n") {
    return "press Insert\n"
           "set EMP:SURNAME_1 " + surname + "\n"
           "tab T4E\n" + boxes + after;
  }

  std::int32_t payer_ = 0;
};

}  // namespace brenvik::records::testing
