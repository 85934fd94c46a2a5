// The internal report of a filing run: the summaries written into the return.

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "filing/filing_reports.h"
#include "filing/report_transmitter.h"
#include "filing/summary_work_file.h"
#include "printing/reports/layout_parts.h"

namespace brenvik::filing {
namespace {

namespace rp = runtime::report;

// The columns are laid out by hand within this width: six amounts of 770 from 3380 end at exactly
// 8000. A wider column or one more amount needs the others moved.
constexpr int kWidth = 8000;
constexpr int kIdX = 0, kIdW = 740;
constexpr int kNameX = 760, kNameW = 2000;
constexpr int kSlipsX = 2760, kSlipsW = 560;
constexpr int kAmountX = 3380, kAmountW = 770;
constexpr int kLine = 190;
// Amounts in 14 with two places, widened until the sum fits (a line of a
// billion and more is shown whole, never as '#' marks); a line's zero is
// blank, a total's shown.
constexpr int kAmountDigits = 14;

// Lines pass true and totals false, so a payer's zero leaves an empty cell while a zero total is
// still printed.
rp::FieldValue amount_text(const runtime::Decimal& value, bool blank_when_zero) {
  if (blank_when_zero && value.is_zero()) return rp::FieldValue{std::string()};
  return rp::FieldValue{printing::reports::fitting_number(value, kAmountDigits, 2)};
}

// The column headings, two rows each: English, then French.
struct Heading {
  const char* en1;
  const char* en2;
  const char* fr1;
  const char* fr2;
};
// The position in this table is the column index that column() takes: 0 to 2 are identifier, payer
// and slips, 3 to 8 the six amounts. The amounts must stand in the order of the summary's totals,
// because both are matched by position alone.
constexpr Heading kHeadings[] = {
    {"", "Identifier", "", "Identit\xE9"},
    {"", "Payer", "", "Payeur"},
    {"T4E", "Slips", "T4E", "Feuillets"},
    {"Total", "Benefits", "Prestations", "totales"},
    {"Regular", "Benefits", "Prestations", "r\xE9guli\xE8res"},
    {"Employment", "Benefits", "Prestations", "d'emploi"},
    {"Tuition", "Taxable", "Scolarit\xE9", "imposable"},
    {"Tuition", "Non Taxable", "Scolarit\xE9 non", "imposable"},  // both rows fit the column
    {"", "Income Tax", "Imp\xF4t sur", "le revenu"},
};

// Headings, lines and totals all take their place from here, which keeps them under one another.
// Index 5 is the third amount and starts at 3380 + 2 * 770 = 4920.
rp::Rect column(int index, int y, int height) {
  if (index == 0) return {kIdX, y, kIdW, height};
  if (index == 1) return {kNameX, y, kNameW, height};
  if (index == 2) return {kSlipsX, y, kSlipsW, height};
  return {kAmountX + (index - 3) * kAmountW, y, kAmountW, height};
}

// The two text columns keep their default alignment. The same control is returned so that the
// caller can go on setting its font.
rp::Control& aligned_for(rp::Control& c, int index) {
  if (index >= 2) c.aligned(rp::Alignment::right);
  return c;
}

// Any code other than "2" and "3", an empty one included, reads as original. The French literals
// are split after \xE9 because the "e" that follows is a hex digit and would be taken into the
// escape.
std::string data_type_text(const std::string& code, bool french) {
  if (code == "2") return french ? "Donn\xE9" "es - Modifi\xE9" : "Data Type - Amended";
  if (code == "3") return french ? "Donn\xE9" "es - Annul\xE9" : "Data Type - Cancelled";
  return french ? "Donn\xE9" "es - Original" : "Data Type - Original";
}

}  // namespace

// Builds the layout once. The value controls hold functions that read this object's members when
// they print, so the object must stay at its address while the layout is in use. The language is
// not known yet: fixed texts start in English or empty, and FillHeading replaces them.
InternalReport::InternalReport(std::string return_name)
    : return_name_(return_name.empty() ? dictionary::globals().xml_file_name_short.get() : std::move(return_name)) {
  layout_.body = {250, 1700, kWidth, 8800};
  layout_.font = rp::Font{"Arial", 8};

  rp::Band header;
  header.name = "page header";
  header.place = {250, 250, kWidth, 1420};
  header.add(rp::value_control({0, 0, 2200, 200}, [this] { return rp::FieldValue{date_}; })).named("date");
  header.add(rp::value_control({0, 200, 2200, 200}, [this] { return rp::FieldValue{time_}; })).named("time");
  header.add(rp::text_control({2200, 0, kWidth - 4400, 300}, "Internet File Report - T4E"))
      .named("title")
      .with_font(rp::Font{"Arial", 14, true})
      .aligned(rp::Alignment::centre);
  header.add(rp::value_control({0, 330, kWidth, 220},
                               [this] { return rp::FieldValue{return_name_}; }))
      .named("subtitle")
      .with_font(rp::Font{"Arial", 10, true})
      .aligned(rp::Alignment::centre);
  header.add(rp::text_control({0, 560, kWidth, 200}, "")).named("tax year").with_font(rp::Font{"Arial", 10}).aligned(rp::Alignment::centre);
  header.add(rp::text_control({0, 760, kWidth, 200}, "")).named("data type").with_font(rp::Font{"Arial", 10}).aligned(rp::Alignment::centre);
  // The names "h1 0" to "h2 8" are the keys by which FillHeading finds these controls again; a
  // change here must be made there too.
  for (int i = 0; i < static_cast<int>(std::size(kHeadings)); ++i) {
    aligned_for(header.add(rp::text_control(column(i, 1040, 180), kHeadings[i].en1)).named("h1 " + std::to_string(i)), i)
        .with_font(rp::Font{"Arial", 8, true});
    aligned_for(header.add(rp::text_control(column(i, 1220, 180), kHeadings[i].en2)).named("h2 " + std::to_string(i)), i)
        .with_font(rp::Font{"Arial", 8, true});
  }
  header.add(rp::line_control({0, 1410}, {kWidth, 1410}));
  layout_.page_header = std::move(header);

  rp::Band footer;
  footer.name = "page footer";
  footer.place = {250, 10550, kWidth, 200};
  footer.add(rp::page_number_control({0, 0, kWidth, 200}, "Page ")).named("page").aligned(rp::Alignment::right);
  layout_.page_footer = std::move(footer);

  // One group spans the whole report, and its footer carries the grand totals that ProcessRecord
  // adds up.
  rp::Group all;
  all.name = "report";
  rp::Band totals;
  totals.name = "totals";
  totals.height = 2 * kLine + 60;
  totals.add(rp::line_control({kSlipsX, 20}, {kWidth, 20}));
  totals.add(rp::value_control(column(0, 80, kLine), [this] { return rp::FieldValue{runtime::Decimal::from_int(summaries_)}; }, "@n7"))
      .named("summaries")
      .aligned(rp::Alignment::right);
  // The noun follows the count: "1 Summary", "2 Summaries" ("0 Sommaire",
  // "1 Sommaire", "2 Sommaires" in French).
  totals.add(rp::value_control(column(1, 80, kLine), [this] {
         const bool one = french_ ? summaries_ <= 1 : summaries_ == 1;
         return rp::FieldValue{std::string(french_ ? (one ? "Sommaire" : "Sommaires") : (one ? "Summary" : "Summaries"))};
       }))
      .named("totals label");
  totals.add(rp::value_control(column(2, 80, kLine), [this] { return rp::FieldValue{runtime::Decimal::from_int(slip_total_)}; }, "@n7"))
      .named("slip total")
      .aligned(rp::Alignment::right);
  // The index is captured by value, since the function runs long after this loop has ended.
  for (int i = 0; i < 6; ++i)
    totals.add(rp::value_control(column(3 + i, 80, kLine), [this, i] { return amount_text(totals_[i], false); }))
        .named("total " + std::to_string(i))
        .aligned(rp::Alignment::right);
  all.footer = std::move(totals);
  layout_.groups.push_back(std::move(all));

  rp::Band line;
  line.name = "summary";
  line.height = kLine;
  line.add(rp::shaded_box_control({0, 0, kWidth, kLine})).named("shade");
  // The bar finds its box by the name "shade", so the two must agree.
  line.green_bar = rp::GreenBar{"shade", 4};
  line.add(rp::value_control(column(0, 0, kLine), [this] { return rp::FieldValue{identifier_}; })).named("identifier");
  line.add(rp::value_control(column(1, 0, kLine), [this] { return rp::FieldValue{name_}; })).named("payer");
  line.add(rp::value_control(column(2, 0, kLine), [this] { return rp::FieldValue{runtime::Decimal::from_int(slips_)}; }, "@n7"))
      .named("slips")
      .aligned(rp::Alignment::right);
  for (int i = 0; i < 6; ++i)
    line.add(rp::value_control(column(3 + i, 0, kLine), [this, i] { return amount_text(amounts_[i], true); }))
        .named("amount " + std::to_string(i))
        .aligned(rp::Alignment::right);
  layout_.add_detail(std::move(line), 1);
}

// The transmitter is read first because the language and the data type come from it, and
// FillHeading and the totals label depend on them. The summaries are opened afterwards as the file
// the report runs through.
void InternalReport::OpenFiles(printing::ListingRun& run) {
  const ReportTransmitter t = read_report_transmitter(run, files_);
  french_ = t.french;
  data_type_ = t.data_type;
  files_.open(run, dictionary::RecordType::RctSumsT4E, true);
}

// This is the same thread's file whose record buffer ProcessRecord reads, so each record fetched
// through it is the one processed.
runtime::FileControlBlock& InternalReport::Primary() {
  return dictionary::thread_dictionary().file(dictionary::RecordType::RctSumsT4E).File();
}

// File order: the summaries as the run wrote them.
void InternalReport::SetUpView(runtime::report::View&, bool) {}

// Needs OpenFiles to have run, since it writes the headings in the language found there. Both
// languages are set each time, so nothing of the constructor's English remains in a French report.
void InternalReport::FillHeading(printing::ListingRun& run) {
  const bool fr = french_;
  date_ = "Date: " + run.Today();
  time_ = (fr ? "Heure: " : "Time: ") + run.StartTime();
  rp::Band& h = *layout_.page_header;
  h.control("title").text = fr ? "Transmission de Supports Internet - T4E" : "Internet File Report - T4E";
  h.control("tax year").text =
      (fr ? "Ann\xE9" "e d'imposition - " : "Tax year - ") + dictionary::globals().current_tax_year.get();
  h.control("data type").text = data_type_text(data_type_, fr);
  for (int i = 0; i < static_cast<int>(std::size(kHeadings)); ++i) {
    h.control("h1 " + std::to_string(i)).text = fr ? kHeadings[i].fr1 : kHeadings[i].en1;
    h.control("h2 " + std::to_string(i)).text = fr ? kHeadings[i].fr2 : kHeadings[i].en2;
  }
}

// Moves one work file record into the members the line's controls read, adds it to the totals and
// prints the line. A record that is turned away changes neither the counts nor the totals.
void InternalReport::ProcessRecord(printing::ListingRun& run) {
  FiledSummary s;
  const dictionary::DictionaryFile& sums = dictionary::thread_dictionary().file(dictionary::RecordType::RctSumsT4E);
  if (!summary_from_record(sums.Record(), s)) return;  // no summary of this run: nothing of it prints
  identifier_ = s.payer_user_id;
  name_ = s.name;
  slips_ = s.slips;
  // Each amount goes to the line and to the running total at the same index; the line's value is
  // overwritten by the next record, the total grows.
  for (int i = 0; i < 6; ++i) {
    amounts_[i] = s.totals[i];
    totals_[i] = totals_[i] + s.totals[i];
  }
  slip_total_ += s.slips;
  ++summaries_;
  // Printing comes last because the controls fetch their values now; printed earlier, the line
  // would show the previous payer. After payers with 3 and 5 slips the totals stand at 2 summaries
  // and 8 slips.
  run.Engine().print(layout_.detail("summary"));
}

}  // namespace brenvik::filing
