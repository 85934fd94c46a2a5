// The browse list and the record form on real table files, driven as a user
// would through the scripted front end: orders, range, locators, hidden
// fields, paging a page at a time, view mode, the update protocol, the form's
// checks and its history key, and the toolbar.

#include <mutex>

#include "dictionary/field_binding.h"
#include "framework/list_browser.h"
#include "framework/record_form.h"
#include "framework/request_bytes.h"
#include "framework/toolbar.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "support/dictionary_fixture.h"

namespace brenvik::framework {
namespace {

using dictionary::RecordType;
namespace ev = runtime::window_event;

// Browse and form number their controls separately, so 1 is the list in one window and the name
// entry in the other. A number means something only together with its window.
enum : int { kList = 1, kInsert, kChange, kDelete, kSelect, kClose, kSheet, kByName, kByNumber };
enum : int { kName = 1, kTax, kSurname, kOk, kCancel };

// What the test reads of the browse thread's buffer.
struct Seen {
  // The browse thread writes these values while the test thread reads them, so each access goes
  // through this lock.
  std::mutex mutex;
  std::string name;
  std::string surname;  // not a column: copied back with the row
  long reads = 0;
  std::vector<std::pair<int, int>> updates;  // request, response
  void note(std::string n, std::string s, long r) {
    std::lock_guard lock(mutex);
    name = std::move(n);
    surname = std::move(s);
    reads = r;
  }
};

class UserForm final : public RecordForm {
 public:
  // The file, relations and fields come from the calling thread's dictionary, so a form must be
  // built on a thread whose dictionary has been initialised.
  explicit UserForm(runtime::WindowSystem& system)
      : RecordForm(system, "UserForm", dictionary::thread_dictionary().file(RecordType::Users),
                   dictionary::thread_dictionary().relations(RecordType::Users)) {
    const dictionary::RecordView f = dictionary::thread_dictionary().fields(RecordType::Users);
    AddField(kName, dictionary::bind_field(f, "USERNAME"));
    // Only this entry is given the dictionary's field number as well, and it is the entry whose
    // check is made to fail below.
    AddField(kTax, dictionary::bind_field(f, "TAXOFFICE"), f.number("TAXOFFICE"));
    AddField(kSurname, dictionary::bind_field(f, "CONTACTSURNAME"));
    SetFormButtons(kOk, kCancel);
  }

 protected:
  runtime::WindowSpec FormWindow() override {
    runtime::WindowSpec spec;
    spec.modal = true;
    auto entry = [](int n, std::string use, std::string picture) {
      runtime::Control c = runtime::make_control(n, runtime::ControlKind::entry);
      c.use = std::move(use);
      c.picture = std::move(picture);
      return c;
    };
    spec.controls = {entry(kName, "USR:USERNAME", "@s35"), entry(kTax, "USR:TAXOFFICE", "@n3"),
                     // A picture wider than its field (14): the field holds the entry.
                     entry(kSurname, "USR:CONTACTSURNAME", "@s30"),
                     runtime::make_control(kOk, runtime::ControlKind::button, "&OK"),
                     runtime::make_control(kCancel, runtime::ControlKind::button, "Cancel")};
    return spec;
  }
};

class UserBrowse final : public WindowController {
 public:
  UserBrowse(runtime::WindowSystem& system, Seen& seen, bool view_only)
      : WindowController(system, "UserBrowse"),
        users_(dictionary::thread_dictionary().file(RecordType::Users)),
        list_(users_, kList),
        toolbar_(system.frame()),
        seen_(seen),
        view_only_(view_only) {}

