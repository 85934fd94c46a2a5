// The trace of driver operations: switched and fed through properties,
// suppressed by the file's flag, and never carrying the owner.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "drivers/base/property_driver.h"
#include "runtime/file_statements.h"
#include "support/temp_dir.h"

namespace brenvik::drivers {
namespace {

using dictionary::RecordType;

class TracedEmployee : public ::testing::Test {
 protected:
  TracedEmployee()
      : instance(dictionary::make_file_instance(RecordType::Employee)), file(driver, instance->control_block()) {
    instance->set_file_name("EMPLOYEE.BQT");
  }
  runtime::FileControlBlock& fcb() { return instance->control_block(); }
  std::string get(int property) { return runtime::file_get_property(fcb(), std::to_string(property)); }
  void set(int property, std::string_view value) { runtime::file_set_property(fcb(), std::to_string(property), value); }
  std::vector<std::string>& lines() { return driver.traces.lines("run.trc"); }

  testing::PropertyDriver driver;
  std::unique_ptr<dictionary::FileInstance> instance;
  testing::DriverFile file;
};

TEST_F(TracedEmployee, OnlyWhileStartedByName) {
  runtime::file_open(fcb(), 0x42);
  EXPECT_TRUE(driver.traces.all().empty());
  set(29443, "run.trc");
  EXPECT_EQ(get(29443), "run.trc");
  runtime::file_next(fcb());
  runtime::file_get_key(fcb(), instance->keys()[0]);
  set(29443, "");
  EXPECT_EQ(get(29443), "");
  const std::size_t written = lines().size();
  runtime::file_next(fcb());
  EXPECT_EQ(lines().size(), written);

  // The line comes after the operation: the SET that started the trace is
  // in it, the one that stopped it is not.
  ASSERT_EQ(written, 4u);
  EXPECT_EQ(lines()[0], "BRISQUET SET_PROPERTY(71) file=EMPLOYEE.BQT error=0 time=7us");
  EXPECT_EQ(lines()[1], "BRISQUET GET_PROPERTY(72) file=EMPLOYEE.BQT error=0 time=7us");
  EXPECT_EQ(lines()[2], "BRISQUET NEXT(24) file=EMPLOYEE.BQT error=0 time=7us");
  EXPECT_EQ(lines()[3], "BRISQUET GETfilekey(15) file=EMPLOYEE.BQT error=0 time=7us");
}

TEST_F(TracedEmployee, AnOperationsErrorAndKeyAreTraced) {
  set(29443, "run.trc");
  lines().clear();
  runtime::file_get_property_key(fcb(), instance->keys()[1], "29463");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "BRISQUET GETPROPERTYkey(86) file=EMPLOYEE.BQT key=EMP:KEYUSER error=0 time=7us");
  lines().clear();
  DrvFCB& b = file.block();
  trace_operation(b, nullptr, 71, 37, std::chrono::microseconds(120));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "BRISQUET SET_PROPERTY(71) file=EMPLOYEE.BQT error=37 time=120us");
}

TEST_F(TracedEmployee, ALineOfItsOwn) {
  set(29442, "not tracing yet");
  set(29443, "run.trc");
  set(29442, "checkpoint\none");
  ASSERT_EQ(lines().size(), 3u);  // the SET that started it, the line, its SET
  EXPECT_EQ(lines()[1], "checkpoint one");
  EXPECT_EQ(driver.traces.all().find("not tracing yet"), std::string::npos);
}

TEST_F(TracedEmployee, TheFileFlagSuppressesOperationLines) {
  set(29443, "run.trc");
  struct Case {
    std::uint8_t flags;
    bool traced;
  };
  for (const Case c : {Case{runtime::kFileNoTrace, false}, Case{0, true}, Case{0xFD, true},
                       Case{0xFF, false}}) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    fcb().flags = c.flags;
    lines().clear();
    runtime::file_next(fcb());
    runtime::file_add(fcb());
    EXPECT_EQ(lines().size(), c.traced ? 2u : 0u);
    EXPECT_EQ(operation_traced(file.block()), c.traced);
  }
  // A line asked for by property is written even so.
  fcb().flags = runtime::kFileNoTrace;
  lines().clear();
  set(29442, "asked for");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "asked for");
}

TEST_F(TracedEmployee, OptionBytesAreKeptAndAnswered) {
  struct Case {
    int property;
    std::string value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {29481, "1", "1"}, {29481, "0", "0"}, {29481, "300", "255"}, {29481, "-4", "0"},
      {29518, "17", "17"}, {29518, "", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.property) + " := " + c.value);
    set(c.property, c.value);
    EXPECT_EQ(get(c.property), c.expected);
  }
}

