/*
 * Makes a uniquely named directory under the system's temporary folder, hands out empty subfolders
 * and deletes the whole tree on destruction.
 */
#include "drivers/table_journal/crash_temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace brenvik::table::crash {

TempFolder::TempFolder() {
  const std::string pattern = (std::filesystem::temp_directory_path() / "brenvik-journal-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::fresh_sub(const std::string& name) const {
  const std::string sub = path_ + "/" + name;
  // Clears what an earlier call with the same name left behind.
  std::filesystem::remove_all(sub);
  std::filesystem::create_directory(sub);
  return sub;
}

}  // namespace brenvik::table::crash
