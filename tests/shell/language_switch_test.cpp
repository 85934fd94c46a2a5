/*
 * Drives the language switch through a running front end, then hammers the message lists alone
 * from two threads. The fixture registers procedures that leave a note in the shared log as their
 * last step, so a test posts an event or chooses an item, waits for the log to grow, and only then
 * reads menu, status line, settings and lookup items. Settings have to be written before start(),
 * and events posted after it. The reporter holding the messages outlives each test, so English is
 * put back at the end.
 */
#include "shell/language_switch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/error_reporter.h"
#include "program_fixture.h"
#include "records/lookup_lists.h"
#include "runtime/settings_file.h"
#include "shell/main_menu.h"
#include "shell/message_lists.h"
#include "shell/start_settings.h"

namespace brenvik::shell {
namespace {

class LanguageSwitchTest : public ProgramFixture {
 protected:
  LanguageSwitchTest() {
    // The Lookup tables the build ships lie in the build's bin folder.
    platform::set_program_dir(BRENVIK_BIN_DIR);
    // The note comes after the lists are swapped, so a test released by the log already finds the
    // new messages.
    setup.main.procedures["FnSwitchErrorMsgs"] = [this](const ProcedureStart&) {
      FnSwitchErrorMsgs();
      log.note({"FnSwitchErrorMsgs", runtime::current_thread(), 0});
    };
    // Stands for any procedure that opens Lookup: the languages' descriptions.
    setup.main.procedures["BrowsePayers"] = [this](const ProcedureStart&) {
      std::vector<std::string> items = records::FillFromLookupTopic(7);
      // The table is read before the lock is taken. The note is written once the items are in
      // place, and a reader it releases still waits on the mutex until this procedure lets go.
      std::lock_guard lock(lookup_mutex);
      lookup_items = std::move(items);
      log.note({"BrowsePayers", runtime::current_thread(), 0});
    };
  }
  ~LanguageSwitchTest() override { install_messages(framework::error_reporter(), framework::Language::english); }

  // The switch as the hidden item runs it, and the message thread it starts.
  void switch_language() {
    // Counted before the post: a count taken afterwards could include the new note already, and
    // the wait for one more would then not be met.
    const std::size_t before = log.get().size();
    system.post(main_thread, runtime::Event{runtime::window_event::kAccepted, menu_item::kFileFrench,
                                            kRunLanguageSwitch});
    // Two waits for two threads: the main thread handles the event, while the messages are swapped
    // on a thread of their own.
    front_end->wait_idle(main_thread);
    log.wait_for(before + 1);
  }
  std::vector<std::string> lookup_languages() {
    // As in switch_language(), the count comes before the command. The items are then copied out
    // under the lock.
    const std::size_t before = log.get().size();
    choose(menu_item::kBrowsePayers);
    log.wait_for(before + 1);
    std::lock_guard lock(lookup_mutex);
    return lookup_items;
  }
  std::string text(int item) { return system.frame().menu_item(item).text; }
  // The default "none" tells a key that was never written from a stored "0".
  std::string stored_language() { return runtime::get_ini("Global", "Language", "none", kNorveIni); }

  std::mutex lookup_mutex;
  std::vector<std::string> lookup_items;
};

TEST_F(LanguageSwitchTest, SwitchingTwiceGoesToFrenchAndBackToTheSwitchsEnglish) {
  write_norve("[Global]\nLanguage=1\n");
  start();
  EXPECT_EQ(globals().language.load(), 0);  // a saved French is not applied at start
  EXPECT_EQ(lookup_languages(), (std::vector<std::string>{"English", "French"}));
  const std::string path = globals().data_path.get();

  switch_language();
  EXPECT_EQ(globals().language.load(), 1);
  EXPECT_EQ(stored_language(), "1");
  // The accented letters are single bytes, 0xE9 for the e with acute. The literals are split after
  // such a byte because a hex escape swallows every hex digit that follows: "\xE9es" would read
  // the next e as part of the number.
  const std::vector<std::pair<int, std::string>> french = {
      {-2, "&Fichier"},
      {-3, "&English"},
      {-4, "&Chemin de donn\xE9" "es"},
      {-9, "&Importer donn\xE9" "es - 2014"},
      {-19, "&Co&ller"},
      {-22, "T4 &employ\xE9s"},
      {-28, "&\xC9tiquettes d'adresse"},
      {-38, "&T4E - en ordre &nom"},
      {-39, "&T4E - en ordre &code de tri"},
      {-41, "En ordre &nom"},
      {-42, "En ordre &code de tri"},
      {-45, "Faire la disquette &T4E"},
      {-49, "&Cascade"},  // the French list leaves it
      {-53, "&Recherche dans l'aide ..."},
      {-57, "\xC0 &propos Norve ..."},
  };
  for (const auto& [item, expected] : french) EXPECT_EQ(text(item), expected) << item;
  // The status line shows the data path without its last character, so the expected text drops it
  // too.
  std::string shown = path;
  shown.pop_back();
  EXPECT_EQ(system.frame().status_text(3), "R\xE9pertoire = " + shown);
  EXPECT_EQ(globals().lookup_file_name.get(), "French.BQT");
  EXPECT_EQ(globals().help_file.get(), "T4EAide08.hlp");
  // Message 18 stands for the whole list here, since its text differs between the two languages.
  EXPECT_EQ(framework::error_reporter().Find(18)->text,
            "La valeur de %Field doit se situer entre %Message.");
  EXPECT_EQ(lookup_languages(), (std::vector<std::string>{"Anglais", "Fran\xE7" "ais"}));
  // Still out of the user's reach.
  EXPECT_TRUE(system.frame().menu_item(menu_item::kFileFrench).hidden);

  switch_language();
  EXPECT_EQ(globals().language.load(), 0);
  EXPECT_EQ(stored_language(), "0");
  // The switch's English, which differs from the menu as defined.
  const std::vector<std::pair<int, std::string>> english = {
      {-3, "&Fran\xE7" "ais"},
      {-6, "P&references"},
      {-9, "&Import 2014 Data"},
      {-22, "T4 &Employees"},
      {-30, "Employees - Select &Payers"},
      {-38, "&T4E - Ordered by Name"},
      {-41, "Ordered by &Name"},
      {-42, "Ordered by &Identifier"},
      {-43, "&Disk file"},
      {-53, "&Search for Help On ..."},
      {-57, "About &Norve ..."},
  };
  for (const auto& [item, expected] : english) EXPECT_EQ(text(item), expected) << item;
  // The same shortened path is expected again: the switch changes the words around the directory,
  // not the directory.
  EXPECT_EQ(system.frame().status_text(3), "Data Dir = " + shown);
  EXPECT_EQ(globals().help_file.get(), "T4EHelp08.hlp");
  EXPECT_EQ(framework::error_reporter().Find(18)->text, "The value of %Field must be in range %Message.");
  EXPECT_EQ(lookup_languages(), (std::vector<std::string>{"English", "French"}));
}

TEST_F(LanguageSwitchTest, TheResellersAboutItemFollowsTheLanguage) {
  write_norve("[Global]\nQuil=1\n");
  start();
  switch_language();
  EXPECT_EQ(text(menu_item::kAbout), "\xC0 &propos de Quil ...");
  switch_language();
  EXPECT_EQ(text(menu_item::kAbout), "About &Quil ...");
}

TEST_F(LanguageSwitchTest, TheItemWithoutItsRequestDoesNothing) {
  start();
  system.post(main_thread, runtime::Event{runtime::window_event::kAccepted, menu_item::kFileFrench, 0});
  front_end->wait_idle(main_thread);
  EXPECT_EQ(globals().language.load(), 0);
  // Not even the key was written, and the empty log below shows that no message thread was
  // started.
  EXPECT_EQ(stored_language(), "none");
  EXPECT_TRUE(log.get().empty());
}

// A message raised while the lists change comes whole from one list: its
// title and text are of the same language, and it is never unknown.
TEST(MessageListSwitch, ARaiseDuringTheSwitchGetsOneListOrTheOther) {
  // No fixture here, so the test sets up and restores the globals and the reporter itself.
  reset_globals();
  framework::ErrorReporter& reporter = framework::error_reporter();
  install_messages(reporter, framework::Language::english);
  // Taken by value, so the English message can still be compared after the French list replaces
  // it.
  const auto english = *reporter.Find(18);
  install_messages(reporter, framework::Language::french);
  const auto french = *reporter.Find(18);
  // Has to hold before the thread starts: an assertion that returned later would destroy a thread
  // not yet joined, which ends the process.
  ASSERT_NE(english.text, french.text);

  std::atomic<bool> stop{false};
  std::atomic<int> mixed{0};
  std::atomic<int> seen_french{0};
  std::thread raiser([&] {
    while (!stop.load()) {
      const framework::ComposedMessage m = reporter.Compose(18);
      // A message that is not listed matches neither language, so an unknown one counts as mixed
      // as well.
      const bool is_english = m.listed && m.message.title == english.title && m.message.text == english.text;
      const bool is_french = m.listed && m.message.title == french.title && m.message.text == french.text;
      if (!is_english && !is_french) ++mixed;
      if (is_french) ++seen_french;
    }
  });
  // Even rounds install English and odd ones French. The last round is 199, which is odd, so
  // French is the language expected after the loop.
  for (int round = 0; round < 200; ++round) {
    globals().language = round % 2 == 0 ? 0 : 1;
    FnSwitchErrorMsgs();
  }
  // Set before the join, as the raiser loops until it sees it.
  stop = true;
  raiser.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(reporter.MessageLanguage(), framework::Language::french);
  install_messages(reporter, framework::Language::english);
  reset_globals();
}

}  // namespace
}  // namespace brenvik::shell
