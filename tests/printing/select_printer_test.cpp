// The printer, form and copy choice of the T4E slips: what a first run
// shows, the refusal of a run without copies, what Continue keeps in
// Norve.ini (and Cancel does not), the trays' names, the printer dialog,
// and settings that cannot be written.

#include <filesystem>
#include <fstream>
#include <future>

#include "dictionary/program_globals.h"
#include "framework/error_reporter.h"
#include "framework/record_form.h"
#include "printing/select_printer.h"
#include "runtime/report/print_requests.h"
#include "runtime/settings_file.h"
#include "support/scripted_front_end.h"
#include "support/scripted_printing.h"
#include "support/temp_dir.h"

namespace brenvik::printing {
namespace {

// Runs the printer choice dialog on a thread of its own while the test plays the user through a
// scripted front end. open() starts the thread and notes its window, press(), tick() and
// close_with() act on that window, and result() collects the dialog's return value once it has
// closed. In these tests 1 comes back from a Continue that was carried out and 2 from anything
// that left without one. Settings go to Norve.ini in a temporary folder made for the test, so
// store() has to run before open() and stored() reads what the dialog left behind.
enum : int { kFormType = 2, kGovt = 4, kRcpt, kPayer, kOffice, kExtra, kSelect = 10, kPrinter = 13, kTray = 15,
             kPaper = 17, kContinue = 18, kCancel = 19 };

// section() lists the keys in this order, and the expected lists in the tests are compared
// position by position, so a change of order here breaks them.
constexpr const char* kKeys[] = {"Govt", "Rcpt", "Payer", "Office", "Extra", "FormType", "Printer", "PaperTray"};

class SelectPrinterTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the message boxes can be tied to
  // system_. Office Laser comes first in the list and is the printer the tests expect when none is
  // stored.
  SelectPrinterTest() {
    dictionary::reset_globals();
    framework::error_reporter().SetMessageBox(framework::window_message_boxes(system_));
    printing_->set_printers({"Office Laser", "Back Room"});
  }
  // The reporter outlives the fixture, so its tie to system_ is cut here, before the members are
  // destroyed. Resetting the globals keeps a French test from changing the language of the next
  // one.
  ~SelectPrinterTest() override {
    framework::error_reporter().SetMessageBox(nullptr);
    dictionary::reset_globals();
  }

