#pragma once
// What a TableFile is doing at a moment, in one place: the flags that used to
// lie about the class, with the rules that bind them.
//
//   usable           open, with a header that decoded (open() .. close(), remove())
//   read_state       only reading: a change needs leave_read_state() first
//   access           the byte-range lock the current access holds between openers
//                    (shared mode only): a reader slot or the writer byte
//   commit_lock_held the commit region (commit_lock(), truncate())
//   have_header      the working header came from the disk or was made for a new file
//   header_current   the header was read under the current access (read_header())
//   dirty            changes wait in the cache for commit()
//   in_transaction   the file belongs to the open transaction (file_transaction.h)
//   phase_one_done   the commit point is on the disk and phase two is still to come
//   unlocked_access  the current access checked offset 0 without taking the reader
//                    slot (TableFile::UnlockedReads); the slot comes before any
//                    page is read from the disk
//
// The rules, kept by the functions named:
//
//  S1  A closed handle holds no lock: no access, no commit region, no commit
//      between its phases; the system dropped its locks with the descriptor.
//      (A TableFile that was never opened may still work in memory, as a
//      dynamic index does: its header is read from an empty file.)
//      (close, remove, open)
//  S2  The commit region is held only in shared and deny-write mode, the
//      modes in which other openers can read while offset 0 changes.
//      (commit_lock, truncate)
//  S3  Between the phases of a commit the handle is usable, its changes are
//      still marked and it is in no transaction: phase two writes exactly what
//      phase one journaled. (commit_phase_one, commit_phase_two,
//      abandon_changes)
//  S4  A header is current only when there is one. (read_header,
//      forget_header)
//  S5  An access without a lock is a reader's in shared mode, holds no
//      access byte and has a current header. (read_header,
//      lock_for_disk_read, release_access)
//
// Debug builds check the rules wherever the state changes (check_table_file_
// state aborts naming the broken rule); release builds check nothing.

#include <cstdint>
#include <string>

namespace brenvik::table {

struct TableFileState {
  enum class Access : std::uint8_t { kNone, kReaderSlot, kWriterByte };

  bool usable = false;
  bool read_state = true;
  Access access = Access::kNone;
  bool commit_lock_held = false;
  bool have_header = false;
  bool header_current = false;
  bool dirty = false;
  bool in_transaction = false;
  bool phase_one_done = false;
  bool unlocked_access = false;
};

// What the mode and the handle add to the state: how the file is shared, and
// whether the system still holds its descriptor.
struct TableFileSetting {
  bool handle_open = false;
  bool shared_mode = false;
  bool deny_write_mode = false;
};

// The first rule (S1 .. S4) the state breaks, with the flags that break it;
// empty when the state is legal.
std::string broken_table_file_rule(const TableFileState& state, const TableFileSetting& setting);

// Debug builds: aborts with the broken rule and where it was seen. Release
// builds: nothing.
#ifdef NDEBUG
inline void check_table_file_state(const TableFileState&, const TableFileSetting&, const char*) {}
#else
void check_table_file_state(const TableFileState& state, const TableFileSetting& setting, const char* where);
#endif

}  // namespace brenvik::table
