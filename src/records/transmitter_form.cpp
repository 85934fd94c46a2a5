/*
 * Shows and stores the single transmitter record in a two-tab window. UpdateTransmitter picks
 * insert or change from the number of records and leaves the request on the thread, where SetUp
 * finds it and primes or fetches the record. Plain entries are bound to the record buffer in the
 * constructor, province and country go through two lookup parts, and the drop lists and the
 * salutation are moved by hand in Opened and Completed. Whenever the province changes, the country
 * is brought into line with it.
 */
#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/record_form.h"
#include "framework/request_bytes.h"
#include "records/controls.h"
#include "records/interface_language.h"
#include "records/lookup_entry.h"
#include "records/lookup_lists.h"
#include "records/lookup_topics.h"
#include "records/region.h"
#include "records/transmitter.h"
#include "records/transmitter_record.h"
#include "framework/message_numbers.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"
#include "runtime/file_statements.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

// These numbers tie the controls built in FormWindow to the bindings in the constructor and to
// kLists. Each block starts at a fixed number with a gap before the next: the serial numbers run
// from 80 to 86, which leaves three free before the Quebec block at 90. A longer block must not
// run into its neighbour.
enum : int {
  kSheet = 1,
  kGeneralTab,
  kFilingTab,
  // tab "General"
  kOrganization = 10,
  kNamePrompt,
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
  kContacts = 40,
  kLanguagePrompt,
  kLanguage,
  kFaxPrompt,
  kFax,
  kEmailPrompt,
  kEmail,
  kSalutation,
  kMale,
  kFemale,
  kTechPrompt,
  kTechName,
  kTechPhonePrompt,
  kTechPhone,
  kTechExtnPrompt,
  kTechExtension,
  kAcctgPrompt,
  kAcctgName,
  kAcctgPhonePrompt,
  kAcctgPhone,
  kAcctgExtnPrompt,
  kAcctgExtension,
  // tab "Filing data"
  kFederal = 70,
  kFedNumberPrompt,
  kFedMm,
  kFedNumber,
  kFedDataTypePrompt,
  kFedDataType,
  kFedTransmitterPrompt,
  kFedTransmitterType,
  kSerials = 80,
  kLaserPrompt,
  kLaser,
  kInternetPrompt,
  kInternet,
  kCertificationPrompt,
  kCertification,
  kQuebec = 90,
  kQueNumberPrompt,
  kQueNp,
  kQueNumber,
  kEnterprisePrompt,
  kEnterprise,
  kQueDataTypePrompt,
  kQueDataType,
  kIdentifierPrompt,
  kIdentifier,
  kQueTransmitterPrompt,
  kQueTransmitterType,
  kSlipSourcePrompt,
  kSlipSource,
  kOk = 120,
  kCancel,
};

// The drop lists and the one-character code each keeps: the chosen
// position, or for the language the position less one.
struct CodeList {
  // The combo control that shows the list.
  int control;
  // The Lookup topic that supplies the items; two lists may share one, as the federal and Quebec
  // data types do.
  std::int32_t topic;
  // The transmitter field that holds the code as text.
  const char* field;
  int offset;     // code = position - offset
  bool editable;  // the Quebec lists are shown, never read back
};
// The offset works in both directions. Language code "0" opens at position 1 and "1" at position
// 2, and Completed takes the 1 off again. The other lists have offset 0, so code "2" is simply
// position 2.
constexpr CodeList kLists[] = {
    {kLanguage, kTopicLanguages, "LANGUAGEISFRENCH", 1, true},
    {kFedDataType, kTopicDataTypes, "FEDDATATYPE", 0, true},
    {kQueDataType, kTopicDataTypes, "QUEDATATYPE", 0, false},
    {kFedTransmitterType, kTopicFedTransmitterTypes, "FEDTRANSMITTERTYPE", 0, true},
    {kQueTransmitterType, kTopicQueTransmitterTypes, "QUETRANSMITTERTYPE", 0, false},
    {kSlipSource, kTopicSlipSources, "QUERELEVESOURCE", 0, false},
};

