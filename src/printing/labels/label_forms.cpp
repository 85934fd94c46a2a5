/*
 * Prints address labels for tagged payers or recipients, going on from the first unused position
 * of a partly used sheet. The two entry points each build a form and call RunLabels, which runs
 * the frame's pass and then stores the new sheet position. For each record read, the shared
 * ProcessRecord asks the derived form for the address lines and the number of labels, and sends
 * them to the layout. The derived forms supply the view, the address fields and the counting rule.
 */
#include "printing/labels/label_forms.h"

#include <algorithm>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "printing/form_frame.h"
#include "printing/labels/label_address.h"
#include "printing/labels/label_layout.h"
#include "printing/labels/label_settings.h"
#include "printing/slips/slip_view.h"

namespace brenvik::printing::labels {

namespace {

using dictionary::RecordType;
using framework::HandlerResult;
namespace rr = runtime::report;

// The preview choice stays empty: the frame's label branch returns before it would be looked at.
FormArguments FormArgumentsOf(const LabelArguments& a) {
  FormArguments f;
  f.paper_tray = a.paper_tray;
  f.tagged = a.tagged;
  f.printer = a.printer;
  f.records_per_tick = a.records_per_tick;
  return f;
}

// What both label reports share: the choice, the layout, the skip count.
class LabelForm : public FormReport {
 public:
  // The choice is read in the initializer list because the sheet, the skip count and the layout
  // are all worked out from it here.
  LabelForm(runtime::WindowSystem& system, std::string name, std::int16_t job, const LabelArguments& arguments)
      : FormReport(system, std::move(name), job, FormKind::kLabels, FormArgumentsOf(arguments)),
        arguments_(arguments),
        choice_(ReadLabelChoice(job)) {
    const LabelSheet sheet = SheetOf(choice_.form_type);
    // The positions used lie on one sheet; a larger count steps whole
    // sheets, which would only feed blank sheets through.
    skip_ = choice_.skip % sheet.per_sheet();
    layout_.Configure(sheet, arguments.x_offset, arguments.y_offset);
  }

  LabelOutcome RunLabels() {
    // The counters are members filled by ProcessRecord, so they are read only after RunForm
    // returns.
    LabelOutcome outcome;
    const FormOutcome form = RunForm();
    outcome.result = form.result;
    outcome.printed = form.printed;
    outcome.print_failed = !PrintStatus();
    outcome.labels = labels_;
    // The job reaches the printer only as the report closes: the sheet has
    // moved on once the job went through, and is where it was when it failed.
    if (!outcome.print_failed && labels_ > 0) {
      // Cancelled runs and test prints store the position too, since their labels also used up the
      // sheet. A setting that cannot be written is reported in skip_not_saved and does not turn
      // the print into a failure.
      std::error_code error;
      outcome.skip_not_saved = !PutLabelSetting("SkipQty", skip_, error);
    }
    return outcome;
  }

 protected:
  rr::Layout& ReportLayout() override { return layout_.ReportLayout(); }

  // The address of the record just read, and how many labels it gets.
  virtual AddressLines LinesOfRecord() = 0;
  // Zero or less makes no label and leaves the sheet position as it is.
  virtual int LabelsOfRecord() = 0;

  const LabelChoice& Choice() const { return choice_; }

  // Places the labels of one record and moves the sheet position along. A test print also needs a
  // record to get here, but prints fixed lines instead of its address and stops the pass after it.
  HandlerResult ProcessRecord() override {
    const HandlerResult base = FormReport::ProcessRecord();
    if (base == HandlerResult::kStop) return base;
    PlacedLines lines;
    int count = 0;
    if (arguments_.test) {
      lines = TestLines();
      // One label for each column, so a test fills the width of one row.
      count = layout_.Sheet().across;
    } else {
      lines = PlaceLines(LinesOfRecord());
      count = std::max(0, LabelsOfRecord());
    }
    if (count > 0) {
      // The used positions are passed over once, before the first real label. Waiting until there
      // is one means a run without labels feeds no sheet.
      if (!skipped_) {
        layout_.PrintBlank(Engine(), skip_);
        skipped_ = true;
      }
      layout_.SetLines(lines);
      layout_.Print(Engine(), count);
      labels_ += count;
      // On a sheet of 30 with 28 used, 5 labels give 33 % 30 = 3: two finish this sheet and three
      // start the next. A sheet filled exactly gives 0.
      skip_ = static_cast<int>((skip_ + count) % layout_.Sheet().per_sheet());
    }
    return arguments_.test ? HandlerResult::kStop : HandlerResult::kGoOn;
  }

 private:
  const LabelArguments arguments_;
  const LabelChoice choice_;
  // Holds the layout that ReportLayout() hands to the frame by reference, so it lives as long as
  // the form.
  LabelLayout layout_;
  // Positions already used on the current sheet, from 0 to one less than the sheet holds; it is
  // both the starting skip and the running position.
  int skip_ = 0;
  bool skipped_ = false;
  long labels_ = 0;
};

class PayerLabels final : public LabelForm {
 public:
  PayerLabels(runtime::WindowSystem& system, const LabelArguments& arguments)
      : LabelForm(system, "PrintPayerLabels", kPayerLabelsJob, arguments) {}

