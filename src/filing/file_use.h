#pragma once
// One use of a file object for the length of a scope: opened on entry (the
// file object reports a failure), given back on exit.

#include <cstdint>

#include "dictionary/dictionary_file.h"

namespace brenvik::filing {

// Open modes: access in bits 0-1, sharing in bits 4-6.
inline constexpr std::int32_t kReadWriteDenyNone = 0x42;
// A work file of this run alone: nobody else may write it, so the driver
// buffers it and takes no lock for each record.
inline constexpr std::int32_t kReadWriteDenyWrite = 0x22;
inline constexpr std::int32_t kReadOnlyDenyWrite = 0x20;

class FileUse {
 public:
  explicit FileUse(framework::FileAccess& file) : file_(file), opened_(file.Open() == 0) {}
  // Opened with `mode`; the file object gets its usual mode back afterwards.
  FileUse(framework::FileAccess& file, std::int32_t mode) : file_(file), restore_mode_(true) {
    file_.SetOpenMode(mode);
    opened_ = file_.Open() == 0;
  }
  ~FileUse() { close(); }
  FileUse(const FileUse&) = delete;
  FileUse& operator=(const FileUse&) = delete;

  bool opened() const { return opened_; }
  // Gives the use back now (before a file is removed).
  void close() {
    if (opened_) file_.Close();
    opened_ = false;
    if (restore_mode_) file_.SetOpenMode(kReadWriteDenyNone);
    restore_mode_ = false;
  }

 private:
  framework::FileAccess& file_;
  bool opened_ = false;
  bool restore_mode_ = false;
};

}  // namespace brenvik::filing