// Picks one of two texts by language. Both arrive by value, so the chosen one is moved out rather
// than copied.
std::string tr(bool french, std::string english, std::string in_french) {
  return french ? std::move(in_french) : std::move(english);
}

class TransmitterForm final : public framework::RecordForm {
 public:
  // The bindings made here point at the thread's transmitter buffer, which is filled later, in
  // SetUp. So the form has to be built and run on the thread whose dictionary it uses.
  explicit TransmitterForm(runtime::WindowSystem& system)
      : RecordForm(system, "UpdateTransmitter", dictionary::thread_dictionary().file(RecordType::Transmitter),
                   dictionary::thread_dictionary().relations(RecordType::Transmitter)),
        d_(dictionary::thread_dictionary()),
        flags_(static_cast<std::uint32_t>(dictionary::globals().lookup_flags.load())),
        french_(interface_in_french()),
        province_(system, {kProv, kProvButton, kTopicProvState, "ABBREVIATION", "KEY_CODE", LookupBrowseKind::by_code, flags_},
                  dictionary::bind_field(fields(), "PDL_PROV")),
        country_(system, {kCountry, kCountryButton, kTopicCountries, "DESC", "KEY_DESC", LookupBrowseKind::by_description, flags_},
                 dictionary::bind_field(fields(), "PDL_COUNTRY")) {
    const dictionary::RecordView f = fields();
    // Pairs each plain control with its field. The drop lists, the salutation, the province and
    // the country are left out on purpose, since their stored values differ from what the control
    // holds. A new plain entry needs a row here as well as a control in FormWindow.
    for (auto [control, name] : std::vector<std::pair<int, const char*>>{
             {kName1, "NAME01"}, {kName2, "NAME02"}, {kAddr1, "ADDR01"}, {kAddr2, "ADDR02"}, {kCity, "CITY"},
             {kPostal, "POSTCODE"}, {kFax, "TECHFAX"}, {kEmail, "TECHEMAIL"}, {kTechName, "TECHNAME"},
             {kTechPhone, "TECHPHONE"}, {kTechExtension, "TECHEXTENSION"}, {kAcctgName, "ACCTGNAME"},
             {kAcctgPhone, "ACCTGPHONE"}, {kAcctgExtension, "ACCTGEXTENSION"}, {kFedNumber, "FEDMMNUMBER"},
             {kLaser, "SERIAL_R1_LASER"}, {kInternet, "SERIAL_R1_MFILE"}, {kQueNumber, "QUENPNUMBER"},
             {kEnterprise, "QUEENTERPRISENUM"}, {kIdentifier, "QUEIDENTIFIER"}})
      AddField(control, dictionary::bind_field(f, name));
    SetFormButtons(kOk, kCancel);
    // The province is kept twice: its Lookup number in PDL_PROV and its abbreviation in PROV. This
    // pair carries the abbreviation along with the number.
    province_.AddPair("ABBREVIATION", dictionary::bind_field(f, "PROV"));
    // Lets a newly taken province pull the country along. SetCountry reads PROV, so it depends on
    // the pair added above.
    province_.taken = [this] { SetCountry(); };
    AddPart(province_);
    AddPart(country_);
  }

  HandlerResult SetUp() override {
    if (d_.relations(RecordType::Lookup).OpenRelated() != 0 ||
        d_.relations(RecordType::Transmitter).OpenRelated() != 0) {
      // The caller gets this response when the form stops before a window is shown.
      set_response(framework::kRequestCancelled);
      return HandlerResult::kStop;
    }
    opened_ = true;
    const dictionary::RecordView f = fields();
    // The request was left on the thread by UpdateTransmitter. The defaults go in after
    // PrimeRecord, so that priming cannot overwrite them.
    if (framework::thread_request() == framework::kInsertRecord) {
      file().PrimeRecord();
      PrimeDefaults();
    } else if (const int rc = FetchTransmitter(d_.file(RecordType::Transmitter)); rc != 0) {
      // A missing record ends the form quietly. Other errors are reported first, and both cases
      // answer as cancelled.
      if (rc != runtime::kRecordNotFound) {
        // Raising the message can itself change the thread's error state, so the state of the
        // failed fetch is saved before and put back after.
        const runtime::ErrorState failed = runtime::current_thread_context().errors().save();
        file().Reporter().Raise(framework::msg::kRecordRetrievalError);
        runtime::current_thread_context().errors().restore(failed);
      }
      set_response(framework::kRequestCancelled);
      return HandlerResult::kStop;
    }
    // A record without RL-1 serial numbers yet gets the product's first
    // laser number; an Internet number that is no serial number is none.
    if (f.integer("SERIAL_R1_LASER") < kLowestSerial) f.set_integer("SERIAL_R1_LASER", kFirstLaserSerial);
    // With the limit at 10000000, a stored 9999999 becomes 0 while 10000000 stays. The laser
    // number above follows the same limit but falls back to 15270001 instead of 0.
    if (f.integer("SERIAL_R1_MFILE") < kLowestSerial) f.set_integer("SERIAL_R1_MFILE", 0);
    // Called last, so the base form starts with a buffer that already holds the loaded or primed
    // record.
    return RecordForm::SetUp();
  }

