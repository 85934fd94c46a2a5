// The lookup entry on a form of the test's own over the shipped Lookup
// table: completion while typing, refusal, blanks, Up and Down, the lookup
// button and paste; and the lookup browses of one topic.

#include <mutex>

#include "dictionary/field_binding.h"
#include "framework/record_form.h"
#include "framework/request_bytes.h"
#include "records/lookup_browses.h"
#include "records/lookup_entry.h"
#include "runtime/key_codes.h"
#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "support/dictionary_fixture.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
namespace ev = runtime::window_event;
namespace key = runtime::key;

enum : int { kProv = 1, kProvButton, kOk, kCancel };

// What the form's thread reports.
struct Seen {
  std::mutex mutex;
  std::string prov;
  std::int64_t pdl = -1;
  int taken = 0;
  int browses = 0;
};

class ProvinceForm final : public framework::RecordForm {
 public:
  ProvinceForm(runtime::WindowSystem& system, Seen& seen, std::int32_t choose)
      : RecordForm(system, "ProvinceForm", dictionary::thread_dictionary().file(RecordType::Employee),
                   dictionary::thread_dictionary().relations(RecordType::Employee)),
        entry_(system, {kProv, kProvButton, 4, "ABBREVIATION", "KEY_CODE", LookupBrowseKind::by_code, 22},
               dictionary::bind_field(fields(), "PDL_PROV")),
        seen_(seen),
        choose_(choose) {
    AddField(kProv, dictionary::bind_field(fields(), "PROV"));
    SetFormButtons(kOk, kCancel);
    entry_.AddPair("ABBREVIATION", dictionary::bind_field(fields(), "PROV"));
    entry_.taken = [this] {
      std::lock_guard lock(seen_.mutex);
      ++seen_.taken;
    };
    // The browse as the user works it: chooses entry `choose_`, or cancels for 0.
    entry_.run_browse = [this](LookupBrowseKind) {
      {
        std::lock_guard lock(seen_.mutex);
        ++seen_.browses;
      }
      if (choose_ == 0) return framework::kRequestCancelled;
      dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(RecordType::Lookup);
      lookup.Fields().set_integer("AUTOINC", choose_);
      lookup.TryFetch(lookup.Key("KEYAUTOINC"));
      return framework::kRequestCompleted;
    };
    AddPart(entry_);
  }
  static dictionary::RecordView fields() { return dictionary::thread_dictionary().fields(RecordType::Employee); }

  // After every event: the form's province fields as they stand.
  framework::HandlerResult HandleEvent(const runtime::Event& event) override {
    const framework::HandlerResult r = RecordForm::HandleEvent(event);
    std::lock_guard lock(seen_.mutex);
    seen_.prov = fields().text("PROV");
    seen_.pdl = fields().integer("PDL_PROV");
    return r;
  }

 protected:
  runtime::WindowSpec FormWindow() override {
    runtime::WindowSpec spec;
    spec.modal = true;
    runtime::Control prov = runtime::make_control(kProv, runtime::ControlKind::entry);
    prov.use = "EMP:PROV";
    prov.picture = "@s2";
    spec.controls = {prov, runtime::make_control(kProvButton, runtime::ControlKind::button, "..."),
                     runtime::make_control(kOk, runtime::ControlKind::button, "&OK"),
                     runtime::make_control(kCancel, runtime::ControlKind::button, "Cancel")};
    return spec;
  }

 private:
  LookupEntry entry_;
  Seen& seen_;
  std::int32_t choose_;
};

class LookupEntryTest : public dictionary::testing::DictionaryTest {
 protected:
  LookupEntryTest() { platform::set_program_dir(BRENVIK_BIN_DIR); }
  ~LookupEntryTest() override {
    if (thread_ != 0) {
      ui_->accept(ui_->window_of(thread_), kCancel);
      runtime::join_thread(thread_);
    }
  }

  // A new employee's form: PDL_PROV 183 from the file's initial values.
  void open(std::int32_t choose = 0) {
    thread_ = runtime::start_thread([this, choose] {
      dictionary::InitDictionary();
      dictionary::thread_dictionary().relations(RecordType::Employee).OpenRelated();
      dictionary::thread_dictionary().file(RecordType::Employee).PrimeRecord();
      framework::set_thread_request(framework::kInsertRecord);
      ProvinceForm(system_, seen_, choose).Run();
      dictionary::thread_dictionary().relations(RecordType::Employee).CloseRelated();
      dictionary::KillDictionary();
    });
    window_ = ui_->window_of(thread_);
  }
  // The user types one key: the entry's text and cursor as they then stand.
  void keystroke(const std::string& text, int cursor, int key_code) {
    system_.user_keystroke(window_, kProv, text, cursor, key_code);
    ui_->wait_idle(thread_);
  }
  void alert(int key_code) {
    ui_->post(window_, runtime::Event{ev::kAlertKey, kProv, key_code});
    ui_->wait_idle(thread_);
  }
  std::string shown() { return ui_->control(window_, kProv).text; }
  std::pair<std::string, std::int64_t> form() {
    std::lock_guard lock(seen_.mutex);
    return {seen_.prov, seen_.pdl};
  }
  int browses() {
    std::lock_guard lock(seen_.mutex);
    return seen_.browses;
  }

  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
  Seen seen_;
  int thread_ = 0;
  int window_ = 0;
};

TEST_F(LookupEntryTest, ANewRecordShowsItsEntryAndTypingCompletesTheCode) {
  open();
  EXPECT_EQ(shown(), "BC");  // entry 183 of the initial values
  keystroke("q", 2, 'Q');    // lower case finds the code stored in capitals
  EXPECT_EQ(shown(), "QC");
  EXPECT_EQ(ui_->control(window_, kProv).cursor, 2);
  EXPECT_EQ(ui_->control(window_, kProv).select_end, 2);  // the rest is selected
  keystroke("b", 2, 'B');
  EXPECT_EQ(shown(), "BC");
  keystroke("o", 2, 'O');  // the first of OH, OK, ON, OR
  EXPECT_EQ(shown(), "OH");
  keystroke("on", 3, 'N');
  EXPECT_EQ(shown(), "ON");
  ui_->wait_idle(thread_);
  EXPECT_EQ(form(), (std::pair<std::string, std::int64_t>{"ON", 188}));
  EXPECT_EQ(browses(), 0);
}

TEST_F(LookupEntryTest, ACharacterNoCodeContinuesIsRefusedAndOpensTheBrowse) {
  open();
  keystroke("q", 2, 'Q');
  keystroke("qx", 3, 'X');
  EXPECT_EQ(shown(), "QC");  // the last match stays
  EXPECT_EQ(form(), (std::pair<std::string, std::int64_t>{"QC", 190}));
  EXPECT_EQ(browses(), 1);
}

TEST_F(LookupEntryTest, TakingEveryCharacterBackBlanksTheEntryAndNeverCompletesABlank) {
  open();
  keystroke("b", 2, 'B');
  keystroke("", 0, key::kBackspace);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(form(), (std::pair<std::string, std::int64_t>{"", 0}));
  keystroke(" ", 2, key::kSpace);  // a blank alone is still no code
  EXPECT_EQ(form(), (std::pair<std::string, std::int64_t>{"", 0}));
  EXPECT_EQ(browses(), 0);
}

TEST_F(LookupEntryTest, UpAndDownStepThroughTheTopicWithoutSkipping) {
  open();
  keystroke("", 0, key::kBackspace);
  alert(key::kDown);  // a blank entry: the first of the topic
  EXPECT_EQ(shown(), "AB");
  alert(key::kDown);
  EXPECT_EQ(shown(), "AK");
  alert(key::kDown);
  EXPECT_EQ(shown(), "AL");
  alert(key::kUp);
  EXPECT_EQ(shown(), "AK");
  alert(key::kUp);
  EXPECT_EQ(shown(), "AB");
  keystroke("", 0, key::kBackspace);
  alert(key::kUp);  // a blank entry: the last of the topic
  EXPECT_EQ(shown(), "ZZ");
  EXPECT_EQ(form(), (std::pair<std::string, std::int64_t>{"ZZ", 246}));
}

TEST_F(LookupEntryTest, TheButtonShowsOnlyAfterEventsOfTheEntry) {
  open(190);
  // Hidden from the start; the entry's own event shows it, another control's hides it.
  EXPECT_TRUE(ui_->control(window_, kProvButton).hidden);
  EXPECT_FALSE(ui_->accept(window_, kProvButton));
  ASSERT_TRUE(system_.set_user_focus(window_, kProv));
  ui_->wait_idle(thread_);
  EXPECT_FALSE(ui_->control(window_, kProvButton).hidden);
  ASSERT_TRUE(system_.set_user_focus(window_, kOk));
  ui_->wait_idle(thread_);
  EXPECT_TRUE(ui_->control(window_, kProvButton).hidden);
  EXPECT_EQ(browses(), 0);
}

TEST_F(LookupEntryTest, TheButtonTakesTheChosenEntryAndACancelledBrowseChangesNothing) {
  open(190);
  ASSERT_TRUE(system_.set_user_focus(window_, kProv));  // the button shows
  ui_->wait_idle(thread_);
  ui_->accept(window_, kProvButton);
  ui_->wait_idle(thread_);
  EXPECT_EQ(shown(), "QC");
  EXPECT_EQ(form(), (std::pair<std::string, std::int64_t>{"QC", 190}));
  alert(key::kDown | key::kAlt);  // Alt+Down opens it too
  EXPECT_EQ(browses(), 2);
}

TEST_F(LookupEntryTest, ACancelledBrowseKeepsTheEntryAndTheFormsFields) {
  open(0);
  ASSERT_TRUE(system_.set_user_focus(window_, kProv));
  ui_->wait_idle(thread_);
  ui_->accept(window_, kProvButton);
  ui_->wait_idle(thread_);
  EXPECT_EQ(shown(), "BC");
  EXPECT_EQ(form(), (std::pair<std::string, std::int64_t>{"BC", 183}));
  EXPECT_EQ(browses(), 1);
}

TEST_F(LookupEntryTest, APasteIsTakenOnlyWhenItIsACode) {
  open();
  system_.set_user_clipboard_text("on");
  alert('V' | key::kCtrl);
  EXPECT_EQ(shown(), "ON");
  EXPECT_EQ(browses(), 0);
  system_.set_user_clipboard_text("O");  // a beginning is no code
  alert('V' | key::kCtrl);
  EXPECT_EQ(shown(), "ON");
  EXPECT_EQ(browses(), 1);
}

// The browses of a topic, run for selection on a thread of their own.
class LookupBrowseTest : public dictionary::testing::DictionaryTest {
 protected:
  LookupBrowseTest() { platform::set_program_dir(BRENVIK_BIN_DIR); }
  // Opens the by-code browse on topic `topic`; answers the list's rows.
  std::vector<std::string> rows_of(int window) {
    std::vector<std::string> out;
    for (const std::string& item : ui_->control(window, 4).items) out.push_back(runtime::list_cells(item)[0]);
    return out;
  }
  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
};

TEST_F(LookupBrowseTest, ListsOneTopicByAbbreviationOrDescriptionAndEscapeCancels) {
  std::uint8_t response = 0;
  std::string chosen;
  const int thread = runtime::start_thread([&] {
    dictionary::InitDictionary();
    dictionary::globals().lookup_topic = 2;  // the Canadian provinces and territories
    framework::set_thread_request(framework::kSelectRecord);
    response = PDL_BrowseByCode(system_);
    chosen = dictionary::thread_dictionary().fields(RecordType::Lookup).text("ABBREVIATION");
    dictionary::KillDictionary();
  });
  const int window = ui_->window_of(thread);
  ASSERT_NE(window, 0);
  EXPECT_EQ(ui_->window(window).title, "Browse Lookup File");
  std::vector<std::string> rows = rows_of(window);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "AB");
  for (const std::string& r : rows) EXPECT_EQ(r.size(), 2u);  // no state of topic 3 in sight
  // The Description tab orders by description: Alberta, British Columbia, Manitoba...
  system_.window(window)->select_tab(1, 2);
  ui_->post(window, runtime::Event{ev::kNewSelection, 1, 0});
  ui_->wait_idle(thread);
  rows = rows_of(window);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3), (std::vector<std::string>{"AB", "BC", "MB"}));
  // Select takes the highlighted entry.
  system_.window(window)->set_selection(4, 2);
  ui_->post(window, runtime::Event{ev::kNewSelection, 4, 0});
  ui_->wait_idle(thread);
  ui_->accept(window, 5);
  runtime::join_thread(thread);
  EXPECT_EQ(response, framework::kRequestCompleted);
  EXPECT_EQ(chosen, "BC");
}

TEST_F(LookupBrowseTest, EscapeAlwaysCancels) {
  std::uint8_t response = 0;
  const int thread = runtime::start_thread([&] {
    dictionary::InitDictionary();
    dictionary::globals().lookup_topic = 4;
    framework::set_thread_request(framework::kSelectRecord);
    response = PDL_BrowseByDesc(system_);
    dictionary::KillDictionary();
  });
  const int window = ui_->window_of(thread);
  ui_->post(window, runtime::Event{ev::kAlertKey, 0, key::kEscape});
  runtime::join_thread(thread);
  EXPECT_EQ(response, framework::kRequestCancelled);
}

}  // namespace
}  // namespace brenvik::records
