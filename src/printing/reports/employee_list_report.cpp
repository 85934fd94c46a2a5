/*
 * Lists each payer's employees, two lines of text to a person. The layout is built once in the
 * constructor, and its fields read the current employee record, the headings or country_ when a
 * band is printed. ProcessRecord walks one payer's employees, sets country_ for each before
 * printing, and closes the payer with a band that starts a new run of pages.
 */
#include "printing/reports/employee_list_report.h"

#include "dictionary/thread_dictionary.h"
#include "records/job_codes.h"
#include "printing/reports/layout_parts.h"
#include "printing/reports/report_files.h"

namespace brenvik::printing::reports {

using dictionary::RecordType;
using report::Alignment;
using report::FieldValue;

namespace {

dictionary::RecordView employee() { return dictionary::thread_dictionary().fields(RecordType::Employee); }

// Keeps the pointer, not a copy of the name, so the name has to outlive the layout, as the string
// literals passed here do.
report::ValueSource employee_text(const char* name) {
  return [name] { return FieldValue{employee().text(name)}; };
}

}  // namespace

EmployeeListReport::EmployeeListReport(std::uint8_t start_mode)
    : TaggedPayerReport(records::job::kRecipientList, start_mode) {
  BuildLayout();
}

void EmployeeListReport::BuildLayout() {
  // Read once, while the report is constructed: the captions keep that language for the life of
  // the object.
  const bool fr = french();
  layout_.body = report::Rect{250, 1052, 8000, 9375};
  layout_.font = arial(10);

  report::Band header = StartPageHeader(10, 400, fr ? "Heure:" : "Time:", "@s12");
  header.add(caption(2000, 188, 4000, fr ? "Liste des Employ\xE9s" : "Employee List", Alignment::centre))
      .named("Title")
      .with_font(arial(10));
  header.add(field(5900, 0, 2089, [this] { return FieldValue{headings_.tax_year}; }, "@s25", Alignment::right))
      .named("TaxYear");
  header.add(field(5900, 135, 2089, [this] { return FieldValue{headings_.data_type}; }, "@s25", Alignment::right))
      .named("DataType");
  header.add(caption(10, 635, 640, fr ? "Identit\xE9" : "Identifier"));
  header.add(caption(656, 635, 2104, fr ? "Employ\xE9 & NAS" : "Employee & SIN"));
  header.add(caption(2958, 635, 2000, fr ? "Adresse" : "Address"));
  header.add(caption(5156, 500, 1896, fr ? "Ville" : "City"));
  header.add(caption(5156, 635, 1896, fr ? "Pays" : "Country"));
  header.add(caption(7260, 500, 729, "Province"));
  header.add(caption(7260, 635, 729, fr ? "Code Postal" : "Postal Code"));
  // Pairs of x and width; the x values repeat those of the captions above and have to move with
  // them.
  const int rules[][2] = {{10, 448}, {656, 2104}, {2958, 2000}, {5156, 1896}, {7260, 729}};
  for (const auto& r : rules) header.add(rule(r[0], 781, r[1]));
  layout_.page_header = std::move(header);
  layout_.page_footer = page_footer(3604);

  report::Band detail;
  detail.name = "Employee";
  detail.height = 333;
  detail.font = arial(8);
  // The second line of text starts at 146 and is 125 high, ending at 271 inside this 302-high box;
  // the band's height of 333 leaves a gap before the next employee.
  detail.add(report::shaded_box_control(report::Rect{10, 0, 7979, 302})).named(kGreenBarBox).starts_hidden();
  detail.green_bar = report::GreenBar{kGreenBarBox, 2};
  detail.add(field(10, 10, 640, employee_text("USER_ID")));
  detail.add(field(656, 10, 2290, employee_text("NAME_01"), "@s30"));
  detail.add(field(656, 146, 2290, [] { return FieldValue{runtime::Decimal::from_int(employee().integer("SIN_1"))}; },
                   "@P###-###-###PB"));
  detail.add(field(2958, 10, 2190, employee_text("ADDR_01")));
  detail.add(field(2958, 146, 2190, employee_text("ADDR_02")));
  detail.add(field(5156, 10, 2100, employee_text("CITY")));
  detail.add(field(5156, 146, 2100, [this] { return FieldValue{country_}; }, "@s30")).named("Country");
  detail.add(field(7260, 10, 729, employee_text("PROV")));
  detail.add(field(7260, 146, 729, employee_text("PCODE")));
  layout_.add_detail(std::move(detail), 0);

  // Has no controls: it is printed for the page break that follows it.
  report::Band end;
  end.name = "EndOfPayer";
  end.height = 125;
  // Each payer's pages are a run of their own, numbered from 1.
  end.page_after = report::PageBreak::restart(1);
  layout_.add_detail(std::move(end), 0);
}

void EmployeeListReport::ProcessRecord(ListingRun& run) {
  TakeHeadings();
  run.Engine().restart_green_bar();
  report::Band& band = layout_.detail("Employee");
  long printed = 0;
  for_each_employee(TaggedPayer(), EmployeeKey(), [&] {
    // Has to come before the print, because the Country field shows whatever country_ holds at
    // that moment.
    country_ = lookup_description(employee().integer("PDL_COUNTRY"));
    run.Engine().print(band);
    ++printed;
  });
  // A payer without employees skips the closing band, and with it a page break that would follow
  // no listing.
  if (printed > 0) run.Engine().print(layout_.detail("EndOfPayer"));
}

}  // namespace brenvik::printing::reports
