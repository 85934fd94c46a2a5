#include "printing/reports/tagged_payer_report.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "printing/reports/report_files.h"

namespace brenvik::printing::reports {

using dictionary::RecordType;
using runtime::Decimal;
using runtime::report::View;

runtime::FileControlBlock& TaggedPayerReport::Primary() { return data_file(RecordType::TagFile_); }

void TaggedPayerReport::OpenTagFiles(ListingRun& run) {
  open_data_file(run, RecordType::Employee, true);
  open_data_file(run, RecordType::Payer, true);
  open_data_file(run, RecordType::TagFile_, true);
  open_data_file(run, RecordType::Lookup, false);
}

void TaggedPayerReport::SetUpView(View& view, bool) {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  view.set_order(&d.file(RecordType::TagFile_).Key("PAYERKEY"));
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
  return static_cast<std::int32_t>(dictionary::thread_dictionary().fields(RecordType::TagFile_).integer("PAYERAUTOINC"));
}

void TaggedPayerReport::TakeHeadings() {
  headings_ = payer_headings(dictionary::thread_dictionary().fields(RecordType::Payer), french());
}

}  // namespace brenvik::printing::reports
