// UpdateEmployee: the form of one employee of the current payer.

#include <map>
#include <string>

#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/bound_field.h"
#include "framework/message_numbers.h"
#include "framework/record_form.h"
#include "framework/request_bytes.h"
#include "records/interface_language.h"
#include "records/controls.h"
#include "records/employee_counts.h"
#include "records/employee_rules.h"
#include "records/recipient_store.h"
#include "records/employees.h"
#include "records/region.h"
#include "records/lookup_entry.h"
#include "records/validate_sin_bn.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/message_box.h"
#include "runtime/thread_context.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

constexpr const char* kHelpFile = "V4EZezi08.vev";
constexpr const char* kHelpPage = "UpdateEmployee.htm";
constexpr const char* kAmount = "@n12.2";
// Shows nine digits in groups of three, so 123456789 reads 123-456-789. Refused names the same
// span, 0 to 999999999, when an entry does not fit.
constexpr const char* kSinPicture = "@P###-###-###PB";


// The values matter beyond being distinct. Controls of the first tab must stay below kT4eTab (40),
// because SelectTabOf tells the two tabs apart by that limit: kCountryButton comes out as 30,
// kBox26 as 70. The numbers also order the bound_fields map, and so the order in which the
// constructor adds the fields.
enum FormControl : int {
  kSheet = 1,
  kGeneralTab,
  kIdentGroup,
  kFrench,
  kUserIdPrompt,
  kUserId,
  kSinPrompt,
  kSin,
  kNameGroup,
  kGivenPrompt,
  kGiven,
  kInitialPrompt,
  kInitial,
  kSurnamePrompt,
  kSurname,
  kNamePrompt,
  kName,
  kAddressPrompt,
  kAddress1,
  kAddress2,
  kCityPrompt,
  kCity,
  kProvPrompt,
  kProv,
  kProvButton,
  kPcodePrompt,
  kPcode,
  kCountryPrompt,
  kCountry,
  kCountryButton,
  kT4eTab = 40,
  kBenefitsGroup,
  kBox15Prompt,
  kBox15,
  kBox17Prompt,
  kBox17,
  kBox18Prompt,
  kBox18,
  kBox33Prompt,
  kBox33,
  kBox36Prompt,
  kBox36,
  kBox14Prompt,
  kBox14,
  kTaxGroup,
  kBox22Prompt,
  kBox22,
  kBox23Prompt,
  kBox23,
  kBox24Prompt,
  kBox24,
  kMiscGroup,
  kRatePrompt,
  kRate,
  kBox20Prompt,
  kBox20,
  kBox21Prompt,
  kBox21,
  kRepaymentGroup,
  kBox26Prompt,
  kBox26,
  kBox27Prompt,
  kBox27,
  kBox30Prompt,
  kBox30,
  kOk = 100,
  kCancel,
};

// The bound entries and the record fields they show.
const std::map<int, const char*>& bound_fields() {
  // Built on the first call and shared after that. The constructor binds each pair, HandleAccepted
  // asks for membership to tell these entries from other controls, and Refused finds the field
  // name here. Province and country are absent because the two LookupEntry parts write their
  // fields, and the French check box because ReadFrench does. An entry placed in the window but
  // not listed here would not be bound to the record.
  static const std::map<int, const char*> fields{
      {kUserId, "USER_ID"},
      {kSin, "SIN_1"},
      {kGiven, "GIVEN_1"},
      {kInitial, "INITIAL_1"},
      {kSurname, "SURNAME_1"},
      {kName, "NAME_01"},
      {kAddress1, "ADDR_01"},
      {kAddress2, "ADDR_02"},
      {kCity, "CITY"},
      {kPcode, "PCODE"},
      {kBox15, "T4E_15_REGULARBENEFITS"},
      {kBox17, "T4E_17_EMPLOYMENTBENEFITS"},
      {kBox18, "T4E_18_TAXEXEMPTBENEFITS"},
      {kBox33, "T4E_33_CONSOLIDATEDREVENUE"},
      {kBox36, "T4E_36_QUEPARENTAL"},
      {kBox14, "T4E_14_TOTALBENEFITSPAID"},
      {kBox22, "T4E_22_INCOMETAX"},
      {kBox23, "T4E_23_INCOMETAXQUE"},
      {kBox24, "T4E_24_NONRESIDENTTAX"},
      {kRate, "T4E_07_REPAYMENTRATE"},
      {kBox20, "T4E_20_TUITIONTAXABLE"},
      {kBox21, "T4E_21_TUITIONNONTAXABLE"},
      {kBox26, "T4E_26_OVERPAYMENTREPAID"},
      {kBox27, "T4E_27_REVERSAL_INCOMETAX"},
      {kBox30, "T4E_30_TOTALREPAYMENT"},
  };
  return fields;
}

