// The Users table at start: created when missing, its only operator made
// current, none current with two; closed again once the frame is up.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "dictionary/file_instance.h"
#include "dictionary/record_view.h"
#include "dictionary/thread_dictionary.h"
#include "program_fixture.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

// The file driver's entry point, declared here so that its address can be put into a control block
// by hand.
extern "C" std::int32_t BRISQUET(std::int32_t, brenvik::runtime::FileControlBlock*,
                                 const brenvik::runtime::ArgumentSlot*);

namespace brenvik::shell {
namespace {

using dictionary::RecordType;

class OperatorAtStart : public ProgramFixture {
 protected:
  // Writes the operators straight through the driver, as an earlier run left them.
  void operators(std::initializer_list<std::pair<std::int32_t, std::string_view>> users) {
    // Driver and file name have to be in place before the create, which works from the control
    // block. The name has no extension; on disk the table is USERS.BQT.
    dictionary::FileInstance file(dictionary::record_type(RecordType::Users));
    file.control_block().driver_entry = &BRISQUET;
    file.set_file_name(workdir.file("USERS"));
    runtime::file_create(file.control_block());
    runtime::file_open(file.control_block(), 0x42);
    // GoogleTest allows ASSERT_EQ only in functions returning void. A failure leaves this helper,
    // not the calling test.
    ASSERT_EQ(runtime::current_thread_context().errors().error_code(), 0);
    const dictionary::RecordView r(*dictionary::record_type(RecordType::Users).layout, file.record());
    for (auto [number, name] : users) {
      // All users share one record buffer, which the view r writes into and file_add stores.
      // Clearing it keeps one user's fields out of the next record.
      file.clear_record();
      r.set_integer("AUTOINC", number);
      r.set_text("USERNAME", name);
      runtime::file_add(file.control_block());
      ASSERT_EQ(runtime::current_thread_context().errors().error_code(), 0);
    }
    // Closed before the test calls start(), so the program finds the table as a finished file that
    // nobody holds.
    runtime::file_close(file.control_block());
    runtime::file_destroy(file.control_block());
  }
};

TEST_F(OperatorAtStart, NoUsersFileIsCreatedAndNoOperatorIsCurrent) {
  start();
  EXPECT_TRUE(std::filesystem::exists(workdir.file("USERS.BQT")));
  EXPECT_EQ(globals().user.load(), 0);
  // Creating the missing table is a normal start and must not bother the user with a message.
  EXPECT_TRUE(front_end->message_boxes().empty());
  exit_program();
}

TEST_F(OperatorAtStart, TheOnlyOperatorBecomesCurrent) {
  operators({{7, "ANN"}});
  start();
  // The current operator is the record's AUTOINC value, 7, not its position in the table, which
  // would give 1 or 0.
  EXPECT_EQ(globals().user.load(), 7);
  exit_program();
}

TEST_F(OperatorAtStart, WithTwoOperatorsNoneIsCurrent) {
  operators({{1, "ANN"}, {2, "BOB"}});
  start();
  EXPECT_EQ(globals().user.load(), 0);
  exit_program();
}

TEST_F(OperatorAtStart, UsersIsClosedOnceTheFrameIsUpSoAnotherStationMayRemoveIt) {
  operators({{1, "ANN"}});
  start();
  // Nothing of this process holds the file any more: a remove from here succeeds.
  dictionary::FileInstance file(dictionary::record_type(RecordType::Users));
  file.control_block().driver_entry = &BRISQUET;
  file.set_file_name(workdir.file("USERS"));
  runtime::file_remove(file.control_block());
  EXPECT_EQ(runtime::current_thread_context().errors().error_code(), 0);
  runtime::file_destroy(file.control_block());
  exit_program();
}

TEST_F(OperatorAtStart, EveryProcedureThreadHasItsOwnDictionaryWhileItRuns) {
  std::promise<std::pair<bool, int>> seen;
  setup.main.procedures["BrowseOperators"] = [&seen](const ProcedureStart&) {
    bool own = dictionary::has_thread_dictionary();
    // Stays -1 if the thread has no dictionary or Users fails to open, which tells both apart from
    // a real count.
    int uses = -1;
    if (own) {
      // Opening Users here counts on this thread's objects only.
      dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
      // OpenRelated returns 0 on success. A count of 1 then means this open is the first on the
      // thread's own Users object.
      if (d.relations(RecordType::Users).OpenRelated() == 0) uses = d.file(RecordType::Users).UseCount();
      d.relations(RecordType::Users).CloseRelated();
    }
    seen.set_value({own, uses});
  };
  start();
  choose(-23);
  auto answer = seen.get_future();
  // The wait is bounded, as get() would block for good if the procedure never ran.
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(answer.get(), (std::pair<bool, int>{true, 1}));
  exit_program();
}

}  // namespace
}  // namespace brenvik::shell
