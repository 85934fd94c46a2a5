// Three stations of one office at work on one data folder at the same time,
// each a brvscript process driven from a thread of its own: one adds and
// changes recipients through the forms, one deletes payers (and their
// recipients with them), one imports recipients. However their work falls,
// the folder ends with every recipient under a payer that is on file, every
// recipient the forms stored (and no delete took away) still there, every
// import's recipients there, every payer's counts equal to its recipients,
// and sound table files.
//
// BRENVIK_STATION_ROUNDS sets how long the forms station works (a longer run
// by hand: BRENVIK_STATION_ROUNDS=200).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "stations/office_state.h"
#include "support/brvscript_station.h"
#include "support/table_check.h"
#include "support/temp_dir.h"

namespace brenvik::testing {
namespace {

constexpr int kPayers = 6;
constexpr int kImportLines = 15;
constexpr const char* kImportSurname = "Imported";

int rounds() {
  const char* set = std::getenv("BRENVIK_STATION_ROUNDS");
  const int n = set != nullptr ? std::atoi(set) : 0;
  return n > 0 ? n : 30;
}

// The rows of a browse a reply printed (the cells before the first TAB).
std::vector<std::string> row_names(const StationReply& reply) {
  std::vector<std::string> names;
  for (const std::string& line : reply.lines) {
    if (line.size() < 2 || (line.rfind("> ", 0) != 0 && line.rfind("  ", 0) != 0)) continue;
    names.push_back(line.substr(2, line.find('\t') - 2));
  }
  return names;
}

struct Acked {
  std::string payer;
  std::string surname;
};

class ThreeStations : public ::testing::Test {
 protected:
  ThreeStations() {
    std::ofstream csv(work.file("Wickgate.csv"), std::ios::binary);
    for (int i = 1; i <= kImportLines; ++i)
      csv << "123456782," << kImportSurname << ",Line" << i << ",5 Oak St,Victoria,BC,V8V2B2,100.00,0\n";
  }

  // The forms station: each round a recipient added under one payer (the
  // ones the other station deletes first, in turn with the others) and the
  // first one of that payer changed.
  void forms(BrvscriptStation& station) {
    for (int round = 0; round < rounds(); ++round) {
      const StationReply list = station.ask("menu Browse/Payers\nrows\n");
      if (!list.ok) return ADD_FAILURE() << "forms: " << list.last();
      const std::vector<std::string> payers = row_names(list);
      if (payers.empty()) return;
      const std::size_t pick = payers.size() - 1 - static_cast<std::size_t>(round) % payers.size();
      const std::string surname = "Form" + std::to_string(round);
      if (!station.ask("row " + std::to_string(pick + 1) + "\npress Select\nmenu Browse/T4E Employees\npress Insert\n").ok)
        return ADD_FAILURE() << "forms: no employee browse";
      StationReply r = station.ask("");
      if (r.window == "Adding an Employee") {
        r = station.ask("set EMP:SURNAME_1 " + surname + "\ntab T4E\nset EMP:T4E_15_REGULARBENEFITS 10.00\npress OK\n");
        if (!r.ok) return ADD_FAILURE() << "forms: " << r.last();
        for (const std::string& line : r.lines)
          if (line.rfind("message ", 0) == 0) note("forms: " + line);
        if (r.window == "Adding an Employee") {
          // Refused (the payer went meanwhile): it says so, nothing stored.
          EXPECT_TRUE(r.printed("message \"")) << "a refusal without a word";
          station.ask("press Cancel\n");
        } else {
          std::lock_guard lock(mutex_);
          acked_.push_back({payers[pick], surname});
        }
      }
      r = station.ask("rows\n");
      if (!row_names(r).empty()) {
        r = station.ask("row 1\npress Change\n");
        if (r.ok && r.window == "Changing Employee Data") {
          r = station.ask("tab T4E\nset EMP:T4E_17_EMPLOYMENTBENEFITS 5.00\npress OK\n");
          if (r.ok && r.window == "Changing Employee Data") station.ask("press Cancel\n");
        }
      }
      if (!station.ask("press Close\n").ok) return ADD_FAILURE() << "forms: the browse did not close";
    }
  }

  // The deleting station, for as long as the forms station works: the last
  // payer in name order is deleted while more than two are left, else a new one is added for
  // the forms station to fill; "Payer 1", where the imports go, stays.
  void deletes(BrvscriptStation& station) {
    int added = 0;
    while (!forms_done_) {
      const StationReply list = station.ask("menu Browse/Payers\nrows\n");
      if (!list.ok) return ADD_FAILURE() << "deletes: " << list.last();
      const std::vector<std::string> payers = row_names(list);
      const std::string last = std::to_string(payers.size());
      StationReply r;
      if (payers.size() > 2) {
        // The row of the list just shown (a list opened again may start
        // elsewhere).
        r = station.ask("row " + last + "\nanswer Yes\npress Delete\nrows\npress Close\n");
        // Only this station adds payers: one fewer is its delete.
        if (r.ok && row_names(r).size() < payers.size()) ++deleted_;
      } else {
        r = station.ask("press Insert\nset PYR:SLIPNAME_01 Payer B" + std::to_string(++added) + "\npress OK\npress Close\n");
      }
      if (!r.ok) return ADD_FAILURE() << "deletes: " << r.last();
      for (const std::string& line : r.lines)
        if (line.rfind("message ", 0) == 0 && line.find("Confirm Delete") == std::string::npos) note("deletes: " + line);
    }
  }

