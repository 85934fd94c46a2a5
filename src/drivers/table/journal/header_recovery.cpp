// TableFile: reading the header, and resolving a journal a commit left
// pending (replayed or discarded) before the file is used.

#include <algorithm>

#include "drivers/table/journal/journal_layout.h"
#include "drivers/table/journal/table_file.h"
#include "drivers/table/journal/table_file_io.h"
#include "drivers/table/journal/transaction_check.h"
#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {
namespace {

struct JournalWalk {
  bool complete = false;
  JournalLayout layout;
  TableFileHeader header;  // the committed header, the journal's last image
};

// The journal the header at offset 0 points at, if it is whole. Torn or
// malformed journals are not complete; a failing read is a fault. Keeps C3
// (commit rules, commit_phases.cpp).
JournalWalk walk_journal(PhysicalFile& file, const TableFileHeader& stored) {
  JournalWalk walk;
  if (stored.journal_end > file.length()) return walk;
  Bytes bytes(stored.journal_end - stored.journal_start);
  try {
    file.read_exact(stored.journal_start, as_io(bytes));
    walk.layout = parse_journal_layout(bytes, stored.journal_start);
  } catch (const EngineFault& fault) {
    if (fault.status() == status::kShortRead || fault.status() == status::kPageClassMismatch) return walk;
    throw;
  }
  const HeaderDecode decoded =
      decode_table_header(ByteView(bytes).subspan(walk.layout.header.image_offset - stored.journal_start));
  // The closing image names the journal it closes; one that names another is
  // a leftover of an older commit, not this one's.
  // A committed header always counts at least one commit.
  if (!decoded.header || decoded.header->journal_start != stored.journal_start ||
      decoded.header->journal_end != stored.journal_end || decoded.header->change_counter == 0) {
    return walk;
  }
  walk.header = *decoded.header;
  walk.complete = true;
  return walk;
}

}  // namespace

TableFile::HeaderRead TableFile::read_stored_header(TableFileHeader& out) {
  Bytes& image = header_read_buffer_;
  image.resize(kHeaderSize);
  const std::size_t got = physical_->read(0, as_io(image));
  if (got == 0) return HeaderRead::kEmpty;
  if (got < kHeaderSize) return HeaderRead::kBad;
  if (image == last_header_image_) {
    out = last_header_decoded_;
    return HeaderRead::kOk;
  }
  // A first commit writes its pages before the header, so a crash inside it
  // leaves the header's place unwritten (zeros): a file never committed.
  if (std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0; })) return HeaderRead::kEmpty;
  HeaderDecode decoded = decode_table_header(image);
  if (!decoded.header) return HeaderRead::kBad;
  out = *decoded.header;
  last_header_image_ = image;
  last_header_decoded_ = out;
  return HeaderRead::kOk;
}

// Phase two writes the new header over the commit-point header, and a crash
// can tear that write. Every other write at offset 0 changes only the first
// 64-byte unit (journal bounds, change counter), and in a torn phase-two
// write that unit, old or new, names the same journal. So a header that does
// not decode but whose first unit names a complete journal, closed by a
// header image naming the same bounds, stands for that journal's header: the
// journal is then replayed, which writes offset 0 whole again. Keeps C8
// (commit rules, commit_phases.cpp).
std::optional<TableFileHeader> TableFile::torn_header_stand_in() {
  Bytes image(kHeaderSize);
  try {
    if (physical_->read(0, as_io(image)) != kHeaderSize) return std::nullopt;
  } catch (const EngineFault&) {
    return std::nullopt;
  }
  if (load_le32(image, header_field::kHomeOffset) != 0 || load_le16(image, header_field::kStoredLength) != kHeaderSize ||
      !std::equal(kTableFileSignature.begin(), kTableFileSignature.end(), image.begin() + header_field::kSignature)) {
    return std::nullopt;
  }
  TableFileHeader bounds;
  bounds.journal_start = load_le32(image, header_field::kJournalStart);
  bounds.journal_end = load_le32(image, header_field::kJournalEnd);
  if (bounds.journal_start >= bounds.journal_end || bounds.journal_start % kBlockSize != 0) return std::nullopt;
  try {
    const JournalWalk walk = walk_journal(*physical_, bounds);
    if (walk.complete) return walk.header;
  } catch (const EngineFault&) {
  }
  return std::nullopt;
}

