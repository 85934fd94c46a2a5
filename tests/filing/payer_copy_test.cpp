// Chosen payers copied with their recipients from one data folder to another.

#include "filing/transfers/payer_copy_pass.h"
#include "records/job_codes.h"
#include "transfer_office.h"

namespace brenvik::filing::transfers::testing {
namespace {

// The payers are written to the data folder and copied to `other` or back into the data folder.
// The readers payers() and recipients() follow the folder in force, so results in `other` have to
// be read inside in_folder.
class PayerCopy : public TransferOffice {
 protected:
  // One payer has two recipients, of which only the first is to be printed, and the other has
  // none. Together they cover the copying of a family of records and of a payer alone.
  PayerCopy() {
    obrien = add_payer("O'Brien & Co", "2015", "12.00");
    add_recipient(obrien, "Tremblay", true, "100.00");
    add_recipient(obrien, "Nguyen", false);
    alone = add_payer("Alone Inc", "2015");
  }
  // The tag record is cleared by hand before it is filled, so nothing from an earlier tag remains
  // in it. The same payer may be tagged under several jobs, and `job` tells those entries apart.
  void tag(std::int32_t payer, const std::string& name, std::int16_t job = records::job::kTransferData) {
    dictionary::DictionaryFile& t = file(RecordType::TagFile_);
    ASSERT_EQ(t.Open(), 0);
    t.Instance().clear_record();
    const RecordView f = t.Fields();
    f.set_integer("USR", 1);
    f.set_integer("TBL", job);
    f.set_integer("PTR", payer);
    f.set_integer("PAYERAUTOINC", payer);
    f.set_text("SUMNAME", name);
    ASSERT_EQ(t.Insert(), 0);
    t.Close();
  }
  // The source files on the data folder, the copies on `to`.
  TransferOutcome copy(const std::vector<std::int32_t>& numbers, const std::string& to, FilingProgress* progress = nullptr) {
    // The source files are opened while the data folder is in force and the second pair while `to`
    // is. CopyPayers runs after in_folder has returned, so each file has to stay with the folder
    // it was opened in. That makes a copy between folders possible, and also one from a folder
    // into itself.
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    dictionary::DictionaryFile& e = file(RecordType::Employee);
    EXPECT_EQ(p.Open(), 0);
    EXPECT_EQ(e.Open(), 0);
    in_folder(to, [&] {
      EXPECT_EQ(file(RecordType::Payer2).Open(), 0);
      EXPECT_EQ(file(RecordType::Recipient2).Open(), 0);
    });
    // Declared outside the call because it is passed by reference and must last until CopyPayers
    // returns.
    NoProgress none;
    TransferOutcome outcome = CopyPayers(numbers, progress ? *progress : none);
    file(RecordType::Recipient2).Close();
    file(RecordType::Payer2).Close();
    e.Close();
    p.Close();
    return outcome;
  }

  brenvik::testing::TempDir other;
  std::int32_t obrien = 0, alone = 0;
};

TEST_F(PayerCopy, TheTaggedPayersOfTheJobComeInNameOrder) {
  tag(obrien, "O'Brien & Co");
  tag(alone, "Alone Inc");
  // The same payer under another job must not show up a second time in the list for the transfer
  // job.
  tag(obrien, "O'Brien & Co", records::job::kInternetFile);
  EXPECT_EQ(tagged_payers(1, records::job::kTransferData), (std::vector<std::int32_t>{alone, obrien}));
  EXPECT_TRUE(tagged_payers(2, records::job::kTransferData).empty());
}

TEST_F(PayerCopy, APayerTravelsWithEveryRecipientAndItsCountsUnderNewNumbers) {
  // The target already holds a payer, so the copies land behind it at indexes 1 and 2 and their
  // recipients must be tied to the numbers given there.
  in_folder(other.path(), [&] { add_payer("Resident", "2015"); });
  const TransferOutcome outcome = copy({obrien, alone}, other.path());
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(outcome.payers, 2);
  EXPECT_EQ(outcome.recipients, 2);
  std::vector<StoredPayer> p;
  std::vector<StoredRecipient> r;
  in_folder(other.path(), [&] {
    p = payers();
    r = recipients();
  });
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].name, "O'Brien & Co");
  EXPECT_EQ(p[1].remittance, "12.00");
  // The stored count is 7 although just two recipients exist, which shows that the copy takes the
  // number over and does not count again.
  EXPECT_EQ(p[1].on_file, 7) << "counts travel as they are";
  EXPECT_EQ(p[2].name, "Alone Inc") << "a payer without recipients is copied alone";
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].payer, p[1].number);
  EXPECT_EQ(r[1].payer, p[1].number);
  EXPECT_EQ(r[0].boxes.at("T4E_15_REGULARBENEFITS"), "100.00");
  EXPECT_EQ(payers().size(), 2u) << "the source is only read";
  EXPECT_EQ(recipients().size(), 2u);
}

TEST_F(PayerCopy, IntoTheSameFolderEveryCopiedPayerIsThereTwice) {
  // Source and target are the same files here. Two recipients must become exactly four: a pass
  // that also picked up the records it had just added would give more.
  const TransferOutcome outcome = copy({obrien}, data.path());
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  const std::vector<StoredPayer> p = payers();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[2].name, "O'Brien & Co");
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].payer, p[2].number);
  EXPECT_EQ(r[3].payer, p[2].number);
}

TEST_F(PayerCopy, APayerGoneSinceItWasTaggedIsNotedAndPassedOver) {
  // No payer has the number 9999. The run still ends well, with a note that names the number, and
  // goes on to the next payer.
  const TransferOutcome outcome = copy({9999, alone}, other.path());
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(outcome.payers, 1);
  ASSERT_EQ(outcome.notes.size(), 1u);
  EXPECT_NE(outcome.notes[0].find("9999"), std::string::npos);
}

TEST_F(PayerCopy, ACancelStopsBeforeTheNextPayer) {
  // Progress is asked before each payer: the first answer lets O'Brien & Co through with its
  // recipients, the second stops the run before Alone Inc.
  CancelAt cancel(2);
  const TransferOutcome outcome = copy({obrien, alone}, other.path(), &cancel);
  EXPECT_EQ(outcome.end, TransferEnd::cancelled);
  EXPECT_EQ(outcome.payers, 1);
  in_folder(other.path(), [&] { EXPECT_EQ(payers().size(), 1u); });
}

TEST_F(PayerCopy, AFailedCopyOfARecipientTakesBackItsPayer) {
  // One add to the recipient file succeeds and the second fails, so the payer and its first
  // recipient are already written when the error comes. Both must go, and Alone Inc is not tried
  // after the failure.
  tap().plan({runtime::FileOperation::Add, "T4EC150.BQT", 1, 90});
  const TransferOutcome outcome = copy({obrien, alone}, other.path());
  tap().reset();
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_EQ(outcome.payers, 0);
  in_folder(other.path(), [&] {
    EXPECT_TRUE(payers().empty());
    EXPECT_TRUE(recipients().empty());
  });
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing
