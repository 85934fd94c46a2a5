/*
 * Lists the payers by name or by identifier in a child window and shows the highlighted one's
 * name, address, counts and memo in a panel beside the list. SetUp opens the files, finds the
 * current payer and gives the list its orders, columns and hooks. After that the list calls back:
 * to fill a row, to run the payer form, to move the current payer and to redraw the panel. The
 * current payer and the status bar belong to the whole program, and the payer form changes the
 * current payer too. The functions after the class turn a payer record into the panel's text.
 */
#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/list_browser.h"
#include "framework/request_bytes.h"
#include "framework/toolbar.h"
#include "records/interface_language.h"
#include "records/controls.h"
#include "records/current_payer.h"
#include "records/payers.h"
#include "runtime/file_statements.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;


// The panel's lines are reached as kLine1 + i, so 20 to 24 are taken although only 20 has a name.
enum : int {
  kSheet = 1,
  kByName,
  kById,
  kList,
  kInsert = 10,
  kChange,
  kDelete,
  kSelect,
  kClose,
  kLine1 = 20,  // to kLine1 + 4
  kNumbers = 30,
  kOnFilePrompt,
  kOnFile,
  kSlipsPrompt,
  kSlips,
  kNotes,
  kMemo,
};

class PayerBrowse final : public framework::WindowController {
 public:
  explicit PayerBrowse(runtime::WindowSystem& system)
      : WindowController(system, "BrowsePayers"),
        d_(dictionary::thread_dictionary()),
        payers_(d_.file(RecordType::Payer)),
        list_(payers_, kList),
        toolbar_(system.frame()) {}

  // Without the payer files the browse stops. The Lookup file is not required: a failed open is
  // only noted in lookup_open_, so that TearDown does not close what was not opened.
  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    if (d_.relations(RecordType::Payer).OpenRelated() != 0) return HandlerResult::kStop;
    payer_open_ = true;
    lookup_open_ = d_.relations(RecordType::Lookup).OpenRelated() == 0;
    const dictionary::RecordView f = payers_.Fields();
    // The list opens on the current payer (at the start when there is none).
    f.set_integer("AUTOINC", dictionary::globals().current_payer.load());
    // A number that finds no payer clears the whole record, so that the number just set does not
    // stay in it as if it were a payer's.
    if (payers_.TryFetch(payers_.Key("KEYAUTOINC")) != 0) runtime::file_clear(payers_.File());

