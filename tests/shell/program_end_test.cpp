// A procedure that must end the program: every thread closes its files, the
// frame closes, and the reason is the last thing shown.

#include <gtest/gtest.h>

#include <future>

#include "dictionary/thread_dictionary.h"
#include "framework/program_end.h"
#include "framework/window_controller.h"
#include "runtime/thread_context.h"
#include "program_fixture.h"
#include "runtime/file_statements.h"
#include "shell/program_end_request.h"

extern "C" std::int32_t BRISQUET(std::int32_t, brenvik::runtime::FileControlBlock*,
                                 const brenvik::runtime::ArgumentSlot*);

namespace brenvik::shell {
namespace {

using dictionary::RecordType;

class ProgramEndTest : public ProgramFixture {};

// A window that stays open until it is asked to close.
class Holding final : public framework::WindowController {
 public:
  explicit Holding(runtime::WindowSystem& system) : WindowController(system, "Holding") {}
  framework::HandlerResult SetUp() override {
    WindowController::SetUp();
    runtime::WindowSpec spec;
    spec.title = "Holding";
    OpenWindow(spec);
    return framework::HandlerResult::kGoOn;
  }
};

TEST_F(ProgramEndTest, AProcedureEndsTheProgramAfterEveryThreadClosedItsFiles) {
  std::promise<void> holding;
  // Payers holds the Users table open on its own thread until the end.
  setup.main.procedures["BrowsePayers"] = [&](const ProcedureStart&) {
    dictionary::thread_dictionary().relations(RecordType::Users).OpenRelated();
    holding.set_value();
    Holding(system).Run();
  };
  setup.main.procedures["BrowseOperators"] = [](const ProcedureStart&) { framework::EndProgram("Disk Error"); };
  start();
  ASSERT_EQ(choose(-21), runtime::MenuChoice::posted);
  ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  front_end->answer_message_box("Brenvik15", runtime::kButtonOk);
  choose(-23);
  runtime::join_thread(main_thread);
  main_thread = 0;

  const auto boxes = front_end->message_boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Disk Error");
  EXPECT_TRUE(program_end_text().has_value());
  // No thread of the program holds the table any more: it can be removed.
  dictionary::FileInstance users(dictionary::record_type(RecordType::Users));
  users.control_block().driver_entry = &BRISQUET;
  users.set_file_name(workdir.file("USERS"));
  runtime::file_remove(users.control_block());
  EXPECT_EQ(runtime::current_thread_context().errors().error_code(), 0);
  runtime::file_destroy(users.control_block());
  reset_program_end();
}

}  // namespace
}  // namespace brenvik::shell
