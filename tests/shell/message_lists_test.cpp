/*
 * Checks the English and French message lists first as data, then in use. The data tests compare
 * numbers, order, severities, the stored encoding, placeholders and exact bytes. The last test
 * installs a list in an error reporter and raises messages from it, with the message box and the
 * halt replaced by recorders. Accented letters in the expected texts are hex escapes for single
 * Windows-1252 bytes.
 */
#include "shell/message_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "framework/message_list_image.h"
#include "runtime/thread_context.h"

namespace brenvik::shell {
namespace {

using framework::Language;
using framework::Message;
using framework::Severity;

const std::vector<Language> kLanguages = {Language::english, Language::french};

// The numbers in their stored order, as the program has always listed them.
const std::vector<int> kStoredOrder = {30, 29, 12, 27, 19, 20, 18, 16, 34, 33, 4,  7,  8,
                                       37, 36, 23, 41, 14, 10, 15, 35, 21, 39, 40, 6,  26,
                                       28, 13, 11, 38, 24, 1,  43, 3,  31, 5,  17, 25, 2,
                                       42, 44, 45, 46, 47, 49, 22, 51, 50, 48, 52, 53, 9};

TEST(MessageLists, BothListsHoldTheSameNumbersAndSeveritiesInTheStoredOrder) {
  const std::vector<Message> english = english_messages();
  const std::vector<Message> french = french_messages();
  // Both sizes are asserted before the loop, which indexes the two lists by the positions of
  // kStoredOrder.
  ASSERT_EQ(english.size(), kStoredOrder.size());
  ASSERT_EQ(french.size(), kStoredOrder.size());
  for (std::size_t i = 0; i < kStoredOrder.size(); ++i) {
    EXPECT_EQ(english[i].number, kStoredOrder[i]) << i;
    EXPECT_EQ(french[i].number, english[i].number) << i;
    EXPECT_EQ(french[i].severity, english[i].severity) << english[i].number;
    // Titles must differ between the languages, so an entry copied over without translation is
    // reported by its number.
    EXPECT_NE(french[i].title, english[i].title) << english[i].number;
  }
  EXPECT_EQ(messages_for(Language::french), french);
  EXPECT_EQ(messages_for(Language::english), english);
}

TEST(MessageLists, SeveritiesOfTheQuestionsAndTheFatalMessages) {
  std::vector<int> questions;
  std::vector<int> fatal;
  std::vector<int> program;
  for (const Message& m : english_messages()) {
    if (m.severity == Severity::question) questions.push_back(m.number);
    if (m.severity == Severity::fatal) fatal.push_back(m.number);
    if (m.severity == Severity::program) program.push_back(m.number);
  }
  // The numbers are gathered in list order, so these follow kStoredOrder and not their size: 37
  // and 36 come before 10. Moving a message within the list changes the expected vector too.
  EXPECT_EQ(questions, (std::vector<int>{37, 36, 10, 35, 39, 40, 11, 38, 3}));
  EXPECT_EQ(fatal, (std::vector<int>{29, 12, 26, 49, 22, 51, 50, 48}));
  EXPECT_EQ(program, (std::vector<int>{42}));
}

// Every list must go through the stored layout unchanged: no title or text
// too long for its length byte.
TEST(MessageLists, EveryListFitsTheStoredLayout) {
  for (Language language : kLanguages) {
    const std::vector<Message> messages = messages_for(language);
    // A title or text cut short by its length byte comes back different, and the comparison with
    // the original list fails.
    EXPECT_EQ(framework::decode_message_list(framework::encode_message_list(messages)), messages);
  }
}

// A "%" that begins no placeholder would show as it is: a typo in a list.
TEST(MessageLists, EveryPercentBeginsAPlaceholder) {
  // The order of the names does not matter, since a match with any one is enough. Matching is by
  // prefix: "%Files" passes through "%File", while "%Feild" or a lone "%" as in "100% done" fails.
  const std::vector<std::string_view> names = {
      "%FileErrorCode", "%FileError", "%File",      "%Key",      "%ErrorCode", "%ErrorText",
      "%Error",         "%Message",   "%Field",     "%Procedure", "%Category", "%Previous"};
  for (Language language : kLanguages) {
    for (const Message& m : messages_for(language)) {
      const std::string_view text = m.text;
      // The search goes on one character after each "%", so in "%%" both signs are tested and the
      // first one fails.
      for (std::size_t at = text.find('%'); at != std::string_view::npos;
           at = text.find('%', at + 1)) {
        bool known = false;
        for (std::string_view name : names) known = known || text.substr(at).starts_with(name);
        EXPECT_TRUE(known) << m.number << ": " << m.text;
      }
    }
  }
}

// Texts are Windows-1252 bytes, with the characters exactly as written.
TEST(MessageLists, TextsAreWindows1252AsWritten) {
  struct Case {
    Language language;
    int number;
    std::string title;
    std::string text;
  };
  // Where a letter from a to f follows an escape, the literal is split, or the escape would
  // swallow it: "\xE9" "e." but "\xEAtre" in one piece, as "t" is no hex digit.
  const std::vector<Case> cases = {
      {Language::french, 18, "Erreur de plage",
       "La valeur de %Field doit se situer entre %Message."},
      {Language::french, 30, "Cl\xE9 invalide",
       "%File cl\xE9 de fichier invalide. La cl\xE9 doit \xEAtre recr\xE9\xE9" "e."},
      // A typographic apostrophe (0x92), unlike its neighbours' plain one.
      {Language::french, 22, "Erreur d\x92" "analyseur WMF",
       "Rappeler le prochain enregistrement du fichier %File a \xE9" "chou\xE9."},
      {Language::french, 51, "Erreur d'analyseur WMF",
       " %Field introuvable id. Analysant le fichier %File."},
      {Language::french, 9, "Erreur de r\xE9" "cuperation d'enregistrement",
       "Cet enregistrement a \xE9t\xE9 modifi\xE9 ou supprim\xE9 par un autre poste |Erreur: "
       "(%ErrorText) en essayant d'acc\xE9" "der \xE0 l'enregistrement du fichier %File "},
      {Language::english, 52, "Report Writer Error",
       "Poorly Formed Comment String \"%Message\" at Position %Field."},
      {Language::english, 45, "SMTP Error", "The following SMTP Error occurred: %Message "},
      {Language::english, 35, "Auto Increment Error",
       "Attempts to automatically number this record have failed.|File: %File|Key: %Key|Error: "
       "%ErrorText.|Try Again?"},
  };
  for (const Case& c : cases) {
    const std::vector<Message> messages = messages_for(c.language);
    auto it = std::find_if(messages.begin(), messages.end(),
                           [&](const Message& m) { return m.number == c.number; });
    // Messages are looked up by number, not position. This stops the test before a missing one is
    // dereferenced.
    ASSERT_NE(it, messages.end()) << c.number;
    EXPECT_EQ(it->title, c.title) << c.number;
    EXPECT_EQ(it->text, c.text) << c.number;
  }
}

// Raising in either language, with a value that itself holds a placeholder.
TEST(MessageLists, RaisedInEitherLanguage) {
  struct Case {
    Language language;
    int number;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {Language::english, 26,
       "File %Error.BQT could not be opened.  Error: File Not Found (2)."
       "  Press OK to end this application"},
      {Language::french, 26,
       "Le fichier (%Error.BQT) n'a pu \xEAtre ouvert.  Erreur: File Not Found (2)."
       "  Press OK to end this application"},
      {Language::english, 4,
       "An error was experienced during the creation of a record.\nFile: %Error.BQT\n"
       "Error: File Not Found (2)."},
  };
  // The error state belongs to the current thread, so it is set on the same thread that raises.
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  errors.set_error(2);
  // The file name contains "%Error", itself a placeholder. Inserted for "%File", it must come out
  // as "%Error.BQT"; a second pass over the finished text would replace part of it.
  errors.set_error_file(&errors, "%Error.BQT");
  ASSERT_EQ(errors.error_text(), "File Not Found");
  for (const Case& c : cases) {
    // A fresh reporter for each case, so no language, handler or earlier message carries over and
    // one box is expected each time.
    framework::ErrorReporter reporter;
    install_messages(reporter, c.language);
    std::vector<runtime::MessageBoxRequest> shown;
    // Stands in for the real box: it keeps the request and answers with its default button, so
    // Raise returns without a user.
    reporter.SetMessageBox([&](runtime::MessageBoxRequest request) {
      shown.push_back(request);
      return request.default_button;
    });
    bool halted = false;
    reporter.SetHaltHandler([&](const Message&) { halted = true; });
    reporter.Raise(c.number);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.expected);
    // Number 26 is among the fatal messages and must reach the halt handler; number 4 is not and
    // must leave it alone.
    EXPECT_EQ(halted, c.number == 26);
    EXPECT_EQ(reporter.MessageLanguage(), c.language);
  }
  // The thread's error state outlives this test, and error 2 would otherwise still be set for the
  // next one on this thread.
  errors.clear_error();
}

}  // namespace
}  // namespace brenvik::shell
