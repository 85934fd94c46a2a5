/*
 * Gives the tagged-payer reports their common run: the tag file drives the view, each tag is
 * joined to its payer, and the derived report's ProcessRecord handles one payer at a time. The
 * derived report must call TakeHeadings for a record before it prints, since the page header reads
 * headings_ at printing time. The date and time in the same header come from FillHeading.
 */
#include "printing/reports/tagged_payer_report.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "printing/reports/report_files.h"

namespace brenvik::printing::reports {

using dictionary::RecordType;
using runtime::Decimal;
using runtime::report::View;

runtime::FileControlBlock& TaggedPayerReport::Primary() { return data_file(RecordType::TagFile_); }

report::Band TaggedPayerReport::StartPageHeader(int caption_x, int caption_width, const std::string& time_caption,
                                                const std::string& date_picture) {
  using report::Alignment;
  using report::FieldValue;
  report::Band header;
  header.name = "PageHeader";
  // The header ends at 250 + 792 = 1042, ten units above the place where ReconReport's body
  // starts.
  header.place = report::Rect{250, 250, 8000, 792};
  header.height = 792;
  header.font = arial(8);
  header.add(caption(caption_x, 0, caption_width, "Date:"));
  header.add(field(417, 0, 1200, [this] { return FieldValue{today_}; }, date_picture));
  header.add(caption(caption_x, 135, caption_width, time_caption));
  header.add(field(417, 135, 1200, [this] { return FieldValue{time_}; }));
  header.add(field(2000, 0, 4000, [this] { return FieldValue{headings_.heading}; }, "@s54", Alignment::centre))
      .named("PayerHeading")
      .with_font(arial(10));
  return header;
}

void TaggedPayerReport::OpenTagFiles(ListingRun& run) {
  open_data_file(run, RecordType::Employee, true);
  open_data_file(run, RecordType::Payer, true);
  open_data_file(run, RecordType::TagFile_, true);
  open_data_file(run, RecordType::Lookup, false);
}

// The second order is ignored: payers come in PAYERKEY order, and the start mode orders only the
// employees within a payer.
void TaggedPayerReport::SetUpView(View& view, bool) {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  view.set_order(&d.file(RecordType::TagFile_).Key("PAYERKEY"));
  // The names G:User and TagNumber get their values from the two bindings below; the user is read
  // when its binding is called, the job is a fixed copy.
  view.set_filter("TF_:Usr = G:User AND (TF_:Tbl = TagNumber)");
  view.names().bind_number("G:User", [] { return Decimal::from_int(dictionary::globals().user.load()); });
  const std::int16_t job = job_;
  view.names().bind_number("TagNumber", [job] { return Decimal::from_int(job); });
  view.join(data_file(RecordType::Payer), d.file(RecordType::Payer).Key("KEYAUTOINC"),
            {{"TF_:PAYERAUTOINC", "PYR:AUTOINC"}}, View::JoinKind::inner);
}

void TaggedPayerReport::FillHeading(ListingRun& run) {
  today_ = run.Today();
  time_ = run.StartTime();
}

std::int32_t TaggedPayerReport::TaggedPayer() const {
  // Answers for the tag now in the buffer, so the number holds only while the view stands on that
  // record.
  return static_cast<std::int32_t>(dictionary::thread_dictionary().fields(RecordType::TagFile_).integer("PAYERAUTOINC"));
}

void TaggedPayerReport::TakeHeadings() {
  headings_ = payer_headings(dictionary::thread_dictionary().fields(RecordType::Payer), french());
}

}  // namespace brenvik::printing::reports
