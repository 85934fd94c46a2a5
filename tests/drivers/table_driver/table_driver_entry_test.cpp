// The entry's own steps on BRISQUET: what happens before and after any
// handler, on files that need no table on disk.

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

using namespace std::chrono_literals;

// The tests send operations to the driver's entry, by number through call() or through the
// runtime's file statements, mostly on files never created. They check what surrounds a handler:
// attaching the driver block, refusing operations by file state, answering properties, holding the
// transaction lock and writing the trace. Most look at the error code after each step and at
// whether driver_block was set. The lock tests need a second thread, because the owner of a
// transaction is let in anyway.
class TableDriverEntry : public TableDriverTest {};

// The null driver_block shows that this operation is answered before any block is attached.
TEST_F(TableDriverEntry, QueryViewAnswersZeroWithoutAttaching) {
  auto f = employee("EMP");
  EXPECT_EQ(call(f->fcb(), 74), 0);
  EXPECT_EQ(f->fcb().driver_block, nullptr);
  EXPECT_EQ(error_code(), 0);
}

// Reading and writing a property each attach a block, so two files are used, each starting without
// one. A property that means nothing to the driver is accepted without error.
TEST_F(TableDriverEntry, PropertiesOfAClosedFileAttachTheBlockFirst) {
  auto f = employee("EMP");
  EXPECT_EQ(runtime::file_get_property(f->fcb(), "29455"), "335");
  EXPECT_NE(f->fcb().driver_block, nullptr);
  auto g = employee("EMP2");
  EXPECT_EQ(runtime::file_set_property(g->fcb(), "31000", "anything"), 0);
  EXPECT_NE(g->fcb().driver_block, nullptr);
  EXPECT_EQ(error_code(), 0);
}

// `index` is handed on with the property: a field number for field properties, an operation's
// place for 29512, and 0 where it plays no part.
struct PropertyCase {
  const char* property;
  std::int32_t index;
  const char* answer;
};

TEST_F(TableDriverEntry, FileFieldAndDriverPropertiesOfTheEmployeeFile) {
  auto f = employee("EMP");
  const std::vector<PropertyCase> cases = {
      {"29453", 0, "BRISQUET"},  // the driver's name
      {"29454", 0, "1"},         // feature bit 24
      {"29458", 0, "38"},        // field blocks
      {"29457", 0, "0"},         // no MEMOs
      {"29530", 0, ".bqt"},      // default extension
      {"29232", 0, ""},          // no FULLBUILD request
      {"29510", 0, ""},
      {"29512", 0 + 24, "1"},    // NEXT is offered
      {"29512", 0 + 53, "0"},    // GETfileptrlen is not
      {"29463", 3, "EMP:USER_ID"},  // a field's label
      {"29474", 22, "2"},        // DECIMAL places
      {"99999", 0, ""},          // unknown: empty
  };
  // All cases share one file, so only the first call has to attach the block.
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " at " + std::to_string(c.index));
    EXPECT_EQ(runtime::file_get_property(f->fcb(), c.property, c.index), c.answer);
    // The unknown property must leave no error either, only an empty answer.
    EXPECT_EQ(error_code(), 0);
  }
}

// Setting the empty string is what withdraws the request; the property then reads as it did before
// it was set.
TEST_F(TableDriverEntry, FullBuildPropertyIsKeptUntilCleared) {
  auto f = employee("EMP");
  EXPECT_EQ(runtime::file_set_property(f->fcb(), "29232", "1"), 0);
  EXPECT_EQ(runtime::file_get_property(f->fcb(), "29232"), "1");
  EXPECT_EQ(runtime::file_set_property(f->fcb(), "29232", ""), 0);
  EXPECT_EQ(runtime::file_get_property(f->fcb(), "29232"), "");
}

TEST_F(TableDriverEntry, AnOperationWithoutAHandlerAnswers80) {
  auto f = employee("EMP");
  for (std::int32_t code : {100, 103, 105}) {  // no handler, and a rule that needs nothing
    SCOPED_TRACE(code);
    // Without this, the code left by one operation would let the next one pass unchecked.
    clear_error();
    call(f->fcb(), code);
    EXPECT_EQ(error_code(), runtime::kUnsupportedFileDriverFunction);
  }
  clear_error();
  call(f->fcb(), 107);  // a description block is made and freed again
  EXPECT_EQ(error_code(), runtime::kUnsupportedFileDriverFunction);
  // Null again, so the refused call left no block attached to the file.
  EXPECT_EQ(f->fcb().driver_block, nullptr);
}

TEST_F(TableDriverEntry, StateRulesStopOperationsOnAClosedFile) {
  auto f = employee("EMP");
  runtime::file_next(f->fcb());
  EXPECT_EQ(error_code(), runtime::kFileNotOpen);
  // The same code is expected twice, so the first has to be cleared for the second check to mean
  // anything.
  clear_error();
  runtime::file_add(f->fcb());
  EXPECT_EQ(error_code(), runtime::kFileNotOpen);
}

TEST_F(TableDriverEntry, SendQuickscanIsAcceptedAndAnswersNothing) {
  auto f = employee("EMP");
  EXPECT_EQ(runtime::file_send(f->fcb(), "QUICKSCAN=on"), "");
  EXPECT_EQ(error_code(), 0);
  // A switch without a value asks for it.
  EXPECT_EQ(runtime::file_send(f->fcb(), "FULLBUILD=on"), "");
  // The switch sent as text and the property share one setting, so the request can be read back
  // here.
  EXPECT_EQ(runtime::file_get_property(f->fcb(), "29232"), "1");
}

