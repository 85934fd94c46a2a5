// SEND "IMPORTFILE" on DOS, with the development tool's dialogs on the
// window model: refused with 37 whether the file is open or not, directly
// and through the interface object; only on a file that is not open does
// the warning box "File Import" come first.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "binary_file_fixture.h"
#include "drivers/base/dev_windows.h"
#include "drivers/base/driver_interface.h"
#include "support/scripted_front_end.h"

extern "C" brenvik::drivers::DriverInterface* DOS_DrvGetInterface();

namespace brenvik::binary::testing {
namespace {

using namespace runtime;

class BinaryImport : public BinaryDriverTest {
 protected:
  void SetUp() override { drivers::install_dev_dialogs(&dialogs_); }
  void TearDown() override {
    drivers::install_dev_dialogs(nullptr);
    interface_->release();
  }
  // Runs `work` on a procedure thread (the box blocks its caller until the
  // front end answers); answers what it answered.
  int on_thread(const std::function<int()>& work) {
    std::promise<int> done;
    const int thread = threads_.start([&] { done.set_value(work()); });
    const int answer = done.get_future().get();
    join_thread(thread);
    return answer;
  }

  WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> front_ = fakes::ScriptedFrontEnd::attach_to(system_);
  fakes::ProcedureThreads threads_{system_};
  drivers::WindowDevDialogs dialogs_{system_};
  drivers::DriverInterface* interface_ = DOS_DrvGetInterface();
};

TEST_F(BinaryImport, AClosedFileIsRefusedAfterTheWarningBox) {
  write_bytes(file("closed.dat"), pattern(8));
  BinaryFile f(file("closed.dat"), Layout{8, 0});
  struct Case {
    const char* name;
    std::function<int()> import;
  };
  const std::vector<Case> cases = {
      {"SEND", [&] {
         file_send(f.fcb(), "IMPORTFILE");
         return error_code();
       }},
      {"the interface object", [&] { return interface_->import_file(f.fcb()); }},
  };
  std::size_t boxes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    front_->answer_message_box("File Import", kButtonOk);
    EXPECT_EQ(on_thread(c.import), kFileNotOpen);
    const std::vector<MessageBoxRequest> shown = front_->message_boxes();
    ASSERT_EQ(shown.size(), ++boxes);
    EXPECT_EQ(shown.back().title, "File Import");
    EXPECT_EQ(shown.back().text, "File Driver does not support File Import");
    EXPECT_EQ(shown.back().icon, MessageIcon::exclamation);
    EXPECT_EQ(shown.back().buttons, kButtonOk);
  }
  EXPECT_EQ(front_->unanswered_script(), 0u);
  EXPECT_EQ(read_bytes(file("closed.dat")), pattern(8));
}

TEST_F(BinaryImport, AnOpenFileIsRefusedWithoutABoxAndStaysOpen) {
  write_bytes(file("open.dat"), pattern(16));
  BinaryFile f(file("open.dat"), Layout{8, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  EXPECT_EQ(on_thread([&] { return interface_->import_file(f.fcb()); }), kFileNotOpen);
  EXPECT_EQ(on_thread([&] {
              file_send(f.fcb(), "IMPORTFILE");
              return error_code();
            }),
            kFileNotOpen);
  EXPECT_TRUE(front_->message_boxes().empty());
  // The file is still open where it was: the first record reads.
  file_set(f.fcb());
  file_next(f.fcb());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(f.record(), slice(pattern(16), 0, 8));
}

}  // namespace
}  // namespace brenvik::binary::testing
