// The previous year's payers and recipients copied into this year's files.

#include <filesystem>

#include "filing/transfers/prior_year_pass.h"
#include "transfer_office.h"

namespace brenvik::filing::transfers::testing {
namespace {

// The tests build last year's two files in a temporary folder, run the transfer from them, and
// compare the outcome with the rows read back from this year's tables. The path names live in the
// shared program globals: the constructor sets where the transfer reads, and last_year points the
// current-year names at the old folder while it writes there. A test therefore calls old_office
// before run, unless missing files are its subject. The option number given to run decides what is
// changed or left behind on the way.
class PriorYearTransfer : public TransferOffice {
 protected:
  PriorYearTransfer() {
    dictionary::ProgramGlobals& g = dictionary::globals();
    g.prior_payer_file.set(prior.file("T4EP140.BQT"));
    g.prior_employee_file.set(prior.file("T4EC140.BQT"));
  }
  // Last year's files are written through this year's types, named there.
  template <typename F>
  void last_year(F f) {
    // The current names are copied into strings before they are overwritten, so they can be put
    // back after f. Without that, the transfer and the read-back would work on last year's files
    // instead of this year's.
    dictionary::ProgramGlobals& g = dictionary::globals();
    const std::string parent = g.file_parent.get(), child = g.file_child.get();
    g.file_parent.set(last_year_folder + "/T4EP140.BQT");
    g.file_child.set(last_year_folder + "/T4EC140.BQT");
    f();
    g.file_parent.set(parent);
    g.file_child.set(child);
  }
  // Two payers and three recipients, the base of the counts in the tests: Harbour Ltd of 2014 has
  // one paid and one unpaid recipient, Old Mill of 2012 has one paid. The numbers given to the
  // payers are kept in harbour and old.
  void old_office() {
    last_year([&] {
      harbour = add_payer("Harbour Ltd", "2014", "120.00");
      add_recipient(harbour, "Paid", true, "500.00");
      add_recipient(harbour, "Unpaid", false);
      old = add_payer("Old Mill", "2012", "50.00");
      add_recipient(old, "Miller", true, "75.00");
    });
  }
  // A null progress means the run is not watched: the local NoProgress takes its place and lives
  // until the transfer has returned.
  TransferOutcome run(std::uint8_t code, FilingProgress* progress = nullptr) {
    NoProgress none;
    return TransferPriorYear(PriorYearOptions::from_code(code), progress ? *progress : none);
  }

  // Must stay declared before last_year_folder, which is initialised from its path; members are
  // built in the order of their declaration.
  brenvik::testing::TempDir prior;
  std::string last_year_folder = prior.path();
  std::int32_t harbour = 0, old = 0;
};

TEST_F(PriorYearTransfer, OptionsTravelAsOneNumber) {
  // The codes 0 to 7 cover each combination of three on/off options. Options made without a code
  // equal 7, so the default is everything on.
  for (std::uint8_t code = 0; code < 8; ++code) EXPECT_EQ(PriorYearOptions::from_code(code).code(), code);
  EXPECT_EQ(PriorYearOptions{}.code(), 7);
}

TEST_F(PriorYearTransfer, AllOptionsMoveTheYearClearTheMoneyAndLeaveTheUnpaidBehind) {
  // A payer already in this year's file shows that the transfer adds behind existing rows and
  // numbers from there, instead of starting over.
  const std::int32_t existing = add_payer("Already Here", "2015");
  old_office();
  const TransferOutcome outcome = run(7);
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(outcome.payers, 2);
  // Last year holds three recipients, but Unpaid stays behind: 3 - 1 = 2.
  EXPECT_EQ(outcome.recipients, 2);
  const std::vector<StoredPayer> p = payers();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].number, existing);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_GT(p[i].number, existing) << "new numbers, after those already given";
    EXPECT_EQ(p[i].year, "2015");
    EXPECT_EQ(p[i].summary_type, "0");
    EXPECT_EQ(p[i].filing_method, "3");
    EXPECT_EQ(p[i].data_type, "1");
    EXPECT_EQ(p[i].remittance, "0.00");
    // The count is of the recipients that arrived, not last year's figure: Harbour had two and
    // lost Unpaid, Old Mill had one, so both end at 1.
    EXPECT_EQ(p[i].on_file, 1);
    EXPECT_EQ(p[i].slips, 0) << "the money option clears the print flag too";
  }
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].surname, "Paid");
  EXPECT_EQ(r[0].payer, p[1].number);
  // Cleared boxes keep their own form: an amount becomes "0.00", the rate becomes "0".
  EXPECT_EQ(r[0].boxes.at("T4E_15_REGULARBENEFITS"), "0.00");
  EXPECT_EQ(r[0].boxes.at("T4E_07_REPAYMENTRATE"), "0");
  EXPECT_EQ(r[0].sin, 46454286) << "everything else travels";
  EXPECT_EQ(r[1].surname, "Miller");
  EXPECT_EQ(r[1].payer, p[2].number);
}

