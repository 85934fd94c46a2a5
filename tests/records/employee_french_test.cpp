// The employee browse with the French interface: title, tabs, list headers,
// the group, the buttons and "Totaux" in French; the box labels in English.

#include "records/employees.h"

#include <set>

#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "support/dictionary_fixture.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;

// Runs the employee browse on a thread of its own with the language set to 1 and checks the texts
// in a snapshot of its window. The payer is stored and made current, and the language chosen,
// before that thread starts, so the browse finds both in place. The test then reaches the window
// only through the scripted front end attached to the same window system.
class FrenchBrowseTest : public dictionary::testing::DictionaryTest {
 protected:
  FrenchBrowseTest() { platform::set_program_dir(BRENVIK_BIN_DIR); }
  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
};

TEST_F(FrenchBrowseTest, TextsAreFrenchExceptTheBoxLabels) {
  dictionary::DictionaryFile& payer = file(RecordType::Payer);
  ASSERT_EQ(payer.Open(), 0);
  ASSERT_EQ(payer.PrimeRecord(), 0);
  ASSERT_EQ(payer.Insert(), 0);
  // Insert leaves the new record's number in the buffer, where it is read before the file is
  // closed.
  dictionary::globals().current_payer = static_cast<std::int32_t>(payer.Fields().integer("AUTOINC"));
  payer.Close();
  dictionary::globals().language = 1;
  const int thread = runtime::start_thread([this] {
    dictionary::InitDictionary();
    BrowseT4Edata(system_);
    dictionary::KillDictionary();
  });
  const int window = ui_->window_of(thread);
  const runtime::WindowSnapshot w = ui_->window(window);
  EXPECT_EQ(w.title, "Parcourir les Employ\xE9s");
  std::set<std::string> texts;
  std::vector<std::string> headers;
  for (const runtime::Control& c : w.controls) {
    texts.insert(c.text);
    if (c.kind == runtime::ControlKind::list)
      for (const runtime::ListColumn& col : c.columns) headers.push_back(col.header);
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"Nom", "Code de tri"}));
  // One literal is split after \xE9 because a hex escape swallows every hex digit that follows,
  // and the e of "es" is one.
  for (const char* french : {"&Nom", "Code de &tri", "Les donn\xE9" "es", "&Ins\xE9rer", "&Changer", "Suppri&mer",
                             "Totaux", "T4E", "&Fermer", "14 Total benefits", "27 Tax reversal"})
    EXPECT_TRUE(texts.contains(french)) << french;
  for (const char* english : {"&Name", "The facts", "&Insert", "Totals", "Close"})
    EXPECT_FALSE(texts.contains(english)) << english;
  ui_->request_close(window);
  EXPECT_TRUE(runtime::join_thread(thread));
}

}  // namespace
}  // namespace brenvik::records
