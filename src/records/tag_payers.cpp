#include "records/tag_payers.h"

#include <thread>

#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/list_browser.h"
#include "framework/popup_menu.h"
#include "framework/request_bytes.h"
#include "records/controls.h"
#include "records/job_codes.h"
#include "records/payers.h"
#include "records/tag_store.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/message_box.h"
#include "runtime/window_event.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;
namespace ev = runtime::window_event;

bool french() { return dictionary::globals().language.load() == 1; }

enum : int {
  kSheet = 1,
  kByName,
  kById,
  kList,
  kContinue = 10,
  kCancel,
  kTag,
  kUntag,
  kFlip,
  kPrevTag,
  kTagAll,
  kUntagAll,
  kFlipAll,
  kNextTag,
  kShowFilter,
  kLine1 = 30,  // to kLine1 + 4
  kNumbers = 40,
  kOnFilePrompt,
  kOnFile,
  kSlipsPrompt,
  kSlips,
  kNotes,
  kMemo,
};

constexpr int kTagButtons[] = {kTag, kUntag, kFlip, kPrevTag, kTagAll, kUntagAll, kFlipAll, kNextTag};

runtime::MessageBoxRequest operator_required() {
  runtime::MessageBoxRequest box;
  box.icon = runtime::MessageIcon::exclamation;
  box.beep = true;
  if (french()) {
    box.title = "Op\xE9rateur requis";
    box.text = "Avant de continuer,\nvous devez choisir un nom d'op\xE9rateur.\nVoir le point du menu Parcourir -- Op\xE9rateurs.";
  } else {
    box.title = "Operator Required";
    box.text = "Before you can proceed, you\nmust select an operator name.\nSee menu item  Browse -- Operators.";
  }
  return box;
}

class PayerTagList final : public framework::WindowController {
 public:
  PayerTagList(runtime::WindowSystem& system, std::int16_t job, bool pre_tag)
      : WindowController(system, "TagPayers"),
        d_(dictionary::thread_dictionary()),
        payers_(d_.file(RecordType::Payer)),
        list_(payers_, kList),
        job_(job),
        pre_tag_(pre_tag) {}

  std::int32_t Count() const { return count_; }

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    user_ = dictionary::globals().user.load();
    SetTagUser(user_);
    if (user_ == 0) {
      runtime::message_box(system(), operator_required());
      return HandlerResult::kStop;
    }
    for (RecordType t : {RecordType::Payer, RecordType::Transmitter, RecordType::Lookup}) {
      if (d_.relations(t).OpenRelated() != 0) return HandlerResult::kStop;
      opened_.push_back(t);
    }
    dictionary::DictionaryFile& transmitter = d_.file(RecordType::Transmitter);
    transmitter.Fields().set_integer("AUTOINC", 1);
    if (transmitter.TryFetch(transmitter.Key("KEYAUTOINC")) != 0) runtime::file_clear(transmitter.File());
    fed_data_type_ = transmitter.Fields().text("FEDDATATYPE");

    ClearTableTags(job_);
    const dictionary::RecordView p = payers_.Fields();
    dictionary::ProgramGlobals& g = dictionary::globals();
    p.set_integer("AUTOINC", g.current_payer.load());
    if (g.current_payer.load() != 0) {
      if (payers_.TryFetch(payers_.Key("KEYAUTOINC")) == 0) {
        if (pre_tag_) TagRecord(job_, g.current_payer.load(), std::to_string(g.current_payer.load()));
      } else {
        g.current_payer = 0;
        system().frame().set_status_text(2, french() ? "Payeur =" : "Payer =");
        runtime::file_clear(payers_.File());
      }
    } else {
      runtime::file_clear(payers_.File());
    }

