/*
 * Compares the key descriptors of freshly made file instances with a hand-written table. Each case
 * looks at a key from two sides: the descriptor that the runtime uses, and the declaration with
 * its registered name and auto-number mark. The compiled field description joins them by turning
 * component numbers back into field labels. A second test checks that the control block's key list
 * points at the same descriptors in declaration order. The files themselves are never opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/file_instance.h"

namespace brenvik::dictionary {
namespace {

using namespace runtime;

// One expected key. components and fields run in parallel: {1, 8, 2} goes with PAYERAUTOINC,
// NAME_01 and AUTOINC. Their order matters, since records sort by the first component before the
// next.
struct KeyCase {
  RecordType type;
  std::string label;
  std::vector<std::int32_t> components;  // field numbers, groups counted
  std::vector<std::string> fields;       // the same components by name
  // Compared as a whole, so an extra flag fails the test just like a missing one.
  std::uint32_t flags;
  // The name used in messages. It is mostly the prefix with a mixed-case label, but it can be free
  // text, as in "Payer summary name key".
  std::string registered;
  bool auto_number;
};

// Compares the full label, prefix and letter case included, and returns null when no key has it.
// The result points into the instance's own key list and is valid only as long as the instance
// lives.
const KeyDescriptor* find_key(const FileInstance& f, const std::string& label) {
  for (const KeyDescriptor& k : f.keys())
    if (make_cstring(k.label, k.label_length) == label) return &k;
  return nullptr;
}

TEST(Keys, ComponentsAndFlagsFollowTheDeclarations) {
  // A selection, not the full set: Users has two keys, for example, and one is listed.
  const std::vector<KeyCase> cases{
      {RecordType::Employee, "EMP:KEYNAME", {1, 8, 2}, {"PAYERAUTOINC", "NAME_01", "AUTOINC"}, kKeyNoCase,
       "EMP:KeyName", false},
      {RecordType::Employee, "EMP:KEYUSER", {1, 3, 2}, {"PAYERAUTOINC", "USER_ID", "AUTOINC"}, kKeyNoCase,
       "EMP:KeyUser", false},
      {RecordType::Employee, "EMP:KEYAUTOINC", {2}, {"AUTOINC"}, kKeyPrimary | kKeyNoCase, "EMP:KeyAutoInc", true},
      {RecordType::Employee, "EMP:KEYPAYER", {1, 2}, {"PAYERAUTOINC", "AUTOINC"}, kKeyDup | kKeyNoCase,
       "EMP:KeyPayer", false},
      {RecordType::Recipient2, "EMP2:KEYNAME", {1, 8, 2}, {"PAYERAUTOINC", "NAME_01", "AUTOINC"}, kKeyNoCase,
       "EMP2:KeyName", false},
      {RecordType::Employee2014, "C140:KEYPAYER", {1, 2}, {"PAYERAUTOINC", "AUTOINC"}, kKeyDup | kKeyNoCase,
       "C140:KeyPayer", false},
      {RecordType::Payer, "PYR:KEYAUTOINC", {1}, {"AUTOINC"}, kKeyPrimary | kKeyOpt | kKeyNoCase, "PYR:KeyAutoInc",
       true},
      {RecordType::Payer, "PYR:KEYSUMNAME", {5, 1}, {"SLIPNAME_01", "AUTOINC"}, kKeyDup | kKeyOpt | kKeyNoCase,
       "PYR:KeySumName", false},
      {RecordType::Payer, "PYR:KEYUSER", {2, 1}, {"USER_ID", "AUTOINC"}, kKeyDup | kKeyNoCase, "PYR:KeyUser", false},
      {RecordType::Payer2014, "P140:KEYSUMNAME", {5, 1}, {"SLIPNAME_01", "AUTOINC"},
       kKeyDup | kKeyOpt | kKeyNoCase, "P140:KeySumName", false},
      {RecordType::PrintOne45, "ONE:KEYPRINTSEQ", {2, 3, 4, 5, 6},
       {"USER", "TAGNUMBER", "PAYERAUTOINC", "NAME", "RCPTAUTOINC"}, kKeyDup | kKeyOpt | kKeyNoCase,
       "ONE:KeyPrintSeq", false},
      {RecordType::TagFile_, "TF_:PAYERKEY", {1, 2, 7, 6}, {"USR", "TBL", "SUMNAME", "PAYERAUTOINC"},
       kKeyDup | kKeyOpt | kKeyNoCase, "Payer summary name key", false},
      {RecordType::TagFilePos_, "TP_:POSKEY", {1, 2, 3}, {"USR", "TBL", "POS"}, kKeyPrimary | kKeyOpt | kKeyNoCase,
       "TP_:PosKey", false},
      {RecordType::TagSet_, "TS_:TBLKEY", {1}, {"TBL"}, kKeyPrimary | kKeyNoCase, "TS_:TblKey", false},
      {RecordType::TagSet_, "TS_:USRSOURCEDATEKEY", {2, 3, 4}, {"USR", "SOURCE", "DATE"},
       kKeyDup | kKeyOpt | kKeyNoCase, "TS_:UsrSourceDateKey", false},
      {RecordType::Users, "USR:KEYUSERNAME", {2}, {"USERNAME"}, kKeyNoCase, "USR:KeyUserName", false},
      {RecordType::Lookup, "LOO:KEY_DESC", {2, 4}, {"TOPIC", "DESC"}, kKeyOpt | kKeyNoCase, "LOO:Key_Desc", false},
      {RecordType::Transmitter, "TRA:KEYAUTOINC", {1}, {"AUTOINC"}, kKeyPrimary | kKeyNoCase, "TRA:KeyAutoInc", true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Must outlive the checks below, since k points into it.
    auto file = make_file_instance(c.type);
    const KeyDescriptor* k = find_key(*file, c.label);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->flags, c.flags);
    EXPECT_EQ(k->owner, &file->control_block());
    // An instance that was never opened has neither an external name nor a driver block on its
    // keys.
    EXPECT_EQ(k->external_name, nullptr);
    EXPECT_EQ(k->driver_key_block, nullptr);
    // The component array carries no length of its own, so the count is verified before it is used
    // to read the array.
    ASSERT_EQ(k->component_count, c.components.size());
    EXPECT_EQ(std::vector<std::int32_t>(k->components, k->components + k->component_count), c.components);

    // Translates each number back to a label such as PYR:SLIPNAME_01 for number 5. This would
    // expose a table whose numbers were right for a layout that has since moved.
    FieldDescriptionReader r(file->control_block().field_description);
    const std::string prefix(file->declaration().prefix);
    for (std::size_t i = 0; i < c.fields.size(); ++i)
      EXPECT_EQ(r.label(static_cast<std::uint32_t>(c.components[i])), prefix + ":" + c.fields[i]);

    // Descriptors and declarations share one order, so the descriptor's position in the list is
    // also the index of its declaration.
    const auto index = static_cast<std::size_t>(k - file->keys().data());
    const KeyDecl& decl = file->declaration().layout->keys[index];
    EXPECT_EQ(decl.registered(prefix), c.registered);
    EXPECT_EQ(decl.auto_number, c.auto_number);
  }
}

// The control block's key list holds the descriptors in declaration order.
TEST(Keys, ControlBlockListsEveryKeyInOrder) {
  auto file = make_file_instance(RecordType::Employee);
  const FileControlBlock& fcb = file->control_block();
  // Fatal on a mismatch, because the loop below reads four pointers from a list that has no other
  // bound.
  ASSERT_EQ(fcb.key_count, 4);
  const char* expected[] = {"EMP:KEYNAME", "EMP:KEYUSER", "EMP:KEYAUTOINC", "EMP:KEYPAYER"};
  for (int i = 0; i < 4; ++i) {
    // Compares addresses, not contents: the list has to lead to the instance's own descriptors and
    // not to copies.
    EXPECT_EQ(fcb.keys[i], &file->keys()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(make_cstring(fcb.keys[i]->label, fcb.keys[i]->label_length), expected[i]);
  }
  // A type without keys has a null list along with the zero count, so code must test the count
  // before it touches the list.
  auto filing = make_file_instance(RecordType::RctSumsT4E);
  EXPECT_EQ(filing->control_block().key_count, 0);
  EXPECT_EQ(filing->control_block().keys, nullptr);
}

}  // namespace
}  // namespace brenvik::dictionary
