// Folder and file dialogs through the scripted front end: answered from the
// script in order, by kind; what nobody scripted is cancelled and fails the
// test; without a front end a dialog is cancelled.
#include "runtime/file_dialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "runtime/window_system.h"
#include "support/scripted_front_end.h"

namespace brenvik::runtime {
namespace {

FileDialogRequest request(FileDialogKind kind, std::string title) {
  FileDialogRequest r;
  r.kind = kind;
  r.title = std::move(title);
  return r;
}

TEST(FileDialogTest, AnsweredFromTheScriptByKind) {
  WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  ui->answer_folder_dialog("/data/2015/");
  ui->answer_file_dialog(std::nullopt);
  ui->answer_file_dialog("/data/Wickgate.csv");
  EXPECT_EQ(file_dialog(system, request(FileDialogKind::folder, "Data")), "/data/2015/");
  EXPECT_EQ(file_dialog(system, request(FileDialogKind::open_file, "Import")), std::nullopt);
  EXPECT_EQ(file_dialog(system, request(FileDialogKind::save_file, "Export")), "/data/Wickgate.csv");
  EXPECT_EQ(ui->unanswered_dialogs(), 0u);
  ASSERT_EQ(ui->file_dialogs().size(), 3u);
  EXPECT_EQ(ui->file_dialogs()[1].title, "Import");
}

TEST(FileDialogTest, AnUnscriptedDialogFailsTheTestAndIsCancelled) {
  WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  ui->answer_file_dialog("/data/x.csv");  // a file answer does not serve a folder dialog
  std::optional<std::string> chosen = "untouched";
  EXPECT_NONFATAL_FAILURE(chosen = file_dialog(system, request(FileDialogKind::folder, "Data")),
                          "unexpected folder dialog \"Data\"");
  EXPECT_EQ(chosen, std::nullopt);
  EXPECT_EQ(ui->unanswered_dialogs(), 1u);
}

TEST(FileDialogTest, WithoutAFrontEndADialogIsCancelled) {
  WindowSystem system;
  EXPECT_EQ(file_dialog(system, request(FileDialogKind::folder, "Data")), std::nullopt);
}

}  // namespace
}  // namespace brenvik::runtime
