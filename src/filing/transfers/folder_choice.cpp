/*
 * Handles the folders of the transfer windows: it runs the folder dialog, brings names to one form
 * ending in "/", tests a file for content and shows the box for a folder without data. Callers can
 * append a file name directly to a folder that is not empty.
 */
#include "filing/transfers/folder_choice.h"

#include <filesystem>
#include <system_error>

#include "runtime/file_dialog.h"
#include "runtime/message_box.h"

namespace brenvik::filing::transfers {

std::string with_slash(std::string folder) {
  while (!folder.empty() && folder.back() == ' ') folder.pop_back();
  // "/data  " becomes "/data/", while a name of blanks alone stays empty and never turns into the
  // root "/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::optional<std::string> choose_folder(runtime::WindowSystem& system, const std::string& start, std::string title) {
  runtime::FileDialogRequest request;
  request.kind = runtime::FileDialogKind::folder;
  request.title = std::move(title);
  request.start_folder = with_slash(start);
  std::optional<std::string> chosen = runtime::file_dialog(system, std::move(request));
  if (!chosen || chosen->empty()) return std::nullopt;
  return with_slash(*chosen);
}

bool holds_data(const std::string& path) {
  // With an error code these calls report a missing or unreadable file as false instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const auto size = std::filesystem::file_size(path, ec);
  return !ec && size > 0;
}

void tell_no_data(runtime::WindowSystem& system, bool french) {
  runtime::MessageBoxRequest box;
  // The literal is split after \xE9 because a hex escape would take the following "e" as another
  // digit.
  box.title = french ? "Aucune donn\xE9" "e disponible" : "No Data Available";
  box.text = french ? "Le r\xE9" "pertoire \xAB de \xBB que  vous avez choisi\nne contient aucune donn\xE9" "e \xE0 transf\xE9rer."
                    : "The from directory selected by you\ncontains no data available for transfer.";
  box.icon = runtime::MessageIcon::hand;
  box.beep = true;
  runtime::message_box(system, std::move(box));
}

}  // namespace brenvik::filing::transfers
