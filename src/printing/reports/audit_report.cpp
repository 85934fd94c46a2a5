/*
 * Prints each payer's marked recipients with column totals, then a summary page, all from one
 * layout. The constructor builds the bands once, with fields that read the current records or this
 * object's members at the time a band is printed. ProcessRecord therefore fills the figures,
 * balance, address and contact before it prints the band that shows them. SetMode switches the
 * title and column captions between the two parts. The operator's contact is fetched earlier, in
 * OpenFiles, and kept for the payers that use it.
 */
#include "printing/reports/audit_report.h"

#include <vector>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "printing/reports/layout_parts.h"
#include "printing/reports/report_files.h"
#include "records/job_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::printing::reports {

using dictionary::RecordType;
using report::Alignment;
using report::FieldValue;
using runtime::Decimal;

namespace {

// Asks the thread's dictionary afresh at each call, so a field built once in the layout shows
// whichever employee is current when it prints.
dictionary::RecordView employee() { return dictionary::thread_dictionary().fields(RecordType::Employee); }
dictionary::RecordView payer() { return dictionary::thread_dictionary().fields(RecordType::Payer); }

constexpr const char* kDetailsOnly = "D:";  // the prefix of the captions only mode D shows

// Captions, rules, amounts and totals differ in width but share a right edge, to within a
// thousandth: in the first column 2625+865, 2740+750, 2656+834 and 2615+875 all make 3490. A place
// and its width have to change together.
constexpr int kCaptionX[6] = {2625, 3521, 4417, 5313, 6208, 7125};
constexpr int kRuleX[6] = {2740, 3635, 4531, 5427, 6323, 7240};
constexpr int kAmountX[6] = {2656, 3552, 4448, 5344, 6240, 7156};
constexpr int kTotalX[6] = {2615, 3510, 4406, 5302, 6198, 7115};
constexpr const char* kCaption1[6] = {"Gross", "CPP", "EI", "Reg'd", "", "Pension"};
constexpr const char* kCaption2[6] = {"Income", "Deduction", "Deduction", "Pension", "Income Tax", "Adjustment"};
// The order matches the captions above and the sums array in BuildLayout; a column moved in one
// has to move in all.
constexpr const char* kBoxField[6] = {"T4E_14_TOTALBENEFITSPAID", "T4E_15_REGULARBENEFITS", "T4E_17_EMPLOYMENTBENEFITS",
                                      "T4E_20_TUITIONTAXABLE", "T4E_22_INCOMETAX", "T4E_26_OVERPAYMENTREPAID"};
// Where the summary's figures end.
constexpr int kFigureRight = 5923;

// Captures the address, not the amount, so the figure is read at printing time and the Decimal has
// to outlive the layout. The result is finished text, which is why the fields using it carry no
// picture.
report::ValueSource money(const Decimal* value) {
  // A total can pass the column's picture: it widens rather than cut.
  return [value] { return FieldValue{fitting_number(*value, 15, 2, true)}; };
}

}  // namespace

// The layout comes first because SetMode walks the page header's controls. The fields capture this
// object's address, so a copy of the report would still show the members of the first one.
AuditReport::AuditReport() : TaggedPayerReport(records::job::kAuditReport, 1) {
  BuildLayout();
  SetMode(Mode::details);
}

std::string AuditReport::TitleOf(Mode mode, bool french) {
  if (french) return std::string("Verification des T4 -") + (mode == Mode::details ? " D\xE9tails" : " Totaux");
  return mode == Mode::details ? "T4 Audit Report - Details" : "T4 Audit Report - Totals";
}

