#pragma once
// Folder and file dialogs: a request to the front end that blocks the asking
// thread until the user chose or cancelled, like a message box (every
// window of the asking thread is blocked meanwhile). The process never
// changes its working directory, so the dialog is told where to start.

#include <optional>
#include <string>

namespace brenvik::runtime {

class WindowSystem;

enum class FileDialogKind { folder, open_file, save_file };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::folder;
  std::string title;
  std::string start_folder;  // empty: the start directory
  std::string filter;        // files: "Text files (*.txt)"; empty: every file
  int thread = 0;            // filled in by file_dialog: the asking thread
};

// The path chosen; nullopt when cancelled, with no front end attached, or
// when the front end drops the request unanswered.
std::optional<std::string> file_dialog(WindowSystem& system, FileDialogRequest request);

}  // namespace brenvik::runtime