 protected:
  RecordType PrimaryFile() const override { return RecordType::TagFile_; }
  std::string PrimaryLabel() const override { return "TagFile_"; }

  // The range keeps to the current user's tags and the filter to this job's, TagNumber being the
  // job code that FormReport::SetUp bound.
  void SetUpView(rr::View& view) override {
    dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
    view.set_order(&d.file(RecordType::TagFile_).Key("PAYERKEY"));
    view.set_range({runtime::Decimal::from_int(dictionary::globals().user.load())});
    view.set_filter("TF_:TBL = TagNumber");
    // A tag whose payer is gone makes no label.
    view.join(d.file(RecordType::Payer).File(), d.file(RecordType::Payer).Key("KEYAUTOINC"),
              {{"TF_:PAYERAUTOINC", "PYR:AUTOINC"}}, rr::View::JoinKind::inner);
  }

  AddressLines LinesOfRecord() override {
    const dictionary::RecordView p = dictionary::thread_dictionary().fields(RecordType::Payer);
    PayerAddress a;
    a.name_1 = p.text("SLIPNAME_01");
    a.name_2 = p.text("SLIPNAME_02");
    a.address_1 = p.text("SLIPADDR_01");
    a.address_2 = p.text("SLIPADDR_02");
    a.city = p.text("SLIPCITY");
    a.province = p.text("SLIPPROV");
    a.postal_code = p.text("SLIPPCODE");
    a.country = p.integer("PDL_SLIPCOUNTRY");
    return PayerLines(a, slips::CountryDescription);
  }

  // The two slip counts are not added: one set of labels covers the larger of them, and the extras
  // come on top. With both chosen, counts of 3 and 5 and 2 extras give 7; with neither chosen,
  // only the extras are left.
  int LabelsOfRecord() override {
    const dictionary::RecordView p = dictionary::thread_dictionary().fields(RecordType::Payer);
    std::int64_t count = 0;
    if (Choice().t4e) count = std::max<std::int64_t>(count, p.integer("NUMBERSLIPST4E"));
    if (Choice().on_file) count = std::max<std::int64_t>(count, p.integer("NUMBERONFILE"));
    return static_cast<int>(count + Choice().extras);
  }
};

class RecipientLabels final : public LabelForm {
 public:
  RecipientLabels(runtime::WindowSystem& system, const LabelArguments& arguments)
      : LabelForm(system, "PrintRecipientLabels", kRecipientLabelsJob, arguments) {}

 protected:
  // Reads the frame's default primary file, PrintOne45, limited to the current user and this job.
  // The join matches payer, name and number together, so an entry that differs in one of them gets
  // no label.
  void SetUpView(rr::View& view) override {
    dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
    view.set_order(&d.file(RecordType::PrintOne45).Key("KEYPRINTSEQ"));
    view.set_range({runtime::Decimal::from_int(dictionary::globals().user.load())});
    view.set_filter("ONE:TagNumber = TagNumber");
    // An entry whose recipient is gone makes no label.
    view.join(d.file(RecordType::Employee).File(), d.file(RecordType::Employee).Key("KEYNAME"),
              {{"ONE:PAYERAUTOINC", "EMP:PAYERAUTOINC"}, {"ONE:NAME", "EMP:NAME_01"}, {"ONE:RCPTAUTOINC", "EMP:AUTOINC"}},
              rr::View::JoinKind::inner);
  }

  AddressLines LinesOfRecord() override {
    const dictionary::RecordView e = dictionary::thread_dictionary().fields(RecordType::Employee);
    RecipientAddress a;
    a.given = e.text("GIVEN_1");
    a.initial = e.text("INITIAL_1");
    a.surname = e.text("SURNAME_1");
    a.name_2 = e.text("NAME_02");
    a.address_1 = e.text("ADDR_01");
    a.address_2 = e.text("ADDR_02");
    a.city = e.text("CITY");
    a.province = e.text("PROV");
    a.postal_code = e.text("PCODE");
    a.country = e.integer("PDL_COUNTRY");
    return RecipientLines(a, slips::CountryDescription);
  }

  // At most one label for each recipient. The on-file choice gives one to everybody; the T4E
  // choice alone gives one only where PRINT_T4E is set.
  int LabelsOfRecord() override {
    const dictionary::RecordView e = dictionary::thread_dictionary().fields(RecordType::Employee);
    return Choice().on_file || (Choice().t4e && e.integer("PRINT_T4E") != 0) ? 1 : 0;
  }
};

}  // namespace

// A new form for each call reads the label choice again and starts its counters at zero, so
// nothing carries over in memory from a previous print.
LabelOutcome PrintPayerLabels(runtime::WindowSystem& system, const LabelArguments& arguments) {
  PayerLabels form(system, arguments);
  return form.RunLabels();
}

LabelOutcome PrintRecipientLabels(runtime::WindowSystem& system, const LabelArguments& arguments) {
  RecipientLabels form(system, arguments);
  return form.RunLabels();
}

}  // namespace brenvik::printing::labels
