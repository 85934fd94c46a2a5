// What the drivers hand the development tools: the interface and class
// objects' counts and kind tests, the pick list, and the description of a
// bound declaration (OVER partners, group members, memos and keys).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/base/binding_fixture.h"
#include "drivers/base/dev_dialogs.h"
#include "drivers/base/driver_binding.h"
#include "drivers/base/driver_interface.h"
#include "drivers/base/file_description.h"

namespace brenvik::drivers::testing {
namespace {

// Reports its own destruction through a flag that outlives it, so a test can see which release
// freed it.
class CountedClass final : public DriverClass {
 public:
  explicit CountedClass(bool& freed) : freed_(freed) {}
  int builder_window(std::string&, bool) override { return 0; }
  std::string file_mask() const override { return "*.x"; }
  std::string file_type_name() const override { return "X Files"; }

 private:
  // Private, so a test cannot delete the object directly and has to go through release().
  ~CountedClass() override { freed_ = true; }
  bool& freed_;
};

TEST(DriverClassObject, LinkedTwiceAndReleasedThreeTimesIsFreedByTheThird) {
  bool freed = false;
  auto* c = new CountedClass(freed);
  // A new object already counts one user, which is why two links need three releases.
  EXPECT_EQ(c->usage(), 1u);
  EXPECT_EQ(c->link(), 2u);
  EXPECT_EQ(c->link(), 3u);
  EXPECT_EQ(c->release(), 2u);
  EXPECT_EQ(c->release(), 1u);
  EXPECT_FALSE(freed);
  EXPECT_EQ(c->release(), 0u);
  EXPECT_TRUE(freed);
}

TEST(DriverInterfaceObject, KindOneIsItselfOtherKindsAreAskedOfTheClass) {
  bool freed = false;
  // The interface takes over the reference the new class object starts with, so the test does not
  // release the class itself.
  auto* i = new DriverInterface(*new CountedClass(freed));
  EXPECT_TRUE(i->is_kind(1));
  EXPECT_TRUE(i->is_kind(2));  // answered by the class object
  EXPECT_FALSE(i->is_kind(3));
  // The class denies kind 1, so the interface's yes to it above was its own answer.
  EXPECT_FALSE(i->driver_class().is_kind(1));
  EXPECT_EQ(i->file_mask(), "*.x");
  EXPECT_EQ(i->file_type_name(), "X Files");
  EXPECT_EQ(i->link(), 2u);
  EXPECT_EQ(i->release(), 1u);
  EXPECT_FALSE(freed);
  EXPECT_EQ(i->release(), 0u);  // frees the interface, which releases its class
  EXPECT_TRUE(freed);
}

TEST(PickList, ThreeEntriesAcceptTheChosenOneOrCancelEmpty) {
  struct Case {
    const char* name;
    std::size_t choose;
    int key;
    int result;
    const char* answer;
  };
  const std::vector<Case> cases = {
      {"Escape", 1, 27, 37, ""},
      {"the other cancel key", 2, 1139, 37, ""},
      {"Enter on the first, preselected", 0, 13, 0, "PAYERS"},
      {"key 5 on the third, its blanks removed", 2, 5, 0, "TAGS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickList list("Select Brisquet Table", "Table &Name", "PAYERS|RECIPIENTS|TAGS  ");
    // Splitting keeps the blanks of the third entry; they are removed only when it becomes the
    // answer.
    ASSERT_EQ(list.entries(), (std::vector<std::string>{"PAYERS", "RECIPIENTS", "TAGS  "}));
    EXPECT_EQ(list.chosen(), 0u);
    list.choose(c.choose);
    EXPECT_FALSE(list.key('a'));  // no other key ends it
    EXPECT_TRUE(list.key(c.key));
    // A cancel gives 37 and an empty answer even though a row was chosen just before.
    EXPECT_EQ(list.result(), c.result);
    EXPECT_EQ(list.answer(), c.answer);
  }
}

// Dialogs answered by the test, in the order asked.
class ScriptedDialogs final : public DevDialogs {
 public:
  FileDialogAnswer file_dialog(const FileDialogRequest& request) override {
    // Records the request as it arrives and returns the answer unchanged, so any trimming a test
    // sees was done by the caller.
    requests.push_back(request);
    return file_answer;
  }
  void pick(PickList& list) override {
    shown.push_back(list.entries());
    // With no keys set the list comes back without an answer.
    for (int key : keys) list.key(key);
  }
  std::vector<FileDialogRequest> requests;
  FileDialogAnswer file_answer;
  std::vector<std::vector<std::string>> shown;
  std::vector<int> keys;
};

TEST(DevDialogs, WithoutDialogsEveryRequestIsCancelled) {
  install_dev_dialogs(nullptr);
  EXPECT_EQ(drv_file_dialog({}).result, kDialogCancelled);
  const PickAnswer pick = drv_pick_from_list("A|B|C", "T", "P");
  EXPECT_EQ(pick.result, kDialogCancelled);
  EXPECT_EQ(pick.text, "");
}

TEST(DevDialogs, AnswersLoseTheirTrailingBlanksAndTheNextRequestStartsFromTheLastFile) {
  ScriptedDialogs dialogs;
  dialogs.file_answer = {0, "/data/PAYERS.BQT   ", "Pw  ", ""};
  install_dev_dialogs(&dialogs);
  const FileDialogAnswer first = drv_file_dialog({});
  EXPECT_EQ(first.file, "/data/PAYERS.BQT");
  EXPECT_EQ(first.owner, "Pw");
  (void)drv_file_dialog({});
  ASSERT_EQ(dialogs.requests.size(), 2u);
  // The second request named no file, so this name was filled in from the first answer, already
  // trimmed.
  EXPECT_EQ(dialogs.requests[1].file, "/data/PAYERS.BQT");
  dialogs.keys = {27};
  EXPECT_EQ(drv_pick_from_list("A|B|C", "T", "P").result, kDialogCancelled);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].size(), 3u);
  // The dialogs are local to this test and must be uninstalled before they go out of scope.
  install_dev_dialogs(nullptr);
}

DriverProfile table_profile() {
  DriverProfile p;
  p.name = "BRISQUET";
  return p;
}

// ID; G { NAME, INNER { AMOUNT, CODE } }; ARR[2,3]; NICK over ARR.
std::unique_ptr<TestFile> nested_declaration() {
  // Fields are numbered in declaration order with groups counted: ID 1, G 2, NAME 3, INNER 4,
  // AMOUNT 5, CODE 6, ARR 7, NICK 8. The key components below use these numbers.
  FieldSpec name = text(TypeCode::String, 20, "T:NAME");
  name.picture = "@s20";
  // Five bytes of packed decimal hold 2 * 5 - 1 = 9 digits, which is the size the description is
  // expected to give.
  FieldSpec amount = text(TypeCode::Decimal, 5, "T:AMOUNT");
  amount.places = 2;
  auto file = std::make_unique<TestFile>(std::vector<Entry>{
      field(fixed(TypeCode::Long, "T:ID")), begin("T:G"), field(name), begin("T:INNER"), field(amount),
      field(fixed(TypeCode::Short, "T:CODE")), end(), end(), field(fixed(TypeCode::Short, "T:ARR", 0, {2, 3})),
      field(text(TypeCode::String, 4, "T:NICK", -12))});
  file->add_key({"T:KEYID", {1}, runtime::kKeyPrimary});
  // NAME ascending, then ID descending.
  file->add_key({"T:KEYNAME", {3, -1}, runtime::kKeyDup | runtime::kKeyNoCase});
  file->add_memo({"T:NOTES", 200, 0});
  file->add_memo({"T:PHOTO", 0, runtime::kMemoBlob | runtime::kMemoBinary});
  return file;
}

TEST(DescribeFile, OverPartnersGroupMembersMemosAndKeys) {
  auto file = nested_declaration();
  ASSERT_EQ(attach(file->fcb(), table_profile()), 0);
  FileDescription d;
  ASSERT_EQ(describe_file(*file->block(), d), 0);
  // A group's size is in bytes: INNER is 5 + 2 = 7 and G is 20 + 7 = 27, although AMOUNT by itself
  // answers 9 digits. G has 4 members because those of INNER count along with INNER. ARR gives the
  // size of one element, 2, and its 6 elements separately, and NICK names field 7, ARR, as the one
  // it lies over.
  const std::vector<FieldDescription> want = {
      {"T:ID", "T:ID", TypeCode::Long, 4, 0, 0, "", 0, 0},
      {"T:G", "T:G", TypeCode::Group, 27, 0, 0, "", 0, 4},
      {"T:NAME", "T:NAME", TypeCode::String, 20, 0, 0, "@s20", 0, 0},
      {"T:INNER", "T:INNER", TypeCode::Group, 7, 0, 0, "", 0, 2},
      {"T:AMOUNT", "T:AMOUNT", TypeCode::Decimal, 9, 2, 0, "", 0, 0},
      {"T:CODE", "T:CODE", TypeCode::Short, 2, 0, 0, "", 0, 0},
      {"T:ARR", "T:ARR", TypeCode::Short, 2, 0, 6, "", 0, 0},
      {"T:NICK", "T:NICK", TypeCode::String, 4, 0, 0, "", 7, 0},
  };
  ASSERT_EQ(d.fields.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(d.fields[i], want[i]) << "field " << i + 1;
  ASSERT_EQ(d.memos.size(), 2u);
  EXPECT_EQ(d.memos[0], (MemoDescription{"T:NOTES", "", false, false, 200}));
  EXPECT_EQ(d.memos[1], (MemoDescription{"T:PHOTO", "", true, true, 0}));
  ASSERT_EQ(d.keys.size(), 2u);
  EXPECT_EQ(d.keys[0].components, (std::vector<std::uint32_t>{1}));
  // The sign of a component moves into the ascending list, leaving plain field numbers here.
  EXPECT_EQ(d.keys[1].components, (std::vector<std::uint32_t>{3, 1}));
  EXPECT_EQ(d.keys[1].ascending, (std::vector<bool>{true, false}));
  // Detaches with an equal profile while the control block still exists.
  detach(file->fcb(), table_profile());
}

}  // namespace
}  // namespace brenvik::drivers::testing