  // Can be called again within a test once the previous dialog has ended, as the loops over both
  // languages do; result_, thread_ and window_ then describe the new dialog. The promise is shared
  // with the thread because open() returns while the dialog is still running.
  void open(std::int16_t form = kT4ESlipsForm) {
    auto result = std::make_shared<std::promise<std::int32_t>>();
    result_ = result->get_future();
    thread_ = threads_.start([this, result, form] {
      try {
        result->set_value(FnSelectPrinter(system_, form));
      } catch (const std::exception& e) {
        // The exception is not handed to the promise, so its text is recorded here; result() could
        // not report it.
        ADD_FAILURE() << e.what();
        throw;
      }
    });
    window_ = ui_->window_of(thread_);
  }
  // Taking the value empties the future, so this works once for each open(). It also marks the
  // point after which the dialog has finished its work and the settings can be read.
  std::int32_t result() {
    EXPECT_EQ(result_.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return result_.get();
  }
  // For buttons that leave the window open. Waiting until the thread is idle lets the dialog
  // finish with the click before the test looks at its controls.
  void press(int button) {
    ui_->accept(window_, button);
    ui_->wait_idle(thread_);
  }
  // A button that closes the window: the thread ends, nothing to wait for.
  void close_with(int button) { ASSERT_TRUE(ui_->accept(window_, button)); }
  // The box gets its new state first and the click is reported afterwards, so the dialog finds the
  // box already checked when it handles the event.
  void tick(int box) {
    ASSERT_TRUE(system_.set_user_checked(window_, box, true));
    press(box);
  }
  std::string text(int control) { return ui_->control(window_, control).text; }
  bool window_open() { return system_.window(window_) != nullptr; }

  static void store(const std::string& key, const std::string& value) {
    ASSERT_TRUE(runtime::put_ini(kT4ESlipsSection, key, value, kNorveIni));
  }
  static std::string stored(const std::string& key) {
    return runtime::get_ini(kT4ESlipsSection, key, "<none>", kNorveIni);
  }
  static std::vector<std::string> section() {
    std::vector<std::string> out;
    for (const char* key : kKeys) out.push_back(std::string(key) + "=" + stored(key));
    return out;
  }
  std::string norve_ini() const { return sysdir_.path() + "/Norve.ini"; }

  testing::TempDir sysdir_;
  // Declared after sysdir_, whose path it needs, and destroyed before it, so the variable does not
  // go on naming a deleted folder.
  testing::ScopedEnv env_{"BRENVIK_SYSDIR", sysdir_.path()};
  runtime::WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> ui_ = fakes::ScriptedFrontEnd::attach_to(system_);
  std::shared_ptr<runtime::report::ScriptedPrinting> printing_ = fakes::attach_printing(*ui_);
  // Declared after system_, ui_ and printing_, so it is destroyed before the objects the dialog's
  // thread uses.
  fakes::ProcedureThreads threads_{system_};
  std::future<std::int32_t> result_;
  int thread_ = 0;
  int window_ = 0;
};

TEST_F(SelectPrinterTest, AFirstRunShowsPlainPaperTheDefaultPrinterAndNoCopyAndCancelWritesNothing) {
  open();
  const runtime::WindowSnapshot w = ui_->window(window_);
  EXPECT_EQ(w.title, "Printing T4E Slips");
  EXPECT_EQ(w.size, (runtime::WindowSize{363, 153}));
  for (int control = 1; control <= 19; ++control) EXPECT_TRUE(system_.window(window_)->has_control(control)) << control;
  const runtime::Control list = ui_->control(window_, kFormType);
  EXPECT_EQ(list.items, (std::vector<std::string>{"Laser-Government", "Laser-Plain Paper"}));
  // Selections count from 1, so 2 is "Laser-Plain Paper", the same number that is stored as
  // FormType.
  EXPECT_EQ(list.selection, 2);
  EXPECT_TRUE(list.disabled);
  EXPECT_EQ(list.background, framework::kReadOnlyColour);
  EXPECT_EQ(text(kPaper), "Letter - White");
  EXPECT_EQ(text(kTray), "Auto select");
  EXPECT_EQ(text(kPrinter), "Office Laser");
  // Relies on the five copy boxes having consecutive numbers, 4 to 8.
  for (int box = kGovt; box <= kExtra; ++box) EXPECT_FALSE(ui_->control(window_, box).checked) << box;
  EXPECT_TRUE(ui_->control(window_, kGovt).disabled);
  EXPECT_FALSE(ui_->control(window_, kRcpt).disabled);

  // A choice is made before Cancel so that the missing file proves the choice was dropped, not
  // merely that there was nothing to save.
  tick(kRcpt);
  close_with(kCancel);
  EXPECT_EQ(result(), 2);
  EXPECT_FALSE(std::filesystem::exists(norve_ini()));
}

TEST_F(SelectPrinterTest, TheFrenchTextsFollowTheLanguage) {
  // Must be set before open(), since the dialog reads it on its own thread while building the
  // window.
  dictionary::globals().language = 1;
  open();
  EXPECT_EQ(ui_->window(window_).title, "Printing T4E Slips");
  EXPECT_EQ(ui_->control(window_, kFormType).items,
            (std::vector<std::string>{"Gouvernement-Laser", "Papier ordinaire-Laser"}));
  // The accented letters are single Latin-1 bytes. Where the next letter is also a hex digit, as
  // the e in "\xE9" "es", the literal is split; otherwise the escape would swallow that letter.
  const std::vector<std::pair<int, std::string>> texts{
      {1, "Formulaire de donn\xE9" "es"}, {3, "Copies \xE0 imprimer"}, {kGovt, "Gouvernement"},
      {kRcpt, "B\xE9n\xE9" "ficiaire"}, {kPayer, "Payeur"}, {kOffice, "Bureau"}, {kExtra, "Autre"},
      {9, "Imprimante"}, {kSelect, "&S\xE9lectionner une autre"}, {11, "S\xE9lection courante"},
      {12, "Imprimante"}, {14, "Bac \xE0 papier"}, {16, "Papier est"}, {kPaper, "Blanc-Format lettre"},
      {kTray, "Choix automatique"}, {kContinue, "&Continuer"}, {kCancel, "&Annuler"}};
  for (const auto& [control, expected] : texts) EXPECT_EQ(text(control), expected) << control;
  close_with(kCancel);
  EXPECT_EQ(result(), 2);
}

TEST_F(SelectPrinterTest, ContinueWithoutACopyBeepsRefusesAndStaysOpen) {
  for (const bool french : {false, true}) {
    SCOPED_TRACE(french ? "French" : "English");
    dictionary::globals().language = french ? 1 : 0;
    const std::string title = french ? "Renseignements requis manquants" : "Required Information Missing";
    // Prepared before Continue is pressed, because the box comes up while the click is being
    // handled and press() waits for that to end.
    ui_->answer_message_box(title, runtime::kButtonOk);
    open();
    press(kContinue);
    // Stops the test here when no box came up, since back() on an empty list is undefined.
    ASSERT_FALSE(ui_->message_boxes().empty());
    const runtime::MessageBoxRequest box = ui_->message_boxes().back();
    EXPECT_EQ(box.title, title);
    EXPECT_EQ(box.text, french ? "Vous devez choisir au moins une\ncopie afin d'imprimer des formulaires."
                               : "In order to print forms, you must\nchoose at least one copy to print.");
    EXPECT_EQ(box.icon, runtime::MessageIcon::information);
    const std::vector<std::string> transcript = ui_->transcript();
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "beep 48"), transcript.end());
    EXPECT_TRUE(window_open());
    close_with(kCancel);
    EXPECT_EQ(result(), 2);
    EXPECT_FALSE(std::filesystem::exists(norve_ini()));
  }
}

