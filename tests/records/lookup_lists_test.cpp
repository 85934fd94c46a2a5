// The drop lists filled from a Lookup topic: the k-th item is code k, in the
// language of the Lookup file in use.

#include "dictionary/field_binding.h"
#include "framework/file_drop_down.h"
#include "records/lookup_lists.h"
#include "runtime/record_field.h"
#include "support/dictionary_fixture.h"

namespace brenvik::records {
namespace {

// Checks the two routes from a Lookup topic to a drop list. FillFromLookupTopic returns a topic's
// descriptions as plain strings, while a FileDropDown ranged on a topic also maps between a code
// and its position. The constructor sets the program directory before a test body runs, so it is
// in place when the Lookup file is first read.
class LookupLists : public dictionary::testing::DictionaryTest {
 protected:
  LookupLists() { platform::set_program_dir(BRENVIK_BIN_DIR); }
};

TEST_F(LookupLists, ATopicsDescriptionsInCodeOrderInEitherLanguage) {
  EXPECT_EQ(FillFromLookupTopic(10), (std::vector<std::string>{"Paper", "Magnetic", "Done"}));
  EXPECT_EQ(FillFromLookupTopic(7), (std::vector<std::string>{"English", "French"}));
  // The same topic is filled before and after this switch, so a fill that kept the first file's
  // descriptions would fail here.
  dictionary::globals().lookup_file_name.set("French.BQT");
  EXPECT_EQ(FillFromLookupTopic(7), (std::vector<std::string>{"Anglais", "Fran\xE7" "ais"}));
  EXPECT_TRUE(FillFromLookupTopic(99).empty());
  EXPECT_EQ(file(dictionary::RecordType::Lookup).UseCount(), 0);  // the read gives its use back
}

TEST_F(LookupLists, PositionsAndCodesMapBothWays) {
  dictionary::DictionaryFile& lookup = file(dictionary::RecordType::Lookup);
  const dictionary::RecordView f = lookup.Fields();
  framework::FileDropDown list(lookup, lookup.Key("KEY_CODE"), dictionary::bind_field(f, "DESC"),
                               dictionary::bind_field(f, "ABBREVIATION"));
  std::vector<std::uint8_t> topic(4);
  runtime::store_long(topic, 0, 10);
  // The range holds the list to the rows whose TOPIC equals these four bytes, the long 10; that is
  // why three rows come back.
  list.SetRange(f.address("TOPIC"), topic);
  ASSERT_EQ(list.Fill().size(), 3u);
  // Positions count from 1, which leaves 0 to say that a code is not in the list.
  EXPECT_EQ(list.PositionOf(std::string("2")), 2);
  EXPECT_EQ(list.PositionOf(std::string("9")), 0);
  ASSERT_TRUE(list.CodeAt(3).has_value());
  EXPECT_EQ(framework::value_text(*list.CodeAt(3)), "3");
  EXPECT_FALSE(list.CodeAt(4).has_value());
}

}  // namespace
}  // namespace brenvik::records