    list_.AddSortOrder(payers_.Key("KEYSUMNAME"));
    list_.AddLocator(1, framework::LocatorKind::step, p.address("SLIPNAME_01"), p.field("SLIPNAME_01").size());
    list_.AddSortOrder(payers_.Key("KEYUSER"));
    list_.AddLocator(2, framework::LocatorKind::step, p.address("USER_ID"), p.field("USER_ID").size());
    list_.choose_order = [this] {
      for (const runtime::Control& c : window().snapshot().controls)
        if (c.number == kSheet) return c.selection == 2 ? 2 : 1;
      return 1;
    };
    const bool fr = french();
    list_.AddColumn("", 12, "@s1", framework::local_text(mark_, 10));
    list_.AddColumn(fr ? "Nom de Sommaire" : "Payer name", 140, "@s35", dictionary::bind_field(p, "SLIPNAME_01"));
    list_.AddColumn(fr ? "Code de Tri" : "Identifier", 40, "@s8", dictionary::bind_field(p, "USER_ID"));
    if (!fr) list_.AddColumn("Data Type", 40, "@s10", framework::local_text(data_type_, 10));
    list_.filter_row = [this] { return Listed(); };
    list_.fill_row = [this] {
      const dictionary::RecordView f = payers_.Fields();
      mark_ = IsTagged(job_, static_cast<std::int32_t>(f.integer("AUTOINC"))) ? "X" : "";
      data_type_ = PayerDataTypeText(f);
    };
    list_.row_changed = [this] { ShowDetail(); };
    AddPart(list_);
    OpenWindow(Spec());
    BindHelp("V4EZezi08.vev", "TAgging.htm");
    window().alert_control(kList, runtime::key::kMouseRight);
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) d_.relations(*it).CloseRelated();
    opened_.clear();
    BindHelp("", "");
    return WindowController::TearDown();
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    switch (event.control) {
      case kContinue: return Continue();
      case kCancel:
        count_ = 0;
        return HandlerResult::kStop;
      case kTag: case kUntag: case kFlip: case kPrevTag: case kTagAll: case kUntagAll: case kFlipAll: case kNextTag:
        Command(event.control);
        return HandlerResult::kDone;
      case kShowFilter:
        show_tagged_ = !show_tagged_;
        Retitle();
        Reload();
        return HandlerResult::kDone;
      default:
        return WindowController::HandleAccepted(event);
    }
  }

  HandlerResult HandleWindowEvent(const runtime::Event& event) override {
    if (event.code == ev::kAlertKey && event.control == kList && event.data == runtime::key::kMouseRight) {
      ContextMenu();
      return HandlerResult::kDone;
    }
    if (event.code == ev::kOpenWindow) EnableTagButtons();
    return WindowController::HandleWindowEvent(event);
  }

 private:
  std::string JobTitle() const {
    const std::string name(job_name(job_, french() ? 1 : 0));
    return (french() ? "S\xE9lectionner pour " : "Select for ") + name;
  }

  void Retitle() {
    const bool fr = french();
    if (show_tagged_) {
      window().set_title(JobTitle() + (fr ? " Payeurs Choisis Seulement" : " Tagged Payers Only"));
      window().set_text(kShowFilter, fr ? "&Montrer Tout" : "Sho&w All");
    } else {
      window().set_title(JobTitle() + (fr ? " Tous Payeurs" : " All Payers"));
      window().set_text(kShowFilter, fr ? "&Montrer Choix" : "Sho&w Tagged");
    }
  }

  runtime::WindowSpec Spec() const {
    const bool fr = french();
    runtime::WindowSpec spec;
    spec.title = JobTitle() + (fr ? " - Tous Payeurs" : " - All Payers");
    spec.modal = true;
    auto& c = spec.controls;
    c.push_back(placed(runtime::make_control(kSheet, runtime::ControlKind::sheet), 2, 2, 250, 150));
    c.push_back(placed(runtime::make_control(kByName, runtime::ControlKind::tab, fr ? "&Nom" : "&Name"), 0, 0, 0, 0, kSheet));
    c.push_back(placed(runtime::make_control(kById, runtime::ControlKind::tab, fr ? "Code de t&ri" : "Identifie&r"), 0, 0, 0,
                       0, kSheet));
    c.push_back(list(kList, 6, 18, 240, 128));
    struct B {
      int n;
      const char* en;
      const char* fr;
      const char* tip;
    };
    const B buttons[] = {
        {kTag, "&Tag", "Choisi&r", "Tag this item"},
        {kUntag, "&Untag", "&Enlever", "Untag this item"},
        {kFlip, "&Flip", "&Basculer", "Flip the tag on this item"},
        {kPrevTag, "&Prev Tag", "Choix &Pr\xE9" "c", "Go to previous tagged item"},
        {kTagAll, "Tag &All", "Tout C&hoisir", "Tag all items"},
        {kUntagAll, "Unta&g All", "Tout E&nlever", "Untag all items"},
        {kFlipAll, "F&lip All", "Tout Basc&uler", "Flip the tags on all items"},
        {kNextTag, "&Next Tag", "Choix &Suiv", "Go to next tagged item"},
    };
    int x = 6;
    int y = 156;
    for (const B& b : buttons) {
      runtime::Control button_control = button(b.n, fr ? b.fr : b.en, x, y, 58);
      button_control.tip = b.tip;
      c.push_back(button_control);
      x += 62;
      if (x > 200) {
        x = 6;
        y += 18;
      }
    }
    runtime::Control show = button(kShowFilter, fr ? "&Montrer Choix" : "Sho&w Tagged", 258, 156, 70);
    show.tip = "Show \"All\" or \"Only Tagged\" items?";
    c.push_back(show);
    runtime::Control go = button(kContinue, fr ? "&Continuer" : "&Continue", 258, 174, 70);
    go.default_button = true;
    c.push_back(go);
    runtime::Control cancel = button(kCancel, fr ? "&Annuler" : "Cancel", 334, 174, 70);
    cancel.escape_button = true;
    c.push_back(cancel);
    for (int i = 0; i < 5; ++i)
      c.push_back(display(kLine1 + i, "ADDRESS_" + std::to_string(i + 1), "@s35", 258, 6 + 12 * i, 150));
    c.push_back(group(kNumbers, fr ? "Nombre" : "Numbers", 258, 70, 150, 40));
    c.push_back(prompt(kOnFilePrompt, fr ? "Dossiers" : "On file", 264, 82, 50, kNumbers));
    c.push_back(display(kOnFile, "PYR:NUMBERONFILE", "@N6", 320, 80, 40, kNumbers));
    c.push_back(prompt(kSlipsPrompt, "T4E", 264, 96, 50, kNumbers));
    c.push_back(display(kSlips, "PYR:NUMBERSLIPST4E", "@N6", 320, 94, 40, kNumbers));
    c.push_back(group(kNotes, "Notes", 258, 112, 150, 38));
    runtime::Control memo = placed(runtime::make_control(kMemo, runtime::ControlKind::text), 262, 122, 142, 24, kNotes);
    memo.use = "PYR:MEMO";
    memo.read_only = true;
    memo.skip = true;
    c.push_back(memo);
    return spec;
  }

  // Whether the payer in the buffer is one the job may use (and, with the
  // filter on, one that is tagged).
  bool Listed() {
    const dictionary::RecordView f = payers_.Fields();
    if (job_ == job::kAuditReport && f.integer("NUMBERSLIPST4E") <= 0) return false;
    if (job_ == job::kInternetFile) {
      const std::string method = f.text("FILINGMETHOD");
      const int filing = method.empty() || method[0] < '0' || method[0] > '9' ? 0 : method[0] - '0';
      if (f.text("YEAR") != dictionary::globals().current_tax_year.get() || filing < 3 ||
          f.integer("NUMBERSLIPST4E") == 0 || f.text("DATAORGAMCXL") != fed_data_type_)
        return false;
    }
    if (show_tagged_ && IsTagged(job_, static_cast<std::int32_t>(f.integer("AUTOINC"))) == 0) return false;
    return true;
  }

  void ShowDetail() {
    if (!HasWindow()) return;
    runtime::Window& w = window();
    if (!list_.HasRecord()) {
      for (int i = 0; i < 5; ++i) w.set_text(kLine1 + i, "");
      for (int c : {kOnFile, kSlips, kMemo}) w.set_text(c, "");
      return;
    }
    const dictionary::RecordView p = payers_.Fields();
    const NameAddress panel = PayerNameAddress(p);
    for (int i = 0; i < 5; ++i) w.set_text(kLine1 + i, panel.line[i]);
    w.set_text(kOnFile, std::to_string(p.integer("NUMBERONFILE")));
    w.set_text(kSlips, std::to_string(p.integer("NUMBERSLIPST4E")));
    w.set_text(kMemo, p.text("MEMO"));
  }

  void EnableTagButtons() {
    for (int b : kTagButtons) window().set_disabled(b, !list_.HasRecord());
  }

  void Reload() {
    list_.Reset();
    EnableTagButtons();
    ShowDetail();
    window().set_focus(kList);
  }

  std::int32_t Current() const { return static_cast<std::int32_t>(payers_.Fields().integer("AUTOINC")); }

  // Every listed payer in the order in force.
  template <class Each>
  void EachListed(Each each) {
    runtime::FileControlBlock& fcb = payers_.File();
    runtime::file_set_key(fcb, payers_.Key(list_.Order() == 2 ? "KEYUSER" : "KEYSUMNAME"));
    int n = 0;
    while (payers_.TryNext() == 0) {
      if (!Listed()) continue;
      each(Current());
      if (++n % 10 == 0) std::this_thread::yield();
    }
  }

  void Step(bool forward) {
    if (!list_.HasRecord()) return;
    runtime::FileControlBlock& fcb = payers_.File();
    runtime::file_set_key_key(fcb, payers_.Key(list_.Order() == 2 ? "KEYUSER" : "KEYSUMNAME"));
    const std::int32_t from = Current();
    int n = 0;
    while ((forward ? payers_.TryNext() : payers_.TryPrevious()) == 0) {
      if (++n % 10 == 0) std::this_thread::yield();
      if (Current() == from || !Listed()) continue;
      if (IsTagged(job_, Current())) {
        Reload();
        return;
      }
    }
    runtime::MessageBoxRequest box;
    box.icon = runtime::MessageIcon::exclamation;
    box.text = french() ? "Plus d'enregistrements choisis!" : "There are no more tagged records!";
    runtime::message_box(system(), box);
    Reload();
  }

  void Command(int command) {
    const bool has = list_.HasRecord();
    const std::int32_t payer = has ? Current() : 0;
    const std::vector<std::uint8_t> here = payers_.SaveBuffer();
    switch (command) {
      case kTag: if (has) TagRecord(job_, payer, std::to_string(payer)); break;
      case kUntag: if (has) UntagRecord(job_, payer); break;
      case kFlip: if (has) ToggleTag(job_, payer, std::to_string(payer)); break;
      case kTagAll: EachListed([this](std::int32_t p) { TagRecord(job_, p, std::to_string(p)); }); break;
      case kFlipAll: EachListed([this](std::int32_t p) { ToggleTag(job_, p, std::to_string(p)); }); break;
      case kUntagAll: ClearTableTags(job_); break;
      case kNextTag: Step(true); return;
      case kPrevTag: Step(false); return;
      default: break;
    }
    payers_.RestoreBuffer(here);
    Reload();
  }

  void ContextMenu() {
    framework::PopupMenu menu;
    const bool fr = french();
    menu.AddItem(fr ? "Choisi&r" : "&Tag", [this] { Command(kTag); });
    menu.AddItem(fr ? "&Enlever" : "&Untag", [this] { Command(kUntag); });
    menu.AddItem(fr ? "&Basculer" : "&Flip", [this] { Command(kFlip); });
    menu.AddSeparator();
    menu.AddItem(fr ? "Tout C&hoisir" : "Tag &All", [this] { Command(kTagAll); });
    menu.AddItem(fr ? "Tout E&nlever" : "Unta&g All", [this] { Command(kUntagAll); });
    menu.AddItem(fr ? "Tout Basc&uler" : "F&lip All", [this] { Command(kFlipAll); });
    menu.AddSeparator();
    menu.AddItem(fr ? "Choix &Pr\xE9" "c" : "&Prev Tag", [this] { Command(kPrevTag); });
    menu.AddItem(fr ? "Choix &Suiv" : "&Next Tag", [this] { Command(kNextTag); });
    menu.Ask(system());
  }

  // The operator's tags of the job, in PTRKEY order.
  std::vector<std::int32_t> TaggedPayers() {
    std::vector<std::int32_t> out;
    dictionary::DictionaryFile& tags = d_.file(RecordType::TagFile_);
    const dictionary::RecordView t = tags.Fields();
    runtime::file_clear(tags.File(), runtime::kClearLowest);
    t.set_integer("USR", user_);
    t.set_integer("TBL", job_);
    runtime::file_set_key_key(tags.File(), tags.Key("PTRKEY"));
    while (tags.TryNext() == 0 && t.integer("USR") == user_ && t.integer("TBL") == job_)
      out.push_back(static_cast<std::int32_t>(t.integer("PTR")));
    return out;
  }

  HandlerResult Continue() {
    dictionary::DictionaryFile& tags = d_.file(RecordType::TagFile_);
    const dictionary::RecordView t = tags.Fields();
    std::vector<std::int32_t> kept;
    for (std::int32_t payer : TaggedPayers()) {
      t.set_integer("USR", user_);
      t.set_integer("TBL", job_);
      t.set_integer("PTR", payer);
      if (tags.TryFetch(tags.Key("PTRKEY")) != 0) continue;
      payers_.Fields().set_integer("AUTOINC", payer);
      if (payers_.TryFetch(payers_.Key("KEYAUTOINC")) != 0) {
        // A tag of a payer deleted since is no selection: it goes.
        tags.DeleteRecord();
        continue;
      }
      t.set_text("SUMNAME", payers_.Fields().text("SLIPNAME_01"));
      t.set_integer("PAYERAUTOINC", payer);
      if (tags.Update() == 0) kept.push_back(payer);
    }
    std::int32_t count = static_cast<std::int32_t>(kept.size());
    if (is_recipient_job(job_) && count != 0) count = BuildPrintSequence(kept);
    if (count == 0) {
      runtime::MessageBoxRequest box;
      const bool fr = french();
      box.title = fr ? "Aucun enregistrement choisi" : "No Records Selected";
      box.text = fr ? "Aucun enregistrement n'a \xE9t\xE9 choisi.\nVoulez-vous annuler cette op\xE9ration?"
                    : "There are no records selected.\nDo you want to cancel this operation?";
      box.icon = runtime::MessageIcon::question;
      box.buttons = runtime::kButtonYes | runtime::kButtonNo;
      box.default_button = runtime::kButtonNo;
      box.beep = true;
      if (runtime::message_box(system(), box) != runtime::kButtonYes) {
        window().set_focus(kList);
        return HandlerResult::kDone;
      }
      count_ = 0;
      return HandlerResult::kStop;
    }
    count_ = count;
    return HandlerResult::kStop;
  }

  // The print sequence of the tagged payers' recipients (for the slips, only
  // those whose slip is to be printed), in place of the operator's earlier one.
  std::int32_t BuildPrintSequence(const std::vector<std::int32_t>& payers) {
    dictionary::DictionaryFile& one = d_.file(RecordType::PrintOne45);
    dictionary::DictionaryRelations& one_relations = d_.relations(RecordType::PrintOne45);
    const dictionary::RecordView o = one.Fields();
    for (;;) {
      runtime::file_clear(one.File(), runtime::kClearLowest);
      o.set_integer("USER", user_);
      o.set_integer("TAGNUMBER", job_);
      runtime::file_set_key_key(one.File(), one.Key("KEYPRINTSEQ"));
      if (one.TryNext() != 0 || o.integer("USER") != user_ || o.integer("TAGNUMBER") != job_) break;
      if (one_relations.DeleteWithRelated() != 0) break;
    }
    dictionary::DictionaryFile& employees = d_.file(RecordType::Employee);
    const dictionary::RecordView e = employees.Fields();
    std::int32_t count = 0;
    for (std::int32_t payer : payers) {
      runtime::file_clear(employees.File(), runtime::kClearLowest);
      e.set_integer("PAYERAUTOINC", payer);
      runtime::file_set_key_key(employees.File(), employees.Key("KEYPAYER"));
      while (employees.TryNext() == 0 && e.integer("PAYERAUTOINC") == payer) {
        if (job_ == job::kT4ESlips && e.integer("PRINT_T4E") == 0) continue;
        const std::vector<std::uint8_t> recipient = employees.SaveBuffer();
        if (one.PrimeRecord() != 0) return count;
        o.set_integer("USER", user_);
        o.set_integer("TAGNUMBER", job_);
        o.set_integer("PAYERAUTOINC", payer);
        o.set_text("NAME", e.text("NAME_01"));
        o.set_integer("RCPTAUTOINC", e.integer("AUTOINC"));
        if (one.Insert() == 0) ++count;
        employees.RestoreBuffer(recipient);
      }
    }
    return count;
  }

  dictionary::ThreadDictionary& d_;
  dictionary::DictionaryFile& payers_;
  framework::ListBrowser list_;
  std::int16_t job_;
  bool pre_tag_;
  std::int32_t user_ = 0;
  std::int32_t count_ = 0;
  bool show_tagged_ = false;
  std::string mark_;
  std::string data_type_;
  std::string fed_data_type_;
  std::vector<RecordType> opened_;
};

}  // namespace

std::int32_t TagPayers(runtime::WindowSystem& system, std::int16_t job, bool pre_tag) {
  PayerTagList list(system, job, pre_tag);
  list.Run();
  return list.Count();
}

}  // namespace brenvik::records
