/*
 * Turns a driver's filter and a file name into a request for the runtime's file dialog and hands
 * back the name chosen. The filter is cut at each "|" into descriptions and pattern lists, and
 * each pair is rewritten in turn. The start folder is worked out from the file name alone, and
 * nothing is kept between calls.
 */
#include "drivers/base/file_open_dialog.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "runtime/driver_names.h"
#include "runtime/file_dialog.h"

namespace brenvik::drivers {
namespace {

// The parts are views into the text passed in, which must outlive them. Empty parts are kept, so
// descriptions stay at even places and patterns at odd ones: "a||b" gives three parts.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "Text Files (*.txt,*.doc)" without its own pattern list.
std::string_view bare_description(std::string_view description) {
  description = trimmed(description);
  // Searching from the end keeps earlier parentheses: "Files (old) (*.txt)" becomes "Files (old)".
  const std::size_t open = description.rfind('(');
  if (!description.empty() && description.back() == ')' && open != std::string_view::npos)
    description = trimmed(description.substr(0, open));
  return description;
}

}  // namespace

std::string front_end_filter(std::string_view driver_filter) {
  if (trimmed(driver_filter).empty()) return {};
  const std::vector<std::string_view> parts = split(driver_filter, '|');
  std::string out;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    std::string patterns;
    if (i + 1 < parts.size()) {
      for (std::string_view pattern : split(parts[i + 1], ';')) {
        pattern = trimmed(pattern);
        if (pattern.empty()) continue;
        if (!patterns.empty()) patterns += ' ';
        patterns += pattern == "*.*" ? std::string_view("*") : pattern;
      }
    }
    // A description with no patterns after it, or only blank ones, shows every file.
    if (patterns.empty()) patterns = "*";
    if (!out.empty()) out += ";;";
    out += std::string(bare_description(parts[i])) + " (" + patterns + ")";
  }
  return out;
}

std::string folder_of(std::string_view file) {
  const std::string name = runtime::with_linux_separators(trimmed(file));
  if (name.empty()) return {};
  std::error_code error;
  // Made absolute before its parent is taken, because a bare name such as "data.txt" has no parent
  // folder of its own.
  const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(name), error).parent_path();
  if (error) return {};
  return folder.lexically_normal().string();
}

FileDialogAnswer show_file_open_dialog(runtime::WindowSystem& system, const std::string& title,
                                       std::string_view filter, std::string_view file) {
  runtime::FileDialogRequest request;
  request.kind = runtime::FileDialogKind::open_file;
  request.title = title;
  request.start_folder = folder_of(file);
  request.filter = front_end_filter(filter.empty() ? std::string_view("All Files (*.*)|*.*") : filter);
  const std::optional<std::string> chosen = runtime::file_dialog(system, std::move(request));
  // A cancelled dialog and an empty name both return the answer as default-built.
  if (!chosen || chosen->empty()) return {};
  FileDialogAnswer answer;
  answer.result = 0;
  answer.file = *chosen;
  return answer;
}

}  // namespace brenvik::drivers