TEST_F(SelectPrinterTest, ContinueWithTheEmployeeCopyWritesTheEightKeys) {
  open();
  tick(kRcpt);
  close_with(kContinue);
  EXPECT_EQ(result(), 1);
  // Copies not chosen are written as 0 instead of being left out, and the untouched defaults are
  // written too: 2 for plain paper and 265 for "Auto select".
  EXPECT_EQ(section(), (std::vector<std::string>{"Govt=0", "Rcpt=1", "Payer=0", "Office=0", "Extra=0", "FormType=2",
                                                  "Printer=Office Laser", "PaperTray=265"}));
}

// The stored Govt=1 is neither shown nor kept: the box is clear and disabled, and Continue writes
// 0 over it. The stored Payer and Extra copies are enough for Continue to go ahead without a tick.
TEST_F(SelectPrinterTest, StoredChoicesAreShownAndTheGovernmentCopyIsAlwaysCleared) {
  store("Govt", "1");
  store("Payer", "1");
  store("Extra", "1");
  store("Printer", "Back Room");
  store("PaperTray", "4");
  open();
  EXPECT_FALSE(ui_->control(window_, kGovt).checked);
  EXPECT_TRUE(ui_->control(window_, kGovt).disabled);
  EXPECT_TRUE(ui_->control(window_, kPayer).checked);
  EXPECT_TRUE(ui_->control(window_, kExtra).checked);
  EXPECT_EQ(text(kPrinter), "Back Room");
  EXPECT_EQ(text(kTray), "Manual feed");
  close_with(kContinue);
  EXPECT_EQ(result(), 1);
  EXPECT_EQ(section(), (std::vector<std::string>{"Govt=0", "Rcpt=0", "Payer=1", "Office=0", "Extra=1", "FormType=2",
                                                  "Printer=Back Room", "PaperTray=4"}));
}

// The tray's number is kept apart from the name shown for it, so 4099 survives a run that can only
// call it "Unknown". The office copy is ticked because Continue is refused without a copy.
TEST_F(SelectPrinterTest, AStoredTrayOutsideTheTableShowsUnknownAndIsWrittenBackUnchanged) {
  for (const bool french : {false, true}) {
    SCOPED_TRACE(french ? "French" : "English");
    dictionary::globals().language = french ? 1 : 0;
    store("PaperTray", "4099");
    open();
    EXPECT_EQ(text(kTray), french ? "INCONNU" : "Unknown");
    tick(kOffice);
    close_with(kContinue);
    EXPECT_EQ(result(), 1);
    EXPECT_EQ(stored("PaperTray"), "4099");
  }
}

TEST_F(SelectPrinterTest, TheTraysHaveTheirNamesInBothLanguages) {
  struct Case {
    std::int32_t code;
    const char* english;
    const char* french;
  };
  // The last three codes have no name: 0 and -1 lie below the table and 5 falls in the gap between
  // 4 and 7. Codes 7 and 265 sound alike but keep separate names.
  const Case cases[] = {{1, "Upper tray", "Tiroir du haut"},      {2, "Lower tray", "Tiroir du bas"},
                        {3, "Middle tray", "Tiroir du centre"},   {4, "Manual feed", "Alimentation manuelle"},
                        {7, "Automatic", "Automatique"},          {8, "Tractor feed", "Alimentation continue"},
                        {11, "Large bin", "Grand bac"},           {265, "Auto select", "Choix automatique"},
                        {0, "Unknown", "INCONNU"},                {5, "Unknown", "INCONNU"},
                        {-1, "Unknown", "INCONNU"}};
  for (const Case& c : cases) {
    EXPECT_EQ(PaperTrayName(c.code, false), c.english) << c.code;
    EXPECT_EQ(PaperTrayName(c.code, true), c.french) << c.code;
  }
}

TEST_F(SelectPrinterTest, APrinterChosenInTheDialogReplacesThePrinterAndTheTray) {
  store("PaperTray", "2");
  open();
  printing_->answer_printer_dialog(runtime::report::PrinterChoice{"Back Room", 11});
  press(kSelect);
  ASSERT_EQ(printing_->printer_dialogs().size(), 1u);
  // The printer dialog opens on what is current at that moment: the default printer, as none was
  // stored, and the stored tray 2.
  EXPECT_EQ(printing_->printer_dialogs()[0].device, "Office Laser");
  EXPECT_EQ(printing_->printer_dialogs()[0].paper_tray, 2);
  EXPECT_EQ(text(kPrinter), "Back Room");
  EXPECT_EQ(text(kTray), "Large bin");
  // A dialog left with Cancel changes nothing.
  printing_->answer_printer_dialog(std::nullopt);
  press(kSelect);
  EXPECT_EQ(text(kPrinter), "Back Room");
  EXPECT_EQ(text(kTray), "Large bin");
  tick(kRcpt);
  close_with(kContinue);
  EXPECT_EQ(result(), 1);
  EXPECT_EQ(stored("Printer"), "Back Room");
  EXPECT_EQ(stored("PaperTray"), "11");
}

TEST_F(SelectPrinterTest, CancelLeavesWhatWasStoredAsItWas) {
  store("Rcpt", "1");
  store("PaperTray", "7");
  const std::vector<std::string> before = section();
  open();
  tick(kPayer);
  printing_->answer_printer_dialog(runtime::report::PrinterChoice{"Back Room", 1});
  press(kSelect);
  close_with(kCancel);
  EXPECT_EQ(result(), 2);
  EXPECT_EQ(section(), before);
}

TEST_F(SelectPrinterTest, ClosingTheWindowIsACancel) {
  open();
  tick(kRcpt);
  // No waiting for idle here, as the thread ends with the window; result() does the waiting.
  ui_->request_close(window_);
  EXPECT_EQ(result(), 2);
  EXPECT_FALSE(std::filesystem::exists(norve_ini()));
}

TEST_F(SelectPrinterTest, SettingsThatCannotBeWrittenAreToldAndTheDialogStaysOpen) {
  // A folder where the settings file should be: nothing can be written to it.
  std::filesystem::create_directories(norve_ini());
  ui_->answer_message_box("Choices Not Saved", runtime::kButtonOk);
  open();
  tick(kRcpt);
  press(kContinue);
  ASSERT_FALSE(ui_->message_boxes().empty());
  EXPECT_EQ(ui_->message_boxes().back().title, "Choices Not Saved");
  // A failed save does not count as Continue, so the window remains and the user can still leave
  // with Cancel.
  EXPECT_TRUE(window_open());
  close_with(kCancel);
  EXPECT_EQ(result(), 2);
}

TEST_F(SelectPrinterTest, AnUnknownFormOpensNothing) {
  // Called directly on the test's thread, without open(), because it is expected to return at once
  // with the cancel result and never wait for a user.
  EXPECT_EQ(FnSelectPrinter(system_, 17), 2);
  EXPECT_TRUE(system_.open_windows().empty());
}

}  // namespace
}  // namespace brenvik::printing