// The boxes of the "Other information" area, as marked when there are too many.
constexpr int kOtherInformationBoxes[] = {kBox18, kBox24, kBox26, kBox27, kBox30, kBox33, kBox36};

// Sets the parent alone, for the tabs, which are given no position of their own.
runtime::Control on(runtime::Control c, int parent) {
  c.parent = parent;
  return c;
}

runtime::Control framed(int number, std::string text, int x, int y, int width, int height, int parent) {
  return placed(runtime::make_control(number, runtime::ControlKind::group, std::move(text)), x, y, width, height,
                parent);
}

// A correction the operator must make: caption, question icon, OK.
void correction_box(const std::string& english, const std::string& in_french) {
  runtime::MessageBoxRequest box;
  const bool fr = interface_in_french();
  box.title = fr ? "ERREUR - Correction requise" : "ERROR requiring correction";
  box.text = fr ? in_french : english;
  box.icon = runtime::MessageIcon::question;
  box.beep = true;
  framework::error_reporter().Show(std::move(box));
}

// Edits the calling thread's Employee record in place. SetUp opens the files and fills defaults,
// HandleAccepted moves each completed entry into the record and refreshes what depends on it,
// Completed derives and checks the whole record, and Store writes it together with the payer
// check. The derived values (sort name, boxes 14 and 30, print flag, country code) are worked out
// again in Completed, so a stored record does not depend on which entries the operator visited.
class EmployeeForm final : public framework::RecordForm {
 public:
  // Binds the controls to the Employee buffer; the files themselves are opened later, in SetUp.
  // The province part searches ABBREVIATION along KEY_CODE and keeps the chosen entry's number in
  // PDL_PROV, while the country part searches DESC along KEY_DESC and keeps its number in
  // PDL_COUNTRY.
  explicit EmployeeForm(runtime::WindowSystem& system)
      : RecordForm(system, "UpdateEmployee", dictionary::thread_dictionary().file(RecordType::Employee),
                   dictionary::thread_dictionary().relations(RecordType::Employee)),
        d_(dictionary::thread_dictionary()),
        province_(system, {kProv, kProvButton, dictionary::ProgramGlobals::kPdlProvState, "ABBREVIATION", "KEY_CODE",
                           LookupBrowseKind::by_code, static_cast<std::uint32_t>(dictionary::globals().lookup_flags.load())},
                  dictionary::bind_field(fields(), "PDL_PROV")),
        country_(system, {kCountry, kCountryButton, dictionary::ProgramGlobals::kPdlCountry, "DESC", "KEY_DESC",
                          LookupBrowseKind::by_description,
                          static_cast<std::uint32_t>(dictionary::globals().lookup_flags.load())},
                 dictionary::bind_field(fields(), "PDL_COUNTRY")) {
    const dictionary::RecordView f = fields();
    for (const auto& [control, name] : bound_fields()) {
      // The repayment rate alone hands over its field number, the same number HandleAccepted later
      // gives to CheckField. The other entries pass 0.
      const int check = control == kRate ? f.number(name) : 0;
      AddField(control, dictionary::bind_field(f, name), check);
    }
    SetFormButtons(kOk, kCancel);
    province_.AddPair("ABBREVIATION", dictionary::bind_field(f, "PROV"));
    // The dependence runs one way: a chosen province sets the country, but country_ has no such
    // callback, so choosing a country leaves the province as it is.
    province_.taken = [this] { SetCountry(); };
    country_.AddPair("ABBREVIATION", dictionary::bind_field(f, "COUNTRY_CODE"));
    AddPart(province_);
    AddPart(country_);
  }