  // The table is opened first and the window last, so orders, columns, buttons and callbacks are
  // all in place before the list is first filled.
  HandlerResult SetUp() override {
    WindowController::SetUp();
    users_.Open();
    runtime::file_clear(users_.File());
    const dictionary::RecordView f = users_.Fields();
    // Orders are numbered from 1 as they are added: the name key is 1, the number key is 2. The
    // locator below and choose_order both use these numbers, so swapping the calls would change
    // what each tab shows.
    list_.AddSortOrder(users_.Key("KEYUSERNAME"));
    // The locator belongs to order 1 only, and its 35 characters match the @s35 picture of the
    // name.
    list_.AddLocator(1, LocatorKind::incremental, f.address("USERNAME"), 35);
    list_.AddSortOrder(users_.Key("KEYAUTOINC"));
    list_.AddColumn("Operator", 80, "@s35", dictionary::bind_field(f, "USERNAME"));
    list_.AddColumn("Office", 20, "@n3", dictionary::bind_field(f, "TAXOFFICE"));
    // The tab in force chooses the order.
    list_.choose_order = [this] {
      // The tab is read from the window each time instead of being remembered. The second tab
      // gives order 2; another selection, or no sheet at all, gives order 1.
      for (const runtime::Control& c : window().snapshot().controls)
        if (c.number == kSheet) return c.selection == 2 ? 2 : 1;
      return 1;
    };
    list_.SetUpdateButtons(kInsert, kChange, kDelete);
    list_.SetSelectButton(kSelect);
    list_.SetCloseButton(kClose);
    list_.SetViewOnly(view_only_);
    // The request is stored for the thread before the form is built, and Run returns the response.
    // A delete comes through here too, although no form window appears for it.
    list_.update = [this](std::uint8_t r) {
      set_thread_request(r);
      UserForm form(system());
      const std::uint8_t response = form.Run();
      // The lock is taken after Run has returned, so the test can read the shared values while a
      // form is open.
      std::lock_guard lock(seen_.mutex);
      seen_.updates.emplace_back(r, response);
      return response;
    };
    // Runs on the browse thread and copies the record buffer out for the test. With no record
    // highlighted it notes empty strings, not whatever the buffer still holds.
    list_.row_changed = [this] {
      const dictionary::RecordView f = users_.Fields();
      seen_.note(list_.HasRecord() ? f.text("USERNAME") : "", list_.HasRecord() ? f.text("CONTACTSURNAME") : "",
                 list_.ReadsSinceReset());
    };
    list_.AttachToolbar(toolbar_);
    AddPart(toolbar_);
    AddPart(list_);
    runtime::WindowSpec spec;
    spec.title = "Users";
    spec.kind = runtime::WindowKind::child;
    runtime::Control l = runtime::make_control(kList, runtime::ControlKind::list);
    l.position = {0, 0, 100, 6 * runtime::kListRowHeight};  // the header and five rows
    runtime::Control sheet = runtime::make_control(kSheet, runtime::ControlKind::sheet);
    runtime::Control by_name = runtime::make_control(kByName, runtime::ControlKind::tab, "&Name");
    by_name.parent = kSheet;
    runtime::Control by_number = runtime::make_control(kByNumber, runtime::ControlKind::tab, "N&umber");
    by_number.parent = kSheet;
    // The order of the two tabs fixes their selection numbers, 1 for name and 2 for number, which
    // choose_order relies on.
    spec.controls = {sheet, by_name, by_number, l};
    for (auto [n, t] : std::vector<std::pair<int, const char*>>{
             {kInsert, "&Insert"}, {kChange, "&Change"}, {kDelete, "&Delete"}, {kSelect, "&Select"}, {kClose, "Close"}})
      spec.controls.push_back(runtime::make_control(n, runtime::ControlKind::button, t));
    OpenWindow(spec);
    return HandlerResult::kGoOn;
  }
  // Closes the table that SetUp opened, before the base class takes down the rest.
  HandlerResult TearDown() override {
    users_.Close();
    return WindowController::TearDown();
  }

 private:
  // Declared ahead of the list because members are initialised in this order and the list is built
  // from this reference.
  dictionary::DictionaryFile& users_;
  ListBrowser list_;
  Toolbar toolbar_;
  Seen& seen_;
  bool view_only_;
};

class Browsing : public dictionary::testing::DictionaryTest {
 protected:
  // Fills the table from the test thread and closes it before the browse opens its own. A failed
  // ASSERT returns from this helper only, not from the test that called it.
  void add_users(int count) {
    dictionary::DictionaryFile& users = file(RecordType::Users);
    ASSERT_EQ(users.Open(), 0);
    runtime::file_stream(users.File());
    for (int i = 1; i <= count; ++i) {
      ASSERT_EQ(users.PrimeRecord(), 0);
      char name[16];
      // Odd numbers get a capital and even ones a small letter: A0001, a0002, A0003. A plain byte
      // order would put all the capitals first, so the mix shows that the key ignores case. Four
      // digits keep text order and number order the same.
      std::snprintf(name, sizeof name, "%c%04d", i % 2 == 0 ? 'a' : 'A', i);  // letter case mixed
      users.Fields().set_text("USERNAME", name);
      users.Fields().set_text("CONTACTSURNAME", "S" + std::to_string(i));
      // Keeps the office between 0 and 89 however many users are added.
      users.Fields().set_integer("TAXOFFICE", i % 90);
      ASSERT_EQ(users.Insert(), 0);
    }
    runtime::file_flush(users.File());
    users.Close();
  }

  void open(bool view_only = false) {
    // The frame's toolbar holds the thirteen buttons, all disabled until a window takes them.
    for (int b = toolbar_button::kInsert; b <= toolbar_button::kHelp; ++b) {
      runtime::ToolbarButton button;
      button.number = b;
      button.disabled = true;
      system_.frame().add_toolbar_button(button);
    }
    // The dictionary belongs to the thread, so it is set up here and not by the test. The browse
    // is a temporary that dies at the end of its statement, before KillDictionary takes away the
    // file it refers to.
    thread_ = runtime::start_thread([this, view_only] {
      dictionary::InitDictionary();
      UserBrowse(system_, seen_, view_only).Run();
      dictionary::KillDictionary();
    });
    // Kept as the browse's own window. While a form is open window_of gives the form's number
    // instead, and the tests tell the two apart by comparing with this one.
    window_ = ui_->window_of(thread_);
    ASSERT_NE(window_, 0);
  }
  void close() {
    // Makes a second call harmless: a test may close the browse itself and the destructor then
    // finds nothing to do.
    if (thread_ == 0) return;
    ui_->request_close(ui_->window_of(thread_));
    runtime::join_thread(thread_);
    thread_ = 0;
  }
  // The thread uses the window system and the shared values, so it must be joined before those
  // members are destroyed.
  ~Browsing() override { close(); }

  // Sends to whichever window the thread has in front and waits until the thread is idle, so an
  // assertion that follows sees the finished result. The return value tells whether the front end
  // took the event.
  bool post(int code, int control = kList, int data = 0) {
    const bool taken = ui_->post(ui_->window_of(thread_), runtime::Event{code, control, data});
    ui_->wait_idle(thread_);
    return taken;
  }
  // As the frame hands a toolbar button to the active child's thread.
  void toolbar(int button) {
    system_.post(thread_, runtime::Event{ev::kAccepted, button, 0});
    ui_->wait_idle(thread_);
  }
  // Gives the first cell of each row, with "> " before the highlighted one. Selections count from
  // 1 and items from 0, hence the added 1.
  std::vector<std::string> rows() {
    const runtime::Control list = ui_->control(window_, kList);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.items.size(); ++i)
      out.push_back((static_cast<int>(i) + 1 == list.selection ? "> " : "  ") + runtime::list_cells(list.items[i])[0]);
    return out;
  }
  std::string surname() {
    std::lock_guard lock(seen_.mutex);
    return seen_.surname;
  }
  long reads() {
    std::lock_guard lock(seen_.mutex);
    return seen_.reads;
  }

