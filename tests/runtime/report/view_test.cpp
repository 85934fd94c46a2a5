// Views over real table files: order, range, filter with bound names,
// joins (outer and inner) and the counts a progress bar needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "dictionary/record_view.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/report/view.h"
#include "runtime/thread_context.h"
#include "support/tapped_table_driver.h"
#include "support/temp_dir.h"

namespace brenvik::runtime::report {
namespace {

using dictionary::RecordType;

// The code belongs to the current thread and is shared by all its file statements, so it has to be
// read before another statement replaces it.
int error_code() { return current_thread_context().errors().error_code(); }

// A table file of one record type, created empty in the test's folder.
class TableFile {
 public:
  TableFile(RecordType type, const std::string& path) : instance_(dictionary::make_file_instance(type)) {
    // The driver entry is set before the first file statement, so creating and opening already go
    // through the tapped driver.
    fcb().driver_entry = &fakes::TappedTableDriver::entry;
    instance_->set_file_name(path);
    file_create(fcb());
    EXPECT_EQ(error_code(), 0);
    file_open(fcb(), 0x42);
    EXPECT_EQ(error_code(), 0);
  }
  ~TableFile() {
    // The file must be closed before it can be destroyed.
    file_close(fcb());
    file_destroy(fcb());
  }
  FileControlBlock& fcb() { return instance_->control_block(); }
  KeyDescriptor& key(std::size_t n) { return instance_->keys()[n]; }
  // A window onto the file's live record buffer, not a copy. What is set here is what add()
  // stores, and after a read through a view it shows the record just read.
  dictionary::RecordView fields() {
    return dictionary::RecordView(*instance_->declaration().layout, instance_->record());
  }
  void add() {
    file_add(fcb());
    ASSERT_EQ(error_code(), 0);
    // Clearing the buffer keeps values of this record from carrying over into the next one where a
    // field is not set.
    instance_->clear_record();
  }

 private:
  std::unique_ptr<dictionary::FileInstance> instance_;
};

// One entry of the print sequence. The payer is the number the join looks up in the payers file,
// and it need not exist there.
struct Sequence {
  int user;
  int tag;
  int payer;
  const char* name;
};

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() : payers(RecordType::Payer, dir.file("T4EP150.BQT")), sequence(RecordType::PrintOne45, dir.file("PrintOne45.BQT")) {
    // Runs after both files have been created and opened, because members are constructed before
    // the constructor's body.
    fakes::TappedTableDriver::instance().reset();
    for (auto [id, name] : {std::pair{1, "Alpha"}, std::pair{2, "Beta"}}) {
      payers.fields().set_integer("AUTOINC", id);
      payers.fields().set_text("SLIPNAME_01", name);
      payers.add();
    }
    // Payer 3 does not exist.
    const Sequence rows[] = {
        {7, 501, 1, "Adams"}, {7, 501, 2, "Brown"}, {7, 3, 1, "Clark"}, {7, 501, 3, "Dunn"}, {8, 501, 1, "Evans"},
    };
    int autoinc = 0;
    // Record numbers are handed out from 1 in the order of the rows. The key order differs from
    // it: Clark's job 3 sorts before the 501 of the others of operator 7.
    for (const Sequence& r : rows) {
      auto f = sequence.fields();
      f.set_integer("AUTOINC", ++autoinc);
      f.set_integer("USER", r.user);
      f.set_integer("TAGNUMBER", r.tag);
      f.set_integer("PAYERAUTOINC", r.payer);
      f.set_text("NAME", r.name);
      sequence.add();
    }
  }

  // The print sequence of operator 7 for job 501, each entry with its payer.
  void set_up_slip_view(View& view, View::JoinKind kind) {
    // The range fixes the first part of this key, the operator, which leaves out Evans. The filter
    // then keeps the entries of the wanted job. The name it uses may be bound after the filter is
    // set, since names are checked at open(), and the binding reads tag_number through the fixture
    // each time it is asked.
    view.set_order(&sequence.key(1));  // ONE:KEYPRINTSEQ
    view.set_range({Decimal::from_int(7)});
    view.set_filter("ONE:TagNumber = TagNumber");
    view.names().bind_number("TagNumber", [this] { return Decimal::from_int(tag_number); });
    view.join(payers.fcb(), payers.key(0), {{"ONE:PAYERAUTOINC", "PYR:AUTOINC"}}, kind);
  }