  HandlerResult TearDown() override {
    // Nothing is closed unless SetUp opened both files; they then close in the reverse order.
    // Resetting the flag keeps a second call from closing them again.
    if (opened_) {
      d_.relations(RecordType::Transmitter).CloseRelated();
      d_.relations(RecordType::Lookup).CloseRelated();
    }
    opened_ = false;
    BindHelp("", "");
    return RecordForm::TearDown();
  }

 protected:
  runtime::WindowSpec FormWindow() override;

  std::string Title(std::uint8_t request) const override {
    switch (request) {
      case framework::kInsertRecord: return tr(french_, "Adding the Transmitter", "Ajouter un transmetteur");
      case framework::kChangeRecord:
        return tr(french_, "Changing the Transmitter", "Modification - donn\xE9" "es de transmetteur");
      default: return "View Record";
    }
  }

  // Moves into the window what the bound fields do not cover: the salutation, the drop lists, and
  // whether the country may be entered.
  void Opened() override {
    BindHelp("V4EZezi08.vev", "Transmitter.htm");
    const dictionary::RecordView f = fields();
    // Any value but "F", blank included, selects Male.
    window().choose_radio(f.text("TECHSEX") == "F" ? kFemale : kMale);
    for (const CodeList& l : kLists) {
      std::vector<std::string> items = FillFromLookupTopic(l.topic);
      // Counted before the items are moved into the window, since the vector cannot be relied on
      // afterwards.
      const int count = static_cast<int>(items.size());
      window().set_items(l.control, std::move(items));
      // A blank code reads as 0. For the language that gives position 1, the first item; for the
      // other lists it gives 0, which is out of range, so nothing is selected. A code beyond the
      // end of the list is left unselected in the same way.
      const int position = std::atoi(f.text(l.field).c_str()) + l.offset;
      if (position >= 1 && position <= count) window().set_selection(l.control, position);
    }
    // A new record takes its country from the default province at once. An existing one keeps the
    // country it was stored with, and just the entry rule is applied: the control is skipped
    // unless the province is "ZZ".
    if (request() == framework::kInsertRecord) SetCountry();
    else window().set_skip(kCountry, f.text("PROV") != "ZZ");
  }

  // One transmitter, whatever another station stored meanwhile.
  int Store() override { return StoreTransmitter(d_.file(RecordType::Transmitter)); }

  // Brings the hand-moved controls back into the record, the reverse of Opened.
  bool Completed() override {
    const dictionary::RecordView f = fields();
    f.set_text("TECHSEX", Checked(kFemale) ? "F" : "M");
    for (const CodeList& l : kLists) {
      // The Quebec codes stay as they are in the record, because their lists are for display.
      if (!l.editable) continue;
      const int position = Selection(l.control);
      // The field holds one character, so codes from 0 to 9 are accepted. Language position 2
      // stores "1"; with no language selected the result is -1 and the stored code is kept.
      if (position - l.offset >= 0 && position - l.offset <= 9) f.set_text(l.field, std::to_string(position - l.offset));
    }
    return true;
  }

 private:
  // Static, so the constructor can call it in its initialiser list before the form's own members
  // are complete.
  static dictionary::RecordView fields() { return dictionary::thread_dictionary().fields(RecordType::Transmitter); }

  // A new transmitter starts in the settings' default province, with the
  // province's own Lookup number, so the two always belong together.
  void PrimeDefaults() {
    dictionary::ProgramGlobals& g = dictionary::globals();
    const dictionary::RecordView f = fields();
    // The same value Opened falls back to, so a new record starts on the Male button.
    f.set_text("TECHSEX", "M");
    // Code "1" is the first item of each of these lists, since their offset is 0. The language is
    // not set here.
    for (const char* code : {"FEDDATATYPE", "FEDTRANSMITTERTYPE", "QUEDATATYPE", "QUETRANSMITTERTYPE", "QUERELEVESOURCE"})
      f.set_text(code, "1");
    // The abbreviation and the Lookup number must change as a pair; setting one alone would leave
    // PROV naming a different province from the one PDL_PROV points to.
    f.set_text("PROV", g.default_prov.get());
    f.set_integer("PDL_PROV", g.default_prov_pdl.load());
  }

  // The country follows the province: Canada for a Canadian province, the
  // United States for any other code but "ZZ", which lets the user choose.
  void SetCountry() {
    // Without a window there is no control to refresh or skip, so a call that comes too early
    // changes nothing.
    if (!HasWindow()) return;
    const dictionary::RecordView f = fields();
    const std::string prov = f.text("PROV");
    // When no country comes back for the code, the country already in the record stays.
    if (const std::optional<CountryEntry> country = CountryOfProvince(prov)) {
      // The number goes into the record before the refresh, so the country entry is redrawn from
      // the new value.
      f.set_integer("PDL_COUNTRY", country->id);
      country_.Refresh();
    }
    // The country becomes a stop for the keyboard again when the province is "ZZ".
    window().set_skip(kCountry, prov != "ZZ");
    for (int c : {kProv, kCountry}) window().set_colours(c, std::nullopt, std::nullopt);
  }

  // Reads the position from a snapshot of the window; a number that matches no control gives 0,
  // the same as no position.
  int Selection(int control) {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.selection;
    return 0;
  }
  // Answers false when the control is not in the window.
  bool Checked(int control) {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.checked;
    return false;
  }

  dictionary::ThreadDictionary& d_;
  // Declared before the two lookup parts because members are initialised in this order and both
  // parts are built with these flags. Moving it below them would hand over a value not yet set.
  std::uint32_t flags_;
  bool french_;
  LookupEntry province_;
  LookupEntry country_;
  bool opened_ = false;
};

// Builds the layout as a chain of parents: an entry belongs to its group, the group to a tab and
// the tab to the sheet. A control hung on the wrong parent would turn up with the wrong tab.
runtime::WindowSpec TransmitterForm::FormWindow() {
  const bool fr = french_;
  runtime::WindowSpec spec;
  spec.title = "Update the Transmitter File";
  spec.modal = true;
  auto& c = spec.controls;
  // The parent passed in is the option control, which is what joins the radio buttons into one
  // choice.
  auto radio = [](int n, std::string text, int x, int y, int parent) {
    return placed(runtime::make_control(n, runtime::ControlKind::radio, std::move(text)), x, y, 40, 10, parent);
  };
  auto drop = [](int n, std::string use, int x, int y, int width, int parent) {
    runtime::Control d = placed(runtime::make_control(n, runtime::ControlKind::combo), x, y, width, 12, parent);
    d.use = std::move(use);
    return d;
  };
  // Starts from the normal drop list and locks it, for codes the form shows but does not change.
  // Completed leaves these lists out as well, through the editable flag in kLists.
  auto shown_drop = [&](int n, std::string use, int x, int y, int width, int parent) {
    runtime::Control d = drop(n, std::move(use), x, y, width, parent);
    d.read_only = true;
    d.disabled = true;  // a read-only drop list would still let the user choose
    d.skip = true;
    d.background = framework::kReadOnlyColour;
    return d;
  };
  auto lookup_button = [](int n, int x, int y, int parent) {
    runtime::Control b = placed(runtime::make_control(n, runtime::ControlKind::button, "..."), x, y, 12, 12, parent);
    b.tip = "Mouse Look Up Button";
    // Keeps the button out of the keyboard order, so tabbing goes from entry to entry.
    b.skip = true;
    return b;
  };
  c.push_back(placed(runtime::make_control(kSheet, runtime::ControlKind::sheet), 2, 2, 356, 236));
  c.push_back(placed(runtime::make_control(kGeneralTab, runtime::ControlKind::tab, "  &General"), 0, 0, 0, 0, kSheet));
  c.push_back(placed(runtime::make_control(kFilingTab, runtime::ControlKind::tab,
                                           tr(fr, "   &Filing data", "   &Donn\xE9" "es de remise")),
                     0, 0, 0, 0, kSheet));

  const int g = kGeneralTab;
  c.push_back(group(kOrganization, tr(fr, "Organization", "Soci\xE9t\xE9"), 6, 18, 344, 96));
  // The group is given its tab after it has been added, as the call that makes it names no parent.
  // This line must directly follow the push, since it changes the last control in the list.
  c.back().parent = g;
  c.push_back(prompt(kNamePrompt, tr(fr, "Name", "Nom"), 12, 30, 60, kOrganization));
  c.push_back(entry(kName1, "TRA:NAME01", "@s30", 76, 28, 130, kOrganization));
  c.push_back(entry(kName2, "TRA:NAME02", "@s30", 210, 28, 130, kOrganization));
  c.push_back(prompt(kAddressPrompt, tr(fr, "Address", "Adresse"), 12, 44, 60, kOrganization));
  c.push_back(entry(kAddr1, "TRA:ADDR01", "@s30", 76, 42, 130, kOrganization));
  c.push_back(entry(kAddr2, "TRA:ADDR02", "@s30", 210, 42, 130, kOrganization));
  c.push_back(prompt(kCityPrompt, tr(fr, "City", "Ville"), 12, 58, 60, kOrganization));
  c.push_back(entry(kCity, "TRA:CITY", "@s28", 76, 56, 124, kOrganization));
  c.push_back(prompt(kProvPrompt, "Province", 12, 72, 60, kOrganization));
  // The province and the country are bound to a local text, not to a TRA: field; the lookup parts
  // stand between the typed text and the numbers in the record.
  c.push_back(entry(kProv, "L:PROV", "@s2", 76, 70, 20, kOrganization));
  c.push_back(lookup_button(kProvButton, 98, 70, kOrganization));
  c.push_back(prompt(kPostalPrompt, tr(fr, "Postal Code", "Code postal"), 120, 72, 50, kOrganization));
  c.push_back(entry(kPostal, "TRA:POSTCODE", "@s10", 172, 70, 50, kOrganization));
  c.push_back(prompt(kCountryPrompt, tr(fr, "Country", "Pays"), 12, 86, 60, kOrganization));
  c.push_back(entry(kCountry, "L:COUNTRY", "@s30", 76, 84, 130, kOrganization));
  c.push_back(lookup_button(kCountryButton, 208, 84, kOrganization));

  c.push_back(group(kContacts, tr(fr, "Contacts", "Liaisons"), 6, 118, 344, 112));
  c.back().parent = g;
  c.push_back(prompt(kLanguagePrompt, tr(fr, "Language", "Langues"), 12, 130, 60, kContacts));
  c.push_back(drop(kLanguage, "L:LANGUAGE", 76, 128, 70, kContacts));
  c.push_back(prompt(kFaxPrompt, tr(fr, "Fax", "T\xE9l\xE9" "copieur"), 160, 130, 50, kContacts));
  c.push_back(entry(kFax, "TRA:TECHFAX", "@P(###) ###-####PB", 214, 128, 70, kContacts));
  c.push_back(prompt(kEmailPrompt, tr(fr, "E-Mail", "Courriel"), 12, 146, 60, kContacts));
  c.push_back(entry(kEmail, "TRA:TECHEMAIL", "@s60", 76, 144, 264, kContacts));
  // The option control holds TECHSEX and is the parent of both radio buttons below. Opened sets
  // the choice and Completed writes it back as "F" or "M".
  runtime::Control salutation =
      placed(runtime::make_control(kSalutation, runtime::ControlKind::option, "Salutation"), 12, 158, 120, 22, kContacts);
  salutation.use = "TRA:TECHSEX";
  c.push_back(salutation);
  c.push_back(radio(kMale, tr(fr, "Male", "M"), 18, 168, kSalutation));
  c.push_back(radio(kFemale, tr(fr, "Female", "F"), 70, 168, kSalutation));
  c.push_back(prompt(kTechPrompt, tr(fr, "Technical", "Technique"), 12, 188, 60, kContacts));
  c.push_back(entry(kTechName, "TRA:TECHNAME", "@s22", 76, 186, 100, kContacts));
  c.push_back(prompt(kTechPhonePrompt, tr(fr, "Telephone", "T\xE9l\xE9phone"), 180, 188, 44, kContacts));
  c.push_back(entry(kTechPhone, "TRA:TECHPHONE", "@P(###) ###-####PB", 226, 186, 66, kContacts));
  c.push_back(prompt(kTechExtnPrompt, tr(fr, "Extn", "Poste"), 296, 188, 20, kContacts));
  c.push_back(entry(kTechExtension, "TRA:TECHEXTENSION", "@n4B", 318, 186, 24, kContacts));
  c.push_back(prompt(kAcctgPrompt, tr(fr, "Accounting", "Comptabilit\xE9"), 12, 206, 60, kContacts));
  c.push_back(entry(kAcctgName, "TRA:ACCTGNAME", "@s22", 76, 204, 100, kContacts));
  c.push_back(prompt(kAcctgPhonePrompt, tr(fr, "Telephone", "T\xE9l\xE9phone"), 180, 206, 44, kContacts));
  c.push_back(entry(kAcctgPhone, "TRA:ACCTGPHONE", "@P(###) ###-####PB", 226, 204, 66, kContacts));
  c.push_back(prompt(kAcctgExtnPrompt, tr(fr, "Extn", "Poste"), 296, 206, 20, kContacts));
  c.push_back(entry(kAcctgExtension, "TRA:ACCTGEXTENSION", "@n4B", 318, 204, 24, kContacts));

  // The second tab covers the same area as the first, so its positions start again at 18 from the
  // top.
  const int f = kFilingTab;
  c.push_back(group(kFederal, tr(fr, "Federal", "F\xE9" "d\xE9ral"), 6, 18, 344, 58));
  c.back().parent = f;
  c.push_back(prompt(kFedNumberPrompt, tr(fr, "Number", "Num\xE9ro"), 12, 30, 80, kFederal));
  // The letters are a fixed prompt; the entry beside them takes the six digits, so the stored
  // number comes without the prefix.
  c.push_back(prompt(kFedMm, "MM", 96, 30, 12, kFederal));
  c.push_back(entry(kFedNumber, "TRA:FEDMMNUMBER", "@P######PB", 110, 28, 40, kFederal));
  c.push_back(prompt(kFedDataTypePrompt, tr(fr, "Data type", "Type de donn\xE9" "es"), 12, 44, 80, kFederal));
  c.push_back(drop(kFedDataType, "L:DATATYPEFED", 110, 42, 120, kFederal));
  c.push_back(prompt(kFedTransmitterPrompt, tr(fr, "Transmitter type", "Transmetteur"), 12, 58, 80, kFederal));
  c.push_back(drop(kFedTransmitterType, "L:TRANSMITTERTYPEFED", 110, 56, 220, kFederal));

  c.push_back(group(kSerials, tr(fr, "RL1 serial numbers", "Num\xE9ro de S\xE9rie RL1"), 6, 80, 344, 50));
  c.back().parent = f;
  c.push_back(prompt(kLaserPrompt, "Laser", 12, 92, 80, kSerials));
  // Both serial numbers are display controls: SetUp settles their values and the user cannot type
  // over them.
  c.push_back(display(kLaser, "TRA:SERIAL_R1_LASER", "@n13", 110, 90, 60, kSerials));
  c.push_back(prompt(kInternetPrompt, "Internet", 12, 106, 80, kSerials));
  c.push_back(display(kInternet, "TRA:SERIAL_R1_MFILE", "@n13", 110, 104, 60, kSerials));
  c.push_back(prompt(kCertificationPrompt, "Certification", 190, 92, 60, kSerials));
  c.push_back(prompt(kCertification, kCertificationNumber, 190, 106, 100, kSerials));

  // The long French labels of the Quebec group start further right so they fit.
  const int long_x = fr ? 205 : 12;
  c.push_back(group(kQuebec, tr(fr, "Quebec", "Qu\xE9" "bec"), 6, 134, 344, 98));
  c.back().parent = f;
  c.push_back(prompt(kQueNumberPrompt, tr(fr, "Number", "Num\xE9ro"), 12, 146, 80, kQuebec));
  c.push_back(prompt(kQueNp, "NP", 96, 146, 12, kQuebec));
  c.push_back(display(kQueNumber, "TRA:QUENPNUMBER", "@P######PB", 110, 144, 40, kQuebec));
  // In French this label stands to the right of its value. The widest Quebec values end at 110 +
  // 90 = 200, so a start at 205 clears them, and 205 + 140 = 345 stays within the group's right
  // edge at 350.
  c.push_back(prompt(kEnterprisePrompt, tr(fr, "Enterprise number", "Num\xE9ro d'entreprise du Qu\xE9" "bec"), long_x, 160,
                     fr ? 140 : 90, kQuebec));
  c.push_back(display(kEnterprise, "TRA:QUEENTERPRISENUM", "@s10", 110, 158, 50, kQuebec));
  c.push_back(prompt(kQueDataTypePrompt, tr(fr, "Data type", "Type de donn\xE9" "es"), 12, 174, 80, kQuebec));
  c.push_back(shown_drop(kQueDataType, "L:DATATYPEQUE", 110, 172, 90, kQuebec));
  c.push_back(prompt(kIdentifierPrompt, tr(fr, "Identifier", "Num\xE9ro d'identification"), long_x, 188,
                     fr ? 140 : 90, kQuebec));
  c.push_back(display(kIdentifier, "TRA:QUEIDENTIFIER", "@P########## RS ####PB", 110, 186, 90, kQuebec));
  c.push_back(prompt(kQueTransmitterPrompt, tr(fr, "Transmitter type", "Transmetteur"), 12, 202, 80, kQuebec));
  c.push_back(shown_drop(kQueTransmitterType, "L:TRANSMITTERTYPEQUE", 110, 200, 90, kQuebec));
  c.push_back(prompt(kSlipSourcePrompt, tr(fr, "Relev\xE9 source", "Provenance du relev\xE9"), long_x, 216,
                     fr ? 140 : 90, kQuebec));
  c.push_back(shown_drop(kSlipSource, "L:SLIPSOURCEQUE", 110, 214, 90, kQuebec));

  // The buttons have no tab as parent and sit at 242, below the sheet's end at 238, so they serve
  // both tabs.
  runtime::Control ok = button(kOk, "OK", 256, 242);
  ok.default_button = true;
  runtime::Control cancel = button(kCancel, tr(fr, "Cancel", "&Annuler"), 306, 242);
  cancel.escape_button = true;
  c.push_back(ok);
  c.push_back(cancel);
  return spec;
}

// Insert when the file holds no record yet, else change the one it holds.
std::uint8_t ChooseRequest() {
  dictionary::DictionaryFile& tra = dictionary::thread_dictionary().file(RecordType::Transmitter);
  // A file that cannot be opened gives no request, which UpdateTransmitter turns into a cancelled
  // response without building the form.
  if (tra.Open() != 0) return framework::kNoRequest;
  // The count has to be taken while the file is open, so it is kept in a local before the close.
  const bool empty = runtime::file_records(tra.File()) == 0;
  tra.Close();
  return empty ? framework::kInsertRecord : framework::kChangeRecord;
}

}  // namespace

std::uint8_t UpdateTransmitter(runtime::WindowSystem& system) {
  const std::uint8_t request = ChooseRequest();
  if (request == framework::kNoRequest) return framework::kRequestCancelled;
  // Must be set before Run, because SetUp reads the request from the thread to choose between
  // priming a record and fetching the stored one.
  framework::set_thread_request(request);
  return TransmitterForm(system).Run();
}

}  // namespace brenvik::records
