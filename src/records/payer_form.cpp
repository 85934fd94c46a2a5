/*
 * Adds, changes or shows one payer in a modal window of two tabs. The constructor ties the plain
 * text controls to the payer's fields and sets up the province and country entries; SetUp opens
 * the files and gives a new payer its defaults; Opened sets the radios, check boxes and lists from
 * the record. While the form is open, taking a province sets the country. Completed reads the
 * choices back, checks the remittance number and the province against the country, and answers
 * whether the payer may be saved. The thread's payer record is the state these steps share.
 */
#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/error_reporter.h"
#include "framework/record_form.h"
#include "framework/request_bytes.h"
#include "records/business_number.h"
#include "records/controls.h"
#include "records/current_payer.h"
#include "records/lookup_entry.h"
#include "records/lookup_lists.h"
#include "records/payers.h"
#include "records/lookup_topics.h"
#include "records/region.h"
#include "records/validate_sin_bn.h"
#include "runtime/file_statements.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

// kYear2014 to kYear2016 must stay in a row and in the order of kYears, because the loops reach
// them as kYear2014 + i.
enum : int {
  kSheet = 1,
  kNameTab,
  kMiscTab,
  // tab "Name"
  kSlips = 10,
  kIdPrompt,
  kId,
  kInternal,
  kPayerPrompt,
  kName1,
  kName2,
  kAddressPrompt,
  kAddr1,
  kAddr2,
  kCityPrompt,
  kCity,
  kProvPrompt,
  kProv,
  kProvButton,
  kPostalPrompt,
  kPostal,
  kCountryPrompt,
  kCountry,
  kCountryButton,
  kDataType,
  kOriginal,
  kAmended,
  kCancelled,
  kNumbers,
  kSlipsPrompt,
  kSlipCount,
  kOnFilePrompt,
  kOnFile,
  kYear,
  kYear2014,
  kYear2015,
  kYear2016,
  kMemoPrompt,
  kMemo,
  // tab "Misc"
  kSummary = 60,
  kRemitPrompt,
  kRemittances,
  kNumberPrompt,
  kRemitNumber,
  kLanguagePrompt,
  kLanguage,
  kFilingPrompt,
  kFiling,
  kSumTypePrompt,
  kSumType,
  kContact,
  kContactDefault,
  kContactNamePrompt,
  kContactName,
  kPhonePrompt,
  kPhone,
  kPhoneExtension,
  kCertification,
  kPrintDate,
  kCertifyDefault,
  kTitlePrompt,
  kTitle,
  kT619,
  kMailPrompt,
  kMailContact,
  kOk = 100,
  kCancel,
};

// Each text is both the caption of the radio kYear2014 + i and the value stored in YEAR.
const char* kYears[] = {"2014", "2015", "2016"};

class PayerForm final : public framework::RecordForm {
 public:
  explicit PayerForm(runtime::WindowSystem& system)
      : RecordForm(system, "UpdatePayer", dictionary::thread_dictionary().file(RecordType::Payer),
                   dictionary::thread_dictionary().relations(RecordType::Payer)),
        d_(dictionary::thread_dictionary()),
        flags_(static_cast<std::uint32_t>(dictionary::globals().lookup_flags.load())),
        province_(system, {kProv, kProvButton, kTopicProvState, "ABBREVIATION", "KEY_CODE", LookupBrowseKind::by_code, flags_},
                  dictionary::bind_field(fields(), "PDL_SLIPPROV")),
        country_(system, {kCountry, kCountryButton, kTopicCountries, "DESC", "KEY_DESC", LookupBrowseKind::by_description, flags_},
                 dictionary::bind_field(fields(), "PDL_SLIPCOUNTRY")) {
    const dictionary::RecordView f = fields();
    // These controls hold the field's own text. The province and country are left out because
    // their lookup entries write the fields, and the radios, check boxes and drop lists because
    // Opened and ReadChoices carry them over.
    for (auto [control, name] : std::vector<std::pair<int, const char*>>{
             {kId, "USER_ID"}, {kName1, "SLIPNAME_01"}, {kName2, "SLIPNAME_02"}, {kAddr1, "SLIPADDR_01"},
             {kAddr2, "SLIPADDR_02"}, {kCity, "SLIPCITY"}, {kPostal, "SLIPPCODE"}, {kSlipCount, "NUMBERSLIPST4E"},
             {kOnFile, "NUMBERONFILE"}, {kMemo, "MEMO"}, {kRemittances, "REMITTANCE_T4"}, {kRemitNumber, "BUSNUMPD7A"},
             {kContactName, "CONTACTNAME"}, {kPhone, "CONTACTPHONE"}, {kPhoneExtension, "CONTACTPHONEEXTN"},
             {kTitle, "CERTIFYTITLE"}, {kMailContact, "FILERNAME_03"}})
      AddField(control, dictionary::bind_field(f, name));
    // The counts are the employee browse's, the totals' and the imports':
    // shown here, written back only as they are stored.
    for (const char* count : {"NUMBERONFILE", "NUMBERSLIPST4E"})
      KeepStored({f.address(count), f.field(count).size()});
    SetFormButtons(kOk, kCancel);
    province_.AddPair("ABBREVIATION", dictionary::bind_field(f, "SLIPPROV"));
    // The hook runs once the entry is taken, so SetCountry reads the new SLIPPROV and not the one
    // before.
    province_.taken = [this] { SetCountry(); };
    // The country is searched and shown by its description but stored by its abbreviation: the
    // user sees the country's name while the record gets a code such as "CAN".
    country_.AddPair("ABBREVIATION", dictionary::bind_field(f, "SLIPCOUNTRY_CODE"));
    AddPart(province_);
    AddPart(country_);
  }

  // The form needs both files. When one does not open it answers as cancelled, so that the caller
  // does not take the payer for saved; the browse then puts the current payer back after an
  // insert.
  HandlerResult SetUp() override {
    if (d_.relations(RecordType::Lookup).OpenRelated() != 0 || d_.relations(RecordType::Payer).OpenRelated() != 0) {
      set_response(framework::kRequestCancelled);
      return HandlerResult::kStop;
    }
    opened_ = true;
    const std::uint8_t request = framework::thread_request();
    // The defaults go into the record before the base form is set up, so that the province and
    // country entries have numbers to find their entries by.
    if (request == framework::kInsertRecord) PrimeDefaults();
    return RecordForm::SetUp();
  }

  // The files are closed in the reverse of the order they were opened in, and opened_ keeps them
  // from being closed twice.
  HandlerResult TearDown() override {
    if (opened_) {
      d_.relations(RecordType::Payer).CloseRelated();
      d_.relations(RecordType::Lookup).CloseRelated();
    }
    opened_ = false;
    BindHelp("", "");
    return RecordForm::TearDown();
  }

  // The base form handles the event first, because the check reads the number from the record and
  // not from the control. A refused number ends the event here, with the cursor back in its field.
  HandlerResult HandleAccepted(const runtime::Event& event) override {
    const HandlerResult base = RecordForm::HandleAccepted(event);
    if (event.control == kRemitNumber && !RemittanceNumberValid()) return HandlerResult::kDone;
    if (event.control == kLanguage || event.control == kFiling || event.control == kSumType) ReadLists();
    return base;
  }

 protected:
  runtime::WindowSpec FormWindow() override;

  std::string Title(std::uint8_t request) const override {
    switch (request) {
      case framework::kInsertRecord: return "Adding a Payer";
      case framework::kChangeRecord: return "Changing Payer Data";
      default: return "View Record";
    }
  }

  void Opened() override {
    BindHelp("V4EZezi08.vev", "UpdatePayer.htm");
    // This happens for every request, a new payer included, which is why the browse saves the
    // current payer before it runs the form.
    MakeCurrentPayer(system(), fields());
    runtime::Window& w = window();
    const dictionary::RecordView f = fields();
    // The choices that are no text: radios, check boxes and the drop lists.
    const std::string type = f.text("DATAORGAMCXL");
    // A type other than 2 or 3, a blank one too, shows as Original, and ReadChoices then stores it
    // as "1".
    w.choose_radio(type == "2" ? kAmended : type == "3" ? kCancelled : kOriginal);
    // A year that is none of the three chooses no radio here, and ReadChoices leaves YEAR alone as
    // long as no year is checked.
    for (int i = 0; i < 3; ++i)
      if (f.text("YEAR") == kYears[i]) w.choose_radio(kYear2014 + i);
    w.set_checked(kContactDefault, f.integer("CONTACTDEFAULT") != 0);
    w.set_checked(kPrintDate, f.integer("CERTIFYDATE") != 0);
    w.set_checked(kCertifyDefault, f.integer("CERTIFYDEFAULT") != 0);
    // List positions count from 1, but the codes of the summary type and the language count from
    // 0, so 1 is added to them; the filing method's codes already count from 1. Summary type "2"
    // selects item 3, filing method "2" selects item 2. A blank filing method gives position 0,
    // which FillList passes over, while a blank summary type selects item 1.
    FillList(kSumType, kTopicSummaryTypes, std::atoi(f.text("SUMMARYTYPE").c_str()) + 1);
    FillList(kFiling, kTopicFilingMethods, std::atoi(f.text("FILINGMETHOD").c_str()));
    FillList(kLanguage, kTopicLanguages, static_cast<int>(f.integer("LANGUAGEISFRENCH")) + 1);
    // Brings a new payer's country in line with the default province. For other requests the
    // stored country is shown as it is until a province is taken.
    if (request() == framework::kInsertRecord) SetCountry();
  }

