// BrowseT4Edata: the employees of one payer, with the panel of the
// highlighted one; keeps the payer's two counts in step with each change.

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/list_browser.h"
#include "framework/request_bytes.h"
#include "framework/screen_text.h"
#include "framework/toolbar.h"
#include "records/interface_language.h"
#include "records/controls.h"
#include "records/employee_counts.h"
#include "records/employee_rules.h"
#include "records/employee_totals.h"
#include "records/employees.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

constexpr const char* kHelpFile = "V4EZezi08.vev";
constexpr const char* kHelpPage = "BrowseEmployees.htm";
// Shared by all the amount boxes; box 07 is a rate code and has its own shorter picture.
constexpr const char* kAmount = "@n13.2";


// The ranges must not meet: the 14 panel boxes take two numbers each, 20 to 47, and the buttons
// start at 60, which leaves room for 20 boxes at most. The five kIdent numbers must stay
// consecutive, because lines are addressed as kIdent1 + i.
enum BrowseControl : int {
  kSheet = 1,
  kNameTab,
  kIdentifierTab,
  kList,
  kFactsGroup,
  kIdent1,
  kIdent2,
  kIdent3,
  kIdent4,
  kIdent5,
  kBoxes = 20,  // a prompt and a display per box from here on
  kInsert = 60,
  kChange,
  kDelete,
  kTotalsGroup,
  kTotals,
  kClose,
};

// One box of the panel. `field` is the plain name looked up in the employee record, so a misspelt
// name is not caught by the compiler; `picture` formats the value.
struct PanelBox {
  const char* label;
  const char* field;
  const char* picture;
};

// The highlighted employee's boxes, as the panel lists them (box 30 is not shown).
constexpr std::array<PanelBox, 14> kPanelBoxes{{
    {"07 Repayment rate", "T4E_07_REPAYMENTRATE", "@n3"},
    {"14 Total benefits", "T4E_14_TOTALBENEFITSPAID", kAmount},
    {"15 Regular", "T4E_15_REGULARBENEFITS", kAmount},
    {"17 Employment", "T4E_17_EMPLOYMENTBENEFITS", kAmount},
    {"18 Tax exempt", "T4E_18_TAXEXEMPTBENEFITS", kAmount},
    {"33 Consolidated", "T4E_33_CONSOLIDATEDREVENUE", kAmount},
    {"36 Quebec", "T4E_36_QUEPARENTAL", kAmount},
    {"20 Tuition - taxable", "T4E_20_TUITIONTAXABLE", kAmount},
    {"21    \"  non-taxable", "T4E_21_TUITIONNONTAXABLE", kAmount},
    {"22 Income tax", "T4E_22_INCOMETAX", kAmount},
    {"23 Quebec tax", "T4E_23_INCOMETAXQUE", kAmount},
    {"24 Non-resident tax", "T4E_24_NONRESIDENTTAX", kAmount},
    {"26 Overpayment", "T4E_26_OVERPAYMENTREPAID", kAmount},
    {"27 Tax reversal", "T4E_27_REVERSAL_INCOMETAX", kAmount},
}};

// The display of a box has the odd number and its prompt the one before: index 0 has prompt 20 and
// display 21, index 13 has 46 and 47.
int box_display(std::size_t index) { return kBoxes + 2 * static_cast<int>(index) + 1; }

// The list drives this window through callbacks set in SetUp: RunForm opens the employee form for
// a request, AfterForm carries the result into the payer's counts, and ShowPanel redraws the facts
// and boxes when the highlighted row changes. All of them work on the thread's single employee
// buffer, so the order in which they read and change it matters.
class EmployeeBrowse final : public framework::WindowController {
 public:
  // Members are initialized in the order they are declared: `employees_` needs `d_`, and `list_`
  // needs `employees_`, so those declarations must keep their order.
  explicit EmployeeBrowse(runtime::WindowSystem& system)
      : WindowController(system, "BrowseT4Edata"),
        d_(dictionary::thread_dictionary()),
        employees_(d_.file(RecordType::Employee)),
        list_(employees_, kList),
        toolbar_(system.frame()) {}

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    // The browse works on the payer current when it opened, whatever is
    // chosen elsewhere meanwhile.
    payer_ = dictionary::globals().current_payer.load();
    // On failure `opened_` stays false, so TearDown does not close files that this window did not
    // open.
    if (d_.relations(RecordType::Employee).OpenRelated() != 0) return HandlerResult::kStop;
    opened_ = true;
    const dictionary::RecordView f = employees_.Fields();
    runtime::file_clear(employees_.File());