TEST_F(PriorYearTransfer, NoOptionsKeepTheAmountsAndMoveAnOlderYearToLastYear) {
  old_office();
  // Code 0 switches all the options off, so amounts, print flags and the unpaid recipient come
  // along.
  const TransferOutcome outcome = run(0);
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  const std::vector<StoredPayer> p = payers();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].year, "2014");
  EXPECT_EQ(p[0].summary_type, "1");
  EXPECT_EQ(p[0].remittance, "120.00");
  // Both Harbour recipients arrive but only Paid has a slip to print, hence 2 on file and 1 slip.
  EXPECT_EQ(p[0].on_file, 2);
  EXPECT_EQ(p[0].slips, 1);
  EXPECT_EQ(p[1].name, "Old Mill");
  EXPECT_EQ(p[1].year, "2014") << "2012 arrives as the year before the tax year";
  const std::vector<StoredRecipient> r = recipients();
  // Harbour's two recipients come first, so Miller is at index 2.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].boxes.at("T4E_15_REGULARBENEFITS"), "500.00");
  EXPECT_EQ(r[2].boxes.at("T4E_15_REGULARBENEFITS"), "75.00");
}

TEST_F(PriorYearTransfer, TheUnpaidStayBehindEvenWithoutTheMoneyOption) {
  old_office();
  // Code 4 sets the option for the unpaid alone. Unpaid is left out, 3 - 1 = 2, while the money
  // option is off and so the print flag and Harbour's slip count stay at 1.
  ASSERT_TRUE(run(4).ok());
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].print, 1);
  EXPECT_EQ(payers()[0].slips, 1);
}

// The transfer does not look for payers it has brought over before. A second run appends the whole
// set again: 2 + 2 payers and 3 + 3 recipients, with Harbour Ltd at index 0 and again at index 2.
TEST_F(PriorYearTransfer, TransferringTwiceGivesEveryoneTwiceUnderNewNumbers) {
  old_office();
  ASSERT_TRUE(run(0).ok());
  ASSERT_TRUE(run(0).ok());
  const std::vector<StoredPayer> p = payers();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[2].name, "Harbour Ltd");
  EXPECT_NE(p[0].number, p[2].number);
  EXPECT_EQ(recipients().size(), 6u);
}

TEST_F(PriorYearTransfer, ACancelStopsBetweenPayersAndSaysWhatWasStored) {
  old_office();
  CancelAt cancel(2);  // after the first payer
  const TransferOutcome outcome = run(0, &cancel);
  EXPECT_EQ(outcome.end, TransferEnd::cancelled);
  // Counts and tables must agree after a cancel: Harbour with both its recipients, and nothing of
  // Old Mill.
  EXPECT_EQ(outcome.payers, 1);
  EXPECT_EQ(outcome.recipients, 2);
  EXPECT_EQ(payers().size(), 1u);
  EXPECT_EQ(recipients().size(), 2u);
  const runtime::MessageBoxRequest box = outcome_box(outcome, false);
  EXPECT_NE(box.text.find("Cancelled."), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("1 payer(s), 2 recipient(s)"), std::string::npos) << box.text;
}

TEST_F(PriorYearTransfer, AMissingPriorYearFileStoresNothingAndSaysWhy) {
  const std::int32_t existing = add_payer("Already Here", "2015");
  // old_office is not called, so the names set by the constructor lead to no file.
  const TransferOutcome outcome = run(7);
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_NE(outcome.failure.find(prior.file("T4EP140.BQT") + " is not there"), std::string::npos) << outcome.failure;
  EXPECT_TRUE(halted.empty()) << "a missing file must not end the program";
  const std::vector<StoredPayer> p = payers();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].number, existing);
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing

namespace brenvik::filing::transfers::testing {
namespace {

TEST_F(PriorYearTransfer, APayerFileWithoutItsEmployeeFileIsRefused) {
  old_office();
  // The payer file stays whole, so only a look at both files before the first payer is stored can
  // leave the payer table empty.
  std::filesystem::remove(prior.file("T4EC140.BQT"));
  const TransferOutcome outcome = run(0);
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_NE(outcome.failure.find("T4EC140.BQT is not there"), std::string::npos) << outcome.failure;
  EXPECT_TRUE(payers().empty());
  EXPECT_TRUE(halted.empty());
}

TEST_F(PriorYearTransfer, AFailedAddTakesBackThePayerItBelongsToAndKeepsTheOnesBefore) {
  // Harbour's two recipients are let through and the add of Miller fails. By then Old Mill itself
  // has been added, so the payer has to be undone together with the recipient.
  old_office();
  // The third recipient written is the first of the second payer.
  tap().plan({runtime::FileOperation::Add, "T4EC150.BQT", 2, 90});
  const TransferOutcome outcome = run(0);
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_NE(outcome.failure.find("Employee"), std::string::npos) << outcome.failure;
  EXPECT_EQ(outcome.payers, 1);
  EXPECT_EQ(outcome.recipients, 2);
  // The planned failure is lifted before the tables are read back.
  tap().reset();
  const std::vector<StoredPayer> p = payers();
  ASSERT_EQ(p.size(), 1u) << "the second payer went back with its recipient";
  EXPECT_EQ(p[0].name, "Harbour Ltd");
  EXPECT_EQ(p[0].on_file, 2);
  EXPECT_EQ(recipients().size(), 2u);
  expect_sound_table_files(data.path());
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing

namespace brenvik::filing::transfers::testing {
namespace {

// A damaged file of last year is told before anything is stored, like a
// missing one, and the program goes on: before, its open raised the fatal
// file-access message that ends the program.
TEST_F(PriorYearTransfer, ADamagedPriorYearFileStoresNothingAndDoesNotEndTheProgram) {
  struct Case {
    const char* file;
    const char* damage;  // "garbage": a file of no table; "cut": its first half; "pages": bytes overwritten past the header
  };
  const Case cases[] = {{"T4EP140.BQT", "garbage"}, {"T4EC140.BQT", "garbage"}, {"T4EP140.BQT", "cut"},
                        {"T4EC140.BQT", "cut"},     {"T4EC140.BQT", "pages"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.damage);
    // Each case gets a folder of its own, case1 to case5, so no case meets files damaged by the
    // one before.
    const std::string folder = prior.file("case" + std::to_string(++n));
    std::filesystem::create_directories(folder);
    dictionary::ProgramGlobals& g = dictionary::globals();
    g.prior_payer_file.set(folder + "/T4EP140.BQT");
    g.prior_employee_file.set(folder + "/T4EC140.BQT");
    // Has to name the same folder as the two globals above: old_office writes here, the transfer
    // reads there.
    last_year_folder = folder;
    old_office();
    const std::string path = folder + "/" + c.file;
    const auto size = std::filesystem::file_size(path);
    const std::string damage = c.damage;
    if (damage == "garbage") {
      // The temporary stream closes at the end of the statement, so the bytes are on disk before
      // the transfer opens the file.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
    } else if (damage == "cut") {
      std::filesystem::resize_file(path, size / 2);
    } else {
      // Opening for both reading and writing keeps the old content. From the middle on, size / 2 -
      // 1 bytes are replaced: for 8192 bytes, 4096 + 4095 = 8191, so the length does not change
      // and only the content is wrong.
      std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(static_cast<std::streamoff>(size / 2));
      f << std::string(static_cast<std::size_t>(size / 2 - 1), '\x5A');
    }
    halted.clear();
    const TransferOutcome outcome = run(0);
    EXPECT_EQ(outcome.end, TransferEnd::failed);
    // Either file may be the one found unreadable: the two are read
    // together, and a cut employee file can show first while the payers
    // are read.
    EXPECT_NE(outcome.failure.find(folder + "/T4E"), std::string::npos) << outcome.failure;
    EXPECT_NE(outcome.failure.find(" cannot be read"), std::string::npos) << outcome.failure;
    EXPECT_NE(outcome.failure.find("nothing was transferred"), std::string::npos) << outcome.failure;
    EXPECT_TRUE(halted.empty()) << "a damaged file must not end the program";
    // No case stores anything, so the tables are still empty after each of the five.
    EXPECT_TRUE(payers().empty());
    EXPECT_TRUE(recipients().empty());
  }
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing
