// The "DOS Driver String Builder", reached through the binary driver's
// interface object on the scripted front end.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "drivers/base/dev_windows.h"
#include "drivers/base/driver_interface.h"
#include "drivers/base/option_builder_window.h"
#include "support/scripted_front_end.h"

// Plays the user against the driver string builder: the builder runs on a procedure thread while
// the test reads the controls filled from the driver string, edits them, accepts, and checks the
// string that was written back.
extern "C" brenvik::drivers::DriverInterface* DOS_DrvGetInterface();

namespace brenvik::binary::testing {
namespace {

// Control numbers in the builder window, used both to read what is shown and to enter new values.
constexpr int kBuffers = 2, kQuickScan = 4;

TEST(BinaryBuilder, ShowsBuffersAndQuickScanAndWritesThemBack) {
  runtime::WindowSystem system;
  auto front = fakes::ScriptedFrontEnd::attach_to(system);
  fakes::ProcedureThreads threads(system);
  drivers::WindowDevDialogs dialogs(system);
  drivers::install_dev_dialogs(&dialogs);
  drivers::DriverInterface* interface = DOS_DrvGetInterface();
  EXPECT_TRUE(interface->is_kind(1));
  EXPECT_TRUE(interface->is_kind(2));
  std::string driver_string = "/FILEBUFFERS=3";
  std::promise<int> done;
  // Runs on its own thread, since the test must work the window before it collects the answer;
  // driver_string is captured by reference.
  const int thread = threads.start([&] { done.set_value(interface->builder_window(driver_string, false)); });
  const int window = front->window_of(thread);
  ASSERT_NE(window, 0);
  EXPECT_EQ(system.snapshot(window).title, "DOS Driver String Builder");
  EXPECT_EQ(system.window(window)->control(kBuffers).text, "3");
  EXPECT_EQ(system.window(window)->control(kQuickScan).selection, 1);  // Default
  // Selection 3 comes back as QUICKSCAN=ON below.
  EXPECT_TRUE(system.set_user_selection(window, kQuickScan, 3));
  EXPECT_TRUE(system.set_user_text(window, kBuffers, "not a number"));  // leaves it as it was
  EXPECT_TRUE(front->accept(window, drivers::kBuilderOk));
  // Waiting here also orders the builder's changes to driver_string before the reads that follow.
  EXPECT_EQ(done.get_future().get(), 1);
  runtime::join_thread(thread);
  EXPECT_NE(driver_string.find("FILEBUFFERS=3"), std::string::npos) << driver_string;
  EXPECT_NE(driver_string.find("QUICKSCAN=ON"), std::string::npos) << driver_string;
  // The installed pointer refers to a local, so it is withdrawn before dialogs goes out of scope.
  drivers::install_dev_dialogs(nullptr);
  interface->release();
}

}  // namespace
}  // namespace brenvik::binary::testing