TEST_F(TableDriverEntry, SendRegisterAnswersTheRecordAndTheNextCallStartsAfresh) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the record found
  // is the one the running driver uses.
  void* library = ::dlopen(BQTDRV_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  // Only the address is kept. It stays valid after the dlclose below, which gives back just the
  // reference taken here.
  const void* record = ::dlsym(library, "BQT_DrvReg");
  ::dlclose(library);
  auto f = employee("EMP");
  // A name fixed by property lives as long as its block.
  runtime::file_set_property(f->fcb(), "29462", "ELSEWHERE");
  EXPECT_EQ(runtime::file_get_property(f->fcb(), "29462"), "ELSEWHERE");
  // The answer is the record's address written as a decimal number.
  EXPECT_EQ(runtime::file_send(f->fcb(), "REGISTER"), std::to_string(reinterpret_cast<std::uintptr_t>(record)));
  EXPECT_EQ(error_code(), 0);
  // The fixed name is gone, so REGISTER dropped the old block and this call attached a new one
  // that takes its name from the file.
  EXPECT_EQ(runtime::file_get_property(f->fcb(), "29462"), file("EMP"));
}

// Two files with separate blocks get the same nonzero number, so it belongs to the entry and not
// to a file.
TEST_F(TableDriverEntry, EntryIdentityIsTheSameForEveryFile) {
  auto f = employee("EMP");
  auto g = employee("EMP2");
  const std::int32_t a = call(f->fcb(), 91);
  EXPECT_EQ(a, call(g->fcb(), 91));
  EXPECT_NE(a, 0);
}

// A thread's transaction keeps every other thread out until its ENDTRAN.
TEST_F(TableDriverEntry, StartTransactionExcludesOtherThreadsUntilEndTransaction) {
  auto f = employee("EMP");
  auto g = employee("EMP2");
  // Takes the lock on this thread; call 39 below gives it back.
  ASSERT_EQ(call(f->fcb(), 35), 0);  // STARTRAN
  ASSERT_EQ(error_code(), 0);
  // The owner's own operations go on.
  EXPECT_EQ(runtime::file_get_property(f->fcb(), "29455"), "335");
  std::atomic<bool> done{false};
  // Works on another file, which shows that the lock covers the whole driver and not just the file
  // that started the transaction.
  auto other = std::async(std::launch::async, [&] {
    const std::string answer = runtime::file_get_property(g->fcb(), "29455");
    done = true;
    return answer;
  });
  // A timeout is the expected result here: the other thread is still kept out after 50 ms.
  EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout);
  EXPECT_FALSE(done.load());
  call(f->fcb(), 39);  // ENDTRAN
  // The long limit only keeps a lock that was never released from hanging the test.
  ASSERT_EQ(other.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(other.get(), "335");
}

TEST_F(TableDriverEntry, FailedStartTransactionLeavesNoLockHeld) {
  // A record buffer shorter than the declaration: the attach fails (75).
  auto f = employee("EMP");
  // Too short for the declared record, so the transaction fails while attaching, when the lock
  // could be left behind.
  f->fcb().record_length = 3;
  call(f->fcb(), 35);
  EXPECT_NE(error_code(), 0);
  auto g = employee("EMP2");
  // Asked from another thread, since this one would get in even if it still held the lock.
  auto other = std::async(std::launch::async, [&] { return runtime::file_get_property(g->fcb(), "29455"); });
  ASSERT_EQ(other.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(other.get(), "335");
  // Puts the real length back before the file object is destroyed.
  f->fcb().record_length = 335;
}

// The refused second start must not add a level to the lock: after two starts, a single ENDTRAN
// has to free it.
TEST_F(TableDriverEntry, SecondStartTransactionOfOneThreadIsRefused) {
  auto f = employee("EMP");
  ASSERT_EQ(call(f->fcb(), 35), 0);
  call(f->fcb(), 35);
  EXPECT_EQ(error_code(), runtime::kLogoutAlreadyActive);
  call(f->fcb(), 39);
  // Released once: another thread gets in.
  auto g = employee("EMP2");
  auto other = std::async(std::launch::async, [&] { return runtime::file_get_property(g->fcb(), "29455"); });
  ASSERT_EQ(other.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace brenvik::table_driver::testing

namespace brenvik::table_driver::testing {
namespace {

// A file that cannot be opened gives an empty string, so the counts below come out as 0 and the
// test fails on them.
std::string read_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// NEXT is called three times: traced, suppressed by the file's flag, and with tracing off. Exactly
// one line may therefore name it.
TEST_F(TableDriverEntry, TraceWritesALinePerOperationUnlessTheFileSuppressesIt) {
  auto f = employee("EMP");
  const std::string trace = file("trace.log");
  runtime::file_set_property(f->fcb(), "29443", trace);
  EXPECT_EQ(runtime::file_get_property(f->fcb(), "29443"), trace);
  runtime::file_set_property(f->fcb(), "29442", "marker line");
  runtime::file_next(f->fcb());  // refused (37), and traced all the same
  f->fcb().flags |= runtime::kFileNoTrace;
  runtime::file_next(f->fcb());
  // The complement is computed as an int, so it is cast back to the width of the flags.
  f->fcb().flags &= static_cast<std::uint8_t>(~runtime::kFileNoTrace);
  runtime::file_set_property(f->fcb(), "29443", "");
  runtime::file_next(f->fcb());  // tracing is off
  // Read only after the trace was switched off and the last NEXT made, so a line written too late
  // would be counted.
  const std::string text = read_text(trace);
  EXPECT_EQ(count_of(text, "marker line"), 1u);
  EXPECT_EQ(count_of(text, "NEXT"), 1u) << text;
}

}  // namespace
}  // namespace brenvik::table_driver::testing
