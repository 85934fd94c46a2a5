#pragma once
// The table files open in the process, and those open in each thread. A file
// opened twice through one list (its name compared ignoring case) is one
// TableFile with two users; the last release closes it. A file whose control
// block carries THREAD goes into the current thread's list, any other into the
// process-wide one.
//
// Like the rest of the engine, a list has no lock of its own: the process-wide
// list is used under the driver-wide lock, a thread's list by its thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "drivers/table/journal/table_file.h"

namespace brenvik::table {

class OpenTableFileList {
 public:
  struct Opened {
    // Listed even when the open failed (release it); null when the file is
    // listed under another owner (answer 36, nothing of it touched).
    TableFile* file = nullptr;
    int answer = 0;             // 0 or the open's error code
  };

  OpenTableFileList() = default;
  // Closes every file still listed.
  ~OpenTableFileList();
  OpenTableFileList(const OpenTableFileList&) = delete;
  OpenTableFileList& operator=(const OpenTableFileList&) = delete;

  // A listed name gets one more user; when `mode` asks for more than the file
  // was opened with, its handle is opened again with the merged mode (and that
  // reopen's answer is returned). Otherwise a new TableFile goes to the head
  // of the list with one user and is opened. A listed file opened with
  // another owner (password or cipher settings) answers 36 and gets no user.
  Opened open_shared(const std::string& name, int mode, const FileKey& key = {});
  // One user fewer; the file ends its access (commit, read state) and stays
  // open while others remain. The last user's release closes and frees it.
  // Answers the commit's or close's error. A file not in this list answers 0.
  int release(TableFile& file);
  // Closes and frees every file (a thread's list when the thread ends, the
  // process list when the driver is unloaded).
  void free_all();

  std::size_t size() const noexcept { return items_.size(); }
  // 0 for a file not in this list.
  int users(const TableFile& file) const noexcept;

  static OpenTableFileList& process_list();
  static OpenTableFileList& current_thread_list();
  static OpenTableFileList& for_file(bool thread_attribute) {
    return thread_attribute ? current_thread_list() : process_list();
  }

 private:
  struct Item {
    std::string name;
    std::unique_ptr<TableFile> file;
    int users = 0;
    OwnerDigest owner{};  // the owner it was opened with, never the text
  };
  std::vector<Item> items_;  // most recently added first
};

}  // namespace brenvik::table
