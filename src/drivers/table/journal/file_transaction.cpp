/*
 * Keeps one process-wide list of table files taking part in a transaction and makes their commits
 * succeed or fail together. Files join through add_to_transaction; commit_transaction then picks
 * the changed ones, commits a single one directly and sends two or more through commit_across,
 * which brackets their phase-one commits between inserting a number in a control file and deleting
 * it. Both outcomes end in rollback_locked, which empties the list and releases the commit locks.
 * The public functions that touch the shared state take its mutex, while the internal helpers
 * expect it to be held already.
 */
#include "drivers/table/journal/file_transaction.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>

#include "drivers/table/journal/read_state_lift.h"
#include "drivers/table/journal/table_file.h"
#include "drivers/table/journal/transaction_check.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/open_mode.h"
#include "platform/clock.h"
#include "runtime/error_codes.h"

namespace brenvik::table {
namespace {

struct TransactionState {
  std::mutex mutex;  // the driver serialises transactions; this keeps the bookkeeping sound anyway
  // Plain pointers, not owned: a file must be taken out through forget_transaction_file before it
  // dies.
  std::vector<TableFile*> files;  // head first
  std::vector<std::string> control_files;
  std::optional<std::string> control_file_name;
  std::uint32_t last_number = 0;
};

TransactionState& state() {
  static TransactionState s;
  return s;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 may have.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct NameParts {
  std::string directory, base, extension;
};

// The dot is searched only after the last slash, so a dot in a directory name is not taken for an
// extension: "d.x/a.b.c" gives "d.x/", "a.b" and ".c", and "d.x/a" has an empty extension. The
// three parts joined give the name back.
NameParts split_name(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  NameParts parts;
  parts.directory = slash == std::string::npos ? std::string{} : name.substr(0, slash + 1);
  const std::string file = name.substr(parts.directory.size());
  const std::size_t dot = file.rfind('.');
  parts.base = dot == std::string::npos ? file : file.substr(0, dot);
  parts.extension = dot == std::string::npos ? std::string{} : file.substr(dot);
  return parts;
}

Bytes number_key(std::uint32_t number) {
  Bytes key(4);
  store_le32(key, 0, number);
  return key;
}

// Replacing comes first so that a marker left by an earlier transaction is overwritten instead of
// joined by a second one.
void put_marker(TableFile& file, std::uint32_t number, const std::string& control_text) {
  const ReadStateLift lift(file);
  BTree tree(file);
  PageEntry marker = transaction_marker(number, control_text);
  if (!tree.replace_entry(marker)) tree.insert_entry(std::move(marker));
}

std::uint32_t seconds_now() {
  const auto since = platform::current_clock().wall_now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

// The control file of one transaction, open with its writer byte held.
class ControlFile {
 public:
  explicit ControlFile(std::string path) : path_(std::move(path)) {}
  ~ControlFile() { (void)file_.close(); }
  ControlFile(const ControlFile&) = delete;
  ControlFile& operator=(const ControlFile&) = delete;

  // The read state is left before the header is read, so that a journal pending in the control
  // file is copied home and not merely replayed in memory before the number is inserted.
  int open() {
    if (const int answer = file_.open(path_, open_mode::kCreate | open_mode::kReadWrite | open_mode::kDenyNone);
        answer != 0) {
      return answer;
    }
    if (const int answer = file_.leave_read_state(); answer != 0) return answer;
    return file_.read_header() == 0 ? 0 : runtime::kInvalidDataFile;
  }
  // Inserts a number it does not hold yet, at least `wanted`, and commits.
  int insert_free_number(std::uint32_t wanted, std::uint32_t& number) {
    BTree tree(file_);
    number = wanted;
    while (tree.find_entry(number_key(number)) != nullptr) ++number;
    tree.insert_entry(PageEntry::from_parts(number_key(number), Bytes{}));
    return file_.commit();
  }
  int remove_number(std::uint32_t number) {
    BTree tree(file_);
    (void)tree.delete_entry(number_key(number));
    return file_.commit();
  }

 private:
  std::string path_;
  TableFile file_;
};

// Every changed file's journal goes; answers whether all of them went.
bool discard_journals(const std::vector<TableFile*>& files) {
  // One failure does not end the loop: the remaining journals are still discarded, and the result
  // only tells the caller whether the number may be deleted.
  bool all = true;
  for (TableFile* file : files) {
    try {
      if (file->write_back_header() != 0) all = false;
    } catch (const EngineFault&) {
      all = false;
    }
  }
  return all;
}

int commit_across(const std::vector<TableFile*>& changed, TransactionState& s) {
  std::vector<std::string> defaults;
  // Runs parallel to `changed`: defaults[i] belongs to changed[i], which the marker loop below
  // relies on.
  for (TableFile* file : changed) defaults.push_back(default_control_file_name(file->physical().name()));
  const std::string control_path = s.control_file_name ? *s.control_file_name : *std::min_element(defaults.begin(), defaults.end());

  ControlFile control(control_path);
  if (const int answer = control.open(); answer != 0) return answer;
  std::uint32_t number = 0;
  const std::uint32_t now = seconds_now();
  // With a last number of 1000 and a clock still at 1000 the search starts at 1001; if the control
  // file already holds 1001, the transaction gets 1002.
  if (const int answer = control.insert_free_number(std::max(now, s.last_number + 1), number); answer != 0) {
    return answer;
  }
  s.last_number = number;

  // Commit locks in one order, so that two processes never wait on each other.
  std::vector<TableFile*> by_name = changed;
  std::sort(by_name.begin(), by_name.end(),
            [](TableFile* a, TableFile* b) { return a->physical().name() < b->physical().name(); });
  int error = 0;
  for (TableFile* file : by_name) {
    if ((error = file->commit_lock(true)) != 0) break;
  }

  std::vector<TableFile*> journaled;
  for (std::size_t i = 0; error == 0 && i < changed.size(); ++i) {
    TableFile& file = *changed[i];
    // With a control file name set, the marker carries the full path even if it equals the file's
    // default.
    const bool is_default = !s.control_file_name && same_control_file(defaults[i], control_path);
    try {
      put_marker(file, number, is_default ? std::string(kDefaultMarkerText) : control_path);
      error = file.commit_phase_one();
    } catch (const EngineFault& fault) {
      // A fault becomes an ordinary error here, so that the journals already written are still
      // discarded below instead of being skipped by an exception.
      error = fault.status();
    }
    if (error == 0) journaled.push_back(&file);
  }
  // If a lock or the first phase one failed, `journaled` is empty, nothing needs discarding and
  // the number is deleted. The file that failed is not in `journaled`, since its own phase one
  // abandons its changes.
  bool remove = true;
  if (error != 0) remove = discard_journals(journaled);
  if (remove) {
    // The commit point.
    const int removed = control.remove_number(number);
    if (removed != 0 && error == 0) {
      // The number is still there, so recovery would discard every journal:
      // do it now and answer the failure.
      (void)discard_journals(journaled);
      error = removed;
    }
  }
  if (error == 0) {
    // Results are ignored because the commit has already happened: a file whose phase two fails
    // keeps its journal, which the next access replays.
    for (TableFile* file : changed) (void)file->commit_phase_two();
  }
  return error;
}

}  // namespace

bool same_control_file(const std::string& a, const std::string& b) {
  const NameParts x = split_name(a);
  const NameParts y = split_name(b);
  return lower(x.directory) == lower(y.directory) && lower(x.extension) == lower(y.extension) && x.base == y.base;
}

void add_to_transaction(TableFile& file) {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  // Joining again keeps the file's place in the list.
  if (std::find(s.files.begin(), s.files.end(), &file) == s.files.end()) {
    file.set_in_transaction(true);
    s.files.insert(s.files.begin(), &file);
  }
  if (s.control_file_name) return;
  const std::string& name = file.physical().name();
  if (name.empty() || name.back() == '/') return;
  const std::string control = default_control_file_name(name);
  for (const std::string& known : s.control_files) {
    if (same_control_file(known, control)) return;
  }
  // When this raises, the file is already marked and listed, so it stays in the transaction until
  // that ends.
  if (s.control_files.size() >= kMaxControlFiles) {
    raise_engine_fault(status::kTooManyControlFiles, "a transaction over more than 100 control files");
  }
  s.control_files.push_back(control);
}

namespace {

// The caller holds the mutex, which is not recursive, so code inside this file must use this and
// not rollback_transaction. After a successful commit the files are no longer dirty and only their
// locks are released; files never reached by a failed commit lose their changes here.
void rollback_locked(TransactionState& s) {
  for (TableFile* file : s.files) {
    file->set_in_transaction(false);
    if (file->dirty()) file->abandon_changes();
    (void)file->commit_lock(false);
  }
  s.files.clear();
  s.control_files.clear();
}

}  // namespace

int commit_transaction() {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  std::vector<TableFile*> changed;
  // The flags must drop first: while one is set, commit and both phases return 0 without writing
  // anything, which would look like success.
  for (TableFile* file : s.files) file->set_in_transaction(false);
  // List order is the order files joined, last first.
  for (TableFile* file : s.files) {
    if (file->dirty()) changed.push_back(file);
  }
  int answer = 0;
  try {
    if (changed.size() == 1) {
      answer = changed.front()->commit();
    } else if (changed.size() >= 2) {
      answer = commit_across(changed, s);
    }
  } catch (...) {
    rollback_locked(s);
    throw;
  }
  rollback_locked(s);
  return answer;
}

void forget_transaction_file(TableFile& file) {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  // Does nothing for a file not in the list; the control file set keeps any name the file added.
  std::erase(s.files, &file);
}

void rollback_transaction() {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  rollback_locked(s);
}

void set_control_file_name(std::optional<std::string> name) {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  // An empty name counts as none, so the default control files apply again.
  if (name && name->empty()) name.reset();
  s.control_file_name = std::move(name);
}

std::optional<std::string> control_file_name() {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  return s.control_file_name;
}

std::vector<TableFile*> transaction_files() {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  // A copy taken under the mutex; later joins or rollbacks do not show in it.
  return s.files;
}

std::vector<std::string> control_file_set() {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  return s.control_files;
}

std::uint32_t last_transaction_number() {
  TransactionState& s = state();
  const std::lock_guard<std::mutex> guard(s.mutex);
  return s.last_number;
}

}  // namespace brenvik::table