  // Opens the Employee and Lookup files with their relations before anything touches the buffers.
  // A failed open answers cancelled and stops. Each flag is set right after its own open succeeds,
  // so if Lookup fails, TearDown closes Employee and leaves Lookup alone.
  HandlerResult SetUp() override {
    const std::uint8_t request = framework::thread_request();
    if (d_.relations(RecordType::Employee).OpenRelated() != 0) {
      set_response(framework::kRequestCancelled);
      return HandlerResult::kStop;
    }
    employee_open_ = true;
    if (d_.relations(RecordType::Lookup).OpenRelated() != 0) {
      set_response(framework::kRequestCancelled);
      return HandlerResult::kStop;
    }
    lookup_open_ = true;
    // Defaults belong to an insert. On any other request they would overwrite the province and
    // country the record already has.
    if (request == framework::kInsertRecord) PrimeDefaults();
    FetchPayer();
    const HandlerResult base = RecordForm::SetUp();
    if (HasWindow()) BindHelp(kHelpFile, kHelpPage);
    return base;
  }

  // Closes in the reverse order of opening, and just what SetUp managed to open. Clearing both
  // flags keeps a second call from closing a file twice.
  HandlerResult TearDown() override {
    if (lookup_open_) d_.relations(RecordType::Lookup).CloseRelated();
    if (employee_open_) d_.relations(RecordType::Employee).CloseRelated();
    lookup_open_ = employee_open_ = false;
    BindHelp("", "");
    return RecordForm::TearDown();
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    // When viewing, the base form gets the event at once, so none of the steps below reads an
    // entry back or changes the record.
    if (request() == framework::kViewRecord) return RecordForm::HandleAccepted(event);
    const int control = event.control;
    if (control == kOk) {
      // Every value is read and refused with its message before anything
      // else is looked at, so that nothing is stored from a value cut short.
      ReadFrench();
      // The entries are taken in window order, and the loop stops at the first refused one. The
      // operator therefore gets one message at a time, and the base form does not see the OK until
      // every bound entry has been accepted.
      for (const runtime::Control& c : window().snapshot().controls) {
        if (bound_fields().contains(c.number) && !Accept(c.number)) return HandlerResult::kDone;
      }
      return RecordForm::HandleAccepted(event);
    }
    if (control == kFrench) {
      ReadFrench();
      return HandlerResult::kDone;
    }
    if (!bound_fields().contains(control)) return RecordForm::HandleAccepted(event);
    if (!Accept(control)) return HandlerResult::kDone;
    switch (control) {
      case kSin:
        // Accept has already put the number into the record, so a failed validation just brings
        // the cursor back here. Completed validates it again, which is what keeps a wrong number
        // from being saved if the operator moves on.
        if (ValidateSinBn(fields().integer("SIN_1"), system()) != 1) window().set_focus(kSin);
        break;
      case kGiven:
      case kInitial:
      case kSurname:
        // The read-only name follows its three parts. Surname "Doe", given name "Jane" and initial
        // "Q" give "Doe, Jane Q".
        derive_employee_names(fields());
        Display(kName);
        break;
      case kBox15:
      case kBox17:
      case kBox18:
      case kBox33:
      case kBox36:
      case kBox26:
      case kBox27:
        // Any part of box 14 or box 30 recomputes both totals. When one does not fit, neither is
        // stored: the entry just accepted keeps its new value while the two totals keep their old
        // ones, so the display is left alone and the operator is sent back to the entry that
        // caused it.
        if (const std::optional<DerivedOverflow> too_wide = derive_employee_boxes(fields())) {
          RefuseDerived(*too_wide, control);
        } else {
          Display(kBox14);
          Display(kBox30);
        }
        break;
      case kRate:
        // Accept has only made sure that the number fits its field. CheckField applies the field's
        // own rule, and a failure marks the entry without undoing the value.
        if (file().CheckField(fields().number("T4E_07_REPAYMENTRATE"), true) == framework::FieldCheck::invalid)
          MarkFailed(kRate);
        break;
      default:
        break;
    }
    return HandlerResult::kDone;
  }

 protected:
  runtime::WindowSpec FormWindow() override {
    runtime::WindowSpec spec;
    spec.title = "Update Employee File";
    spec.kind = runtime::WindowKind::dialog;
    spec.modal = true;
    runtime::Control ok = button(kOk, "OK", 150, 226);
    ok.default_button = true;
    runtime::Control cancel = button(kCancel, "Cancel", 200, 226);
    cancel.escape_button = true;
    runtime::Control check = placed(
        runtime::make_control(kFrench, runtime::ControlKind::check, "Correspondence in French?"), 12, 34, 120, 10,
        kIdentGroup);
    runtime::Control sin = entry(kSin, "EMP:SIN_1", kSinPicture, 100, 62, 60, kIdentGroup);
    sin.tip = "Box 22 - SIN for individuals, business number for others";
    // The name is derived by derive_employee_names, so it is shown disabled and in the read-only
    // colour rather than typed.
    runtime::Control name = entry(kName, "EMP:NAME_01", "@s45", 100, 148, 150, kNameGroup);
    name.disabled = true;
    name.background = framework::kReadOnlyColour;
    // The order of this list has an effect on OK: HandleAccepted reads the entries back in the
    // window's control order, so it decides which of several bad values is reported first. Each
    // control names its group, tab or sheet as parent by number.
    spec.controls = {
        placed(runtime::make_control(kSheet, runtime::ControlKind::sheet), 4, 4, 262, 216),
        on(runtime::make_control(kGeneralTab, runtime::ControlKind::tab, "&Employee"), kSheet),
        framed(kIdentGroup, "&Identification", 8, 22, 254, 58, kGeneralTab),
        check,
        prompt(kUserIdPrompt, "Internal identifier", 12, 48, 84, kIdentGroup),
        entry(kUserId, "EMP:USER_ID", "@s6", 100, 46, 40, kIdentGroup),
        prompt(kSinPrompt, "Social insurance number", 12, 64, 84, kIdentGroup),
        sin,
        framed(kNameGroup, "&Name && address", 8, 84, 254, 132, kGeneralTab),
        prompt(kGivenPrompt, "Given name", 12, 98, 84, kNameGroup),
        entry(kGiven, "EMP:GIVEN_1", "@s20", 100, 96, 90, kNameGroup),
        prompt(kInitialPrompt, "Initial", 12, 114, 84, kNameGroup),
        entry(kInitial, "EMP:INITIAL_1", "@s1", 100, 112, 12, kNameGroup),
        prompt(kSurnamePrompt, "Surname", 12, 130, 84, kNameGroup),
        entry(kSurname, "EMP:SURNAME_1", "@s30", 100, 128, 130, kNameGroup),
        prompt(kNamePrompt, "Name", 12, 150, 84, kNameGroup),
        name,
        prompt(kAddressPrompt, "Address", 12, 166, 84, kNameGroup),
        entry(kAddress1, "EMP:ADDR_01", "@s30", 100, 164, 130, kNameGroup),
        entry(kAddress2, "EMP:ADDR_02", "@s30", 100, 177, 130, kNameGroup),
        // City and postal code in the column of the fields above them.
        prompt(kCityPrompt, "City", 12, 192, 84, kNameGroup),
        entry(kCity, "EMP:CITY", "@s26", 100, 190, 84, kNameGroup),
        prompt(kProvPrompt, "Province", 188, 192, 36, kNameGroup),
        entry(kProv, "L:PROV", "@s2", 226, 190, 20, kNameGroup),
        placed(runtime::make_control(kProvButton, runtime::ControlKind::button, "..."), 247, 190, 12, 12, kNameGroup),
        prompt(kPcodePrompt, "Postal code", 12, 205, 84, kNameGroup),
        entry(kPcode, "EMP:PCODE", "@s10", 100, 203, 50, kNameGroup),
        prompt(kCountryPrompt, "Country", 154, 205, 30, kNameGroup),
        entry(kCountry, "L:COUNTRY", "@s30", 186, 203, 60, kNameGroup),
        placed(runtime::make_control(kCountryButton, runtime::ControlKind::button, "..."), 247, 203, 12, 12,
               kNameGroup),
        on(runtime::make_control(kT4eTab, runtime::ControlKind::tab, "       T&4E"), kSheet),
        framed(kBenefitsGroup, "&Benefits", 8, 22, 124, 106, kT4eTab),
        prompt(kBox15Prompt, "15 Regular && other", 12, 36, 64, kBenefitsGroup),
        entry(kBox15, "EMP:T4E_15_REGULARBENEFITS", kAmount, 78, 34, 50, kBenefitsGroup),
        prompt(kBox17Prompt, "17 Employment", 12, 50, 64, kBenefitsGroup),
        entry(kBox17, "EMP:T4E_17_EMPLOYMENTBENEFITS", kAmount, 78, 48, 50, kBenefitsGroup),
        prompt(kBox18Prompt, "18 Tax exempt", 12, 64, 64, kBenefitsGroup),
        entry(kBox18, "EMP:T4E_18_TAXEXEMPTBENEFITS", kAmount, 78, 62, 50, kBenefitsGroup),
        prompt(kBox33Prompt, "33 Consolidated revenue", 12, 78, 64, kBenefitsGroup),
        entry(kBox33, "EMP:T4E_33_CONSOLIDATEDREVENUE", kAmount, 78, 76, 50, kBenefitsGroup),
        prompt(kBox36Prompt, "36 Quebec parental", 12, 92, 64, kBenefitsGroup),
        entry(kBox36, "EMP:T4E_36_QUEPARENTAL", kAmount, 78, 90, 50, kBenefitsGroup),
        prompt(kBox14Prompt, "14 Total paid", 12, 110, 64, kBenefitsGroup),
        display(kBox14, "EMP:T4E_14_TOTALBENEFITSPAID", kAmount, 78, 108, 50, kBenefitsGroup),
        framed(kTaxGroup, "Income tax", 138, 22, 124, 62, kT4eTab),
        prompt(kBox22Prompt, "22 Income tax", 142, 36, 64, kTaxGroup),
        entry(kBox22, "EMP:T4E_22_INCOMETAX", kAmount, 208, 34, 50, kTaxGroup),
        prompt(kBox23Prompt, "23 Quebec Tax", 142, 50, 64, kTaxGroup),
        entry(kBox23, "EMP:T4E_23_INCOMETAXQUE", kAmount, 208, 48, 50, kTaxGroup),
        prompt(kBox24Prompt, "24 Non-resident tax", 142, 64, 64, kTaxGroup),
        entry(kBox24, "EMP:T4E_24_NONRESIDENTTAX", kAmount, 208, 62, 50, kTaxGroup),
        framed(kMiscGroup, "Miscellaneous", 8, 132, 124, 62, kT4eTab),
        prompt(kRatePrompt, "07 Repayment Rate", 12, 146, 64, kMiscGroup),
        entry(kRate, "EMP:T4E_07_REPAYMENTRATE", "@n3", 78, 144, 20, kMiscGroup),
        prompt(kBox20Prompt, "20 Tuition taxable", 12, 160, 64, kMiscGroup),
        entry(kBox20, "EMP:T4E_20_TUITIONTAXABLE", kAmount, 78, 158, 50, kMiscGroup),
        prompt(kBox21Prompt, "21 Tuition non-taxable", 12, 174, 64, kMiscGroup),
        entry(kBox21, "EMP:T4E_21_TUITIONNONTAXABLE", kAmount, 78, 172, 50, kMiscGroup),
        framed(kRepaymentGroup, "Repayment", 138, 88, 124, 62, kT4eTab),
        prompt(kBox26Prompt, "26 Recovered or repaid", 142, 102, 64, kRepaymentGroup),
        entry(kBox26, "EMP:T4E_26_OVERPAYMENTREPAID", kAmount, 208, 100, 50, kRepaymentGroup),
        prompt(kBox27Prompt, "27 Tax reversal", 142, 116, 64, kRepaymentGroup),
        entry(kBox27, "EMP:T4E_27_REVERSAL_INCOMETAX", kAmount, 208, 114, 50, kRepaymentGroup),
        prompt(kBox30Prompt, "30 Total", 142, 132, 64, kRepaymentGroup),
        display(kBox30, "EMP:T4E_30_TOTALREPAYMENT", kAmount, 208, 130, 50, kRepaymentGroup),
        ok,
        cancel,
    };
    return spec;
  }

  std::string Title(std::uint8_t request) const override {
    switch (request) {
      case framework::kInsertRecord: return "Adding an Employee";
      case framework::kChangeRecord: return "Changing Employee Data";
      default: return "View Record";
    }
  }

  // Brings the parts of the window that have no bound field into line with the record. The country
  // is skipped unless the province is "ZZ", the same rule SetCountry applies after each province
  // choice. The name is derived afresh, so it matches its parts even if the stored one did not.
  void Opened() override {
    window().set_checked(kFrench, fields().integer("LANGUAGEISFRENCH") == 1);
    if (request() == framework::kViewRecord) window().set_disabled(kFrench, true);
    window().set_skip(kCountry, fields().text("PROV") != "ZZ");
    derive_employee_names(fields());
    Display(kName);
  }

  // The last gate before the record is stored; false keeps the form open on the problem. The order
  // matters: the sums must be current before the "Other information" boxes are counted, since box
  // 30 is one of them, and before the print flag is set, since it looks at box 14.
  bool Completed() override {
    const dictionary::RecordView f = fields();
    if (ValidateSinBn(f.integer("SIN_1"), system()) != 1) {
      window().select_tab(kSheet, 1);
      window().set_focus(kSin);
      return false;
    }
    derive_employee_names(f);
    if (const std::optional<DerivedOverflow> too_wide = derive_employee_boxes(f)) {
      // No single entry caused this, so 0 is passed and RefuseDerived puts the cursor on the first
      // part of the sum.
      RefuseDerived(*too_wide, 0);
      return false;
    }
    // Redraws the bound entries, because the name and both totals may have just changed.
    Display();
    bool complete = true;
    const std::string country = f.text("COUNTRY_CODE");
    // "ZZ" stands for a place outside the provinces and states the table knows, so it cannot go
    // with Canada or the United States. Both entries are marked, as either may be the wrong one;
    // SetCountry takes the marks off again.
    if (f.text("PROV") == "ZZ" && (country == "CAN" || country == "USA")) {
      complete = false;
      window().select_tab(kSheet, 1);
      MarkFailed(kCountry);
      MarkFailed(kProv);
      correction_box("Mismatched province and country", "Le province n'existe pas dans ce pays.");
    }
    // Seven boxes compete for six places, so this trips when all seven are above zero. Six filled
    // boxes, or seven with one of them at 0.00, pass. All seven are marked because clearing any of
    // them solves it.
    if (complete && other_information_count(f) > kOtherInformationPlaces) {
      complete = false;
      window().select_tab(kSheet, 2);
      for (int box : kOtherInformationBoxes) window().set_colours(box, std::nullopt, framework::kFailedFieldColour);
      window().set_focus(kBox18);
      correction_box("A maximum of six, please.", "Un maximum de six, SVP.");
    }
    // Stored with the record so that printing need not repeat the rule. An employee with only box
    // 24 filled gets 0; one with 100.00 in box 15 gets 1.
    f.set_integer("PRINT_T4E", employee_print_flag(f));
    RefreshCountryCode();
    // A payer at the most employees its count holds takes no more: the
    // record is not stored (the count could not follow it).
    if (complete && request() == framework::kInsertRecord &&
        !payer_has_room(d_.file(RecordType::Payer), static_cast<std::int32_t>(f.integer("PAYERAUTOINC"))))
      complete = false;
    return complete;
  }

