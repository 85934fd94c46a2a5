/*
 * Lets the operator tag employees of one payer and turns the tags into the job's print sequence.
 * SetUp fixes the payer for the life of the window, and both the list's ranges and Listed hold to
 * it. ShowDetail paints the current row from the employee buffer, with kBoxList driving both the
 * layout and the values. Complete gathers the tags first and then fetches the employees one by
 * one, so a tag alone does not put a recipient in the sequence.
 */
#include "records/tag_recipients.h"

#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "framework/screen_text.h"
#include "records/controls.h"
#include "records/job_codes.h"
#include "records/print_sequence.h"
#include "records/tag_list.h"
#include "records/tag_store.h"
#include "runtime/file_statements.h"
#include "runtime/record_field.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

// Box i uses two numbers from kBoxes on: the prompt at 50 + 2i and the value at 51 + 2i. Box 0 has
// 50 and 51, box 13 has 76 and 77. Spec and ShowDetail must use the same rule.
enum : int { kLine1 = tag_list::kDetail, kFacts = tag_list::kDetail + 10, kBoxes = tag_list::kDetail + 20 };

// One row of the detail area: the employee field, its label, and the picture that formats the
// value both in the control and in the text painted into it.
struct Box {
  const char* field;
  const char* prompt;
  const char* picture;
};
// The boxes of the detail area; box 30 is not shown.
constexpr Box kBoxList[] = {
    {"T4E_07_REPAYMENTRATE", "07 Repayment rate", "@n3"}, {"T4E_14_TOTALBENEFITSPAID", "14 Total benefits", "@n13.2"},
    {"T4E_15_REGULARBENEFITS", "15 Regular", "@n13.2"},    {"T4E_17_EMPLOYMENTBENEFITS", "17 Employment", "@n13.2"},
    {"T4E_18_TAXEXEMPTBENEFITS", "18 Tax exempt", "@n13.2"}, {"T4E_33_CONSOLIDATEDREVENUE", "33 Consolidated", "@n13.2"},
    {"T4E_36_QUEPARENTAL", "36 Quebec", "@n13.2"},          {"T4E_20_TUITIONTAXABLE", "20 Tuition - taxable", "@n13.2"},
    {"T4E_21_TUITIONNONTAXABLE", "21    \"  non-taxable", "@n13.2"}, {"T4E_22_INCOMETAX", "22 Income tax", "@n13.2"},
    {"T4E_23_INCOMETAXQUE", "23 Quebec tax", "@n13.2"},     {"T4E_24_NONRESIDENTTAX", "24 Non-resident tax", "@n13.2"},
    {"T4E_26_OVERPAYMENTREPAID", "26 Overpayment", "@n13.2"}, {"T4E_27_REVERSAL_INCOMETAX", "27 Tax reversal", "@n13.2"},
};
// Counted from the table, now 14, so a new box gets its controls, its value and room in the group
// without another change.
constexpr int kBoxCount = static_cast<int>(sizeof kBoxList / sizeof kBoxList[0]);

// Shown by SetUp when no payer is current, before any file is opened or any tag cleared.
runtime::MessageBoxRequest payer_required() {
  runtime::MessageBoxRequest box;
  box.icon = runtime::MessageIcon::exclamation;
  box.beep = true;
  if (interface_in_french()) {
    box.title = "Payeur requis";
    box.text = "Avant de continuer,\nvous devez choisir un payeur.\nVoir le point du menu Parcourir -- Payeurs.";
  } else {
    box.title = "Payer Required";
    box.text = "Before you can proceed,\nyou must select the payer.\nSee menu item  Browse -- Payers.";
  }
  return box;
}

class RecipientTagList final : public TagListWindow {
 public:
  RecipientTagList(runtime::WindowSystem& system, std::int16_t job)
      : TagListWindow(system, "TagRecipients", dictionary::thread_dictionary().file(RecordType::Employee), job) {}

  // Both checks come before ClearTableTags, so a window refused for want of an operator or a payer
  // leaves the operator's earlier tags alone.
  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    user_ = dictionary::globals().user.load();
    SetTagUser(user_);
    // The payer is the one current now, whatever becomes current later.
    payer_ = dictionary::globals().current_payer.load();
    if (user_ == 0) {
      runtime::message_box(system(), OperatorRequiredRequest());
      return HandlerResult::kStop;
    }
    if (payer_ == 0) {
      runtime::message_box(system(), payer_required());
      return HandlerResult::kStop;
    }
    if (d_.relations(RecordType::Employee).OpenRelated() != 0) return HandlerResult::kStop;
    // Set after the open succeeded; TearDown reads it to know whether there is anything to close.
    opened_ = true;
    ClearTableTags(job_);

    const dictionary::RecordView e = file_.Fields();
    runtime::file_clear(file_.File());
    // Gives the range value as the four bytes of the payer number, the same length the two ranges
    // name for PAYERAUTOINC. It reads payer_, not the global, so changing the current payer
    // elsewhere does not move the list.
    auto payer_value = [this] {
      std::vector<std::uint8_t> bytes(4);
      runtime::store_long(bytes, 0, payer_);
      return bytes;
    };
    // Every order needs its own range as well as its locator. Order 1 is by name and order 2 by
    // identifier, as choose_order and OrderKey expect.
    list_.AddSortOrder(file_.Key("KEYNAME"));
    list_.AddRange(1, e.address("PAYERAUTOINC"), 4, payer_value);
    list_.AddLocator(1, framework::LocatorKind::step, e.address("NAME_01"), e.field("NAME_01").size());
    list_.AddSortOrder(file_.Key("KEYUSER"));
    list_.AddRange(2, e.address("PAYERAUTOINC"), 4, payer_value);
    list_.AddLocator(2, framework::LocatorKind::step, e.address("USER_ID"), e.field("USER_ID").size());
    list_.choose_order = [this] {
      for (const runtime::Control& c : window().snapshot().controls)
        if (c.number == tag_list::kSheet) return c.selection == 2 ? 2 : 1;
      return 1;
    };
    const bool fr = interface_in_french();
    AddMarkColumn();
    list_.AddColumn(fr ? "Nom" : "Name", 150, "@s35", dictionary::bind_field(e, "NAME_01"));
    list_.AddColumn(fr ? "Code de Tri" : "Identifier", 40, "@s8", dictionary::bind_field(e, "USER_ID"));
    OpenList(Spec());
    BindHelp("V4EZezi08.vev", "BrowseRecipients.htm");
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    if (opened_) d_.relations(RecordType::Employee).CloseRelated();
    opened_ = false;
    BindHelp("", "");
    return WindowController::TearDown();
  }

 protected:
  // The payer is tested here as well as in the ranges because UntagAll asks this method during its
  // own walk of the file.
  bool Listed() override {
    const dictionary::RecordView e = file_.Fields();
    return e.integer("PAYERAUTOINC") == payer_ && JobTakesRecipient(job_, e);
  }
  runtime::KeyDescriptor& OrderKey() override { return file_.Key(list_.Order() == 2 ? "KEYUSER" : "KEYNAME"); }
  // A recipient's tag carries no text: the record number in the tag is all that Complete reads
  // back.
  std::string TagValue(std::int32_t) const override { return ""; }
  std::string Mark() const override { return "*"; }
  std::string TitleAll() const override { return interface_in_french() ? " Tous Employ\xE9s" : " All Employees"; }
  std::string TitleTagged() const override {
    return interface_in_french() ? " Employ\xE9s Choisis" : " Tagged Employees Only";
  }

  // Untag All takes back only what the list shows.
  void UntagAll() override {
    // The numbers are collected first and the tags removed after the walk has ended. Listed
    // decides, so a tag on a recipient the job does not take stays in the store.
    std::vector<std::int32_t> listed;
    runtime::file_clear(file_.File(), runtime::kClearLowest);
    file_.Fields().set_integer("PAYERAUTOINC", payer_);
    runtime::file_set_key_key(file_.File(), file_.Key("KEYPAYER"));
    while (file_.TryNext() == 0 && file_.Fields().integer("PAYERAUTOINC") == payer_)
      if (Listed()) listed.push_back(Current());
    for (std::int32_t r : listed) UntagRecord(job_, r);
  }

  void ShowDetail() override {
    if (!HasWindow()) return;
    runtime::Window& w = window();
    const dictionary::RecordView e = file_.Fields();
    std::string lines[5];
    if (list_.HasRecord()) {
      int n = 0;
      // Empty parts are skipped so the address closes up. With a name, no second name and one
      // address line, n ends at 2 and the city goes to lines[2]. With all four filled n is 4, and
      // the city takes the fifth and last line.
      for (const char* field : {"NAME_01", "NAME_02", "ADDR_01", "ADDR_02"}) {
        const std::string value = e.text(field).substr(0, 40);
        if (!value.empty()) lines[n++] = value;
      }
      const int last = std::min(n, 4);
      if (!e.text("CITY").empty()) lines[last] = e.text("CITY");
      // For "ZZ" neither province nor postal code is shown. Otherwise trailing blanks are dropped
      // from the city first, so "Ottawa   " with "ON" gives "Ottawa  ON  " and then the postal
      // code. Without a city the line starts with the two blanks.
      if (e.text("PROV") != "ZZ") {
        std::string line = lines[last];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines[last] = line + "  " + e.text("PROV") + "  " + e.text("PCODE");
      }
    }
    // All five lines are written, the empty ones too, so a shorter address leaves nothing of the
    // previous row behind.
    for (int i = 0; i < 5; ++i) w.set_text(kLine1 + i, lines[i]);
    for (int i = 0; i < kBoxCount; ++i) {
      const Box& b = kBoxList[i];
      w.set_text(kBoxes + 2 * i + 1,
                 list_.HasRecord() ? framework::format_for_screen(*dictionary::bind_field(e, b.field), b.picture) : "");
    }
  }

  std::int32_t Complete() override {
    // Cleared before the tags are read, so continuing with nothing tagged also removes the job's
    // earlier sequence.
    ClearPrintSequence(user_, job_);
    dictionary::DictionaryFile& tags = d_.file(RecordType::TagFile_);
    const dictionary::RecordView t = tags.Fields();
    std::vector<std::int32_t> tagged;
    // Starts just before the operator's first tag of the job: the fields not set hold lowest
    // values. The loop leaves at the first tag of another operator or job.
    runtime::file_clear(tags.File(), runtime::kClearLowest);
    t.set_integer("USR", user_);
    t.set_integer("TBL", job_);
    runtime::file_set_key_key(tags.File(), tags.Key("PTRKEY"));
    while (tags.TryNext() == 0 && t.integer("USR") == user_ && t.integer("TBL") == job_)
      tagged.push_back(static_cast<std::int32_t>(t.integer("PTR")));
    PrintSequenceWriter sequence(user_, job_);
    const dictionary::RecordView e = file_.Fields();
    for (std::int32_t recipient : tagged) {
      e.set_integer("AUTOINC", recipient);
      // A tag of a recipient deleted since makes no slip.
      if (file_.TryFetch(file_.Key("KEYAUTOINC")) != 0) continue;
      // The record as fetched now decides, not the state it had when it was tagged.
      if (JobTakesRecipient(job_, e)) sequence.Add(e);
    }
    return sequence.Finish();
  }

 private:
  runtime::WindowSpec Spec() const {
    const bool fr = interface_in_french();
    runtime::WindowSpec spec;
    spec.title = JobTitle() + (fr ? " - Tous Employ\xE9s" : " - All Employees");
    auto& c = spec.controls;
    AddCommonControls(spec);
    // These lines end at 258 + 170 = 428, just short of the boxes group at 434.
    for (int i = 0; i < 5; ++i)
      c.push_back(display(kLine1 + i, "L:IDENT_" + std::to_string(i + 1), "@s40", 258, 6 + 12 * i, 170));
    // The boxes beside the lines and the buttons, clear of both.
    c.push_back(group(kFacts, fr ? "Les donn\xE9" "es" : "The facts", 434, 2, 170, 16 + 12 * kBoxCount));
    // Rows are 12 apart, with the value set 2 above its prompt. The last of 14 prompts is at 14 +
    // 12 * 13 = 170, and the group ends at 2 + 16 + 12 * 14 = 186.
    for (int i = 0; i < kBoxCount; ++i) {
      const Box& b = kBoxList[i];
      c.push_back(prompt(kBoxes + 2 * i, b.prompt, 438, 14 + 12 * i, 90, kFacts));
      c.push_back(display(kBoxes + 2 * i + 1, std::string("EMP:") + b.field, b.picture, 530, 12 + 12 * i, 70, kFacts));
    }
    return spec;
  }

  // Set once in SetUp; 0 stops the window there, so the list never runs without a payer.
  std::int32_t payer_ = 0;
  bool opened_ = false;
};

}  // namespace

std::int32_t TagRecipients(runtime::WindowSystem& system, std::int16_t job) {
  RecipientTagList list(system, job);
  list.Run();
  return list.Count();
}

}  // namespace brenvik::records
