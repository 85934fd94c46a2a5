// Folder and file dialogs: the model's request shown as a QFileDialog, the
// path chosen (or nothing, cancelled) the answer on the asking thread.

#include <QApplication>
#include <QFileDialog>
#include <filesystem>
#include <future>

#include "gui_fixture.h"
#include "runtime/file_dialog.h"
#include "support/temp_dir.h"

namespace brenvik::gui::testing {
namespace {

using namespace runtime;

// Drives the blocking file_dialog call from two sides: a worker thread asks, while the test thread
// pumps Qt, finds the visible QFileDialog and acts as the user. ask starts the call and returns a
// future; the test pumps until shown_dialog finds the dialog and then accepts it, rejects it or
// drops the front end. The lookup takes the first visible match, so a test keeps one dialog up at
// a time.
QFileDialog* shown_dialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) return d;
  }
  return nullptr;
}

class FileDialogTest : public GuiTest {
 protected:
  std::future<std::optional<std::string>> ask(FileDialogRequest request) {
    return std::async(std::launch::async, [this, request] { return file_dialog(system, request); });
  }
  brenvik::testing::TempDir dir;
};

TEST_F(FileDialogTest, AFolderChosenIsTheAnswer) {
  std::filesystem::create_directory(dir.file("2015"));
  FileDialogRequest request;
  request.title = "Choose the data folder";
  request.start_folder = dir.path();
  auto answer = ask(request);
  ASSERT_TRUE(pump_until([] { return shown_dialog() != nullptr; }));
  QFileDialog* dialog = shown_dialog();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose the data folder"));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
  EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(dir.path()));
  dialog->setDirectory(QString::fromStdString(dir.file("2015")));  // the user went into it
  // QFileDialog makes accept() protected, so the call goes through QDialog, where it is public;
  // being virtual, it still runs QFileDialog's version.
  static_cast<QDialog*>(dialog)->accept();  // as the Choose button does
  // The zero wait merely polls, so Qt events keep running on this thread while the answer is on
  // its way.
  ASSERT_TRUE(pump_until([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(answer.get(), dir.file("2015"));
}

TEST_F(FileDialogTest, CancelledAndDroppedDialogsAnswerNothing) {
  FileDialogRequest request;
  request.kind = FileDialogKind::open_file;
  request.title = "Open";
  request.start_folder = dir.path();
  auto cancelled = ask(request);
  ASSERT_TRUE(pump_until([] { return shown_dialog() != nullptr; }));
  EXPECT_EQ(shown_dialog()->fileMode(), QFileDialog::ExistingFile);
  shown_dialog()->reject();
  ASSERT_TRUE(pump_until([&] { return cancelled.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(cancelled.get(), std::nullopt);

  auto dropped = ask(request);
  ASSERT_TRUE(pump_until([] { return shown_dialog() != nullptr; }));
  // Nothing pumps Qt after this, so the get() below returns only if the asking thread is released
  // without further events here.
  front_end.reset();  // the front end goes with the dialog up
  EXPECT_EQ(dropped.get(), std::nullopt);
}

}  // namespace
}  // namespace brenvik::gui::testing
