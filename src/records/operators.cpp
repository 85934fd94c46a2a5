/*
 * Lists the Users records in a browse window and edits one of them in a form. Buttons in the
 * browse reach the form through the list's update hook, which sets the thread's request and calls
 * UpdateOperator; the two share the thread's Users file object. Selecting a row stores its AUTOINC
 * in the global user, and TearDown corrects that number against the table before the files are
 * closed. In both windows opened_ ties CloseRelated to an OpenRelated that succeeded.
 */
#include "records/operators.h"

#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/list_browser.h"
#include "framework/record_form.h"
#include "framework/request_bytes.h"
#include "framework/screen_text.h"
#include "framework/toolbar.h"
#include "records/interface_language.h"
#include "records/controls.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

constexpr const char* kHelpFile = "V4EZezi08.vev";
constexpr const char* kHelpPage = "Operators.htm";
constexpr const char* kPhonePicture = "@P(###) ###-####PB";


// ---- the browse ----

enum BrowseControl : int {
  kList = 1,
  kSummaryGroup,
  kSummaryName,
  kSummaryPhone,
  kSummaryTitle,
  kInsert = 10,
  kChange,
  kDelete,
  kSelect,
  kClose,
};

class OperatorBrowse final : public framework::WindowController {
 public:
  explicit OperatorBrowse(runtime::WindowSystem& system)
      : WindowController(system, "BrowseOperators"),
        d_(dictionary::thread_dictionary()),
        users_(d_.file(RecordType::Users)),
        list_(users_, kList),
        toolbar_(system.frame()) {}

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    if (d_.relations(RecordType::Users).OpenRelated() != 0) return HandlerResult::kStop;
    // Set right after the files open, so a later TearDown closes them, but not when opening
    // failed.
    opened_ = true;
    const dictionary::RecordView f = users_.Fields();
    // The list opens on the current operator (at the start when there is none).
    f.set_integer("AUTOINC", dictionary::globals().user.load());
    if (users_.TryFetch(users_.Key("KEYAUTOINC")) != 0) runtime::file_clear(users_.File());

    list_.AddSortOrder(users_.Key("KEYUSERNAME"));
    list_.AddLocator(1, framework::LocatorKind::step, f.address("USERNAME"), f.field("USERNAME").size());
    list_.AddColumn(interface_in_french() ? "Op\xE9rateur" : "Operator", 80, "@s35", dictionary::bind_field(f, "USERNAME"));
    list_.SetUpdateButtons(kInsert, kChange, kDelete);
    list_.SetSelectButton(kSelect);
    list_.SetCloseButton(kClose);
    list_.SetViewOnly(request() == framework::kViewRecord);
    list_.update = [this](std::uint8_t r) {
      // UpdateOperator takes no request argument and reads it from the thread, so it has to be set
      // before the call.
      framework::set_thread_request(r);
      return UpdateOperator(system());
    };
    list_.on_select = [this] {
      // With no row highlighted the current operator stays as it was, yet the browse still answers
      // completed.
      if (list_.HasRecord())
        dictionary::globals().user = static_cast<std::int32_t>(users_.Fields().integer("AUTOINC"));
      set_response(framework::kRequestCompleted);
      return HandlerResult::kStop;
    };
    list_.row_changed = [this] { ShowSummary(); };
    list_.AttachToolbar(toolbar_);
    AddPart(toolbar_);
    AddPart(list_);

    OpenWindow(Spec());
    BindHelp(kHelpFile, kHelpPage);
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    if (opened_) {
      // Has to run while Users is still open, since it counts and reads its records.
      KeepCurrentOperatorSound();
      d_.relations(RecordType::Users).CloseRelated();
      opened_ = false;
    }
    BindHelp("", "");
    return WindowController::TearDown();
  }

 private:
  runtime::WindowSpec Spec() const {
    const bool fr = interface_in_french();
    runtime::WindowSpec spec;
    spec.title = fr ? "Parcourir les op\xE9rateurs" : "Browse the Operators";
    spec.kind = runtime::WindowKind::child;
    spec.controls = {
        list(kList, 4, 4, 170, 112),
        group(kSummaryGroup, fr ? "Liaison Sommaire" : "Summary contact", 180, 4, 150, 60),
        display(kSummaryName, "L:SUMCONTACTNAME", "@s35", 186, 16, 138, kSummaryGroup),
        display(kSummaryPhone, "USR:CONTACTPHONE", kPhonePicture, 186, 31, 80, kSummaryGroup),
        display(kSummaryTitle, "USR:CERTIFYTITLE", "@s22", 186, 46, 100, kSummaryGroup),
        button(kInsert, fr ? "&Ins\xE9rer" : "&Insert", 4, 122),
        button(kChange, fr ? "&Changer" : "&Change", 52, 122),
        button(kDelete, fr ? "Suppri&mer" : "&Delete", 100, 122),
        button(kSelect, fr ? "&S\xE9lectionner" : "&Select", 180, 122),
        button(kClose, fr ? "&Fermer" : "Close", 228, 122),
    };
    return spec;
  }

  // After every event the list handled: the highlighted operator's contact.
  void ShowSummary() {
    if (!HasWindow()) return;
    // Empties the three texts, or the contact of the row shown before would remain once the list
    // is empty.
    if (!list_.HasRecord()) {
      for (int c : {kSummaryName, kSummaryPhone, kSummaryTitle}) window().set_text(c, "");
      return;
    }
    const dictionary::RecordView f = users_.Fields();
    std::string name = f.text("CONTACTGIVENNAME") + " " + f.text("CONTACTSURNAME");
    // 35 is the width of the control's @s35 picture. The form's pictures allow 8 and 14
    // characters, so a name typed there comes to at most 8 + 1 + 14 = 23.
    summary_name_ = name.substr(0, 35);
    window().set_text(kSummaryName, summary_name_);
    window().set_text(kSummaryPhone, framework::format_for_screen(*dictionary::bind_field(f, "CONTACTPHONE"), kPhonePicture));
    window().set_text(kSummaryTitle, f.text("CERTIFYTITLE"));
  }

  // The closing rules: the only operator becomes current; a current operator
  // that no longer exists is current no more.
  void KeepCurrentOperatorSound() {
    dictionary::ProgramGlobals& g = dictionary::globals();
    runtime::FileControlBlock& fcb = users_.File();
    runtime::current_thread_context().errors().clear_error();
    // Applies however the browse was closed: with a single operator numbered 7, the current
    // operator becomes 7 even if no row was selected.
    if (runtime::file_records(fcb) == 1) {
      // Positioning at AUTOINC 0 and reading forward reaches the single record without knowing its
      // number.
      users_.Fields().set_integer("AUTOINC", 0);
      runtime::file_set_key(fcb, users_.Key("KEYAUTOINC"));
      if (users_.TryNext() == 0) g.user = static_cast<std::int32_t>(users_.Fields().integer("AUTOINC"));
    }
    if (g.user.load() > 0) {
      users_.Fields().set_integer("AUTOINC", g.user.load());
      // A result other than kRecordNotFound keeps the number, so a read that fails for another
      // reason does not drop the current operator.
      if (users_.TryFetch(users_.Key("KEYAUTOINC")) == runtime::kRecordNotFound) g.user = 0;
    }
  }

  // Members are initialised in declaration order: users_ is taken from d_ and list_ is built on
  // users_, so the three must stay in this sequence.
  dictionary::ThreadDictionary& d_;
  dictionary::DictionaryFile& users_;
  framework::ListBrowser list_;
  framework::Toolbar toolbar_;
  std::string summary_name_;
  bool opened_ = false;
};

// ---- the form ----

enum FormControl : int {
  // Both unscoped enums put their names into the same namespace, so no name here may repeat one of
  // BrowseControl; the values may, as each set belongs to its own window.
  kNamePrompt = 1,
  kName,
  kTitlePrompt,
  kTitle,
  kContactGroup,
  kGivenPrompt,
  kGiven,
  kSurnamePrompt,
  kSurname,
  kPhonePrompt,
  kPhone,
  kOk = 20,
  kCancel,
};