  bool Completed() override {
    // The radios and check boxes reach the record only here, so this comes before the checks and
    // before the form answers that the payer may be saved.
    ReadChoices();
    if (!RemittanceNumberValid()) return false;
    const dictionary::RecordView f = fields();
    const std::string country = f.text("SLIPCOUNTRY_CODE");
    // Compared before the country code is rewritten further down. "ZZ" stands for a province
    // outside both countries, so it cannot go with "CAN" or "USA". Other provinces are not
    // compared here, as SetCountry sets their country when they are taken.
    const bool mismatched = f.text("SLIPPROV") == "ZZ" && (country == "CAN" || country == "USA");
    if (mismatched) {
      MarkFailed(kCountry);
      MarkFailed(kProv);
      runtime::MessageBoxRequest box;
      const bool fr = dictionary::globals().language.load() == 1;
      box.title = fr ? "ERREUR - Correction requise" : "ERROR requiring correction";
      box.text = fr ? "Le province n'existe pas dans ce pays." : "Mismatched province and country";
      box.icon = runtime::MessageIcon::question;
      file().Reporter().Show(std::move(box));
    }
    // The country code always follows the entry the form keeps, Canada when none.
    const CountryEntry country_entry = CountryOfEntry(f.integer("PDL_SLIPCOUNTRY"));
    // Written even when the save is about to be refused, so that the code and the number agree
    // when the user goes back to the form.
    f.set_text("SLIPCOUNTRY_CODE", country_entry.code);
    f.set_integer("PDL_SLIPCOUNTRY", country_entry.id);
    if (mismatched) return false;
    // Done again at the end, because the user may have changed the payer's fields since Opened
    // made it current.
    MakeCurrentPayer(system(), f);
    return true;
  }

 private:
  // Goes to the thread's dictionary and not through a member, so the constructor can call it while
  // the members are still being initialised.
  static dictionary::RecordView fields() { return dictionary::thread_dictionary().fields(RecordType::Payer); }

  // Each code is set together with its PDL_ number. With only one of them set, the stored text and
  // the entry shown could name different places.
  void PrimeDefaults() {
    dictionary::ProgramGlobals& g = dictionary::globals();
    const dictionary::RecordView f = fields();
    f.set_text("SLIPPROV", g.default_prov.get());
    f.set_integer("PDL_SLIPPROV", g.default_prov_pdl.load());
    f.set_text("SLIPCOUNTRY_CODE", g.default_country.get());
    f.set_integer("PDL_SLIPCOUNTRY", g.default_country_pdl.load());
  }

  // The country follows the province: Canada for a Canadian province, the
  // United States for any other code but "ZZ", which lets the user choose.
  void SetCountry() {
    if (!HasWindow()) return;
    const dictionary::RecordView f = fields();
    runtime::Window& w = window();
    const std::string prov = f.text("SLIPPROV");
    // The number is set behind the entry's back, so Refresh is needed to show the new country. For
    // "ON" the record gets Canada's code and number and the cursor then skips the country; for
    // "ZZ" the country stays as it was and the cursor stops at it again.
    if (const std::optional<CountryEntry> country = CountryOfProvince(prov)) {
      f.set_text("SLIPCOUNTRY_CODE", country->code);
      f.set_integer("PDL_SLIPCOUNTRY", country->id);
      country_.Refresh();
    }
    w.set_skip(kCountry, prov != "ZZ");
    for (int c : {kProv, kCountry}) w.set_colours(c, std::nullopt, std::nullopt);
  }

  void FillList(int control, std::int32_t topic, int position) {
    std::vector<std::string> items = FillFromLookupTopic(topic);
    // Counted before the items are moved into the window, after which the vector can no longer be
    // relied on. A position outside 1 to count selects nothing, so a code the topic does not reach
    // is not shown as another one.
    const int count = static_cast<int>(items.size());
    window().set_items(control, std::move(items));
    if (position >= 1 && position <= count) window().set_selection(control, position);
  }

  // A control that is not in the window answers 0, which ReadLists treats as no choice.
  int Selection(int control) {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.selection;
    return 0;
  }
  bool Checked(int control) {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.checked;
    return false;
  }

  // Turns positions back into codes, the reverse of Opened: item 3 of the summary types is stored
  // as "2", item 2 of the filing methods as "2", and the second language as 1. A position out of
  // range leaves the field as it was, and the upper limits keep each text code to one digit.
  void ReadLists() {
    const dictionary::RecordView f = fields();
    if (const int language = Selection(kLanguage); language >= 1) f.set_integer("LANGUAGEISFRENCH", language - 1);
    if (const int filing = Selection(kFiling); filing >= 1 && filing <= 9) f.set_text("FILINGMETHOD", std::to_string(filing));
    if (const int type = Selection(kSumType); type >= 1 && type <= 10) f.set_text("SUMMARYTYPE", std::to_string(type - 1));
  }

  void ReadChoices() {
    const dictionary::RecordView f = fields();
    // Original is what remains when neither of the other two is checked, so the field gets one of
    // the three codes whatever it held before.
    f.set_text("DATAORGAMCXL", Checked(kAmended) ? "2" : Checked(kCancelled) ? "3" : "1");
    for (int i = 0; i < 3; ++i)
      if (Checked(kYear2014 + i)) f.set_text("YEAR", kYears[i]);
    f.set_integer("CONTACTDEFAULT", Checked(kContactDefault) ? 1 : 0);
    f.set_integer("CERTIFYDATE", Checked(kPrintDate) ? 1 : 0);
    f.set_integer("CERTIFYDEFAULT", Checked(kCertifyDefault) ? 1 : 0);
    ReadLists();
  }

  // The business number (the first nine digits of the remittance number)
  // must pass the check; the cursor goes back to the field when it does not.
  bool RemittanceNumberValid() {
    // Only the answer 1 passes. The check runs when the field is accepted and again in Completed,
    // because the user can press OK without having been in the field.
    if (ValidateSinBn(business_number_of(fields().decimal("BUSNUMPD7A")), system()) == 1) return true;
    window().set_focus(kRemitNumber);
    return false;
  }

  dictionary::ThreadDictionary& d_;
  // Stays declared before the two entries: their setups read it, and members are initialised in
  // the order they are declared.
  std::uint32_t flags_;
  LookupEntry province_;
  LookupEntry country_;
  bool opened_ = false;
};

// Controls hang from a group or option box, and that box from its tab, so they come and go with
// the tab. Where the box's parent is set through c.back(), it must follow the push_back at once,
// before another control becomes the last.
runtime::WindowSpec PayerForm::FormWindow() {
  runtime::WindowSpec spec;
  spec.title = "Update the Payer File";
  spec.modal = true;
  auto& c = spec.controls;
  auto radio = [](int n, std::string text, int x, int y, int parent) {
    return placed(runtime::make_control(n, runtime::ControlKind::radio, std::move(text)), x, y, 50, 10, parent);
  };
  auto check = [](int n, std::string text, int x, int y, int parent) {
    return placed(runtime::make_control(n, runtime::ControlKind::check, std::move(text)), x, y, 90, 10, parent);
  };
  // The items and the first selection given here hold only until Opened fills the list from its
  // Lookup topic and selects the record's own code.
  auto drop = [](int n, std::string use, std::vector<std::string> items, int x, int y, int parent) {
    runtime::Control d = placed(runtime::make_control(n, runtime::ControlKind::combo), x, y, 90, 12, parent);
    d.use = std::move(use);
    d.items = std::move(items);
    d.selection = 1;
    return d;
  };
  // The cursor passes over the button, since Alt+Down in the entry beside it opens the same
  // browse.
  auto lookup_button = [](int n, int x, int y, int parent) {
    runtime::Control b = placed(runtime::make_control(n, runtime::ControlKind::button, "..."), x, y, 12, 12, parent);
    b.tip = "Mouse Look Up Button";
    b.skip = true;
    return b;
  };
  c.push_back(placed(runtime::make_control(kSheet, runtime::ControlKind::sheet), 2, 2, 330, 220));
  c.push_back(placed(runtime::make_control(kNameTab, runtime::ControlKind::tab, "  &Name"), 0, 0, 0, 0, kSheet));
  c.push_back(placed(runtime::make_control(kMiscTab, runtime::ControlKind::tab, "  &Misc"), 0, 0, 0, 0, kSheet));
  const int t = kNameTab;
  c.push_back(group(kSlips, "&Slips", 6, 18, 220, 120));
  c.back().parent = t;
  c.push_back(prompt(kIdPrompt, "Identifier", 10, 30, 60, kSlips));
  runtime::Control id = entry(kId, "PYR:USER_ID", "@s8", 74, 28, 50, kSlips);
  id.tip = "Your internal identifier";
  c.push_back(id);
  c.push_back(prompt(kInternal, "Internal only", 130, 30, 60, kSlips));
  c.push_back(prompt(kPayerPrompt, "Payer", 10, 44, 60, kSlips));
  c.push_back(entry(kName1, "PYR:SLIPNAME_01", "@s30", 74, 42, 140, kSlips));
  c.push_back(entry(kName2, "PYR:SLIPNAME_02", "@s30", 74, 56, 140, kSlips));
  c.push_back(prompt(kAddressPrompt, "Address", 10, 72, 60, kSlips));
  c.push_back(entry(kAddr1, "PYR:SLIPADDR_01", "@s30", 74, 70, 140, kSlips));
  c.push_back(entry(kAddr2, "PYR:SLIPADDR_02", "@s30", 74, 84, 140, kSlips));
  c.push_back(prompt(kCityPrompt, "City", 10, 100, 60, kSlips));
  c.push_back(entry(kCity, "PYR:SLIPCITY", "@s26", 74, 98, 120, kSlips));
  c.push_back(prompt(kProvPrompt, "Prov/State", 10, 114, 60, kSlips));
  c.push_back(entry(kProv, "L:SLIPPROV", "@s2", 74, 112, 20, kSlips));
  c.push_back(lookup_button(kProvButton, 96, 112, kSlips));
  c.push_back(prompt(kPostalPrompt, "Postal Code", 112, 114, 45, kSlips));
  c.push_back(entry(kPostal, "PYR:SLIPPCODE", "@s10", 160, 112, 54, kSlips));
  c.push_back(prompt(kCountryPrompt, "Country", 10, 128, 60, kSlips));
  c.push_back(entry(kCountry, "L:SLIPCOUNTRY", "@s30", 74, 126, 120, kSlips));
  c.push_back(lookup_button(kCountryButton, 196, 126, kSlips));
  runtime::Control type = placed(runtime::make_control(kDataType, runtime::ControlKind::option,
                                                       "ALL of the recipient data is of type"),
                                 6, 142, 220, 24, t);
  type.use = "PYR:DATAORGAMCXL";
  type.tip = "1-3, Org, amended, cancel";
  c.push_back(type);
  // The parent is the option box and not the tab, which keeps these three radios a set apart from
  // the year's.
  c.push_back(radio(kOriginal, "Original", 12, 152, kDataType));
  c.push_back(radio(kAmended, "Amended", 80, 152, kDataType));
  c.push_back(radio(kCancelled, "Cancelled", 150, 152, kDataType));
  c.push_back(group(kNumbers, "Numbers ", 228, 18, 100, 50));  // within its tab
  c.back().parent = t;
  c.push_back(prompt(kSlipsPrompt, "T4E slips", 232, 30, 64, kNumbers));
  runtime::Control slips = display(kSlipCount, "PYR:NUMBERSLIPST4E", "@n6", 298, 28, 28, kNumbers);
  slips.tip = "Number of Slips to be printed - internal";
  c.push_back(slips);
  c.push_back(prompt(kOnFilePrompt, "Employees on file", 232, 46, 64, kNumbers));
  runtime::Control on_file = display(kOnFile, "PYR:NUMBERONFILE", "@n6", 298, 44, 28, kNumbers);
  on_file.tip = "Number of recipients on file - internal";
  c.push_back(on_file);
  runtime::Control year = placed(runtime::make_control(kYear, runtime::ControlKind::option, "&Taxation year"), 232, 72,
                                 94, 46, t);
  year.use = "PYR:YEAR";
  c.push_back(year);
  // The three radios stand at 82, 93 and 104, inside the option box, which runs from 72 to 118. A
  // fourth would not fit without a taller box.
  for (int i = 0; i < 3; ++i) c.push_back(radio(kYear2014 + i, kYears[i], 238, 82 + 11 * i, kYear));
  c.push_back(prompt(kMemoPrompt, "&Memo", 6, 170, 40, t));
  runtime::Control memo = placed(runtime::make_control(kMemo, runtime::ControlKind::text), 48, 170, 278, 44, t);
  memo.use = "PYR:MEMO";
  memo.max_length = 255;
  memo.tip = "Notes to yourself";
  c.push_back(memo);

  const int m = kMiscTab;
  c.push_back(group(kSummary, "&Summary", 6, 18, 200, 80));
  c.back().parent = m;
  c.push_back(prompt(kRemitPrompt, "Remittances", 10, 30, 70, kSummary));
  runtime::Control remit = entry(kRemittances, "PYR:REMITTANCE_T4", "@n13.2", 84, 28, 70, kSummary);
  remit.tip = "Summary box 32";
  c.push_back(remit);
  c.push_back(prompt(kNumberPrompt, "Remittance number", 10, 44, 70, kSummary));
  runtime::Control number = entry(kRemitNumber, "PYR:BUSNUMPD7A", "@P##### #### RP####PB", 84, 42, 90, kSummary);
  number.tip = "Payroll remittance number";
  c.push_back(number);
  c.push_back(prompt(kLanguagePrompt, "Language", 10, 58, 70, kSummary));
  c.push_back(drop(kLanguage, "L:LANGUAGE", {"English", "French"}, 84, 56, kSummary));
  c.push_back(prompt(kFilingPrompt, "Filing method", 10, 72, 70, kSummary));
  c.push_back(drop(kFiling, "L:FILINGMETHOD", {"Paper", "Magnetic", "Done"}, 84, 70, kSummary));
  c.push_back(prompt(kSumTypePrompt, "Summary type", 10, 86, 70, kSummary));
  // The list is disabled, yet ReadLists still reads it at the save: a stored "1" selects item 2
  // and is written back as "1", while a blank code comes back as "0".
  runtime::Control sum_type = drop(kSumType, "L:SUMTYPE", {"Original", "Additional", "Amended"}, 84, 84, kSummary);
  sum_type.disabled = true;  // shown, not chosen here
  c.push_back(sum_type);
  c.push_back(group(kContact, "&Contact", 6, 102, 200, 56));
  c.back().parent = m;
  c.push_back(check(kContactDefault, "Use default name?", 10, 112, kContact));
  c.push_back(prompt(kContactNamePrompt, "Name", 10, 126, 70, kContact));
  c.push_back(entry(kContactName, "PYR:CONTACTNAME", "@s22", 84, 124, 100, kContact));
  // The doubled ampersand shows as one; a single one would mark the next character as the shortcut
  // key.
  c.push_back(prompt(kPhonePrompt, "Telephone && extension", 10, 140, 70, kContact));
  c.push_back(entry(kPhone, "PYR:CONTACTPHONE", "@P(###) ###-####PB", 84, 138, 70, kContact));
  c.push_back(entry(kPhoneExtension, "PYR:CONTACTPHONEEXTN", "@P####PB", 158, 138, 26, kContact));
  c.push_back(group(kCertification, "C&ertification", 212, 18, 114, 70));
  c.back().parent = m;
  c.push_back(check(kPrintDate, "Print date?", 216, 28, kCertification));
  c.push_back(check(kCertifyDefault, "Use default title?", 216, 40, kCertification));
  c.push_back(prompt(kTitlePrompt, "Title", 216, 54, 40, kCertification));
  c.push_back(entry(kTitle, "PYR:CERTIFYTITLE", "@s22", 216, 66, 100, kCertification));
  c.push_back(group(kT619, "&T619 disk filing", 212, 92, 114, 36));
  c.back().parent = m;
  c.push_back(prompt(kMailPrompt, "Mail contact", 216, 102, 60, kT619));
  c.push_back(entry(kMailContact, "PYR:FILERNAME_03", "@s30", 216, 112, 104, kT619));

  // OK and Cancel have no parent and stand below the sheet, which ends at 222, so they stay in
  // view on both tabs.
  runtime::Control ok = button(kOk, "OK", 230, 226);
  ok.default_button = true;
  runtime::Control cancel = button(kCancel, "Cancel", 280, 226);
  cancel.escape_button = true;
  c.push_back(ok);
  c.push_back(cancel);
  return spec;
}

}  // namespace

// Runs for the request the caller has set on the thread, and answers the response. The form lives
// only for this call, so nothing is kept in it between two payers.
std::uint8_t UpdatePayer(runtime::WindowSystem& system) { return PayerForm(system).Run(); }

}  // namespace brenvik::records
