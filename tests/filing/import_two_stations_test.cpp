// An import while another station adds recipients to the same folder: two
// processes on one data folder. The second station is this test program
// run again with one test chosen, which numbers and adds recipients one by
// one, as the recipient form does, until the import has ended. Before, the
// import took its numbers inside its own transaction: a station holding
// the counter waited for that transaction while the import waited for the
// counter, and the import stopped with "Record Is Already Held (43)"
// whatever the answer to "Try Again?".

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "filing/transfers/prior_year_pass.h"
#include "filing/transfers/recipient_import.h"
#include "runtime/file_transaction.h"
#include "transfer_office.h"

extern char** environ;

namespace brenvik::filing::transfers::testing {
namespace {

constexpr const char* kStationVariable = "BRENVIK_SECOND_STATION";

// The second station's side: runs only when the first started it.
class SecondStation : public TransferOffice {};

TEST_F(SecondStation, AddsRecipientsOneByOneUntilTheImportHasEnded) {
  const char* folder = std::getenv(kStationVariable);
  if (folder == nullptr) GTEST_SKIP() << "run by the two-station test";
  const std::string here(folder);
  dictionary::globals().file_child.set(here + "/T4EC150.BQT");
  dictionary::globals().file_parent.set(here + "/T4EP150.BQT");
  dictionary::DictionaryFile& e = file(RecordType::Employee);
  ASSERT_EQ(e.Open(), 0);
  // As the recipient form does: a number when the form opens, the record
  // when it is saved, each on its own.
  for (int round = 0; !std::filesystem::exists(here + "/import-done"); ++round) {
    ASSERT_EQ(e.PrimeRecord(), 0);
    e.Fields().set_integer("PAYERAUTOINC", 999);
    e.Fields().set_text("SURNAME_1", "Other Station");
    ASSERT_EQ(e.Insert(), 0);
    if (round == 0) std::ofstream(here + "/station-ready") << "1";
  }
  e.Close();
}

class TwoStations : public TransferOffice {
 protected:
  pid_t start_station() {
    std::vector<std::string> env;
    for (char** v = environ; *v != nullptr; ++v) env.emplace_back(*v);
    env.push_back(std::string(kStationVariable) + "=" + data.path());
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=SecondStation.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    return pid;
  }
  void wait_ready() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(data.file("station-ready")) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(std::filesystem::exists(data.file("station-ready")));
  }
  static int wait_station(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(TwoStations, AnImportGoesOnWhileAnotherStationAddsRecipients) {
  const std::int32_t payer = add_payer("Busy Ltd", "2015");
  dictionary::globals().current_payer.store(payer);
  std::string text;
  for (int i = 0; i < 1000; ++i) text += special_line("R" + std::to_string(i) + ", X", "", "", "BC", "", "", "1.00", "");
  write_file("Drolm.prn", text);
  const pid_t station = start_station();
  ASSERT_GT(station, 0);
  wait_ready();
  NoProgress none;
  const TransferOutcome outcome = ImportRecipients(ImportSource::special, none);
  std::ofstream(data.file("import-done")) << "1";
  EXPECT_EQ(wait_station(station), 0);
  EXPECT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_TRUE(shown().empty()) << shown().front();
  EXPECT_EQ(outcome.recipients, 1000);
  const std::vector<StoredRecipient> r = recipients();
  std::set<std::int64_t> numbers;
  std::size_t imported = 0;
  for (const StoredRecipient& s : r) {
    numbers.insert(s.number);
    if (s.payer == payer) ++imported;
  }
  EXPECT_EQ(imported, 1000u);
  EXPECT_GT(r.size(), imported) << "the other station added recipients meanwhile";
  EXPECT_EQ(numbers.size(), r.size()) << "no number given twice";
  EXPECT_EQ(payers()[0].on_file, 7 + 1000);
  expect_sound_table_files(data.path());
}

// The prior-year transfer numbers each payer's records before its
// transaction too, for the same reason.
TEST_F(TwoStations, APriorYearTransferGoesOnWhileAnotherStationAddsRecipients) {
  brenvik::testing::TempDir prior;
  in_folder(prior.path(), [&] {
    for (int p = 0; p < 10; ++p) {
      const std::int32_t payer = add_payer("Old " + std::to_string(p), "2014");
      for (int e = 0; e < 40; ++e) add_recipient(payer, "R" + std::to_string(e), true, "5.00");
    }
  });
  dictionary::globals().prior_payer_file.set(prior.file("T4EP150.BQT"));
  dictionary::globals().prior_employee_file.set(prior.file("T4EC150.BQT"));
  const pid_t station = start_station();
  ASSERT_GT(station, 0);
  wait_ready();
  NoProgress none;
  const TransferOutcome outcome = TransferPriorYear(PriorYearOptions::from_code(0), none);
  std::ofstream(data.file("import-done")) << "1";
  EXPECT_EQ(wait_station(station), 0);
  EXPECT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_TRUE(shown().empty()) << shown().front();
  EXPECT_EQ(outcome.payers, 10);
  EXPECT_EQ(outcome.recipients, 400);
  const std::vector<StoredRecipient> r = recipients();
  std::set<std::int64_t> numbers;
  for (const StoredRecipient& s : r) numbers.insert(s.number);
  EXPECT_EQ(numbers.size(), r.size()) << "no number given twice";
  EXPECT_GT(r.size(), 400u) << "the other station added recipients meanwhile";
  expect_sound_table_files(data.path());
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing
