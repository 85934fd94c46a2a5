// The table driver's options, through a driver built on the base library and
// the program's SEND statement: defaults, sets and their answers, the
// options that need an open table, the queue ids of PNMQ, the driver string
// applied on OPEN, and the SEND result on the entry's fault paths.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "drivers/base/binding_fixture.h"
#include "drivers/table_driver/options/table_driver_option_driver.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers {
namespace {

// Sends option texts to a driver through runtime::file_send and compares the answer string, the
// posted error code and the value stack. The fixture holds one OptionDriver and one Employee file
// whose entry points at it. The first SEND or OPEN attaches a control block, and that block
// carries the option state, so a test that plants hooks has to send something first. Errors and
// values belong to the current thread and outlive a test, which is why the fixture clears both
// before each one.
runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }
runtime::ValueStack& values() { return runtime::current_thread_context().values(); }

class TableOptions : public ::testing::Test {
 protected:
  // The driver member already exists when this body runs, so the static entry has a live driver to
  // dispatch to.
  TableOptions() : instance(dictionary::make_file_instance(dictionary::RecordType::Employee)) {
    fcb().driver_entry = &testing::OptionDriver::entry;
    values().clear();
    errors().clear_error();
  }
  // Runs while both members are still alive: detach needs the file's control block and the
  // driver's profile. Some tests reach it with no block attached.
  ~TableOptions() override { detach(fcb(), driver.profile()); }

  runtime::FileControlBlock& fcb() { return instance->control_block(); }
  std::string send(std::string_view text) { return runtime::file_send(fcb(), text); }
  // Throws std::logic_error while no block is attached, so a SEND or OPEN must come before it.
  TableOptionState& options() { return testing::OptionDriver::options_of(fcb()); }
  // A return of 0 doesn't prove that the open succeeded: a refused driver string switch also
  // returns 0 and shows only in the error code.
  void open() { ASSERT_EQ(runtime::file_open(fcb(), 0x42), 0); }

  // Declared before instance, so it is destroyed after the file whose entry leads to it.
  testing::OptionDriver driver;
  std::unique_ptr<dictionary::FileInstance> instance;
};

TEST_F(TableOptions, AFreshBlockAnswersTheDefaults) {
  struct Case {
    const char* send;
    const char* answer;
  };
  const std::vector<Case> cases = {
      {"FULLBUILD", "OFF"},
      {"DecimalCheck", "ON"},
      {"PageCacheBytes", "67108864"},
      {"ForceKey", "FALSE"},
      {"ForceHash", "FALSE"},
      {"Provider", "Microsoft Enhanced Cryptographic Provider v1.0"},
      {"ProviderType", "1"},
      {"HashAlgorithm", "32771"},
      {"HashKey", "0"},
      {"KeyAlgorithm", "26625"},
      {"Container", ""},
      {"TCF", ""},    // none set
      {"FLAGS", ""},  // not open
      {"PNM", ""},
      {"PNMQ", ""},
      {"QUICKSCAN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.send);
    EXPECT_EQ(send(c.send), c.answer);
    EXPECT_EQ(errors().error_code(), 0);
    EXPECT_TRUE(values().empty());
  }
  // The name is matched without regard to case, and the answer is exactly "FALSE", with no padding
  // blanks.
  EXPECT_EQ(send("forcekey").size(), 5u);
}

TEST_F(TableOptions, CipherSettingsAreMadeOnFirstUseOnly) {
  struct Case {
    const char* send;
    bool makes_cipher;
  };
  const std::vector<Case> cases = {
      {"FULLBUILD", false}, {"DecimalCheck=OFF", false}, {"QUICKSCAN=on", false}, {"TCF", false},
      {"Container", true},  {"Provider=X", true},        {"ProviderType", true},  {"HashAlgorithm", true},
      {"HashKey=3", true},  {"KeyAlgorithm", true},      {"ForceHash", true},     {"ForceKey=TRUE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.send);
    // On the first pass there is no block yet; the driver lets DESTROY through without attaching
    // one.
    file_destroy(fcb());  // the next SEND attaches a fresh block
    send(c.send);
    // Asking is enough to create the settings: "Container" makes them just as "Provider=X" does.
    EXPECT_EQ(options().cipher.has_value(), c.makes_cipher);
  }
}

TEST_F(TableOptions, SetsChangeWhatTheOptionAnswers) {
  struct Step {
    const char* send;
    const char* ask;
    const char* answer;
    int error = 0;
  };
  // The order matters, because all steps work on one block. The refused HashAlgorithm rows expect
  // 32772 only because an earlier row set it.
  const std::vector<Step> steps = {
      {"fullbuild=on", "FULLBUILD", "ON"},
      {"FULLBUILD=yes", "FULLBUILD", "OFF"},  // any other value clears the request
      {"  FullBuild = On  ", "fullbuild", "ON"},
      {"FULLBUILD=", "FULLBUILD", "OFF"},
      {"DecimalCheck=OFF", "DecimalCheck", "OFF"},
      {"DecimalCheck=no", "DecimalCheck", "ON"},  // anything but OFF turns it on
      {"DecimalCheck=off", "DecimalCheck", "OFF"},
      {"DecimalCheck=", "DecimalCheck", "ON"},
      {"ForceKey=TRUE", "ForceKey", "TRUE"},
      {"ForceKey=yes", "ForceKey", "FALSE"},
      {"ForceHash=true", "FORCEHASH", "TRUE"},
      {"HashAlgorithm=32772", "HashAlgorithm", "32772"},
      {"HashAlgorithm=abc", "HashAlgorithm", "32772", 78},  // refused, kept
      {"HashAlgorithm=-1", "HashAlgorithm", "32772", 78},
      {"HashAlgorithm=4294967296", "HashAlgorithm", "32772", 78},
      {"HashAlgorithm=", "HashAlgorithm", "32772", 78},
      {"HashAlgorithm=4294967295", "HashAlgorithm", "4294967295"},
      {"KeyAlgorithm=26625x", "KeyAlgorithm", "26625", 78},
      {"KeyAlgorithm=26626", "KeyAlgorithm", "26626"},
      {"ProviderType=24", "ProviderType", "24"},
      {"HashKey=7", "HashKey", "7"},
      {"Provider=My Provider", "Provider", "My Provider"},
      {"Container=box 1", "Container", "box 1"},
      {"Container=", "Container", ""},
      {"TCF=/data/BQT.TCF", "TCF", "/data/BQT.TCF"},
      {"PageCacheBytes=1048576", "pagecachebytes", "1048576"},
      {"PageCacheBytes=1M", "PageCacheBytes", "1048576", 78},  // refused, kept
      {"PageCacheBytes=0", "PageCacheBytes", "0"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.send);
    errors().clear_error();
    EXPECT_EQ(send(s.send), "");  // a set answers nothing
    // Checked before the query below, since a SEND that succeeds clears the error and would hide a
    // 78.
    EXPECT_EQ(errors().error_code(), s.error);
    EXPECT_EQ(send(s.ask), s.answer);
  }
}

TEST_F(TableOptions, TcfKeepsThePreviousName) {
  send("TCF=/data/one.tcf");
  send("TCF=/data/two.tcf");
  EXPECT_EQ(send("TCF"), "/data/two.tcf");
  EXPECT_EQ(driver.tcf.previous(), "/data/one.tcf");
  // An empty value is a set like the others, so two.tcf moves to previous().
  send("TCF=");
  EXPECT_EQ(send("TCF"), "");
  EXPECT_EQ(driver.tcf.previous(), "/data/two.tcf");
}

TEST_F(TableOptions, UnknownNamesAreAcceptedAndChangeNothing) {
  const std::vector<const char*> known = {"FULLBUILD", "DecimalCheck", "ForceKey", "ForceHash",
                                          "Provider",  "ProviderType", "HashAlgorithm", "HashKey",
                                          "KeyAlgorithm", "Container", "TCF"};
  const auto answers = [&] {
    std::vector<std::string> out;
    for (const char* k : known) out.push_back(send(k));
    return out;
  };
  const std::vector<std::string> before = answers();
  // The last two texts have no option name at all: "=5" has only a value, and "" has nothing.
  for (const char* text : {"QUICKSCAN=on", "QUICKSCAN=off", "Recover=10", "Recover", "=5", ""}) {
    SCOPED_TRACE(text);
    errors().set_error(33);  // a SEND that succeeds clears the error
    EXPECT_EQ(send(text), "");
    EXPECT_EQ(errors().error_code(), 0);
  }
  EXPECT_EQ(answers(), before);
}

TEST_F(TableOptions, ADriverStringIsAppliedOnOpen) {
  // Static, so the characters outlive the test body; the fixture detaches the file only
  // afterwards. The quotes keep the blank inside the path from ending the TCF value.
  static const char kDriverString[] = "/FULLBUILD=ON /TCF='/data/my files/T.TCF' /QUICKSCAN=on /HashKey=4";
  fcb().driver_string = kDriverString;
  fcb().driver_string_length = runtime::kZeroTerminated;
  // This SEND attaches the block with the driver string already in place, yet only the OPEN branch
  // applies it.
  EXPECT_EQ(send("FULLBUILD"), "OFF");  // not before the open
  open();
  EXPECT_EQ(send("FULLBUILD"), "ON");
  EXPECT_EQ(send("TCF"), "/data/my files/T.TCF");
  EXPECT_EQ(send("HashKey"), "4");
}

TEST_F(TableOptions, ARefusedSwitchOfADriverStringFailsTheOpenButTheOthersApply) {
  static const char kDriverString[] = "/HashKey=four /FULLBUILD=ON";
  fcb().driver_string = kDriverString;
  fcb().driver_string_length = runtime::kZeroTerminated;
  EXPECT_EQ(runtime::file_open(fcb(), 0x42), 0);
  EXPECT_EQ(errors().error_code(), 78);
  // The switch after the refused one still took effect, so applying doesn't stop at the first
  // error.
  EXPECT_EQ(send("FULLBUILD"), "ON");
  EXPECT_EQ(send("HashKey"), "0");
}

TEST_F(TableOptions, FlagsAndPnmNeedAnOpenTable) {
  send("FULLBUILD");  // attach
  std::vector<std::uint32_t> written;
  std::uint32_t flags = 12;
  std::vector<std::string> asked;
  // The hooks live in the block's option state, so they survive the open below but would be lost
  // with a DESTROY.
  options().hooks.read_flags = [&] { return flags; };
  options().hooks.write_flags = [&](std::uint32_t v) { written.push_back(v); flags = v; };
  // Plays a table list whose only name is PAYERS: "A" finds it, while "Z" sorts after "M" and
  // finds nothing.
  options().hooks.first_table_name_from = [&](std::string_view from) -> std::optional<std::string> {
    asked.emplace_back(from);
    if (from > "M") return std::nullopt;
    return std::string("PAYERS");
  };

  EXPECT_EQ(send("FLAGS=17"), "");
  EXPECT_EQ(send("FLAGS"), "");
  EXPECT_EQ(send("PNM=A"), "");
  // The hooks were in place, so it is the closed state alone that kept the requests from them; no
  // error is checked here.
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(asked.empty());

  open();
  EXPECT_EQ(send("FLAGS"), "12");
  EXPECT_EQ(send("FLAGS=4294967295"), "");
  EXPECT_EQ(send("FLAGS"), "4294967295");
  errors().clear_error();
  EXPECT_EQ(send("FLAGS=lots"), "");
  EXPECT_EQ(errors().error_code(), 78);
  // One write only: FLAGS=17 came before the open, and "lots" was refused before it reached the
  // hook.
  EXPECT_EQ(written, std::vector<std::uint32_t>{4294967295u});

  EXPECT_EQ(send("PNM=A"), "PAYERS");
  EXPECT_EQ(send("PNM=Z"), "");  // no table at or after it
  EXPECT_EQ(send("PNM"), "");    // a request has no value to start from
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "Z"}));
}

struct RecordingQueue final : TableNameQueue {
  void add(std::string_view name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

TEST_F(TableOptions, PnmqTakesOnlyARegisteredQueueId) {
  send("FULLBUILD");  // attach
  auto queue = std::make_shared<RecordingQueue>();
  const std::optional<TableNameQueueId> id = driver.queues.add(queue);
  ASSERT_TRUE(id.has_value());
  // Gives an id that was valid once. Removing it shows that a number the registry itself handed
  // out is refused after its queue is gone.
  const auto dropped = driver.queues.add(std::make_shared<RecordingQueue>());
  ASSERT_TRUE(dropped.has_value());
  ASSERT_TRUE(driver.queues.remove(*dropped));
  // Adds two names, hence the expected count of 2 for the accepted id.
  options().hooks.list_table_names = [](TableNameQueue& q) {
    q.add("EMPLOYEES");
    q.add("PAYERS");
  };

  struct Case {
    std::string value;
    int error;
  };
  const std::vector<Case> cases = {
      {std::to_string(*id), 0},
      {"0", 78},
      {std::to_string(*dropped), 78},
      {"999999", 78},
      {"-1", 78},
      {"abc", 78},
      {"", 78},
      {"140737488355328", 78},  // an address-looking number is never followed
      {"99999999999999999999", 78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Emptied for each case, or the two names from the first would be counted again in the refused
    // ones.
    queue->names.clear();
    errors().clear_error();
    EXPECT_EQ(send("PNMQ=" + c.value), "");
    EXPECT_EQ(errors().error_code(), c.error);
    EXPECT_EQ(queue->names.size(), c.error == 0 ? 2u : 0u);
  }
}

TEST_F(TableOptions, DestroyGivesAFreshBlockWithTheDefaults) {
  send("FULLBUILD=ON");
  send("ForceKey=TRUE");
  EXPECT_EQ(send("FULLBUILD"), "ON");
  runtime::file_destroy(fcb());
  EXPECT_EQ(attached_block(fcb()), nullptr);
  // Attaches a new block, whose extension is made afresh by the profile.
  EXPECT_EQ(send("FULLBUILD"), "OFF");
  EXPECT_EQ(send("ForceKey"), "FALSE");
}

TEST_F(TableOptions, AFaultInTheHandlerStillAnswersOneString) {
  driver.throw_on_send = "engine status 1602";
  EXPECT_EQ(send("FULLBUILD"), "");
  // The code comes from the fault callback, which returns runtime::kFileSystemError after noting
  // the exception's text.
  EXPECT_EQ(errors().error_code(), 90);
  EXPECT_EQ(driver.faults, std::vector<std::string>{"engine status 1602"});
  EXPECT_TRUE(values().empty());
}

TEST_F(TableOptions, WithoutAControlBlockSendAnswersNull) {
  // One byte more than a field may hold: the attach fails and leaves no block.
  testing::TestFile too_wide({testing::field(testing::text(runtime::TypeCode::String, 15001, "T:WIDE"))});
  // A marker under the argument: it shows whether the failed call takes more off the stack than
  // its own text.
  values().push("below");
  values().push("FULLBUILD");
  // Calls the entry directly instead of through file_send, so the answer stays on the stack to be
  // examined.
  testing::OptionDriver::entry(to_int(DriverOpcode::SEND), &too_wide.fcb(), nullptr);
  EXPECT_EQ(errors().error_code(), 47);
  EXPECT_EQ(attached_block(too_wide.fcb()), nullptr);
  // Two values remain: "FULLBUILD" was taken off and a null put in its place, above the marker.
  ASSERT_EQ(values().depth(), 2u);
  EXPECT_TRUE(values().pop_value().is_null());
  EXPECT_EQ(values().pop(), "below");
}

}  // namespace
}  // namespace brenvik::drivers