    // The orders are known by the place in which they are added: KEYUSER is 1 and KEYSUMNAME is 2.
    // The locators and choose_order use these numbers, so a new or moved order changes all of
    // them.
    list_.AddSortOrder(payers_.Key("KEYUSER"));
    list_.AddLocator(1, framework::LocatorKind::step, f.address("USER_ID"), f.field("USER_ID").size());
    list_.AddSortOrder(payers_.Key("KEYSUMNAME"));
    list_.AddLocator(2, framework::LocatorKind::step, f.address("SLIPNAME_01"), f.field("SLIPNAME_01").size());
    // The tabs stand the other way round from the orders: the first tab is the name (order 2), the
    // second the identifier (order 1). Any other selection falls back to the name.
    list_.choose_order = [this] {
      for (const runtime::Control& c : window().snapshot().controls)
        if (c.number == kSheet) return c.selection == 2 ? 1 : 2;
      return 2;
    };
    const bool fr = interface_in_french();
    list_.AddColumn(fr ? "Nom du payeur" : "Payer name", fr ? 144 : 150, "@s35", dictionary::bind_field(f, "SLIPNAME_01"));
    list_.AddColumn(fr ? "Code de tri" : "Identifier", fr ? 36 : 40, "@s8", dictionary::bind_field(f, "USER_ID"));
    if (!fr) list_.AddColumn("Data Type", 40, "@s10", framework::local_text(data_type_, 10));
    // The record holds a digit, so the column is bound to data_type_, which is rewritten here from
    // the payer in the record: "2" shows as "Amended".
    list_.fill_row = [this] { data_type_ = PayerDataTypeText(payers_.Fields()); };
    list_.SetUpdateButtons(kInsert, kChange, kDelete);
    list_.SetSelectButton(kSelect);
    list_.SetCloseButton(kClose);
    list_.SetViewOnly(request() == framework::kViewRecord);
    // The form makes its payer the current one as soon as it opens, a new one included, so the old
    // values are saved before it runs. With payer 12 current, a cancelled insert ends with 12
    // current again.
    list_.update = [this](std::uint8_t r) {
      dictionary::ProgramGlobals& g = dictionary::globals();
      runtime::Frame& frame = system().frame();
      const std::int32_t before = g.current_payer.load();
      const std::string before_name = g.current_payer_name.get();
      const std::string zone2 = frame.status_text(2);
      const std::string zone3 = frame.status_text(3);
      // The form reads its request from the thread, so this comes before the call.
      framework::set_thread_request(r);
      const std::uint8_t response = UpdatePayer(system());
      // A cancelled insert leaves the current payer, and the status bar, as they were.
      if (r == framework::kInsertRecord && response != framework::kRequestCompleted) {
        g.current_payer = before;
        g.current_payer_name.set(before_name);
        frame.set_status_text(2, zone2);
        frame.set_status_text(3, zone3);
      }
      return response;
    };
    // A change counts whatever its response, since the payer exists and the form has already made
    // it current. An insert counts only when completed, because a cancelled one leaves no payer to
    // point to; a completed delete leaves no current payer.
    list_.after_update = [this](std::uint8_t request, std::uint8_t response) {
      const dictionary::RecordView p = payers_.Fields();
      if ((request == framework::kInsertRecord && response == framework::kRequestCompleted) ||
          request == framework::kChangeRecord) {
        SelectCurrentPayer(system(), p);
      } else if (request == framework::kDeleteRecord && response == framework::kRequestCompleted) {
        ClearCurrentPayer(system());
      }
    };
    // With no record in the list the browse still ends as completed, but the current payer stays
    // as it was.
    list_.on_select = [this] {
      if (list_.HasRecord()) SelectCurrentPayer(system(), payers_.Fields());
      set_response(framework::kRequestCompleted);
      return HandlerResult::kStop;
    };
    list_.row_changed = [this] { ShowPanel(); };
    list_.AttachToolbar(toolbar_);
    AddPart(toolbar_);
    AddPart(list_);
    // The window opens only after the list has its orders, columns and hooks, so that no event
    // meets a list that is half set up.
    OpenWindow(Spec());
    BindHelp("V4EZezi08.vev", "BrowsePayers.htm");
    return HandlerResult::kGoOn;
  }

  // Closes only what SetUp noted as open, the last opened first. Clearing the flags keeps a second
  // call from closing the files again.
  HandlerResult TearDown() override {
    if (lookup_open_) d_.relations(RecordType::Lookup).CloseRelated();
    if (payer_open_) d_.relations(RecordType::Payer).CloseRelated();
    lookup_open_ = payer_open_ = false;
    BindHelp("", "");
    return WindowController::TearDown();
  }

 private:
  // The list is given no tab as its parent: both tabs show the same list, and changing the tab
  // changes only its order.
  runtime::WindowSpec Spec() const {
    const bool fr = interface_in_french();
    runtime::WindowSpec spec;
    spec.title = fr ? "Parcourir les Payeurs" : "Browse the Payers";
    spec.kind = runtime::WindowKind::child;
    spec.controls.push_back(placed(runtime::make_control(kSheet, runtime::ControlKind::sheet), 2, 2, 250, 150));
    spec.controls.push_back(
        placed(runtime::make_control(kByName, runtime::ControlKind::tab, fr ? "&Nom" : "&Name"), 0, 0, 0, 0, kSheet));
    spec.controls.push_back(placed(
        runtime::make_control(kById, runtime::ControlKind::tab, fr ? "Code de &tri" : "Identifie&r"), 0, 0, 0, 0, kSheet));
    spec.controls.push_back(list(kList, 6, 18, 240, 128));
    spec.controls.push_back(button(kInsert, fr ? "&Ins\xE9rer" : "&Insert", 6, 156));
    spec.controls.push_back(button(kChange, fr ? "&Changer" : "&Change", 54, 156));
    spec.controls.push_back(button(kDelete, fr ? "Suppri&mer" : "&Delete", 102, 156));
    spec.controls.push_back(button(kSelect, fr ? "&S\xE9lectionner" : "&Select", 150, 156));
    spec.controls.push_back(button(kClose, fr ? "&Fermer" : "Close", 198, 156));
    for (int i = 0; i < 5; ++i) {
      // A line apart from the next.
      runtime::Control line = display(kLine1 + i, "NAMEADDR_" + std::to_string(i + 1), "@s35", 258, 6 + 11 * i, 150);
      line.position.height = 10;
      spec.controls.push_back(line);
    }
    spec.controls.push_back(group(kNumbers, fr ? "Nombre" : "Numbers", 258, 70, 150, 40));
    spec.controls.push_back(prompt(kOnFilePrompt, fr ? "Tous" : "On file", 264, 82, 50, kNumbers));
    spec.controls.push_back(display(kOnFile, "PYR:NUMBERONFILE", "@N6", 320, 80, 40, kNumbers));
    spec.controls.push_back(prompt(kSlipsPrompt, "T4E", 264, 96, 50, kNumbers));
    spec.controls.push_back(display(kSlips, "PYR:NUMBERSLIPST4E", "@N6", 320, 94, 40, kNumbers));
    spec.controls.push_back(group(kNotes, fr ? "Notes \xE0 vous-m\xEAme" : "Notes", 258, 114, 150, 38));
    // The memo is shown here and edited in the payer form, so it is read-only and the cursor
    // passes over it.
    runtime::Control memo = placed(runtime::make_control(kMemo, runtime::ControlKind::text), 262, 124, 142, 24, kNotes);
    memo.use = "PYR:MEMO";
    memo.read_only = true;
    memo.skip = true;
    memo.background = framework::kReadOnlyColour;
    spec.controls.push_back(memo);
    return spec;
  }

  // After every event the list handled: the highlighted payer's panel.
  void ShowPanel() {
    if (!HasWindow()) return;
    const dictionary::RecordView p = payers_.Fields();
    // Null when no row is highlighted, which blanks the panel instead of leaving the last payer's
    // details in it.
    ShowPayerDetail(window(), {kLine1, kOnFile, kSlips, kMemo}, list_.HasRecord() ? &p : nullptr);
  }

  dictionary::ThreadDictionary& d_;
  dictionary::DictionaryFile& payers_;
  framework::ListBrowser list_;
  framework::Toolbar toolbar_;
  std::string data_type_;
  bool payer_open_ = false;
  bool lookup_open_ = false;
};