    const int by_user = list_.AddSortOrder(employees_.Key("KEYUSER"));
    const int by_name = list_.AddSortOrder(employees_.Key("KEYNAME"));
    for (int order : {by_user, by_name}) {
      // Limits both sort orders to the browse's payer. The value is given as the four bytes of
      // PAYERAUTOINC, lowest first: payer 258 gives 2, 1, 0, 0. The unsigned copy keeps the shifts
      // well defined.
      list_.AddRange(order, f.address("PAYERAUTOINC"), 4, [this] {
        std::vector<std::uint8_t> bytes(4);
        const std::uint32_t v = static_cast<std::uint32_t>(payer_);
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        return bytes;
      });
    }
    // Each order gets a locator on the field it sorts by, so typing searches the identifier in one
    // order and the name in the other.
    list_.AddLocator(by_user, framework::LocatorKind::step, f.address("USER_ID"), f.field("USER_ID").size());
    list_.AddLocator(by_name, framework::LocatorKind::step, f.address("NAME_01"), f.field("NAME_01").size());
    const bool fr = interface_in_french();
    list_.AddColumn(fr ? "Nom" : "Name", 116, "@s30", dictionary::bind_field(f, "NAME_01"));
    list_.AddColumn(fr ? "Code de tri" : "Identifier", 32, "@s6", dictionary::bind_field(f, "USER_ID"));
    // The order may be asked for before the window exists, when there is no sheet to read; name
    // order is used then, and for any selection other than 2.
    list_.choose_order = [this, by_user, by_name] {
      if (!HasWindow()) return by_name;
      return window().control(kSheet).selection == 2 ? by_user : by_name;
    };
    list_.SetUpdateButtons(kInsert, kChange, kDelete);
    list_.SetCloseButton(kClose);
    list_.SetViewOnly(request() == framework::kViewRecord);
    list_.update = [this](std::uint8_t r) { return RunForm(r); };
    list_.after_update = [this](std::uint8_t r, std::uint8_t response) { AfterForm(r, response); };
    list_.row_changed = [this] { ShowPanel(); };
    list_.AttachToolbar(toolbar_);
    AddPart(toolbar_);
    AddPart(list_);