  // "name/payer" of every record read, to the view's end.
  std::vector<std::string> read_all(View& view, bool forward = true) {
    std::vector<std::string> out;
    for (;;) {
      const int rc = forward ? view.next() : view.previous();
      if (rc != 0) {
        EXPECT_EQ(rc, kRecordNotAvailable);
        EXPECT_EQ(error_code(), kRecordNotAvailable);
        break;
      }
      EXPECT_EQ(error_code(), 0);
      // Both names are copied out at once, because the next read overwrites the two record
      // buffers.
      out.push_back(sequence.fields().text("NAME") + "/" + payers.fields().text("SLIPNAME_01"));
    }
    return out;
  }

  // Declared before the files: they need its paths when they are built, and their destructors
  // close and destroy files inside it.
  brenvik::testing::TempDir dir;
  TableFile payers;
  TableFile sequence;
  int tag_number = 501;
};

TEST_F(ViewTest, OrderRangeFilterAndAnOuterJoinWhoseRelatedRecordIsMissing) {
  View view(sequence.fcb());
  set_up_slip_view(view, View::JoinKind::outer);
  ASSERT_EQ(view.open(), 0);
  // This read takes Adams, so the list below starts with Brown.
  EXPECT_EQ(view.next(), 0);
  EXPECT_TRUE(view.related_found(0));
  // Dunn refers to payer 3, which does not exist. The empty name after the slash proves that Beta,
  // read for the record before, was not left in the payer's buffer.
  EXPECT_EQ(read_all(view), (std::vector<std::string>{"Brown/Beta", "Dunn/"}));
  EXPECT_FALSE(view.related_found(0));  // Dunn's payer is missing: its buffer was cleared
  EXPECT_EQ(view.filtered_out(), 1);    // Clark, of another job
  EXPECT_EQ(view.skipped_missing(), 0);
}

TEST_F(ViewTest, AnInnerJoinSkipsAndCountsARecordWithoutItsRelatedRecord) {
  View view(sequence.fcb());
  set_up_slip_view(view, View::JoinKind::inner);
  ASSERT_EQ(view.open(), 0);
  EXPECT_EQ(read_all(view), (std::vector<std::string>{"Adams/Alpha", "Brown/Beta"}));
  // Dunn alone is counted. Clark was dropped by the filter, which has a count of its own.
  EXPECT_EQ(view.skipped_missing(), 1);
}

TEST_F(ViewTest, ReadsBackwardsFromTheRangesEnd) {
  View view(sequence.fcb());
  set_up_slip_view(view, View::JoinKind::outer);
  ASSERT_EQ(view.open(), 0);
  // A first read backwards starts at the end of the range, not of the file, so Evans of operator 8
  // does not appear.
  EXPECT_EQ(read_all(view, false), (std::vector<std::string>{"Dunn/", "Brown/Beta", "Adams/Alpha"}));
}

TEST_F(ViewTest, TheFilterSeesBoundValuesAsTheyAreWhenARecordIsTested) {
  View view(sequence.fcb());
  set_up_slip_view(view, View::JoinKind::outer);
  // Changed after the name was bound but before any record is tested. A value captured at binding
  // would still select job 501.
  tag_number = 3;
  ASSERT_EQ(view.open(), 0);
  EXPECT_EQ(read_all(view), (std::vector<std::string>{"Clark/Alpha"}));
}

TEST_F(ViewTest, TheFilterNamesFieldsOfJoinedFilesAndBoundTexts) {
  View view(sequence.fcb());
  view.set_order(&sequence.key(1));
  view.join(payers.fcb(), payers.key(0), {{"ONE:PAYERAUTOINC", "PYR:AUTOINC"}});
  view.names().bind_text("Wanted", 30, [] { return std::string("Alpha"); });
  // Field names match whatever their case. No range is set, so Evans, who also has payer Alpha, is
  // within reach and has to be removed by the NOT.
  view.set_filter("pyr:slipname_01 = Wanted AND NOT (ONE:NAME = 'Evans')");
  ASSERT_EQ(view.open(), 0);
  // In key order: operator, then job (Clark's 3 before Adams's 501).
  EXPECT_EQ(read_all(view), (std::vector<std::string>{"Clark/Alpha", "Adams/Alpha"}));
}

TEST_F(ViewTest, ARefusedFilterIsReportedAndTheViewReadsWithoutIt) {
  View view(sequence.fcb());
  view.set_order(&sequence.key(1));
  view.set_filter("ONE:NAME = Nobody");  // an unknown name
  // The error is returned although the view does open. A caller that takes a non-zero result to
  // mean a closed view would be wrong here: all five records can be read, unfiltered.
  EXPECT_EQ(view.open(), kInvalidFilterExpression);
  ASSERT_TRUE(view.filter_problem().has_value());
  EXPECT_NE(view.filter_problem()->message.find("Nobody"), std::string::npos);
  EXPECT_TRUE(view.is_open());
  EXPECT_EQ(read_all(view).size(), 5u);
}

TEST_F(ViewTest, ALinkOrRangeThatNamesNoFieldIsRefusedAtOpen) {
  {
    View view(sequence.fcb());
    view.join(payers.fcb(), payers.key(0), {{"ONE:NOSUCHFIELD", "PYR:AUTOINC"}});
    // Unlike a refused filter, a link to an unknown field leaves the view closed, as there is no
    // sensible way to read without it.
    EXPECT_EQ(view.open(), kInvalidRecordDeclaration);
    EXPECT_FALSE(view.is_open());
  }
  {
    View view(sequence.fcb());  // a range without an order key
    // Range values apply to the leading fields of the order key, so without a key they have
    // nothing to limit.
    view.set_range({Decimal::from_int(7)});
    EXPECT_EQ(view.open(), kInvalidRecordDeclaration);
  }
  View closed(sequence.fcb());
  EXPECT_EQ(closed.next(), kFileNotOpen);
}

TEST_F(ViewTest, RecordOrderReadsEveryRecordAndCountsForTheProgressBar) {
  View view(sequence.fcb());
  ASSERT_EQ(view.open(), 0);
  EXPECT_EQ(view.records_to_read(), 5);
  EXPECT_EQ(view.percent_read(), 0);
  ASSERT_EQ(view.next(), 0);
  ASSERT_EQ(view.next(), 0);
  // Two of five records read is 40 percent; the remaining three bring it to 100.
  EXPECT_EQ(view.percent_read(), 40);
  EXPECT_EQ(read_all(view).size(), 3u);
  EXPECT_EQ(view.percent_read(), 100);
  EXPECT_EQ(error_code(), kRecordNotAvailable);  // the count left the end of the view alone
}

TEST_F(ViewTest, AnEmptyFileEndsAtOnceAndItsPercentageStaysZero) {
  TableFile empty(RecordType::TagFile_, dir.file("TAGFILE_.BQT"));
  View view(empty.fcb());
  view.set_order(&empty.key(2));  // TF_:PAYERKEY
  ASSERT_EQ(view.open(), 0);
  EXPECT_EQ(view.records_to_read(), 0);
  EXPECT_EQ(view.next(), kRecordNotAvailable);
  // With no records to read there is no total to divide by, so the percentage stays 0 even at the
  // end.
  EXPECT_EQ(view.percent_read(), 0);
}

TEST_F(ViewTest, QuickScanIsSentToThePrimaryFilesDriver) {
  View view(sequence.fcb());
  // The view is never opened here: the setting goes to the driver straight away.
  view.quick_scan(true);
  view.quick_scan(false);
  std::vector<std::string> sent;
  // The tapped driver also records other calls, such as the fixture's own, so the sent commands
  // are picked out before comparing.
  for (const auto& call : fakes::TappedTableDriver::instance().calls())
    if (call.operation == FileOperation::Send) sent.push_back(call.sent);
  EXPECT_EQ(sent, (std::vector<std::string>{"QUICKSCAN=on", "QUICKSCAN=off"}));
}

}  // namespace
}  // namespace brenvik::runtime::report