  // The front end attaches to the window system, so the system has to be declared first.
  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
  Seen seen_;
  int thread_ = 0;
  int window_ = 0;
};

TEST_F(Browsing, OpensOnAPageInKeyOrderAndPagesThroughIt) {
  add_users(12);
  open();
  // KEYUSERNAME ignores case: A0001, a0002, A0003, ... in number order.
  EXPECT_EQ(rows(), (std::vector<std::string>{"> A0001", "  a0002", "  A0003", "  a0004", "  A0005"}));
  post(ev::kPageDown);
  EXPECT_EQ(rows(), (std::vector<std::string>{"> a0006", "  A0007", "  a0008", "  A0009", "  a0010"}));
  // Only two rows are left after a0010, so the page moves back to a0008 through a0012 instead of
  // showing two rows.
  post(ev::kPageDown);  // the last page stays full
  EXPECT_EQ(rows().size(), 5u);
  EXPECT_EQ(rows().back(), "  a0012");
  post(ev::kScrollBottom);
  EXPECT_EQ(rows().back(), "> a0012");
  post(ev::kScrollDown);  // nothing beyond the last
  EXPECT_EQ(rows().back(), "> a0012");
  post(ev::kScrollTop);
  EXPECT_EQ(rows().front(), "> A0001");
  post(ev::kScrollUp);
  EXPECT_EQ(rows().front(), "> A0001");
  // One row on at the bottom of the page scrolls by one.
  for (int i = 0; i < 5; ++i) post(ev::kScrollDown);
  EXPECT_EQ(rows(), (std::vector<std::string>{"  a0002", "  A0003", "  a0004", "  A0005", "> a0006"}));
}

TEST_F(Browsing, TheHighlightedRowsWholeRecordIsInTheBufferHiddenFieldsToo) {
  add_users(8);
  open();
  EXPECT_EQ(surname(), "S1");
  // The selection is set on the window first and the event then reports it, as a click would. The
  // surname is not a column, so S3 can only come from the record itself.
  system_.window(window_)->set_selection(kList, 3);
  post(ev::kNewSelection);
  EXPECT_EQ(surname(), "S3");
  post(ev::kPageDown);
  // With eight users the full second page is a0004 to a0008, and S6 belongs to its third row.
  EXPECT_EQ(surname(), "S6");
}

TEST_F(Browsing, LocatorIgnoresCaseAndTheSecondOrderSortsByNumber) {
  add_users(40);
  open();
  // Starting from the end means the locator has to search backwards as well as forwards.
  post(ev::kScrollBottom);
  // Typing "a003" (as the keys come: capitals) finds a0030 whatever its case.
  for (int k : {'A', '0', '0', '3'}) post(ev::kAlertKey, kList, k);
  EXPECT_EQ(rows().front(), "> a0030");
  // Removing a character searches again with what is left: "a00" fits the first name, A0001.
  // Adding 2 then gives "a002", whose first match is a0020.
  post(ev::kAlertKey, kList, runtime::key::kBackspace);  // "a00"
  EXPECT_EQ(rows().front(), "> A0001");
  post(ev::kAlertKey, kList, '2');  // "a002"
  EXPECT_EQ(rows().front(), "> a0020");
  // The order chosen by the tab in force; the highlighted record stays.
  system_.window(window_)->select_tab(kSheet, 2);
  // The event makes the list ask choose_order again, which now finds the second tab selected.
  post(ev::kNewSelection, kSheet);
  EXPECT_EQ(rows().front(), "> a0020");
  post(ev::kScrollDown);
  EXPECT_EQ(rows()[1], "> A0021");
}

TEST_F(Browsing, OnlyThePageInViewIsReadWhateverTheTableHolds) {
  add_users(1000);
  open();
  EXPECT_LE(reads(), 6);  // one page of five, and the look for a sixth
  // The reads add up over the pages: the first page and twenty more, at six each, allow 126.
  // Together they reach row 105 of 1000.
  for (int i = 0; i < 20; ++i) post(ev::kPageDown);
  EXPECT_LE(reads(), 6 * 21);
  post(ev::kScrollBottom);
  // Jumping to the end starts a new count and needs no walk through the rows between.
  EXPECT_LE(reads(), 6);
  EXPECT_EQ(rows().back(), "> a1000");
}

TEST_F(Browsing, InsertChangeAndDeleteRunTheFormAndRereadThePage) {
  add_users(3);
  open();
  // Insert: the form shows a new record; the page then stands on it.
  post(ev::kAccepted, kInsert);
  int form = ui_->window_of(thread_);
  ASSERT_NE(form, window_);
  EXPECT_EQ(ui_->window(form).title, "Adding a Record");
  // Each text entry takes what its field holds, at most its picture's width.
  EXPECT_EQ(ui_->control(form, kName).max_length, 35);
  EXPECT_EQ(ui_->control(form, kSurname).max_length, 14);
  EXPECT_EQ(ui_->control(form, kTax).max_length, 0);  // a number: its picture holds it
  ui_->type(form, kName, "Carl");
  ui_->wait_idle(thread_);
  ui_->accept(form, kOk);
  ui_->wait_idle(thread_);
  EXPECT_EQ(ui_->window_of(thread_), window_);
  const std::vector<std::string> after_insert = rows();
  EXPECT_NE(std::find(after_insert.begin(), after_insert.end(), "> Carl"), after_insert.end());

  // Change: a failed check keeps the window open with the field red.
  post(ev::kAccepted, kChange);
  form = ui_->window_of(thread_);
  ui_->type(form, kTax, "150");
  ui_->wait_idle(thread_);
  ui_->accept(form, kOk);
  ui_->wait_idle(thread_);
  EXPECT_EQ(ui_->window_of(thread_), form);
  EXPECT_EQ(ui_->control(form, kTax).background, kFailedFieldColour);
  EXPECT_NE(shown().back().find("USR:TaxOffice"), std::string::npos);
  ui_->type(form, kTax, "12");
  ui_->wait_idle(thread_);
  ui_->accept(form, kOk);
  ui_->wait_idle(thread_);
  EXPECT_EQ(ui_->window_of(thread_), window_);

  // Delete asks first and never opens the form.
  messages.clear();
  post(ev::kAccepted, kDelete);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Confirm Delete|Are you sure you want to delete the highlighted record?");
  const std::vector<std::string> after_delete = rows();
  for (const std::string& r : after_delete) EXPECT_EQ(r.find("Carl"), std::string::npos);
  {
    std::lock_guard lock(seen_.mutex);
    EXPECT_EQ(seen_.updates, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));
  }
  close();
  EXPECT_EQ(runtime::file_records(file(RecordType::Users).File()), 0);  // not open on this thread
  ASSERT_EQ(file(RecordType::Users).Open(), 0);
  EXPECT_EQ(runtime::file_records(file(RecordType::Users).File()), 3);
  file(RecordType::Users).Close();
}

TEST_F(Browsing, CancelLeavesTheRecordAndTheHistoryKeyRecallsTheLastSaved) {
  add_users(2);
  open();
  post(ev::kAccepted, kChange);
  int form = ui_->window_of(thread_);
  ui_->type(form, kSurname, "Jones");
  ui_->wait_idle(thread_);
  ui_->accept(form, kOk);
  ui_->wait_idle(thread_);
  EXPECT_EQ(surname(), "Jones");
  // The next form recalls the surname saved last with Ctrl+'.
  post(ev::kScrollDown);
  post(ev::kAccepted, kChange);
  form = ui_->window_of(thread_);
  EXPECT_EQ(ui_->control(form, kSurname).text, "S2");
  // Each update builds a new form, so the value recalled here has to outlive the form that saved
  // it.
  ui_->post(form, runtime::Event{ev::kAlertKey, kSurname, kHistoryKey});
  ui_->wait_idle(thread_);
  EXPECT_EQ(ui_->control(form, kSurname).text, "Jones");
  ui_->accept(form, kCancel);
  ui_->wait_idle(thread_);
  EXPECT_EQ(surname(), "S2");  // cancelled: nothing stored, the buffer as before
}

TEST_F(Browsing, AViewOnlyBrowseOffersNoUpdates) {
  add_users(2);
  open(true);
  EXPECT_TRUE(ui_->control(window_, kInsert).hidden);
  EXPECT_TRUE(ui_->control(window_, kChange).hidden);
  EXPECT_TRUE(ui_->control(window_, kDelete).hidden);
  EXPECT_FALSE(post(ev::kAccepted, kInsert));  // a hidden button cannot be pressed
  // This event goes straight to the thread and not through the front end, so the list itself must
  // decline it.
  toolbar(toolbar_button::kInsert);              // nor does the toolbar insert
  EXPECT_EQ(ui_->window_of(thread_), window_);
  // The lock ends with the test body, before the destructor waits for the browse thread, which may
  // need the same mutex.
  std::lock_guard lock(seen_.mutex);
  EXPECT_TRUE(seen_.updates.empty());
}

TEST_F(Browsing, TheFramesToolbarActsOnTheList) {
  add_users(12);
  open();
  // The browse took the button over when it opened; open() had added it disabled.
  EXPECT_FALSE(system_.frame().toolbar_button(toolbar_button::kPageDown).disabled);
  toolbar(toolbar_button::kPageDown);
  EXPECT_EQ(rows().front(), "> a0006");
  toolbar(toolbar_button::kBottom);
  EXPECT_EQ(rows().back(), "> a0012");
  toolbar(toolbar_button::kTop);
  EXPECT_EQ(rows().front(), "> A0001");
  toolbar(toolbar_button::kDown);
  EXPECT_EQ(rows()[1], "> a0002");
  // Closed here and not left to the destructor, because the next line checks that the button is
  // released again.
  close();
  EXPECT_TRUE(system_.frame().toolbar_button(toolbar_button::kPageDown).disabled);
}

TEST_F(Browsing, TheLastPageHoldsTheNamesThatSortHighest) {
  // Under the collating sequence the byte 0xFF sorts beside y, below z.
  dictionary::DictionaryFile& users = file(RecordType::Users);
  ASSERT_EQ(users.Open(), 0);
  // In plain byte order 0xFF would come last and the list would end on that name. The escape stops
  // by itself, since v is not a hex digit.
  for (const char* name : {"Zoe", "Yves", "\xFFvette", "Adam", "Zed"}) {
    ASSERT_EQ(users.PrimeRecord(), 0);
    users.Fields().set_text("USERNAME", name);
    ASSERT_EQ(users.Insert(), 0);
  }
  users.Close();
  open();
  post(ev::kScrollBottom);
  EXPECT_EQ(rows().back(), "> Zoe");
  // All five names fit on one page, so a full count shows that none was lost at the end of the
  // key.
  EXPECT_EQ(rows().size(), 5u);
}

}  // namespace
}  // namespace brenvik::framework
