/*
 * Builds the reconciliation layout once, when the report is made, and then fills it payer by
 * payer. The layout's fields hold no values: they read the Employee buffer, the headings, the
 * amounts and the totals at the moment a band prints. ProcessRecord must therefore set those
 * members before it prints a band and may clear them only afterwards. An unused column keeps its
 * controls but hides them.
 */
#include "printing/reports/recon_report.h"

#include "dictionary/thread_dictionary.h"
#include "printing/reports/layout_parts.h"
#include "printing/reports/report_files.h"
#include "records/job_codes.h"

namespace brenvik::printing::reports {

using dictionary::RecordType;
using report::Alignment;
using report::FieldValue;
using runtime::Decimal;

namespace {

dictionary::RecordView employee() { return dictionary::thread_dictionary().fields(RecordType::Employee); }

// The three tables go together: within a column, title, rule and amount end at the same right
// edge, give or take one thousandth. In the first, 2625 + 865, 2740 + 750 and 2656 + 834 all make
// 3490. Move a column in all three.
constexpr int kTitleX[kReconColumns] = {2625, 3501, 4377, 5253, 6128, 7025};
constexpr int kRuleX[kReconColumns] = {2740, 3615, 4491, 5367, 6243, 7140};
constexpr int kAmountX[kReconColumns] = {2656, 3532, 4408, 5284, 6160, 7056};
constexpr int kAmountWidth = 834;

std::string column_name(const char* what, std::size_t column) { return what + std::to_string(column + 1); }

}  // namespace

ReconReport::ReconReport(std::uint8_t start_mode, const ReconChoice& choice)
    : TaggedPayerReport(records::job::kReconciliation, start_mode), choice_(choice) {
  BuildLayout();
}

// The value functions capture `this`, so the report must stay where it was built for as long as
// its layout is used.
void ReconReport::BuildLayout() {
  layout_.body = report::Rect{250, 1052, 8000, 9375};
  layout_.font = arial(10);

  report::Band header = StartPageHeader(52, 360, "Time:");
  header.add(caption(2000, 188, 4000, Title(), Alignment::centre)).named("Title").with_font(arial(10));
  header.add(field(5900, 0, 2089, [this] { return FieldValue{headings_.tax_year}; }, "@s30", Alignment::right))
      .named("TaxYear");
  header.add(field(5900, 135, 2089, [this] { return FieldValue{headings_.data_type}; }, "@s30", Alignment::right))
      .named("DataType");
  header.add(caption(52, 635, 500, "Identifier"));
  header.add(caption(563, 635, 2104, "Recipient"));
  header.add(rule(52, 781, 448));
  header.add(rule(563, 781, 2104));

  report::Band detail;
  detail.name = "Recipient";
  detail.height = 146;
  detail.font = arial(8);
  detail.add(report::shaded_box_control(report::Rect{21, 0, 7979, 146})).named(kGreenBarBox).starts_hidden();
  detail.green_bar = report::GreenBar{kGreenBarBox, 4};
  detail.add(field(52, 10, 500, [] { return FieldValue{employee().text("USER_ID")}; }));
  detail.add(field(563, 10, 2094, [] { return FieldValue{employee().text("NAME_01")}; }, "@s30"));

  report::Band totals;
  totals.name = "PayerTotals";
  totals.height = 300;
  totals.font = arial(8);
  // Each payer's pages are a run of their own, numbered from 1.
  totals.page_after = report::PageBreak::restart(1);

  // A choice of 0, or a number the item table lacks, gives an empty `item`; its titles are read
  // only when `used` is true. The functions capture the column index, not `item`, which ends with
  // each turn of the loop.
  for (std::size_t c = 0; c < kReconColumns; ++c) {
    const std::optional<ReconItem> item = find_recon_item(choice_[c]);
    const bool used = item.has_value();
    auto shown = [used](report::Control control) {
      control.hidden = !used;
      return control;
    };
    header.add(shown(caption(kTitleX[c], 500, 865, used ? std::string(item->title_1) : std::string(), Alignment::right)))
        .named(column_name("Title1_", c));
    header.add(shown(caption(kTitleX[c], 625, 865, used ? std::string(item->title_2) : std::string(), Alignment::right)))
        .named(column_name("Title2_", c));
    header.add(shown(rule(kRuleX[c], 781, 750))).named(column_name("Rule", c));
    detail.add(shown(field(kAmountX[c], 10, kAmountWidth, [this, c] { return FieldValue{amounts_[c]}; }, "@n14.2",
                           Alignment::right)))
        .named(column_name("Amount", c));
    totals.add(shown(rule(kRuleX[c], 52, 750))).named(column_name("TotalRuleTop", c));
    totals.add(shown(rule(kRuleX[c], 281, 750))).named(column_name("TotalRuleBottom", c));
    // A payer's total can pass what one amount's picture holds: it widens.
    totals.add(shown(field(kAmountX[c], 94, kAmountWidth,
                           [this, c] { return FieldValue{fitting_number(totals_[c], 14, 2)}; }, {}, Alignment::right)))
        .named(column_name("Total", c));
  }
  // The bands are moved into the layout last, since the loop above still adds each column's
  // controls to them.
  layout_.page_header = std::move(header);
  layout_.page_footer = page_footer(3604);
  layout_.add_detail(std::move(detail), 0);
  layout_.add_detail(std::move(totals), 0);
}

void ReconReport::ProcessRecord(ListingRun& run) {
  TakeHeadings();
  totals_.fill(Decimal::from_cents(0));
  run.Engine().restart_green_bar();
  report::Band& band = layout_.detail("Recipient");
  long printed = 0;
  for_each_employee(TaggedPayer(), EmployeeKey(), [&] {
    const dictionary::RecordView e = employee();
    // This return leaves only the function called for one employee; the reading goes on with the
    // next.
    if (e.integer("PRINT_T4E") == 0) return;
    bool any = false;
    for (std::size_t c = 0; c < kReconColumns; ++c) {
      const std::optional<ReconItem> item = find_recon_item(choice_[c]);
      amounts_[c] = item ? e.decimal(item->field) : Decimal::from_cents(0);
      // Each amount is tested by itself, not their sum: 100.00 in one column and -100.00 in
      // another still list the recipient.
      any = any || !amounts_[c].is_zero();
    }
    if (!any) return;
    for (std::size_t c = 0; c < kReconColumns; ++c) totals_[c] = totals_[c] + amounts_[c];
    run.Engine().print(band);
    ++printed;
  });
  // The page break that restarts the numbering belongs to the totals band, so a payer with nobody
  // listed causes no break either. The totals are cleared only after this print, because the band
  // reads them while printing.
  if (printed > 0) run.Engine().print(layout_.detail("PayerTotals"));
  totals_.fill(Decimal::from_cents(0));
}

}  // namespace brenvik::printing::reports