class OperatorForm final : public framework::RecordForm {
 public:
  explicit OperatorForm(runtime::WindowSystem& system)
      : RecordForm(system, "UpdateOperator", dictionary::thread_dictionary().file(RecordType::Users),
                   dictionary::thread_dictionary().relations(RecordType::Users)) {
    const dictionary::RecordView f = dictionary::thread_dictionary().fields(RecordType::Users);
    // Each call ties a control number to a field of the thread's Users buffer; FormWindow has to
    // create an entry with that same number.
    AddField(kName, dictionary::bind_field(f, "USERNAME"));
    AddField(kTitle, dictionary::bind_field(f, "CERTIFYTITLE"));
    AddField(kGiven, dictionary::bind_field(f, "CONTACTGIVENNAME"));
    AddField(kSurname, dictionary::bind_field(f, "CONTACTSURNAME"));
    AddField(kPhone, dictionary::bind_field(f, "CONTACTPHONE"));
    SetFormButtons(kOk, kCancel);
  }

  framework::HandlerResult SetUp() override {
    // The files open before the base SetUp, unlike in the browse. A failure sets the response to
    // cancelled, so the caller does not take the record as saved.
    if (dictionary::thread_dictionary().relations(RecordType::Users).OpenRelated() != 0) {
      set_response(framework::kRequestCancelled);
      return framework::HandlerResult::kStop;
    }
    opened_ = true;
    const framework::HandlerResult base = RecordForm::SetUp();
    // The base SetUp may finish without a window, so help is bound when there is one, and its
    // result is passed on either way.
    if (HasWindow()) BindHelp(kHelpFile, kHelpPage);
    return base;
  }

  framework::HandlerResult TearDown() override {
    if (opened_) dictionary::thread_dictionary().relations(RecordType::Users).CloseRelated();
    opened_ = false;
    BindHelp("", "");
    return RecordForm::TearDown();
  }

 protected:
  runtime::WindowSpec FormWindow() override {
    const bool fr = interface_in_french();
    runtime::WindowSpec spec;
    spec.kind = runtime::WindowKind::dialog;
    spec.modal = true;
    // Built outside the list below because the default and escape flags are set on the control
    // after button() has made it.
    runtime::Control ok = button(kOk, "&OK", 90, 112);
    ok.default_button = true;
    runtime::Control cancel = button(kCancel, fr ? "&Annuler" : "Cancel", 140, 112);
    cancel.escape_button = true;
    spec.controls = {
        prompt(kNamePrompt, fr ? "&Op\xE9rateur" : "&Operator", 6, 8, 70),
        entry(kName, "USR:USERNAME", "@s22", 80, 6, 100),
        prompt(kTitlePrompt, fr ? "Titre d'attestation" : "Certification title", 6, 24, 70),
        entry(kTitle, "USR:CERTIFYTITLE", "@s22", 80, 22, 100),
        group(kContactGroup, fr ? "&Liaison" : "&Contact", 4, 40, 184, 66),
        prompt(kGivenPrompt, fr ? "Pr\xE9nom" : "Given name", 10, 54, 66, kContactGroup),
        entry(kGiven, "USR:CONTACTGIVENNAME", "@s8", 80, 52, 45, kContactGroup),
        prompt(kSurnamePrompt, fr ? "Nom de famille" : "Surname", 10, 70, 66, kContactGroup),
        entry(kSurname, "USR:CONTACTSURNAME", "@s14", 80, 68, 70, kContactGroup),
        prompt(kPhonePrompt, fr ? "T\xE9l\xE9phone" : "Telephone", 10, 86, 66, kContactGroup),
        entry(kPhone, "USR:CONTACTPHONE", kPhonePicture, 80, 84, 70, kContactGroup),
        ok,
        cancel,
    };
    return spec;
  }

  std::string Title(std::uint8_t request) const override {
    const bool fr = interface_in_french();
    switch (request) {
      case framework::kInsertRecord: return fr ? "Ajouter un op\xE9rateur" : "Adding An Operator";
      // The string is split after \xE9 because a hexadecimal escape takes in every hex digit that
      // follows, and the e of "es" is one.
      case framework::kChangeRecord: return fr ? "Modification des donn\xE9" "es d'op\xE9rateur" : "Changing Operator Data";
      default: return "View Record";
    }
  }

 private:
  bool opened_ = false;
};

}  // namespace

std::uint8_t BrowseOperators(runtime::WindowSystem& system) {
  // The object lives for the whole of Run, which the hooks that capture this rely on.
  OperatorBrowse browse(system);
  return browse.Run();
}

std::uint8_t UpdateOperator(runtime::WindowSystem& system) {
  OperatorForm form(system);
  return form.Run();
}

}  // namespace brenvik::records
