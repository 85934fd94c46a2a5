/*
 * Fills in the shared tag list for payers: SetUp opens the files, empties the operator's old
 * selection and wires up two sort orders, and the list then asks Listed which payers belong to the
 * job. Continue runs Complete, which checks the tags against the payer file and, for a recipient
 * job, walks the employees of the payers that are left. The file buffers are shared state, so tag
 * numbers are gathered into a vector before another fetch moves the buffer.
 */
#include "records/tag_payers.h"

#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/list_browser.h"
#include "framework/request_bytes.h"
#include "records/controls.h"
#include "records/job_codes.h"
#include "records/payers.h"
#include "records/print_sequence.h"
#include "records/tag_list.h"
#include "records/tag_store.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/message_box.h"
#include "runtime/window_event.h"
#include "records/transmitter_record.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

// The address lines take 30 to 34 and the other details 40 to 46. Both ranges start from kDetail,
// clear of the numbers the shared list uses for its own controls.
enum : int {
  kLine1 = tag_list::kDetail,  // to kLine1 + 4
  kNumbers = tag_list::kDetail + 10,
  kOnFilePrompt,
  kOnFile,
  kSlipsPrompt,
  kSlips,
  kNotes,
  kMemo,
};

class PayerTagList final : public TagListWindow {
 public:
  PayerTagList(runtime::WindowSystem& system, std::int16_t job, bool pre_tag)
      : TagListWindow(system, "TagPayers", dictionary::thread_dictionary().file(RecordType::Payer), job),
        pre_tag_(pre_tag) {}

  // The operator is settled first because the tag operations work on the tagging operator's
  // selection and do nothing for operator 0. Old tags are cleared after every stop has been
  // passed, so a list that does not open leaves the earlier selection as it was.
  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    user_ = dictionary::globals().user.load();
    SetTagUser(user_);
    if (user_ == 0) {
      runtime::message_box(system(), OperatorRequiredRequest());
      return HandlerResult::kStop;
    }
    for (RecordType t : {RecordType::Payer, RecordType::Transmitter, RecordType::Lookup}) {
      if (d_.relations(t).OpenRelated() != 0) return HandlerResult::kStop;
      // Noted after a successful open, so TearDown closes exactly what was opened even when a
      // later file fails.
      opened_.push_back(t);
    }
    dictionary::DictionaryFile& transmitter = d_.file(RecordType::Transmitter);
    // Without a transmitter the buffer is cleared, so the data type below does not come from a
    // record read earlier.
    if (FetchTransmitter(transmitter) != 0) runtime::file_clear(transmitter.File());
    fed_data_type_ = transmitter.Fields().text("FEDDATATYPE");

    // Must come before the pre-tag below, which it would otherwise erase.
    ClearTableTags(job_);
    const dictionary::RecordView p = file_.Fields();
    dictionary::ProgramGlobals& g = dictionary::globals();
    p.set_integer("AUTOINC", g.current_payer.load());
    // The current payer is tagged after its record has been found; a number that no longer leads
    // to a record gets no tag.
    if (g.current_payer.load() != 0 && file_.TryFetch(file_.Key("KEYAUTOINC")) == 0) {
      if (pre_tag_) TagRecord(job_, g.current_payer.load(), TagValue(g.current_payer.load()));
    } else {
      if (g.current_payer.load() != 0) {
        // The current payer is gone.
        g.current_payer = 0;
        system().frame().set_status_text(2, interface_in_french() ? "Payeur =" : "Payer =");
      }
      runtime::file_clear(file_.File());
    }

    // Orders count from 1 as they are added: 1 is by name, 2 by identifier. The locators,
    // choose_order and OrderKey all rely on these numbers, so a new order goes after them.
    list_.AddSortOrder(file_.Key("KEYSUMNAME"));
    list_.AddLocator(1, framework::LocatorKind::step, p.address("SLIPNAME_01"), p.field("SLIPNAME_01").size());
    list_.AddSortOrder(file_.Key("KEYUSER"));
    list_.AddLocator(2, framework::LocatorKind::step, p.address("USER_ID"), p.field("USER_ID").size());
    list_.choose_order = [this] { return SecondTab() ? 2 : 1; };
    const bool fr = interface_in_french();
    AddMarkColumn();
    list_.AddColumn(fr ? "Nom de Sommaire" : "Payer name", 140, "@s35", dictionary::bind_field(p, "SLIPNAME_01"));
    list_.AddColumn(fr ? "Code de Tri" : "Identifier", 40, "@s8", dictionary::bind_field(p, "USER_ID"));
    if (!fr) list_.AddColumn("Data Type", 40, "@s10", framework::local_text(data_type_, 10));
    OpenList(Spec());
    // The row's data type beside its mark.
    list_.fill_row = [this, base = list_.fill_row] {
      // The filler installed earlier is kept in the capture and runs first; replacing it outright
      // would lose what it fills in. The data type is then worked out from the payer in the
      // buffer.
      base();
      data_type_ = PayerDataTypeText(file_.Fields());
    };
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    // Closes in the reverse of the opening order. After a SetUp that stopped early the vector
    // holds fewer entries, or none, and the loop still fits.
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) d_.relations(*it).CloseRelated();
    opened_.clear();
    BindHelp("", "");
    return WindowController::TearDown();
  }

 protected:
  // Two jobs narrow the list and the others take every payer. The audit report wants at least one
  // T4E slip; the Internet file wants the current tax year, a suitable filing method, slips, and
  // the transmitter's data type.
  bool Listed() override {
    const dictionary::RecordView f = file_.Fields();
    if (job_ == job::kAuditReport && f.integer("NUMBERSLIPST4E") <= 0) return false;
    if (job_ == job::kInternetFile) {
      const std::string method = f.text("FILINGMETHOD");
      // The first character counts as the method: "3" gives 3 and passes the test below, "2" gives
      // 2 and fails. An empty text or a leading letter gives 0 and fails too.
      const int filing = method.empty() || method[0] < '0' || method[0] > '9' ? 0 : method[0] - '0';
      if (f.text("YEAR") != dictionary::globals().current_tax_year.get() || filing < 3 ||
          f.integer("NUMBERSLIPST4E") == 0 || f.text("DATAORGAMCXL") != fed_data_type_)
        return false;
    }
    return true;
  }
  runtime::KeyDescriptor& OrderKey() override { return file_.Key(list_.Order() == 2 ? "KEYUSER" : "KEYSUMNAME"); }
  std::string TagValue(std::int32_t record) const override { return std::to_string(record); }
  std::string TitleAll() const override { return interface_in_french() ? " Tous Payeurs" : " All Payers"; }
  std::string TitleTagged() const override {
    return interface_in_french() ? " Payeurs Choisis Seulement" : " Tagged Payers Only";
  }

  void ShowDetail() override {
    if (!HasWindow()) return;
    const dictionary::RecordView p = file_.Fields();
    // A null record is passed when the list stands on no row, so that the buffer's contents are
    // not handed over as a payer's.
    ShowPayerDetail(window(), {kLine1, kOnFile, kSlips, kMemo}, list_.HasRecord() ? &p : nullptr);
  }

  // Tags are checked again here because payers may have gone since they were tagged. With tags for
  // payers 4, 7 and 9 and payer 7 deleted, tag 7 is removed and kept holds 4 and 9; a payer job
  // then answers 2.
  std::int32_t Complete() override {
    dictionary::DictionaryFile& tags = d_.file(RecordType::TagFile_);
    const dictionary::RecordView t = tags.Fields();
    std::vector<std::int32_t> kept;
    for (std::int32_t payer : TaggedRecords()) {
      t.set_integer("USR", user_);
      t.set_integer("TBL", job_);
      t.set_integer("PTR", payer);
      // Brings the tag itself into the buffer, since the update and the delete below act on the
      // record fetched here. A tag that is no longer there is passed over.
      if (tags.TryFetch(tags.Key("PTRKEY")) != 0) continue;
      file_.Fields().set_integer("AUTOINC", payer);
      if (file_.TryFetch(file_.Key("KEYAUTOINC")) != 0) {
        // A tag of a payer deleted since is no selection: it goes.
        tags.DeleteRecord();
        continue;
      }
      t.set_text("SUMNAME", file_.Fields().text("SLIPNAME_01"));
      t.set_integer("PAYERAUTOINC", payer);
      // A payer counts once its tag has been stored; a failed update leaves it out of the answer
      // and of the print sequence.
      if (tags.Update() == 0) kept.push_back(payer);
    }
    if (!is_recipient_job(job_) || kept.empty()) return static_cast<std::int32_t>(kept.size());
    // A recipient job: the print sequence of the tagged payers' recipients.
    ClearPrintSequence(user_, job_);
    dictionary::DictionaryFile& employees = d_.file(RecordType::Employee);
    const dictionary::RecordView e = employees.Fields();
    PrintSequenceWriter sequence(user_, job_);
    for (std::int32_t payer : kept) {
      // Clearing to the lowest values and then setting the payer places the read before that
      // payer's first employee. The loop ends at the first employee of another payer, so KEYPAYER
      // has to keep a payer's employees together.
      runtime::file_clear(employees.File(), runtime::kClearLowest);
      e.set_integer("PAYERAUTOINC", payer);
      runtime::file_set_key_key(employees.File(), employees.Key("KEYPAYER"));
      while (employees.TryNext() == 0 && e.integer("PAYERAUTOINC") == payer)
        if (JobTakesRecipient(job_, e)) sequence.Add(e);
    }
    return sequence.Finish();
  }

 private:
  bool SecondTab() {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == tag_list::kSheet) return c.selection == 2;
    return false;
  }

  // The operator's tags of the job, in PTRKEY order.
  std::vector<std::int32_t> TaggedRecords() {
    std::vector<std::int32_t> out;
    dictionary::DictionaryFile& tags = d_.file(RecordType::TagFile_);
    const dictionary::RecordView t = tags.Fields();
    // USR and TBL are set over lowest values, so PTR starts below the first tag. The loop stops as
    // soon as the operator or the job changes.
    runtime::file_clear(tags.File(), runtime::kClearLowest);
    t.set_integer("USR", user_);
    t.set_integer("TBL", job_);
    runtime::file_set_key_key(tags.File(), tags.Key("PTRKEY"));
    while (tags.TryNext() == 0 && t.integer("USR") == user_ && t.integer("TBL") == job_)
      out.push_back(static_cast<std::int32_t>(t.integer("PTR")));
    return out;
  }

  runtime::WindowSpec Spec() const {
    const bool fr = interface_in_french();
    runtime::WindowSpec spec;
    spec.title = JobTitle() + (fr ? " - Tous Payeurs" : " - All Payers");
    auto& c = spec.controls;
    AddCommonControls(spec);
    // The lines stand 12 apart, at 6, 18, 30, 42 and 54, and end above the numbers group at 70.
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

  bool pre_tag_;
  // Rewritten by fill_row for the row in hand; the English list shows it as its last column.
  std::string data_type_;
  // Read once in SetUp and compared by Listed, so the list does not fetch the transmitter for
  // every payer.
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
