// Setting properties through the driver, the owner that is never answered,
// what the base library declines, and the MEMO and BLOB properties.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "drivers/base/binding_fixture.h"
#include "drivers/base/property_driver.h"
#include "runtime/file_statements.h"

namespace brenvik::drivers {
namespace {

using dictionary::RecordType;
using runtime::TypeCode;

// What the runtime does for LOGOUT membership and for handing a file on.
class RecordingHost : public PropertyHost {
 public:
  std::optional<std::int32_t> logout_number(runtime::FileControlBlock&) override { return 3; }
  std::optional<int> set_logout_member(runtime::FileControlBlock&, bool member) override {
    members.push_back(member);
    return member_result;
  }
  bool offers_file_change() const override { return true; }
  // The instance is detached before the answer is given, so the control block is gone even when
  // the name is refused. The name is copied into a string because the view need not outlive the
  // call.
  bool change_file(runtime::FileControlBlock& file, std::string_view name) override {
    detach(file, *profile);  // this thread's instance goes
    changed_to.emplace_back(name);
    return accept_name;
  }
  bool offers_driver_change() const override { return true; }
  void change_driver(runtime::FileControlBlock& file, std::int32_t driver) override {
    detach(file, *profile);
    drivers.push_back(driver);
  }
  // Not owned, and null until the fixture's constructor sets it; change_file and change_driver
  // dereference it without a check.
  const DriverProfile* profile = nullptr;
  std::vector<bool> members;
  int member_result = 0;
  std::vector<std::string> changed_to;
  bool accept_name = true;
  std::vector<std::int32_t> drivers;
};

// Members are built in the order they are declared: the host comes before the driver that is given
// its address, and the driver and instance come before the file that ties them together.
// Destruction runs the other way, so file goes first. Reordering the members would break this.
class EmployeeFile : public ::testing::Test {
 protected:
  // Without a host the driver gets a null pointer, and the LOGOUT and hand-on properties then fall
  // through to the driver's own handlers, as WhatTheBaseDoesNotKnowGoesToTheDriver expects.
  explicit EmployeeFile(bool hosted = false)
      : driver(hosted ? &host : nullptr), instance(dictionary::make_file_instance(RecordType::Employee)),
        file(driver, instance->control_block()) {
    host.profile = &driver.profile();
  }

  runtime::FileControlBlock& fcb() { return instance->control_block(); }
  std::string get(int property, std::int32_t index = 0) {
    return runtime::file_get_property(fcb(), std::to_string(property), index);
  }
  // The outcome of the set statement is read from the driver, where 0 means that it succeeded.
  int set(int property, std::string_view value, std::int32_t index = 0) {
    runtime::file_set_property(fcb(), std::to_string(property), value, index);
    return driver.last_error;
  }
  void open() { runtime::file_open(fcb(), 0x42); }