  // The write and the check that the payer is still there are one step.
  int Store() override {
    // StoreRecipient reports one of three outcomes, turned here into an error code where 0 means
    // stored. A missing payer gets its own message and answers "record not found".
    switch (StoreRecipient(d_.file(RecordType::Employee), d_.relations(RecordType::Employee),
                           d_.file(RecordType::Payer), request() == framework::kInsertRecord)) {
      case RecipientStored::stored: return 0;
      case RecipientStored::payer_gone: TellPayerGone(); return runtime::kRecordNotFound;
      case RecipientStored::failed: break;
    }
    // A failure must not come back as 0, which would read as success, so when the thread holds no
    // error code "record not found" stands in.
    const int rc = runtime::current_thread_context().errors().error_code();
    return rc != 0 ? rc : runtime::kRecordNotFound;
  }

 private:
  // Asks the thread's dictionary on each call and needs no object state, so the constructor can
  // use it while the members are still being initialised.
  static dictionary::RecordView fields() { return dictionary::thread_dictionary().fields(RecordType::Employee); }
  dictionary::RecordView lookup_fields() const { return d_.fields(RecordType::Lookup); }

  // A refused value is said at once, on its completion as on OK: a number
  // with the field's range, a text by the field's prompt.
  void Refused(int control, framework::UpdateRefusal refusal) override {
    // The control must be one of bound_fields, as at() throws for any other. That holds for the
    // controls the constructor added with AddField.
    const std::string name = bound_fields().at(control);
    const dictionary::FieldDecl& decl = fields().field(name);
    framework::RaiseArguments arguments;
    arguments.field = employee_field_label(name);
    if (decl.type == dictionary::TypeCode::Decimal) {
      arguments.message = decimal_range_text(fields(), name);
    } else if (control == kRate) {
      arguments.field = "EMP:T4E_07_RepaymentRate";
      arguments.message = "0 .. 100";
    } else if (control == kSin) {
      arguments.message = "0 .. 999999999";
    } else {
      RecordForm::Refused(control, refusal);
      return;
    }
    // The tab is brought to the front before the message, so the operator sees the entry it speaks
    // of.
    SelectTabOf(control);
    file().Reporter().Raise(framework::msg::kRangeError, arguments);
  }

