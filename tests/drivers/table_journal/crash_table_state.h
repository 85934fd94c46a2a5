#pragma once
// The logical content of table files (every entry, read through a cursor) and
// the verdict on a folder of files left by a crash: opened for reading they
// stay byte for byte as they are, opened for writing they recover, the
// checker finds them sound, and each shows exactly its old or its new content.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/open_mode.h"
#include "drivers/table_journal/crash_image.h"

namespace brenvik::table::crash {

inline constexpr int kReadShared = open_mode::kReadOnly | open_mode::kDenyNone;
inline constexpr int kWriteShared = open_mode::kReadWrite | open_mode::kDenyNone;
inline constexpr int kCreateShared = open_mode::kCreate | kWriteShared;

using Entries = std::vector<PageEntry>;

// The owner every open below gives (none while no ScopedOwner lives): with
// one, the files are enciphered with the built-in cipher, and the checker
// deciphers them with the same owner.
class ScopedOwner {
 public:
  explicit ScopedOwner(std::string owner);
  ~ScopedOwner();
  ScopedOwner(const ScopedOwner&) = delete;
  ScopedOwner& operator=(const ScopedOwner&) = delete;
};
FileKey current_owner_key();

// Every entry after the LowEntry, in key order (the file must be open).
Entries read_entries(TableFile& file);
// Opens, reads, closes; throws std::runtime_error when the open fails.
Entries read_entries(const std::string& path, int mode = kReadShared);

// Opens (creating when missing), lets `change` work on the file's tree out of
// read state, commits and closes. Throws std::runtime_error on any error.
void change_file(const std::string& path, const std::function<void(BTree&, TableFile&)>& change);

// The checker's findings over the file, one per line; empty when sound.
std::string checker_findings(const std::string& path);

struct FileStates {
  Entries before;
  Entries after;
};

struct CrashVerdict {
  std::string findings;             // empty when every rule held
  std::map<std::string, bool> new_content;  // per file judged: it shows the new content
};

// Writes `images` into `folder` and judges them; `states` names the table
// files to open (other images, such as control files, are only written and
// checked). `together`: all files must show the same side (a transaction).
CrashVerdict judge_crash(const std::string& folder, const FileImages& images,
                        const std::map<std::string, FileStates>& states, bool together);

}  // namespace brenvik::table::crash