// Adds the Recipient, PayerTotals and Summary bands, which ProcessRecord later picks by these
// names.
void AuditReport::BuildLayout() {
  layout_.body = report::Rect{250, 1052, 8000, 9375};
  layout_.font = arial(10);

  report::Band header = StartPageHeader(52, 360, "Time:");
  header.add(caption(6900, 0, 1090, "Tax year", Alignment::right));
  header.add(field(7600, 135, 390, [] { return FieldValue{payer().text("YEAR")}; }, {}, Alignment::right))
      .named("Year");
  // Reads title_ on printing, so SetMode can change the title without building the header again.
  header.add(field(2000, 188, 4000, [this] { return FieldValue{title_}; }, {}, Alignment::centre))
      .named("Title")
      .with_font(arial(10));
  const std::string d = kDetailsOnly;
  header.add(caption(52, 635, 500, "Identifier")).named(d + "Identifier");
  header.add(caption(563, 635, 2104, "Employee")).named(d + "Employee");
  header.add(rule(52, 781, 448)).named(d + "RuleIdentifier");
  header.add(rule(563, 781, 2104)).named(d + "RuleEmployee");
  for (int c = 0; c < 6; ++c) {
    const std::string n = std::to_string(c + 1);
    header.add(caption(kCaptionX[c], 500, 865, kCaption1[c], Alignment::right)).named(d + "Caption1_" + n);
    header.add(caption(kCaptionX[c], 625, 865, kCaption2[c], Alignment::right)).named(d + "Caption2_" + n);
    header.add(rule(kRuleX[c], 781, 750)).named(d + "Rule" + n);
  }
  layout_.page_header = std::move(header);
  layout_.page_footer = page_footer(3604);

  report::Band detail;
  detail.name = "Recipient";
  detail.height = 146;
  detail.font = arial(8);
  detail.add(report::shaded_box_control(report::Rect{21, 0, 7979, 146})).named(kGreenBarBox).starts_hidden();
  detail.green_bar = report::GreenBar{kGreenBarBox, 4};
  detail.add(field(52, 10, 500, [] { return FieldValue{employee().text("USER_ID")}; }));
  detail.add(field(563, 10, 2094, [] { return FieldValue{employee().text("NAME_01")}; }, "@s30"));
  for (int c = 0; c < 6; ++c) {
    // The lambda copies this pointer, as the loop's own variables are gone by the time the field
    // prints.
    const char* name = kBoxField[c];
    detail.add(field(kAmountX[c], 10, 834, [name] { return FieldValue{employee().decimal(name)}; }, "@n14.2",
                     Alignment::right));
  }
  layout_.add_detail(std::move(detail), 0);

  report::Band totals;
  totals.name = "PayerTotals";
  totals.height = 300;
  totals.font = arial(8);
  // The summary follows on a page of its own, numbered on.
  totals.page_after = report::PageBreak::continue_numbering();
  // These point into figures_, which is reset by assignment and so keeps its address.
  const Decimal* sums[6] = {&figures_.box14, &figures_.box15, &figures_.box17,
                            &figures_.box20, &figures_.box22, &figures_.box26};
  for (int c = 0; c < 6; ++c) {
    totals.add(rule(kRuleX[c], 52, 750));
    totals.add(rule(kRuleX[c], 281, 750));
    totals.add(field(kTotalX[c], 94, 875, money(sums[c]), {}, Alignment::right)).named("Total" + std::to_string(c + 1));
  }
  layout_.add_detail(std::move(totals), 0);
  BuildSummary();
}

