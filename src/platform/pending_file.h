#pragma once
// A file written for a person or the agency to take away (a return, a PDF, a
// work file another step reads): whole under its name or absent. It is
// written under a temporary name in its own folder, created new with an exact
// mode and no link followed, flushed to disk, checked to be still the file
// created (and as long as it should be), and only then renamed to its name.
// A writer that stops early, or a process that is killed, never leaves a
// file under the final name; the temporary files of a killed process are
// removed by remove_abandoned_files at the next run.
//
// Writers that reach the file by name (the drivers) get temp_path(): the
// file port refuses that name unless it still reaches the file created here.

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "platform/file_port.h"

namespace brenvik::platform {

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile() { abandon(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the temporary file beside `final_path` with `mode` exactly.
  std::error_code create(const std::string& final_path, unsigned mode = kPrivateFileMode);
  const std::string& final_path() const { return final_path_; }
  const std::string& temp_path() const { return temp_path_; }
  // The descriptor the create returned, open for writing (-1 when none).
  int descriptor() const { return fd_; }
  bool active() const { return fd_ >= 0; }

  // Flushes the file, checks that the name still reaches it and, when given,
  // that it holds `expected_size` bytes (EIO otherwise), then renames it to
  // the final name: over an existing file, or with `replace` false only when
  // no file has that name (EEXIST, and the file stays pending). On any other
  // failure the temporary file is removed.
  std::error_code commit(std::optional<std::uint64_t> expected_size = std::nullopt, bool replace = true);
  // Renames to another final name in the same folder (the next free number
  // of a series); as commit with replace false.
  std::error_code commit_as(const std::string& final_path, std::optional<std::uint64_t> expected_size = std::nullopt);
  // Removes the temporary file; nothing of it stays.
  void abandon() noexcept;

 private:
  std::error_code finish(const std::string& target, std::optional<std::uint64_t> expected_size, bool replace);

  std::string final_path_;
  std::string temp_path_;
  int fd_ = -1;
};

// Whether `name` (a file name, no folder) is a temporary name PendingFile gives.
bool is_pending_file_name(const std::string& name);

// Removes from `folder` the temporary files PendingFile made in processes of
// this machine that have ended (a killed run); files of live processes and of
// other stations stay. Answers how many were removed.
int remove_abandoned_files(const std::string& folder);

}  // namespace brenvik::platform
