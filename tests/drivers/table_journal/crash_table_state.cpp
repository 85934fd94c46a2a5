/*
 * Puts a set of crashed file images on disk and turns what the engine and the checker make of them
 * into one text of findings. judge_crash reads every named file without write access and compares
 * the bytes before recover opens any for writing, because that second open may change them. Engine
 * calls answer with a code that require turns into an exception; judge_crash catches it per file
 * and makes it a finding, while change_file and read_entries let it reach their caller. The owner
 * text is one process-wide string used by the opens and the checker alike, so files must be judged
 * under the owner they were written with.
 */
#include "drivers/table_journal/crash_table_state.h"

#include <exception>
#include <stdexcept>

#include "bqtcheck/check_table_file.h"
#include "drivers/table/store/entry_cursor.h"

namespace brenvik::table::crash {
namespace {

std::string& owner_text() {
  static std::string owner;
  return owner;
}

void require(int answer, const std::string& what) {
  if (answer != 0) throw std::runtime_error(what + " answered " + std::to_string(answer));
}

enum class Side { before, after, neither };

const char* side_name(Side side) {
  switch (side) {
    case Side::before: return "old";
    case Side::after: return "new";
    case Side::neither: return "neither old nor new";
  }
  return "?";
}

Side side_of(const Entries& seen, const FileStates& states) {
  if (seen == states.after) return Side::after;  // first: a change that changes nothing is "new"
  if (seen == states.before) return Side::before;
  return Side::neither;
}

std::string entries_text(const Entries& entries) {
  std::string text = std::to_string(entries.size()) + " entries";
  return text;
}

// Resolves the journal through a writing open and answers what the file then
// holds, noting what broke.
Entries recover(const std::string& path, std::string& findings) {
  Entries recovered;
  {
    // The inner block destroys this TableFile before the path is opened again below.
    TableFile file;
    require(file.open(path, kWriteShared, current_owner_key()), "writing open of " + path);
    require(file.leave_read_state(), "leave_read_state");
    require(file.read_header(), "read_header");
    recovered = read_entries(file);
    if (file.header().journal_start != file.header().journal_end) findings += path + ": journal still pending\n";
    require(file.close(), "close after recovery");
  }
  // A fresh open sees only what reached the file, so content held just in the first TableFile's
  // memory shows up here as a difference.
  if (read_entries(path, kReadShared) != recovered) findings += path + ": recovery did not last\n";
  return recovered;
}

}  // namespace

ScopedOwner::ScopedOwner(std::string owner) { owner_text() = std::move(owner); }
// Clears the text instead of restoring an earlier one, so scopes must not be nested.
ScopedOwner::~ScopedOwner() { owner_text().clear(); }
FileKey current_owner_key() { return FileKey{owner_text(), nullptr}; }

Entries read_entries(TableFile& file) {
  BTree tree(file);
  EntryCursor cursor(tree);
  Entries out;
  for (const TreeEntry* e = cursor.first(); e != nullptr; e = cursor.next()) out.push_back(e->entry());
  return out;
}

Entries read_entries(const std::string& path, int mode) {
  TableFile file;
  require(file.open(path, mode, current_owner_key()), "open of " + path);
  Entries out = read_entries(file);
  require(file.close(), "close of " + path);
  return out;
}

void change_file(const std::string& path, const std::function<void(BTree&, TableFile&)>& change) {
  TableFile file;
  require(file.open(path, kCreateShared, current_owner_key()), "open of " + path);
  require(file.leave_read_state(), "leave_read_state");
  BTree tree(file);
  // If `change` throws, enter_read_state is not reached and the edits are not committed here.
  change(tree, file);
  require(file.enter_read_state(), "commit of " + path);
  require(file.close(), "close of " + path);
}

std::string checker_findings(const std::string& path) {
  // The crash edits write bare entries, not tables: only the structure is
  // checked, whatever a transaction marker suggests.
  bqtcheck::CheckOptions options;
  options.table_rules = bqtcheck::TableRules::never;
  if (!owner_text().empty()) options.owner = owner_text();
  std::string text;
  for (const auto& p : bqtcheck::check_table_file(path, options)) text += bqtcheck::format_problem(path, p) + "\n";
  return text;
}

CrashVerdict judge_crash(const std::string& folder, const FileImages& images,
                        const std::map<std::string, FileStates>& states, bool together) {
  write_images(folder, images);
  std::string findings;
  // Readers follow a pending journal without resolving it: nothing is written.
  std::map<std::string, Entries> read_only;
  for (const auto& [name, file_states] : states) {
    try {
      // The right side runs first, so a failed read leaves no entry for this name; the count()
      // test further down relies on that.
      read_only[name] = read_entries(folder + "/" + name, kReadShared);
    } catch (const std::exception& e) {
      findings += name + ": read-only: " + e.what() + "\n";
    }
  }
  // Goes over all images, not just `states`, so control files are compared too. It must stay ahead
  // of the recovery loop.
  for (const auto& [name, bytes] : images) {
    if (read_images(folder, {name})[name] != bytes) findings += name + ": changed by a read-only open\n";
  }
  std::map<std::string, Side> sides;
  for (const auto& [name, file_states] : states) {
    const std::string path = folder + "/" + name;
    try {
      const Entries recovered = recover(path, findings);
      const Side side = side_of(recovered, file_states);
      if (side == Side::neither) {
        findings += name + ": content is neither the old (" + entries_text(file_states.before) + ") nor the new (" +
                    entries_text(file_states.after) + ") but " + entries_text(recovered) + "\n";
      }
      // Old and new are each allowed alone, but a reader that saw old where recovery gives new is
      // a finding.
      if (read_only.count(name) != 0 && read_only[name] != recovered) {
        findings += name + ": a reader saw " + side_name(side_of(read_only[name], file_states)) +
                    " content, recovery gave " + side_name(side) + "\n";
      }
      sides[name] = side;
    } catch (const std::exception& e) {
      findings += name + ": recovery: " + e.what() + "\n";
    }
  }
  for (const auto& [name, bytes] : images) findings += checker_findings(folder + "/" + name);
  // A file whose recovery threw has no side and already has its finding, so the comparison is then
  // skipped.
  if (together && sides.size() == states.size()) {
    for (const auto& [name, side] : sides) {
      if (side != sides.begin()->second) {
        findings += "files of one transaction disagree: " + sides.begin()->first + " is " +
                    side_name(sides.begin()->second) + ", " + name + " is " + side_name(side) + "\n";
      }
    }
  }
  CrashVerdict verdict{std::move(findings), {}};
  // False covers "neither" as well as "old", and a file that failed to recover has no entry: look
  // at findings first.
  for (const auto& [name, side] : sides) verdict.new_content[name] = side == Side::after;
  return verdict;
}

}  // namespace brenvik::table::crash
