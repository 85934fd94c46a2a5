#pragma once
// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.

#include <string>

namespace brenvik::table::crash {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const noexcept { return path_; }
  // A sub-folder, created (emptied when it exists).
  std::string fresh_sub(const std::string& name) const;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace brenvik::table::crash
