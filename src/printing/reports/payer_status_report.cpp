/*
 * Prints one line for each payer, with contact, filing state and slip counts, and ends with
 * totals. The Payer file is the primary file, and SetUpView chooses the key it is read by.
 * ProcessRecord handles one payer at a time: it copies or works out the values into members, adds
 * them to the running totals and prints the detail band. The layout's fields read those members
 * when their band is printed, so the values have to be in place first.
 */
#include "printing/reports/payer_status_report.h"

#include "dictionary/thread_dictionary.h"
#include "printing/reports/layout_parts.h"
#include "printing/reports/payer_texts.h"
#include "printing/reports/report_files.h"

namespace brenvik::printing::reports {

using dictionary::RecordType;
using report::Alignment;
using runtime::Decimal;

namespace {

dictionary::RecordView payer() { return dictionary::thread_dictionary().fields(RecordType::Payer); }

}  // namespace

// The fields capture this object's address, so the layout belongs to this one report and cannot
// serve a copy.
PayerStatusReport::PayerStatusReport() { BuildLayout(); }

void PayerStatusReport::BuildLayout() {
  // The places fit together down the page: the header ends at 250 + 448 = 698, the body runs from
  // 708 to 10427, and the footer starts at 10500. Changing one height means checking the others.
  layout_.body = report::Rect{250, 708, 8000, 9719};
  layout_.font = arial(8);

  report::Band header;
  header.name = "PageHeader";
  header.place = report::Rect{250, 250, 8000, 448};
  header.height = 448;
  header.add(caption(52, 0, 340, "Date:"));
  header.add(field(396, 0, 1200, [this] { return report::FieldValue{today_}; }, "@s12"));
  header.add(caption(7135, 0, 360, "Time:"));
  header.add(field(7500, 0, 500, [this] { return report::FieldValue{time_}; }, {}, Alignment::right));
  header.add(field(2000, 0, 4000, [] { return report::FieldValue{std::string(kTitle)}; }, {}, Alignment::centre))
      .named("Title")
      .with_font(arial(10));
  struct Column {
    int x;
    int width;
    const char* text;
    Alignment alignment;
  };
  // One row gives both a caption and the rule beneath it. The detail fields are placed separately
  // below, so a column moved here has to be moved there too.
  const Column columns[] = {
      {52, 600, "Identity", Alignment::left},       {667, 2671, "Payer name", Alignment::left},
      {3388, 1190, "Contact name", Alignment::left}, {4593, 854, "Telephone", Alignment::centre},
      {5562, 340, "Filing", Alignment::left},       {5916, 396, "Done?", Alignment::right},
      {6341, 448, "On file", Alignment::right},     {6829, 448, "Slips", Alignment::right},
      {7446, 548, "Data Type", Alignment::right},
  };
  for (const Column& c : columns) {
    header.add(caption(c.x, 313, c.width, c.text, c.alignment));
    header.add(rule(c.x, 448, c.width));
  }
  layout_.page_header = std::move(header);
  layout_.page_footer = page_footer(3594);

  report::Band detail;
  detail.name = "Payer";
  detail.height = 146;
  detail.add(report::shaded_box_control(report::Rect{21, 0, 7979, 146})).named(kGreenBarBox).starts_hidden();
  detail.green_bar = report::GreenBar{kGreenBarBox, 4};
  detail.add(field(52, 10, 500, [] { return report::FieldValue{payer().text("USER_ID")}; }));
  detail.add(field(667, 10, 2671, [this] { return report::FieldValue{name_}; }, "@s47"));
  detail.add(field(3388, 10, 1255, [] { return report::FieldValue{payer().text("CONTACTNAME")}; }));
  detail.add(field(4593, 10, 854, [] { return report::FieldValue{payer().decimal("CONTACTPHONE")}; },
                   "@P(###) ###-####PB"));
  detail.add(field(5562, 10, 448, [this] { return report::FieldValue{filing_}; }, "@s9"));
  // Narrower than its caption but with the same right edge: 6114 + 198 and 5916 + 396 both make
  // 6312.
  detail.add(field(6114, 10, 198, [this] { return report::FieldValue{done_}; }, "@s3", Alignment::right));
  detail.add(field(6341, 10, 448, [this] { return report::FieldValue{Decimal::from_int(on_file_)}; }, "@n7",
                   Alignment::right));
  detail.add(field(6829, 10, 448, [this] { return report::FieldValue{Decimal::from_int(slips_)}; }, "@n7",
                   Alignment::right));
  detail.add(field(7502, 10, 488, [this] { return report::FieldValue{data_type_}; }, "@s10", Alignment::right));

  report::Band footer;
  footer.name = "Totals";
  footer.height = 250;
  // The number arrives already formatted by fitting_number, so the field has no picture, and the
  // control does the right alignment.
  footer.add(field(52, 94, 500, [this] { return report::FieldValue{fitting_number(Decimal::from_int(payers_), 7, 0)}; },
                   {}, Alignment::right));
  footer.add(caption(667, 94, 600, "Payers"));
  footer.add(caption(5562, 94, 500, "Totals"));
  // The sums of many payers can pass what one payer's count holds: their
  // picture widens as needed.
  footer.add(field(6341, 94, 448, [this] { return report::FieldValue{fitting_number(on_file_total_, 7, 0)}; }, {},
                   Alignment::right))
      .named("OnFileTotal");
  footer.add(field(6829, 94, 448, [this] { return report::FieldValue{fitting_number(slips_total_, 7, 0)}; }, {},
                   Alignment::right))
      .named("SlipsTotal");

  // The totals are the footer of a group around the whole listing, not a detail band, so
  // ProcessRecord never prints them itself.
  report::Group group;
  group.name = "Report";
  group.footer = std::move(footer);
  layout_.groups.push_back(std::move(group));
  layout_.add_detail(std::move(detail), 1);
}

void PayerStatusReport::OpenFiles(ListingRun& run) { open_data_file(run, RecordType::Payer, true); }

runtime::FileControlBlock& PayerStatusReport::Primary() { return data_file(RecordType::Payer); }

// The second order reads by KEYUSER, the first by KEYSUMNAME. The view is given the key's address,
// so the key has to stay in place while the view uses it.
void PayerStatusReport::SetUpView(runtime::report::View& view, bool second_order) {
  dictionary::DictionaryFile& file = dictionary::thread_dictionary().file(RecordType::Payer);
  view.set_order(&file.Key(second_order ? "KEYUSER" : "KEYSUMNAME"));
}

// Copies the run's date and start time into the members that the page header's fields read.
void PayerStatusReport::FillHeading(ListingRun& run) {
  today_ = run.Today();
  time_ = run.StartTime();
}

void PayerStatusReport::ProcessRecord(ListingRun& run) {
  const dictionary::RecordView p = payer();
  // Affects the filing, done and data type words of the line; the captions above are fixed English
  // texts.
  const bool fr = french();
  const FilingTexts texts = filing_texts(p.text("FILINGMETHOD"), fr);
  filing_ = texts.filing;
  done_ = texts.done;
  slips_ = p.integer("NUMBERSLIPST4E");
  on_file_ = p.integer("NUMBERONFILE");
  name_ = payer_name(p);
  data_type_ = data_type_word(p.text("DATAORGAMCXL"), fr);
  ++payers_;
  // The sums are kept as Decimal, so adding up many payers is not bound by the range of a single
  // integer count.
  on_file_total_ = on_file_total_ + Decimal::from_int(on_file_);
  slips_total_ = slips_total_ + Decimal::from_int(slips_);
  // Comes last, as the band's fields read the members set above; printed earlier, the line would
  // show the previous payer's values.
  run.Engine().print(layout_.detail("Payer"));
}

}  // namespace brenvik::printing::reports