  // Reads one entry back; a value its field cannot hold is refused (Refused
  // says why), the control marked, and the field keeps what it had.
  bool Accept(int control) { return Update(control); }

  // A sum that does not fit its box: the box is marked and the cursor goes
  // to the entry that made it (or the first of its parts).
  void RefuseDerived(const DerivedOverflow& too_wide, int entry_control) {
    // derive_employee_boxes can name two fields, so whatever is not box 14 is box 30. Were box 14
    // limited to 99999.99, 80000.00 in box 15 and 30000.00 in box 17 would make 110000.00: the
    // range is reported, box 14 is marked, and the cursor goes to the entry just completed, or to
    // box 15 when OK found it.
    const bool box14 = too_wide.field == "T4E_14_TOTALBENEFITSPAID";
    framework::RaiseArguments arguments;
    arguments.field = employee_field_label(too_wide.field);
    arguments.message = decimal_range_text(fields(), too_wide.field);
    window().select_tab(kSheet, 2);
    file().Reporter().Raise(framework::msg::kRangeError, arguments);
    window().set_colours(box14 ? kBox14 : kBox30, std::nullopt, framework::kFailedFieldColour);
    window().set_focus(entry_control != 0 ? entry_control : box14 ? kBox15 : kBox26);
  }

  void SelectTabOf(int control) {
    // Tab 2 begins at control 40: kSin (8) selects tab 1 and kBox26 (70) selects tab 2.
    window().select_tab(kSheet, control >= kT4eTab ? 2 : 1);
  }