    OpenWindow(Spec());
    BindHelp(kHelpFile, kHelpPage);
    return HandlerResult::kGoOn;
  }

  // Clearing `opened_` after the close means that a second call does not close the files again.
  HandlerResult TearDown() override {
    if (opened_) d_.relations(RecordType::Employee).CloseRelated();
    opened_ = false;
    BindHelp("", "");
    return WindowController::TearDown();
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == kTotals) {
      // The totals read the same file on this thread: the browse's record
      // and place are put back afterwards.
      const std::vector<std::uint8_t> kept = employees_.SaveBuffer();
      // Clears the thread's request first, so that the totals window does not take up one left
      // over from the browse.
      framework::set_thread_request(framework::kNoRequest);
      ShowPayerTotals(system(), payer_);
      // The record must be back in the buffer before ShowPanel runs, since the panel is drawn from
      // that buffer and not from a copy.
      employees_.RestoreBuffer(kept);
      list_.Reset();
      window().set_focus(kList);
      ShowPanel();
      return HandlerResult::kDone;
    }
    return WindowController::HandleAccepted(event);
  }

 private:
  // Builds the window in the interface language. Both tabs share the one list; choosing a tab only
  // changes its sort order.
  runtime::WindowSpec Spec() const {
    const bool fr = interface_in_french();
    runtime::WindowSpec spec;
    spec.title = fr ? "Parcourir les Employ\xE9s" : "Browse the Employee File";
    spec.kind = runtime::WindowKind::child;
    runtime::Control sheet = placed(runtime::make_control(kSheet, runtime::ControlKind::sheet), 4, 4, 180, 150);
    runtime::Control name_tab = runtime::make_control(kNameTab, runtime::ControlKind::tab, fr ? "&Nom" : "&Name");
    name_tab.parent = kSheet;
    runtime::Control id_tab =
        runtime::make_control(kIdentifierTab, runtime::ControlKind::tab, fr ? "Code de &tri" : "Identifie&r");
    id_tab.parent = kSheet;
    runtime::Control rows = list(kList, 8, 20, 172, 130);
    rows.tip = "Browsing Records";
    // The literal is split because the "e" after \xE9 is itself a hex digit and would be read as
    // part of the escape.
    spec.controls = {sheet, name_tab, id_tab, rows,
                     group(kFactsGroup, fr ? "Les donn\xE9" "es" : "The facts", 188, 4, 256, 70)};
    // The lines start at 14, 25, 36, 47 and 58 and are 10 high, which leaves a gap of 1 between
    // them; the last ends at 68, inside the frame that ends at 74.
    for (int i = 0; i < 5; ++i) {
      // A line apart from the next and from the group's frame.
      runtime::Control line = display(kIdent1 + i, "L:IDENT_" + std::to_string(i + 1), "@s45", 192, 14 + 11 * i,
                                      192, kFactsGroup);
      line.position.height = 10;
      spec.controls.push_back(line);
    }
    for (std::size_t i = 0; i < kPanelBoxes.size(); ++i) {
      // Wide enough for the longest prompt ("24 Non-resident tax").
      const int x = i < 7 ? 188 : 318;
      // Two columns of seven rows. Index 9, "22 Income tax", falls in the second column at x 318
      // and, as 9 % 7 is 2, at y 108. In the first column the display ends at 188 + 76 + 50 = 314,
      // just short of the second. An eighth row per column would need the 7 changed here and in
      // the test for x.
      const int y = 80 + 14 * static_cast<int>(i % 7);
      spec.controls.push_back(prompt(box_display(i) - 1, kPanelBoxes[i].label, x, y, 74));
      spec.controls.push_back(display(box_display(i), std::string("EMP:") + kPanelBoxes[i].field,
                                      kPanelBoxes[i].picture, x + 76, y, 50));
    }
    spec.controls.push_back(button(kInsert, fr ? "&Ins\xE9rer" : "&Insert", 4, 160));
    spec.controls.push_back(button(kChange, fr ? "&Changer" : "&Change", 52, 160));
    spec.controls.push_back(button(kDelete, fr ? "Suppri&mer" : "&Delete", 100, 160));
    spec.controls.push_back(group(kTotalsGroup, fr ? "Totaux" : "Totals", 188, 180, 60, 30));
    runtime::Control totals = button(kTotals, "T4E", 196, 192, 40);
    totals.parent = kTotalsGroup;
    spec.controls.push_back(totals);
    spec.controls.push_back(button(kClose, fr ? "&Fermer" : "Close", 340, 192));
    return spec;
  }

  // Runs the employee form for the list. The request travels through the thread, not as an
  // argument, so it must be set just before UpdateEmployee is called.
  std::uint8_t RunForm(std::uint8_t request) {
    const dictionary::RecordView f = employees_.Fields();
    // An insert's record is new: it belongs to the browse's payer.
    if (request == framework::kInsertRecord) f.set_integer("PAYERAUTOINC", payer_);
    // Kept before the form can change the buffer, because AfterForm needs the flag as it was. A
    // new record had no slip before, so it counts as 0.
    old_flag_ = request == framework::kInsertRecord ? 0 : f.integer("PRINT_T4E");
    framework::set_thread_request(request);
    return UpdateEmployee(system());
  }

  // Turns a completed form into changes to the payer's two counts; a cancelled one changes
  // nothing. Inserting an employee with the flag at 1 adds 1 to both. Deleting one whose flag was
  // 1 takes 1 from both. A change that takes the flag from 0 to 1 adds 1 to the slips alone, and
  // one that leaves it as it was adds nothing, so the payer is not even fetched.
  void AfterForm(std::uint8_t request, std::uint8_t response) {
    if (response != framework::kRequestCompleted) return;
    const std::int64_t new_flag = employees_.Fields().integer("PRINT_T4E");
    std::int64_t on_file = 0;
    std::int64_t slips = 0;
    switch (request) {
      case framework::kInsertRecord: on_file = 1; slips = new_flag; break;
      case framework::kDeleteRecord: on_file = -1; slips = -old_flag_; break;
      case framework::kChangeRecord: slips = new_flag - old_flag_; break;
      default: return;
    }
    change_payer_counts(d_.file(RecordType::Payer), payer_, on_file, slips);
    // The employee's own change is already complete here, so an error left by the count update is
    // cleared and not carried into the list's next work.
    runtime::current_thread_context().errors().clear_error();
  }

  // Redraws the panel from the employee buffer. It can be called before the window is open, hence
  // the first test. With no highlighted record every line and box is set to empty text, so the
  // last employee's figures do not stay on screen after the list becomes empty.
  void ShowPanel() {
    if (!HasWindow()) return;
    const dictionary::RecordView f = employees_.Fields();
    const bool any = list_.HasRecord();
    const std::array<std::string, 5> lines = any ? employee_panel_lines(f) : std::array<std::string, 5>{};
    for (int i = 0; i < 5; ++i) {
      ident_[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(i)];
      window().set_text(kIdent1 + i, ident_[static_cast<std::size_t>(i)]);
    }
    for (std::size_t i = 0; i < kPanelBoxes.size(); ++i) {
      const std::string shown =
          any ? framework::format_for_screen(*dictionary::bind_field(f, kPanelBoxes[i].field), kPanelBoxes[i].picture)
              : std::string();
      window().set_text(box_display(i), shown);
    }
  }

  dictionary::ThreadDictionary& d_;
  dictionary::DictionaryFile& employees_;
  framework::ListBrowser list_;
  framework::Toolbar toolbar_;
  // Read once in SetUp and used for the list's range, new records, the counts and the totals, so
  // all four agree on one payer.
  std::int32_t payer_ = 0;
  std::array<std::string, 5> ident_;
  // PRINT_T4E before the form ran; set by RunForm and meaningful only in the AfterForm that
  // follows it.
  std::int64_t old_flag_ = 0;
  bool opened_ = false;
};

}  // namespace

// The current payer must be chosen before this call, as the browse does not ask for one. Answers
// what the window's run returns.
std::uint8_t BrowseT4Edata(runtime::WindowSystem& system) {
  EmployeeBrowse browse(system);
  return browse.Run();
}

}  // namespace brenvik::records