// Keeps C9 (commit rules, commit_phases.cpp).
int TableFile::read_header() {
  const StateCheck check(*this, "read_header");
  if (state_.header_current) return 0;
  if (try_unlocked_access()) return 0;
  if (take_access() != 0) return 1;  // not a conflict (those are waited out): a broken handle
  state_.header_current = true;
  // A journal replayed in memory only (by a reader) must reach home before
  // anything changes.
  const bool replayed_in_memory = !journal_map_.empty() || (disk_header_ && disk_header_->journal_pending());
  if (!shared_mode_ && state_.have_header && (state_.read_state || !replayed_in_memory)) return 0;

  TableFileHeader stored;
  HeaderRead read = HeaderRead::kBad;
  try {
    read = read_stored_header(stored);
  } catch (const EngineFault&) {
    read = HeaderRead::kBad;
  }
  if (read == HeaderRead::kBad) {
    if (const std::optional<TableFileHeader> stand_in = torn_header_stand_in()) {
      stored = *stand_in;
      read = HeaderRead::kOk;
    }
  }
  if (read == HeaderRead::kBad) {
    release_access();
    state_.header_current = false;
    return 1;
  }
  if (read == HeaderRead::kEmpty) {
    // A new file: its header lives in memory until the first commit.
    if (!state_.have_header || disk_header_) {
      drop_cache();
      header_ = TableFileHeader{};
      disk_header_.reset();
      root_ = 0;
      temporary_counter_ = 0;
      state_.have_header = true;
    }
    return 0;
  }
  // The cache is valid while offset 0 holds exactly what this file saw there
  // last (the working header differs from it after placement and commits).
  if (state_.have_header && disk_header_ && stored == *disk_header_ && (state_.read_state || !stored.journal_pending())) {
    return 0;
  }
  drop_cache();
  header_ = stored;
  disk_header_ = stored;
  root_ = header_.root_block;
  temporary_counter_ = 0;
  state_.have_header = true;
  if (!stored.journal_pending()) return 0;
  int answer = 0;
  try {
    answer = resolve_journal(stored);
  } catch (const EngineFault&) {
    answer = 1;
  }
  if (answer != 0) {
    // Try again at the next access, from what the disk then says.
    drop_cache();
    forget_header();
    release_access();
    return 1;
  }
  return 0;
}

int TableFile::with_writer_byte_for_journal(const std::function<int()>& work) {
  const bool take = deny_write_mode_ && !shared_mode_;
  if (take) {
    if (const int answer = lock(LockKind::kWriterByte, true); answer != 0) return answer;
  }
  const int answer = work();
  if (take) (void)unlock(LockKind::kWriterByte);
  return answer;
}

// Keeps C7 (commit rules, commit_phases.cpp).
int TableFile::resolve_journal(const TableFileHeader& stored) {
  const JournalWalk walk = walk_journal(*physical_, stored);
  bool discard = !walk.complete;
  if (walk.complete) {
    header_ = walk.header;
    root_ = header_.root_block;
    for (const JournalItem& page : walk.layout.pages) set_journal_copy(page.home_offset, page.image_offset);
    try {
      discard = transaction_check(*this) == 1;
    } catch (const EngineFault&) {
      discard = true;  // journal pages that do not decode were never a whole commit
    }
  }
  if (discard) {
    drop_cache();
    header_ = stored;
    root_ = header_.root_block;
    if (state_.read_state) return 0;  // the old state, as offset 0 shows it
  } else if (state_.read_state) {
    return 0;  // page reads go to the journal copies; nothing is written
  }
  if (!writable()) return 0;
  const int answer = with_writer_byte_for_journal([&] {
    if (!discard) {
      if (const int copied = copy_journal_home(stored); copied != 0) return copied;
    }
    return write_back_header();
  });
  if (answer != 0) return answer;
  drop_cache();
  header_ = *disk_header_;
  root_ = header_.root_block;
  return 0;
}

int TableFile::copy_journal_home(const TableFileHeader& stored) {
  Bytes bytes(stored.journal_end - stored.journal_start);
  physical_->read_exact(stored.journal_start, as_io(bytes));
  const JournalLayout layout = parse_journal_layout(bytes, stored.journal_start);
  physical_->clear_sticky_error();
  auto copy = [&](const JournalItem& item) {
    const auto from = static_cast<std::ptrdiff_t>(item.image_offset - stored.journal_start);
    Bytes image(bytes.begin() + from, bytes.begin() + from + static_cast<std::ptrdiff_t>(item.image_size()));
    write_at(item.home_offset, image);
  };
  for (const JournalItem& page : layout.pages) copy(page);
  copy(layout.header);
  return physical_->sticky_error();
}

// Keeps C6 (commit rules, commit_phases.cpp).
int TableFile::write_back_header() {
  if (const int flushed = physical_->flush(); flushed != 0) return flushed;
  Bytes image(kHeaderSize);
  physical_->read_exact(0, as_io(image));
  HeaderDecode decoded = decode_table_header(image);
  if (!decoded.header) raise_engine_fault(status::kPageClassMismatch, "header at offset 0: " + decoded.check.detail);
  TableFileHeader header = *decoded.header;
  header.journal_start = header.journal_end = static_cast<std::uint32_t>(header.end_of_data());
  // The count moves so that every opener sees the file changed; a file that
  // was never committed stays so (it has no root to show).
  if (header.change_counter != 0) ++header.change_counter;
  write_header_at(0, header);
  int answer = physical_->sticky_error();
  if (answer == 0) answer = physical_->flush();
  if (answer != 0) return answer;
  disk_header_ = header;
  return 0;
}

}  // namespace brenvik::table