  // The importing station, for as long as the forms station works: the
  // export again and again into "Payer 1".
  void imports(BrvscriptStation& station) {
    while (!forms_done_) {
      const StationReply r =
          station.ask("menu Browse/Payers\nrow 1\npress Select\nmenu File/Import Wick Gate Data\nwait\n");
      if (!r.ok) return ADD_FAILURE() << "imports: " << r.last();
      // The closing box says what was stored, whether the import went
      // through or stopped (another station's hold on the counter).
      bool told = false;
      for (const std::string& line : r.lines) {
        const std::size_t at = line.find("Stored: 0 payer(s), ");
        if (line.rfind("message \"Data Transfer\"", 0) != 0 || at == std::string::npos) continue;
        told = true;
        imports_stored_ += std::atoi(line.c_str() + at + 20);
        if (line.find("Completed.") == std::string::npos) note("imports: " + line);
      }
      if (!told) return ADD_FAILURE() << "imports: no closing box: " << r.last();
    }
  }

  // What the stations were told, for the record of a failing run.
  void note(const std::string& line) {
    std::lock_guard lock(mutex_);
    told_ += line + "\n";
  }

  TempDir work, sysdir;
  std::string told_;
  std::mutex mutex_;
  std::vector<Acked> acked_;
  std::atomic<bool> forms_done_{false};
  int imports_stored_ = 0;
  int deleted_ = 0;
};

TEST_F(ThreeStations, FormsDeletesAndImportsAtOnceLeaveEveryRecipientUnderAPayerAndTheCountsTrue) {
  {
    BrvscriptStation setup(work.path(), sysdir.path());
    std::string script = "menu Browse/Operators\npress Insert\nset USR:USERNAME ANN\npress OK\npress Close\n"
                         "menu Browse/Payers\n";
    for (int i = 1; i <= kPayers; ++i) script += "press Insert\nset PYR:SLIPNAME_01 Payer " + std::to_string(i) + "\npress OK\n";
    script += "press Close\n";
    ASSERT_TRUE(setup.ask(script).ok);
    ASSERT_TRUE(setup.quit());
  }

  BrvscriptStation a(work.path(), sysdir.path()), b(work.path(), sysdir.path()), c(work.path(), sysdir.path());
  ASSERT_TRUE(a.running() && b.running() && c.running());
  std::thread forms_thread([&] {
    forms(a);
    forms_done_ = true;
  });
  std::thread deletes_thread([&] { deletes(b); });
  std::thread imports_thread([&] { imports(c); });
  forms_thread.join();
  deletes_thread.join();
  imports_thread.join();
  EXPECT_TRUE(a.quit());
  EXPECT_TRUE(b.quit());
  EXPECT_TRUE(c.quit());

  SCOPED_TRACE("the stations were told:\n" + told_);
  const OfficeState office = read_office(work.path() + "/");
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> counted;  // on file, slips
  std::set<std::pair<std::string, std::string>> present;                 // payer name, surname
  int imported = 0;
  for (const OfficeEmployee& e : office.employees) {
    const auto payer = office.payers.find(e.payer);
    ASSERT_NE(payer, office.payers.end()) << e.surname << " is kept under payer " << e.payer << ", not on file";
    ++counted[e.payer].first;
    counted[e.payer].second += e.prints ? 1 : 0;
    present.insert({payer->second.name, e.surname});
    if (e.surname == kImportSurname) ++imported;
  }
  for (const auto& [number, payer] : office.payers) {
    EXPECT_EQ(payer.on_file, counted[number].first) << payer.name;
    EXPECT_EQ(payer.slips, counted[number].second) << payer.name;
  }
  std::set<std::string> left;
  for (const auto& [number, payer] : office.payers) left.insert(payer.name);
  EXPECT_TRUE(left.contains("Payer 1"));
  EXPECT_GT(deleted_, 0) << "the deleting station deleted nothing";
  EXPECT_GT(imports_stored_, 0) << "the importing station imported nothing";
  for (const Acked& r : acked_) {
    if (left.contains(r.payer)) {
      EXPECT_TRUE(present.contains({r.payer, r.surname})) << r.surname << " was lost";
    }
  }
  EXPECT_EQ(imported, imports_stored_) << "what the import boxes said was stored";
  for (const char* name : {"T4EP150.BQT", "T4EC150.BQT"}) EXPECT_EQ(check_problems(work.file(name)), "") << name;
}

}  // namespace
}  // namespace brenvik::testing