  void ReadFrench() {
    if (!HasWindow()) return;
    // The check box is not a bound entry, so its state is copied by hand, as 1 or 0. Opened ticks
    // the box for exactly 1.
    fields().set_integer("LANGUAGEISFRENCH", window().control(kFrench).checked ? 1 : 0);
  }

  // The default region of the settings for a new employee.
  void PrimeDefaults() {
    const dictionary::RecordView f = fields();
    const dictionary::ProgramGlobals& g = dictionary::globals();
    f.set_text("PROV", g.default_prov.get());
    f.set_integer("PDL_PROV", g.default_prov_pdl.load());
    f.set_text("COUNTRY_CODE", g.default_country.get());
    f.set_integer("PDL_COUNTRY", g.default_country_pdl.load());
    // Comes last because a province that implies a country overrides the default country copied
    // above, which stands only when CountryOfProvince gives none.
    SetCountry();
  }

  // The employee's payer in the Payer buffer (cleared when there is none).
  void FetchPayer() {
    dictionary::DictionaryFile& payer = d_.file(RecordType::Payer);
    payer.Fields().set_integer("AUTOINC", fields().integer("PAYERAUTOINC"));
    // A failed fetch must not leave another payer's data in the thread's Payer buffer, so the
    // buffer is cleared.
    if (payer.TryFetch(payer.Key("KEYAUTOINC")) != 0) runtime::file_clear(payer.File());
    // A payer not found is acceptable here, so its error is dropped instead of being left for
    // later code that reads the thread's error, as Store does.
    runtime::current_thread_context().errors().clear_error();
  }

  // The country follows from the province: a Canadian province gives Canada,
  // any other code but "ZZ" the United States; "ZZ" lets the operator choose.
  void SetCountry() {
    const dictionary::RecordView f = fields();
    const std::string prov = f.text("PROV");
    // Code, number and shown text are set together so that they name the same country. With no
    // country for the province, the earlier choice stays.
    if (const std::optional<CountryEntry> country = CountryOfProvince(prov)) {
      f.set_text("COUNTRY_CODE", country->code);
      f.set_integer("PDL_COUNTRY", country->id);
      if (HasWindow()) window().set_text(kCountry, country->description);
    }
    // PrimeDefaults comes here before the base set-up has run, so the record is updated first and
    // the window only if there is one.
    if (!HasWindow()) return;
    window().set_skip(kCountry, prov != "ZZ");
    // Removes the failure colours Completed may have put on these two entries, since a new
    // province answers that complaint.
    for (int c : {kProv, kCountry}) window().set_colours(c, std::nullopt, std::nullopt);
  }

  // The stored country code is the one of the chosen country entry.
  void RefreshCountryCode() {
    // PDL_COUNTRY decides: both the number and the code are rewritten from its entry, so a code
    // that disagrees with the number does not survive.
    const dictionary::RecordView f = fields();
    const CountryEntry country = CountryOfEntry(f.integer("PDL_COUNTRY"));
    f.set_text("COUNTRY_CODE", country.code);
    f.set_integer("PDL_COUNTRY", country.id);
  }


  dictionary::ThreadDictionary& d_;
  LookupEntry province_;
  LookupEntry country_;
  bool employee_open_ = false;
  bool lookup_open_ = false;
};

}  // namespace

// The form lives for this one call and works on the calling thread's records; the result is the
// response byte that Run answers.
std::uint8_t UpdateEmployee(runtime::WindowSystem& system) {
  EmployeeForm form(system);
  return form.Run();
}

}  // namespace brenvik::records