  RecordingHost host;
  testing::PropertyDriver driver;
  std::unique_ptr<dictionary::FileInstance> instance;
  testing::DriverFile file;
};

// TEST_F creates its fixture with the default constructor, so the choice of a host is made by this
// subclass and not by an argument in the test.
class HostedFile : public EmployeeFile {
 protected:
  HostedFile() : EmployeeFile(true) {}
};

TEST_F(EmployeeFile, NamesSetByPropertyAreAnsweredAndFixed) {
  struct Case {
    int property;
    std::uint32_t fixed_bit;
  };
  // Each property has its own bit in fixed_names, which records that the name was set by property
  // and did not just come from the declaration.
  const std::vector<Case> cases = {{29462, fixed_name::kFileName}, {29460, fixed_name::kDriverString}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    EXPECT_EQ(set(c.property, "/tmp/OTHER.BQT"), 0);
    EXPECT_EQ(get(c.property), "/tmp/OTHER.BQT");
    EXPECT_NE(file.block().fixed_names & c.fixed_bit, 0u);
    // An empty value is a value too.
    EXPECT_EQ(set(c.property, ""), 0);
    EXPECT_EQ(get(c.property), "");
  }
}

TEST_F(EmployeeFile, AttributeBitsFollowTheValue) {
  struct Case {
    int property;
    std::string value;
    std::string expected;
  };
  // The cases run in turn on one file, so each value has to replace the one before it: 0 clears
  // what 1 set, and 7 sets it again. Any nonzero number, negative ones included, reads back as 1,
  // and an empty value counts as 0.
  const std::vector<Case> cases = {
      {29459, "1", "1"}, {29459, "0", "0"}, {29459, "7", "1"}, {29459, "", "0"},
      {29464, "1", "1"}, {29464, "-1", "1"}, {29464, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.property) + " := '" + c.value + "'");
    EXPECT_EQ(set(c.property, c.value), 0);
    EXPECT_EQ(get(c.property), c.expected);
  }
  // Neither touches the other attributes.
  EXPECT_EQ(get(31893), "1");
  EXPECT_EQ(get(31942), "1");
}

TEST_F(EmployeeFile, BuildProgressStepSetsTheInterval) {
  struct Case {
    std::vector<std::string> values;  // set in turn
    bool by_events;
    std::uint16_t interval;           // when on
  };
  // The expected intervals equal 101 less the step, with the step first held to 1 through 100: 7
  // gives 94, -3 is raised to 1 and gives 100, and 250 is lowered to 100 and gives 1. Zero is not
  // raised to 1 but turns the events off.
  const std::vector<Case> cases = {
      {{"5", "7"}, true, 94},
      {{"5", "0"}, false, 0},
      {{"-3"}, true, 100},
      {{"250"}, true, 1},
      {{"1"}, true, 100},
      {{"100"}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.back());
    // With two values the second must replace the first, so 5 then 7 ends at 94 and 5 then 0 ends
    // switched off. The 0 set at the foot of the loop keeps one case from leaking into the next.
    for (const std::string& v : c.values) EXPECT_EQ(set(29446, v), 0);
    const DrvFCB& b = file.block();
    EXPECT_EQ((b.state & file_state::kBuildByEvents) != 0, c.by_events);
    if (c.by_events) {
      EXPECT_EQ(b.build_progress_interval, c.interval);
    }
    set(29446, "0");
  }
}

TEST_F(EmployeeFile, StateBitsAreAnswered) {
  get(29455);  // attaches
  // The block exists only once a statement has attached the file, hence the property read before
  // this line. The state bits are then set by hand, so no real WATCH, HOLD or BUILD is needed.
  DrvFCB& b = file.block();
  b.state |= file_state::kWatched;
  EXPECT_EQ(get(29444), "1");
  EXPECT_EQ(get(29445), "0");
  b.state |= file_state::kHeld;
  EXPECT_EQ(get(29445), "1");
  b.build_progress = 42;
  EXPECT_EQ(get(29447), "0");  // no BUILD in progress
  b.state |= file_state::kBuildInProgress;
  EXPECT_EQ(get(29446), "1");
  EXPECT_EQ(get(29447), "42");
  // This flag is read from the runtime's control block and not from the driver's block, and any
  // nonzero word is answered as 1.
  fcb().runtime_word = 9;
  EXPECT_EQ(get(29522), "1");
}

// A field's name used is set; its external name stays as declared.
TEST_F(EmployeeFile, FieldNameUsedIsSet) {
  EXPECT_EQ(set(29462, "SURNAME", 5), 0);
  // Property indexes count from 1 and the vector from 0, so field 5 is fields[4]. Employee has 38
  // fields, which makes 39 the first index past the end.
  EXPECT_EQ(file.block().fields[4].name, "SURNAME");
  EXPECT_EQ(get(29462, 5), "");
  EXPECT_EQ(get(29463, 5), "EMP:SURNAME_1");
  // Beyond the fields nothing changes and nothing fails.
  EXPECT_EQ(set(29462, "X", 39), 0);
}

// Checks a round trip: a key property answers with text, and key_from_property turns that text
// back into the very block it stood for. No address passes through the answer, only a number that
// is looked up among the file's keys.
TEST_F(EmployeeFile, KeyAnswersStandForTheirKeyBlocks) {
  get(29455);
  DrvFCB& b = file.block();
  for (std::size_t k = 0; k < b.keys.size(); ++k) {
    SCOPED_TRACE(k);
    b.order_key = &b.keys[k];
    const std::string answer = get(29440);
    EXPECT_EQ(key_from_property(b, answer), &b.keys[k]);
    b.duplicate_key = &b.keys[k];
    EXPECT_EQ(key_from_property(b, get(29529)), &b.keys[k]);
    EXPECT_EQ(key_from_property(b, get(31851, static_cast<std::int32_t>(k + 1))), &b.keys[k]);
  }
  // While a BUILD runs 29440 names the key being built.
  b.order_key = &b.keys[0];
  // The order key stays on the first key, so an answer of the fourth one shows that the pending
  // key takes precedence while the BUILD bit is set.
  b.pending_build_key = &b.keys[3];
  b.state |= file_state::kBuildInProgress;
  EXPECT_EQ(key_from_property(b, get(29440)), &b.keys[3]);
  // Answers that name no key of the file.
  for (std::string_view bad : {"", "0", "5", "-1", "x", "1x", "99999999999"}) {
    // Numbers start at 1 and the file has four keys, so 0 and 5 fall just outside. Trailing text
    // spoils the whole answer, so 1x is not read as 1, and the last value does not fit in 32 bits.
    SCOPED_TRACE(bad);
    EXPECT_EQ(key_from_property(b, bad), nullptr);
  }
}

TEST_F(EmployeeFile, TheOwnerIsNeverAnswered) {
  static const char kDeclared[] = "Decl4red-Pw";
  struct Case {
    const char* name;
    bool by_property;
  };
  for (const Case c : {Case{"from the declaration", false}, Case{"set by property", true}}) {
    SCOPED_TRACE(c.name);
    // Dropping the block makes the next statement attach afresh and read the owner from the
    // control block again; otherwise the second case would start with the state left by the first.
    detach(fcb(), driver.profile());
    fcb().owner = kDeclared;
    fcb().owner_length = runtime::kZeroTerminated;
    if (c.by_property) {
      EXPECT_EQ(set(29461, "Pr0perty-Pw"), 0);
    }
    EXPECT_EQ(get(29461), "");
    const DrvFCB& b = file.block();
    // Shows that the empty answer above means withheld and not missing: the driver still holds the
    // owner and can use it.
    ASSERT_TRUE(b.owner.present());
    EXPECT_EQ(b.owner.cipher_password(), c.by_property ? "Pr0perty-Pw" : kDeclared);
    EXPECT_EQ((b.fixed_names & fixed_name::kOwner) != 0, c.by_property);
    // Nor by any other file property.
    for (int p : {29460, 29462, 29463, 29453, 29515}) EXPECT_EQ(get(p).find("Pw"), std::string::npos) << p;
  }
  fcb().owner = nullptr;
  fcb().owner_length = 0;
}

TEST_F(EmployeeFile, WhatTheBaseDoesNotKnowGoesToTheDriver) {
  struct Case {
    bool set;
    std::string property;
    std::int32_t index;
  };
  // The cases are of three sorts: numbers the base has no answer for, properties it does not let a
  // program set, such as the record length 29455, and text that is not a plain number, such as
  // 29455x. 29441, 29453 and 29519 are here because this fixture has no host; HostedFile handles
  // them.
  const std::vector<Case> cases = {
      {false, "12345", 0},  {false, "29511", 0}, {false, "29232", 0}, {false, "29441", 0},
      {true, "1", 0},       {true, "29232", 0},  {true, "29455", 0},  {true, "29453", 0},
      {true, "29519", 0},   {true, "29441", 0},  {false, "abc", 0},   {false, "", 0},
      {false, "29455x", 0}, {false, "12345", 3}, {true, "29463", 3},  {false, "-29455", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.set ? "set " : "get ") + c.property);
    driver.own_calls.clear();
    if (c.set) runtime::file_set_property(fcb(), c.property, "1", c.index);
    else EXPECT_EQ(runtime::file_get_property(fcb(), c.property, c.index), "");
    // Stops the test here if nothing was recorded, since the next lines read element 0. The driver
    // must receive the property text and index just as the program gave them.
    ASSERT_EQ(driver.own_calls.size(), 1u);
    EXPECT_EQ(driver.own_calls[0].property, c.property);
    EXPECT_EQ(driver.own_calls[0].index, c.index);
  }
  // Blanks around the number are fine.
  driver.own_calls.clear();
  EXPECT_EQ(runtime::file_get_property(fcb(), " 29455 ", 0), "335");
  EXPECT_TRUE(driver.own_calls.empty());
}