TEST_F(TracedEmployee, DetailAddsTheRecordAndOnceTheDeclaration) {
  set(29443, "run.trc");
  set(29481, "1");
  std::int32_t auto_inc = 1234;
  std::memcpy(instance->record().data() + 4, &auto_inc, 4);
  std::memcpy(instance->record().data() + 65, "SMITH JOHN", 10);
  runtime::file_next(fcb());
  runtime::file_next(fcb());
  std::string all;
  for (const std::string& l : lines()) all += l + "\n";
  // The declaration: every field with its offset and size, and the keys.
  const auto& layout = *dictionary::record_type(RecordType::Employee).layout;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const dictionary::FieldDecl& f = layout.fields[i];
    const std::string field = "  field " + std::to_string(i + 1) + " EMP:" + std::string(f.name) + " ";
    const std::size_t at = all.find(field);
    ASSERT_NE(at, std::string::npos) << f.name;
    const std::string line = all.substr(at, all.find('\n', at) - at);
    EXPECT_NE(line.find(" offset=" + std::to_string(f.offset) + " "), std::string::npos) << line;
    EXPECT_NE(line.find(" size=" + std::to_string(f.size())), std::string::npos) << line;
    // Once only.
    EXPECT_EQ(all.find(field, at + 1), std::string::npos) << f.name;
  }
  EXPECT_NE(all.find("  key 1 EMP:KEYNAME components=1,8,2"), std::string::npos);
  // Each NEXT: its line, then the record.
  EXPECT_NE(all.find("EMP:AUTOINC=1234 "), std::string::npos);
  EXPECT_NE(all.find("EMP:NAME_01=SMITH JOHN "), std::string::npos);
  EXPECT_NE(all.find("EMP:T4E_14_TOTALBENEFITSPAID=0.00"), std::string::npos);
  std::size_t records = 0;
  for (const std::string& l : lines()) records += l.rfind("  record:", 0) == 0;
  EXPECT_EQ(records, 3u);  // the SET of the detail option, and both NEXTs
}

// No owner text reaches the trace: not the declared one, not one set while
// tracing, not after the names are loaded again, and not with the detail on.
TEST_F(TracedEmployee, TheOwnerNeverReachesTheTrace) {
  static const char kDeclared[] = "qZ9!xK#7vW";
  const std::string kSet = "Wv3$pT@8k";
  fcb().owner = kDeclared;
  fcb().owner_length = runtime::kZeroTerminated;
  set(29443, "run.trc");
  set(29481, "1");
  runtime::file_open(fcb(), 0x42);
  runtime::file_next(fcb());
  set(29461, kSet);
  get(29461);
  runtime::file_add(fcb());
  load_names(file.block());
  runtime::file_next(fcb());
  set(29442, "end");
  const std::string all = driver.traces.all();
  ASSERT_NE(all.find("end"), std::string::npos);
  // Not the texts, nor any three bytes running of them.
  for (const std::string& secret : {std::string(kDeclared), kSet}) {
    SCOPED_TRACE(secret);
    for (std::size_t i = 0; i + 3 <= secret.size(); ++i)
      EXPECT_EQ(all.find(secret.substr(i, 3)), std::string::npos) << secret.substr(i, 3);
  }
  fcb().owner = nullptr;
  fcb().owner_length = 0;
}

TEST_F(TracedEmployee, ANameThatCannotBeOpenedLeavesTheTraceOff) {
  driver.traces.refused.push_back("locked.trc");
  set(29443, "run.trc");
  set(29443, "locked.trc");  // replaces the running trace, and fails
  EXPECT_EQ(get(29443), "");
  const std::size_t before = lines().size();
  runtime::file_next(fcb());
  EXPECT_EQ(lines().size(), before);
  EXPECT_TRUE(driver.traces.lines("locked.trc").empty());
}

TEST(TraceFileOnDisk, LinesAreAppendedToTheNamedFile) {
  brenvik::testing::TempDir dir;
  const std::string path = dir.file("ops.trc");
  {
    std::ofstream(path) << "earlier line\n";
  }
  TraceFile trace("ASCII");
  ASSERT_TRUE(trace.start_logging(path));
  EXPECT_EQ(trace.name(), path);
  trace.write_text("first");
  trace.message("Locking failed with error ", 33);
  trace.stop_logging();
  trace.write_text("after the stop");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "earlier line\nfirst\nLocking failed with error 33\n");
  // A folder that does not exist cannot be traced to.
  EXPECT_FALSE(trace.start_logging(dir.file("missing/ops.trc")));
  EXPECT_FALSE(trace.logging());
}

// A driver whose profile makes its traces with make_trace_file writes files.
TEST(TraceFileOnDisk, ProfilesMakeFileTraces) {
  brenvik::testing::TempDir dir;
  DriverProfile profile;
  profile.name = "DOS";
  profile.make_trace = make_trace_file;
  auto instance = dictionary::make_file_instance(RecordType::Employee);
  runtime::FileControlBlock& fcb = instance->control_block();
  ASSERT_EQ(attach(fcb, profile), 0);
  DrvFCB& block = *attached_block(fcb);
  TraceFile* trace = trace_of(block);
  ASSERT_NE(trace, nullptr);
  ASSERT_TRUE(trace->start_logging(dir.file("dos.trc")));
  trace_operation(block, nullptr, 24, 33, std::chrono::microseconds(5));
  detach(fcb, profile);  // releases the trace, which closes its file
  std::ifstream in(dir.file("dos.trc"));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "DOS NEXT(24) file= error=33 time=5us");
}

TEST(TraceText, UnprintableBytesAreEscaped) {
  EXPECT_EQ(trace_text::printable(std::string("a\tb\\c\x80\0", 7)), "a\\x09b\\x5Cc\\x80\\x00");
}

}  // namespace
}  // namespace brenvik::drivers