void AuditReport::BuildSummary() {
  report::Band s;
  s.name = "Summary";
  s.height = 7573;
  s.font = arial(8);
  // The next payer starts on a new page, numbered from 1.
  s.page_after = report::PageBreak::restart(1);
  s.add(report::box_control(report::Rect{1688, 354, 2604, 1198}));
  s.add(caption(1740, 125, 2500, "Name & Address"));
  const int address_y[6] = {406, 552, 698, 844, 990, 1135};
  for (std::size_t i = 0; i < 6; ++i)
    s.add(field(1740, address_y[i], 2500, [this, i] { return FieldValue{address_[i]}; }))
        .named("Address" + std::to_string(i + 1));

  // Sets the width that brings the right edge to kFigureRight: x 4823 gives 1100, x 5240 gives
  // 683. Returns the control so that the caller can name it.
  auto figure = [&](int x, int y, report::ValueSource value, std::string picture = {}) -> report::Control& {
    return s.add(field(x, y, kFigureRight - x, std::move(value), std::move(picture), Alignment::right));
  };
  s.add(caption(1740, 1990, 2000, "Business number"));
  figure(4698, 1990, [] { return FieldValue{payer().decimal("BUSNUMPD7A")}; }, "@P##### #### RP####PB")
      .named("BusinessNumber");
  s.add(caption(1740, 2313, 2000, "Contact name"));
  s.add(field(3794, 2313, 1904, [this] { return FieldValue{contact_name_}; })).named("ContactName");
  s.add(caption(1740, 2469, 2000, "Telephone"));
  figure(4896, 2469, [this] { return FieldValue{contact_phone_}; }, "@P(###) ###-####PB").named("Telephone");
  s.add(caption(1740, 2625, 2000, "Extension"));
  figure(5396, 2625, [this] { return FieldValue{contact_extension_}; }, "@n5B").named("Extension");
  s.add(caption(6083, 2313, 300, "Box"));
  s.add(caption(6385, 2313, 300, "76"));
  s.add(caption(6385, 2469, 300, "78"));
  s.add(caption(6083, 3052, 300, "Box"));
  s.add(caption(6094, 4104, 300, "Box"));

  struct Line {
    int y;
    const char* label;
    const Decimal* money;  // null: a count
    const char* box;
    const char* name;
  };
  // Each row points at a member of figures_, since money() dereferences it on printing; the two
  // counts have fields of their own around the loop. The printed box can differ from the member's
  // number: box15 appears as 16, box17 as 18 and box26 as 52.
  const Line lines[] = {
      {3198, "Employment income", &figures_.box14, "14", "Line14"},
      {3354, "Registered pension plan contributions", &figures_.box20, "20", "Line20"},
      {3510, "Pension adjustment", &figures_.box26, "52", "Line52"},
      {4104, "CPP contributions - employee", &figures_.box15, "16", "Line16"},
      {4260, "CPP contributions - employer", &figures_.line27, "27", "Line27"},
      {4417, "EI premiums - employee", &figures_.box17, "18", "Line18"},
      {4573, "EI premiums - employer", &figures_.line19, "19", "Line19"},
      {4729, "Income tax deducted", &figures_.box22, "22", "Line22"},
      {4927, "Total deductions reported", &figures_.line80, "80", "Line80"},
  };
  s.add(caption(1740, 3063, 3000, "Number of slips filed"));
  figure(5240, 3052, [this] { return FieldValue{Decimal::from_int(figures_.slips)}; }, "@n7").named("Slips");
  s.add(caption(6385, 3052, 300, "88"));
  for (const Line& line : lines) {
    s.add(caption(1740, line.y, 3000, line.label));
    figure(4823, line.y, money(line.money)).named(line.name);
    s.add(caption(6385, line.y, 300, line.box));
  }
  s.add(caption(1740, 3667, 3000, "Number of addresses in USA"));
  figure(5240, 3667, [this] { return FieldValue{Decimal::from_int(figures_.usa_addresses)}; }, "@n7")
      .named("UsaAddresses");
  s.add(caption(1740, 5083, 3000, "Remittances"));
  figure(4823, 5083, [] { return FieldValue{fitting_number(payer().decimal("REMITTANCE_T4"), 15, 2, true)}; })
      .named("Remittances");
  s.add(caption(6385, 5083, 300, "82"));
  s.add(field(1740, 5281, 3000, [this] { return FieldValue{balance_.label}; })).named("BalanceLabel");
  figure(4823, 5281, money(&figures_.balance)).named("Balance");
  s.add(field(6385, 5281, 300, [this] { return FieldValue{balance_.box}; })).named("BalanceBox");
  s.add(rule(4979, 4906, 750));
  s.add(rule(4979, 5271, 750));
  layout_.add_detail(std::move(s), 0);
}

