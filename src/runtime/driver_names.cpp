/*
 * Turns a file name as the program writes it into a full Linux path, or refuses it. In /home,
 * "data\orders" with extension ".BQT" becomes "/home/data/orders.BQT".
 */
#include "runtime/driver_names.h"

#include <filesystem>
#include <system_error>

#include "runtime/error_codes.h"

namespace brenvik::runtime {
namespace {

constexpr std::size_t kMaxPartLength = 255;  // NAME_MAX of the file systems we run on

CheckedName refused() { return {kInvalidFilename, {}}; }

}  // namespace

std::string with_linux_separators(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool path_is_directory(std::string_view name) {
  // System calls stop at a zero byte and would test a shorter name than the one given.
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  std::error_code error;
  return std::filesystem::is_directory(with_linux_separators(name), error);
}

CheckedName check_name(std::string_view name, std::string_view default_extension) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return refused();
  std::string text = with_linux_separators(name);
  if (text.back() == '/') return refused();
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(text, error);
  if (error) return refused();
  path = path.lexically_normal();
  // Runs after normalising, so parts removed by ".." are not measured.
  for (const auto& part : path) {
    if (part.native().size() > kMaxPartLength) return refused();
  }
  std::string full = path.string();
  const std::string last = path.filename().string();
  if (last.empty() || last == "." || last == "..") return refused();
  // A dot anywhere in the last part counts, even a leading one: ".orders" gets no extension.
  if (last.find('.') == std::string::npos && default_extension != "." && !default_extension.empty()) {
    full += default_extension;
    if (last.size() + default_extension.size() > kMaxPartLength) return refused();
  }
  // The longest path accepted is 259 bytes.
  if (full.size() >= kMaxDriverPathLength) return refused();
  return {0, std::move(full)};
}

}  // namespace brenvik::runtime