// Takes spaces off the end only, so that the part joined on stands exactly two spaces after the
// text. A string of nothing but spaces becomes empty.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// A code other than 1 to 3, a blank one too, gives no text here, while the form shows such a payer
// as Original.
std::string PayerDataTypeText(const dictionary::RecordView& payer) {
  const std::string type = payer.text("DATAORGAMCXL");
  const bool fr = interface_in_french();
  if (type == "1") return "Original";
  if (type == "2") return fr ? "Modifi\xE9" : "Amended";
  if (type == "3") return fr ? "Annul\xE9" : "Cancelled";
  return "";
}

// Blank name and address fields take no line, so the city moves up. With one name and one address
// filled, n is 2 and line[2] reads like "OTTAWA  ON  K1A 0A1"; with all four filled the city goes
// to line[4], the last.
NameAddress PayerNameAddress(const dictionary::RecordView& p) {
  NameAddress panel;
  int n = 0;
  for (const char* field : {"SLIPNAME_01", "SLIPNAME_02", "SLIPADDR_01", "SLIPADDR_02"}) {
    const std::string value = p.text(field);
    if (!value.empty()) panel.line[n++] = value;
  }
  const int last = std::min(n, 4);
  if (!p.text("SLIPCITY").empty()) panel.line[last] = p.text("SLIPCITY");
  const std::string prov = p.text("SLIPPROV");
  if (prov != "ZZ") {
    panel.line[last] = trimmed(panel.line[last]) + "  " + prov + "  " + p.text("SLIPPCODE");
    return panel;
  }
  // A foreign payer: the country's name, after the city when the lines are full.
  dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(RecordType::Lookup);
  // The lookup goes through the thread's own Lookup record, so the entry it held before is
  // replaced. A number that is no entry clears the record, and the country comes out blank.
  lookup.Fields().set_integer("AUTOINC", p.integer("PDL_SLIPCOUNTRY"));
  if (lookup.Open() == 0) {
    if (lookup.TryFetch(lookup.Key("KEYAUTOINC")) != 0) runtime::file_clear(lookup.File());
    lookup.Close();
  }
  const std::string country = lookup.Fields().text("DESC");
  // With four lines filled the city is on line[4] and nothing is left below it, so the country
  // joins it: "PARIS  FRANCE". With three filled, the city is on line[3] and the country gets
  // line[4].
  if (last >= 4) {
    panel.line[4] = trimmed(panel.line[4]) + "  " + country;
  } else {
    panel.line[last + 1] = country;
  }
  return panel;
}

// All five lines are written, empty ones too, so that a short address leaves nothing of a longer
// one before it. The controls of the lines must be numbered in a row from first_line.
void ShowPayerDetail(runtime::Window& w, const PayerDetailControls& c, const dictionary::RecordView* payer) {
  const NameAddress panel = payer != nullptr ? PayerNameAddress(*payer) : NameAddress{};
  for (int i = 0; i < 5; ++i) w.set_text(c.first_line + i, panel.line[i]);
  w.set_text(c.on_file, payer != nullptr ? std::to_string(payer->integer("NUMBERONFILE")) : "");
  w.set_text(c.slips, payer != nullptr ? std::to_string(payer->integer("NUMBERSLIPST4E")) : "");
  w.set_text(c.memo, payer != nullptr ? payer->text("MEMO") : "");
}

std::uint8_t BrowsePayers(runtime::WindowSystem& system) { return PayerBrowse(system).Run(); }

}  // namespace brenvik::records