TEST_F(HostedFile, LogoutMembershipNeedsAnOpenFile) {
  EXPECT_EQ(get(29441), "3");
  // Reading the number works on a closed file, but setting membership gives error 37 before the
  // host is asked, which is why members is still empty.
  EXPECT_EQ(set(29441, "1"), 37);
  EXPECT_TRUE(host.members.empty());
  open();
  struct Case {
    std::string value;
    bool member;
  };
  // Only the sign matters: a negative value takes the file out, while zero and positive values put
  // it in.
  for (const Case& c : {Case{"1", true}, Case{"-1", false}, Case{"0", true}, Case{"-7", false}}) {
    SCOPED_TRACE(c.value);
    host.members.clear();
    EXPECT_EQ(set(29441, c.value), 0);
    ASSERT_EQ(host.members.size(), 1u);
    EXPECT_EQ(host.members[0], c.member);
  }
  host.member_result = 56;
  // The host's result is passed on unchanged as the statement's error.
  EXPECT_EQ(set(29441, "1"), 56);
}

TEST_F(HostedFile, HandingOnNeedsAClosedFile) {
  struct Case {
    int property;
    std::string value;
    bool accept;
    int expected;
  };
  const std::vector<Case> cases = {
      {29453, "/tmp/NEW.BQT", true, 0},
      {29453, "/tmp/BAD.BQT", false, 90},
      {29519, "2", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    host.accept_name = c.accept;
    open();
    // While the file is open the request ends with error 52 and neither host method runs. Once it
    // is closed the same request goes through, and a name the host refuses gives 90.
    EXPECT_EQ(set(c.property, c.value), 52);
    EXPECT_TRUE(host.changed_to.empty() && host.drivers.empty());
    runtime::file_close(fcb());
    EXPECT_EQ(set(c.property, c.value), c.expected);
    // The control block went with the instance.
    EXPECT_EQ(attached_block(fcb()), nullptr);
    if (c.property == 29453) {
      ASSERT_EQ(host.changed_to.size(), 1u);
      EXPECT_EQ(host.changed_to[0], c.value);
    } else {
      ASSERT_EQ(host.drivers.size(), 1u);
      EXPECT_EQ(host.drivers[0], 2);
    }
    host.changed_to.clear();
    host.drivers.clear();
  }
}

// MEMO and BLOB properties, on a declaration of their own.
class MemoFile : public ::testing::Test {
 protected:
  // The memos are added in the constructor's body, after file is built but before any statement
  // has attached it, so the block made at the first statement includes them. Only the first memo
  // gets an external name, which lets the second one show the empty answer.
  MemoFile()
      : test_file({testing::field(testing::fixed(TypeCode::Long, "T:ID")),
                   testing::field([] {
                     auto s = testing::text(TypeCode::String, 10, "T:CODE");
                     s.picture = "@s10";
                     return s;
                   }())}),
        file(driver, test_file.fcb()) {
    test_file.add_memo({"T:NOTES", 8, 0});
    test_file.add_memo({"T:IMAGE", 0, runtime::kMemoBlob | runtime::kMemoBinary});
    test_file.memos()[0].external_name = "Notes";
    test_file.memos()[0].external_name_length = runtime::kZeroTerminated;
  }
  std::string get(int property, std::int32_t index) {
    return runtime::file_get_property(test_file.fcb(), std::to_string(property), index);
  }
  int set(int property, std::string_view value, std::int32_t index) {
    runtime::file_set_property(test_file.fcb(), std::to_string(property), value, index);
    return driver.last_error;
  }

  testing::PropertyDriver driver;
  testing::TestFile test_file;
  testing::DriverFile file;
};

TEST_F(MemoFile, MemoAndBlobAnswers) {
  struct Case {
    int property;
    std::int32_t index;
    std::string expected;
  };
  // For most of these properties a negative index picks a memo, -1 being the first, and a positive
  // one picks a field. 31945 is the exception: it takes the memo's number as a positive index, so
  // 2 is T:IMAGE there and T:CODE for 29523.
  const std::vector<Case> cases = {
      {29456, 0, "1"},         {29457, 0, "1"},
      {29463, -1, "T:NOTES"},  {29463, -2, "T:IMAGE"},
      {29462, -1, "Notes"},    {29462, -2, ""},
      {31745, -1, "MEMO"},     {31745, -2, "BLOB"},
      {29473, -1, "0"},        {29473, -2, "1"},
      {31929, -1, "8"},        {31744, -1, "        "},
      {31945, 1, ""},          {31945, 2, "0:2"},  // a MEMO has no handle; no address for a BLOB
      {29463, -3, ""},         {31945, 3, ""},     // outside the memos
      {29523, 2, "@s10"},      {31929, 2, "10"},   // the STRING field's picture and size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.property) + " index " + std::to_string(c.index));
    EXPECT_EQ(get(c.property, c.index), c.expected);
  }
  EXPECT_TRUE(driver.own_calls.empty());
  // A BLOB's value and size are the BLOB handlers'.
  for (int p : {31744, 31935, 31929}) {
    driver.own_calls.clear();
    get(p, -2);
    EXPECT_EQ(driver.own_calls.size(), 1u) << p;
  }
}

TEST_F(MemoFile, MemoValueIsBlankPaddedAndCutToItsSize) {
  struct Case {
    std::string value;
    std::string stored;
    bool truncated;
  };
  // The memo holds 8 bytes: abc gains five blanks, and the ninth character of 123456789 is
  // dropped, which raises the truncation flag but no error. The value with a NUL inside is built
  // with an explicit length, as a plain literal would end at the NUL.
  const std::vector<Case> cases = {
      {"abc", "abc     ", false},
      {"12345678", "12345678", false},
      {"123456789", "12345678", true},
      {"", "        ", false},
      {std::string("a\0b", 3), std::string("a\0b     ", 8), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(set(31744, c.value, -1), 0);
    EXPECT_EQ(driver.last_truncated, c.truncated);
    EXPECT_EQ(get(31935, -1), c.stored);
    // The program's descriptor sees the same buffer.
    EXPECT_EQ(std::string(test_file.memos()[0].value, 8), c.stored);
  }
}

TEST_F(MemoFile, BlobFormsTakeTheBlobNumber) {
  get(29455, 0);
  DrvFCB& b = file.block();
  // These forms take the memo number as it is, without the minus sign the file properties need. An
  // empty optional leaves the request to other handlers, while an empty string is a finished
  // answer: numbers past the last memo get the string, and 0 and below get no value.
  EXPECT_EQ(get_blob_property(b, "29463", 2), "T:IMAGE");
  EXPECT_EQ(get_blob_property(b, "31945", 2), "0:2");
  auto set = set_blob_property(b, "29462", "Picture", 2);
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(get_blob_property(b, "29462", 2), "Picture");
  EXPECT_FALSE(get_blob_property(b, "31744", 2).has_value());  // the BLOB handlers'
  EXPECT_FALSE(set_blob_property(b, "31744", "data", 2).has_value());
  // A number outside the memos is never followed.
  for (std::int32_t n : {3, 255, 1000000}) EXPECT_EQ(get_blob_property(b, "29463", n), "") << n;
  for (std::int32_t n : {0, -1}) EXPECT_FALSE(get_blob_property(b, "29463", n).has_value()) << n;
}

}  // namespace
}  // namespace brenvik::drivers