void AuditReport::SetMode(Mode mode) {
  mode_ = mode;
  title_ = TitleOf(mode, french());
  // Searching backwards from position 0 makes this a prefix test: "D:Rule1" is hidden on the
  // summary, while "Title" and "Year" stay.
  for (report::Control& c : layout_.page_header->controls)
    if (c.name.rfind(kDetailsOnly, 0) == 0) c.hidden = mode != Mode::details;
  // Returning to details wipes the figures, so it has to wait until the summary has been printed.
  if (mode == Mode::details) figures_ = AuditFigures();
}

// Users has to be open before the operator is looked up in it. The operator is the same for every
// payer, so one lookup per opening is enough.
void AuditReport::OpenFiles(ListingRun& run) {
  OpenTagFiles(run);
  open_data_file(run, RecordType::Users, true);
  TakeOperatorContact();
}

void AuditReport::TakeOperatorContact() {
  dictionary::DictionaryFile& users = dictionary::thread_dictionary().file(RecordType::Users);
  const dictionary::RecordView u = users.Fields();
  runtime::FileControlBlock& fcb = data_file(RecordType::Users);
  // Clear first, then set the key value; the other way round, the clear would wipe the user's
  // number before the fetch.
  runtime::file_clear(fcb);
  u.set_integer("AUTOINC", dictionary::globals().user.load());
  if (users.TryFetch(users.Key("KEYAUTOINC")) == 0) {
    operator_contact_ = u.text("CONTACTGIVENNAME") + " " + u.text("CONTACTSURNAME");
    operator_phone_ = u.decimal("CONTACTPHONE");
  } else {
    // On a miss the members are emptied, so no contact from an earlier lookup remains.
    operator_contact_.clear();
    operator_phone_ = Decimal::from_int(0);
  }
  // A missing user is acceptable here, so an error left by the fetch is not passed on to later
  // statements.
  runtime::current_thread_context().errors().clear_error();
}

// Runs while the payer's record is still current. The operator's contact brings no extension, so
// zero replaces the one the previous payer may have left.
void AuditReport::TakePayerContact() {
  const dictionary::RecordView p = payer();
  if (p.integer("CONTACTDEFAULT") != 0) {
    contact_name_ = operator_contact_;
    contact_phone_ = operator_phone_;
    contact_extension_ = Decimal::from_int(0);
  } else {
    contact_name_ = p.text("CONTACTNAME");
    contact_phone_ = p.decimal("CONTACTPHONE");
    contact_extension_ = p.decimal("CONTACTPHONEEXTN");
  }
}

void AuditReport::ProcessRecord(ListingRun& run) {
  TakeHeadings();
  run.Engine().restart_green_bar();
  const dictionary::RecordView p = payer();
  // The country's description is looked up for province "ZZ" alone, as payer_address ignores it
  // otherwise.
  address_ = payer_address(p, p.text("SLIPPROV") == "ZZ" ? lookup_description(p.integer("PDL_SLIPCOUNTRY")) : "");
  figures_ = AuditFigures();
  balance_ = balance_texts(figures_.balance, french());
  const Decimal remittance = p.decimal("REMITTANCE_T4");
  report::Band& band = layout_.detail("Recipient");
  for_each_employee(TaggedPayer(), "KEYNAME", [&] {
    const dictionary::RecordView e = employee();
    // Leaves the callback for this recipient only; the walk goes on, and the skipped one counts in
    // no total.
    if (e.integer("PRINT_T4E") == 0) return;
    figures_.add(e, remittance);
    balance_ = balance_texts(figures_.balance, french());
    run.Engine().print(band);
  });
  // A payer without marked recipients prints nothing; without this test it would get a line of
  // zero totals and an empty summary.
  if (figures_.slips == 0) return;
  run.Engine().print(layout_.detail("PayerTotals"));
  TakePayerContact();
  // The switch sits between the totals, which belong to the details pages, and the summary.
  // Switching back afterwards leaves the captions and figures ready for the next payer.
  SetMode(Mode::summary);
  run.Engine().print(layout_.detail("Summary"));
  SetMode(Mode::details);
}

}  // namespace brenvik::printing::reports
