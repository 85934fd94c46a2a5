#include "drivers/table/journal/table_file.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/table/journal/file_transaction.h"
#include "drivers/table/journal/table_file_io.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/open_mode.h"
#include "drivers/table/store/page_image.h"
#include "runtime/error_codes.h"

namespace brenvik::table {

TableFile::TableFile() : physical_(std::make_unique<PhysicalFile>()) {}

TableFile::~TableFile() {
  // The transaction list must never keep a pointer to a file that is gone.
  if (state_.in_transaction) forget_transaction_file(*this);
  cache_.clear();
  physical_->close();
}

void TableFile::set_mode(int mode) {
  mode_ = mode < 16 ? mode + open_mode::kDenyNone : mode;
  const int sharing = mode_ & open_mode::kSharingMask;
  shared_mode_ = sharing == open_mode::kDenyNone;
  deny_write_mode_ = sharing == open_mode::kDenyWrite;
}

int TableFile::open(const std::string& name, int mode, const FileKey& key) {
  const StateCheck check(*this, "open");
  state_.usable = false;
  state_.read_state = true;
  state_.dirty = false;
  drop_cache();
  forget_header();
  state_.access = Access::kNone;
  state_.commit_lock_held = false;
  lock_nesting_ = 0;
  set_mode(mode);
  cipher_failure_.reset();
  if (const int answer = physical_->open(name, mode_); answer != 0) return answer;
  if (key.enciphered()) {
    MadeCipher made = make_file_cipher(key);
    if (made.answer != 0) {
      cipher_failure_ = std::move(made.posted);
      physical_->close();
      return made.answer;
    }
    physical_->set_cipher(std::move(made.cipher));
  }
  if (read_header() != 0) {
    physical_->close();
    physical_ = std::make_unique<PhysicalFile>();
    return runtime::kInvalidDataFile;  // the header is damaged
  }
  // The open's access ends here: an opener between operations holds no
  // access byte (the next access reads the header again, cheaply while the
  // file is unchanged).
  state_.header_current = false;
  release_access();
  state_.usable = true;
  return 0;
}

int TableFile::reopen(int mode) {
  const StateCheck check(*this, "reopen");
  const int merged = open_mode::merge(mode_, mode < 16 ? mode + open_mode::kDenyNone : mode);
  const int current = mode_ & ~(open_mode::kCreate | open_mode::kCreateAlways);
  if (merged == current) return 0;
  set_mode(merged);
  if (const int answer = physical_->reopen(merged); answer != 0) return answer;
  // The new handle holds none of the old one's locks: take back what this
  // file holds.
  const Access access = state_.access;
  state_.access = Access::kNone;
  if (access != Access::kNone) (void)lock(access == Access::kReaderSlot ? LockKind::kReaderSlot : LockKind::kWriterByte, true);
  state_.access = access;
  if (state_.commit_lock_held) (void)lock(LockKind::kCommitRegion, true);
  if (locked_number_ != 0) (void)lock(LockKind::kWriterByte, false, locked_number_);
  return 0;
}

int TableFile::close() {
  const StateCheck check(*this, "close");
  const int committed = end_access();
  // A journal area left behind by this or an earlier commit goes; a pending
  // journal never does (truncate() looks at offset 0 first).
  int cut = 0;
  if (committed == 0 && state_.usable) {
    try {
      cut = truncate();
    } catch (const EngineFault&) {
      cut = 0;  // an unreadable header is the next opener's to report
    }
  }
  (void)cut;
  drop_cache();
  const int closed = physical_->close();
  state_.usable = false;
  forget_locks();
  return committed != 0 ? committed : closed;
}

int TableFile::remove() {
  const StateCheck check(*this, "remove");
  state_.dirty = false;
  drop_cache();
  state_.usable = false;
  const int answer = physical_->remove();
  forget_locks();
  return answer;
}

void TableFile::forget_locks() {
  // The system dropped every lock with the descriptor, and with it the
  // access; a commit cut off between its phases is the next opener's to
  // recover.
  state_.access = Access::kNone;
  state_.commit_lock_held = false;
  state_.phase_one_done = false;
}

TableFileSetting TableFile::setting() const noexcept {
  return {.handle_open = physical_->is_open(), .shared_mode = shared_mode_, .deny_write_mode = deny_write_mode_};
}

bool TableFile::writable() const noexcept { return (mode_ & open_mode::kAccessMask) != open_mode::kReadOnly; }

// Keeps C11 (commit rules, commit_phases.cpp).
int TableFile::truncate() {
  const StateCheck check(*this, "truncate");
  if (state_.in_transaction || state_.dirty || !writable() || !physical_->is_open()) return 0;
  // No writer may be putting a journal after the data, and no reader may be
  // reading one, while the file is cut.
  // Cutting only tidies, so it never waits: while another opener writes or
  // reads, nothing is cut (the next close tries again).
  const bool take_writer = shared_mode_ && state_.access != Access::kWriterByte;
  if (take_writer && lock(LockKind::kWriterByte, false) != 0) return 0;
  const bool take_commit = (shared_mode_ || deny_write_mode_) && !state_.commit_lock_held;
  if (take_commit) {
    if (lock(LockKind::kCommitRegion, false) != 0) {
      if (take_writer) (void)unlock(LockKind::kWriterByte);
      return 0;
    }
    state_.commit_lock_held = true;
  }
  TableFileHeader stored;
  const HeaderRead read = read_stored_header(stored);
  int answer = 0;
  if (read == HeaderRead::kOk && !stored.journal_pending() && physical_->length() > stored.end_of_data()) {
    answer = physical_->truncate(stored.end_of_data());
  }
  if (take_commit) (void)commit_lock(false);
  if (take_writer) (void)unlock(LockKind::kWriterByte);
  if (read == HeaderRead::kBad) raise_engine_fault(status::kHeaderUnreadableForCut, "header unreadable before truncation");
  return answer;
}

void TableFile::trim_cache() { cache_.trim(); }

void TableFile::drop_cache() {
  cache_.clear();
  journal_map_.clear();
}

void TableFile::require_header(int status) {
  if (read_header() != 0) raise_engine_fault(status, "the header cannot be read");
}

CachedPage& TableFile::cached(PageNumber number) {
  CachedPage* page = cache_.find(number);
  if (page == nullptr || !page->tree) throw std::logic_error("page " + std::to_string(number) + " is not cached");
  return *page;
}

CachedPage& TableFile::load_uncached(PageNumber number, int size_class) {
  if (state_.unlocked_access) lock_for_disk_read();
  const auto block = static_cast<std::uint32_t>(number);
  const auto home = static_cast<std::uint32_t>(block_offset(block));
  const auto journal_copy = journal_map_.find(home);
  const std::uint64_t at = journal_copy != journal_map_.end() ? journal_copy->second : home;
  Bytes& image = page_read_buffer_;
  image.resize(size_class_bytes(size_class));
  physical_->read_exact(at, as_io(image));
  TablePage decoded = decode_page(image);
  if (decoded.home_offset != home) {
    raise_engine_fault(status::kMisdirectedPage, "block " + std::to_string(block) + " holds the image of home offset " +
                                                     std::to_string(decoded.home_offset));
  }
  auto tree = std::make_unique<PageTree>(number, decoded);
  CachedPage& page = cache_.add(number);
  page.tree = std::move(tree);
  cache_.charge(page, decoded_page_memory(*page.tree));
  return page;
}

PageTree& TableFile::load_page(PageNumber number) {
  trim_cache();
  if (CachedPage* page = cache_.find(number)) {
    cache_.touch(*page);
    return *page->tree;
  }
  if (number < 0) {
    auto tree = std::make_unique<PageTree>(number, std::uint8_t{0});
    tree->insert(PageEntry{});  // the LowEntry
    CachedPage& page = cache_.add(number);
    page.tree = std::move(tree);
    cache_.charge(page, decoded_page_memory(*page.tree));
    // Only a change makes the empty root worth writing: a reader of a file
    // never committed must leave it as it is.
    if (!state_.read_state) mark_dirty(page);
    return *page.tree;
  }
  const TableFileHeader& regions = regions_in_move_ != nullptr ? *regions_in_move_ : header_;
  const int size_class = size_class_of_page(regions, number);
  if ((static_cast<std::uint32_t>(number) - regions.region_start[static_cast<std::size_t>(size_class)]) %
          static_cast<std::uint32_t>(size_class) !=
      0) {
    raise_engine_fault(status::kBlockOutsideRegions,
                       "block " + std::to_string(number) + " is not the first block of a page of class " +
                           std::to_string(size_class));
  }
  return *load_uncached(number, size_class).tree;
}

PageTree* TableFile::cached_page(PageNumber number) {
  CachedPage* page = cache_.find(number);
  if (page == nullptr || !page->tree) return nullptr;
  cache_.touch(*page);
  return page->tree.get();
}

PageNumber TableFile::root_page() {
  require_header(status::kHeaderUnreadable);
  if (header_.change_counter == 0) {
    header_.change_counter = 1;
    root_ = --temporary_counter_;
  }
  load_page(root_);
  return root_;
}

PageTree& TableFile::new_page(std::uint8_t level) {
  const PageNumber number = --temporary_counter_;
  auto tree = std::make_unique<PageTree>(number, level);
  CachedPage& page = cache_.add(number);
  page.tree = std::move(tree);
  mark_dirty(page);
  return *page.tree;
}

void TableFile::mark_dirty(CachedPage& page) {
  state_.dirty = true;
  cache_.mark_dirty(page);
}

void TableFile::mark_dirty(PageTree& tree) {
  CachedPage& page = cached(tree.number());
  if (page.tree.get() != &tree) throw std::logic_error("a page tree that this file does not hold");
  mark_dirty(page);
}

void TableFile::free_page(PageNumber number) {
  state_.dirty = true;
  if (CachedPage* page = cache_.find(number)) cache_.remove(*page);
  PageMoves moves;
  const TableFileHeader before = header_;
  free_page_place(header_, number, moves);
  apply_moves(moves, before);
}

void TableFile::move_page(PageNumber from, PageNumber to) { move_page(from, to, header_); }

void TableFile::move_page(PageNumber from, PageNumber to, const TableFileHeader& regions_before) {
  if (from == to) return;
  CachedPage* page = cache_.find(from);
  if (page == nullptr) {
    // Not in memory, so it has not moved yet: it lies where the regions as
    // they were before the placement step say. (A page may move twice in one
    // step, so where it ends up tells nothing of its class.)
    const int size_class = size_class_of_page(regions_before, from);
    if (size_class == 0) throw std::logic_error("page " + std::to_string(from) + " to move is not cached");
    page = &load_uncached(from, size_class);
  }
  mark_dirty(*page);
  cache_.renumber(*page, to);
  if (from == root_) {
    root_ = to;
    return;
  }
  const TreeEntry* first = page->tree->first();
  if (first == nullptr) raise_engine_fault(status::kMovedPageEmpty, "page " + std::to_string(from) + " has no entries");
  const Bytes key(first->key().begin(), first->key().end());
  // Loads below may evict clean pages but never this one: it is dirty.
  PageTree* at = &load_page(root_);
  while (true) {
    TreeEntry* separator = at->is_leaf() ? nullptr : at->find_not_greater(key);
    if (separator == nullptr) {
      raise_engine_fault(status::kMovedPageParentMissing, "no separator leads to page " + std::to_string(from));
    }
    if (separator->child() == from) {
      separator->set_child(to);
      mark_dirty(*at);
      return;
    }
    const std::uint8_t level = at->level();
    at = &load_page(separator->child());
    // Levels fall by one on the way down; anything else is a damaged tree
    // (a cycle would otherwise never end).
    if (at->level() + 1 != level) {
      raise_engine_fault(status::kMovedPageParentMissing,
                         "page " + std::to_string(separator->child()) + " of level " + std::to_string(at->level()) +
                             " below a page of level " + std::to_string(level));
    }
  }
}

void TableFile::apply_moves(PageMoves& moves, const TableFileHeader& regions_before) {
  // Every page read while the moves are applied (the moved pages and the
  // parents found on the way to them) is read by the regions before the step:
  // a page that has moved is in memory under its new number, so anything read
  // from the disk has not moved yet.
  const TableFileHeader* outer = regions_in_move_;
  regions_in_move_ = &regions_before;
  try {
    for (const PageMove& move : moves) move_page(move.from, move.to, regions_before);
  } catch (...) {
    regions_in_move_ = outer;
    throw;
  }
  regions_in_move_ = outer;
  moves.clear();
}

void TableFile::set_journal_copy(std::uint32_t home_offset, std::uint64_t journal_offset) {
  journal_map_[home_offset] = journal_offset;
}

PageImage TableFile::encode(const CachedPage& page) const {
  // Children without a place yet are written as 0 here and filled in by the
  // write pass, once every page has its place.
  return encode_page(page.tree->borrowed_table_page(), page.number < 0 ? 0 : static_cast<std::uint32_t>(page.number));
}

void TableFile::place_dirty_pages() {
  PageMoves moves;
  for (CachedPage* page = cache_.first_dirty(); page != nullptr; page = cache_.next_dirty(*page)) {
    if (!page->pending_image) page->pending_image = encode(*page);
    const int size_class = page->pending_image->size_class();
    const TableFileHeader before = header_;
    const PageNumber placed = place_page(header_, page->number, size_class, temporary_counter_, moves);
    apply_moves(moves, before);  // the page itself is among them, so `page` stays valid under its new number
    if (page->number != placed) throw std::logic_error("a placed page did not follow its moves");
  }
  const TableFileHeader before = header_;
  compact_regions(header_, moves);
  apply_moves(moves, before);
  // Pages that only moved (read in by a move after the walk passed) need
  // their images too.
  for (CachedPage* page = cache_.first_dirty(); page != nullptr; page = cache_.next_dirty(*page)) {
    if (!page->pending_image) page->pending_image = encode(*page);
  }
}

void TableFile::prepare_image(CachedPage& page) {
  if (page.number < 0) throw std::logic_error("a page without a place reached the write pass");
  if (!page.pending_image) page.pending_image = encode(page);
  PageImage& image = *page.pending_image;
  if (!page.tree->is_leaf()) {
    std::vector<std::uint32_t> children;
    for (PageNumber child : page.tree->child_numbers()) {
      if (child < 0) throw std::logic_error("a child without a place reached the write pass");
      children.push_back(static_cast<std::uint32_t>(child));
    }
    rewrite_child_list(image.bytes, children);
  }
  set_page_home_block(image.bytes, static_cast<std::uint32_t>(page.number));
}

void TableFile::write_at(std::uint64_t offset, Bytes& bytes) { physical_->write(offset, as_io(bytes)); }

void TableFile::write_header_at(std::uint64_t offset, const TableFileHeader& header) {
  const auto image = encode_table_header(header);
  Bytes bytes(image.begin(), image.end());
  write_at(offset, bytes);
}

void TableFile::forget_header() {
  state_.have_header = false;
  state_.header_current = false;
  state_.unlocked_access = false;
  header_ = TableFileHeader{};
  disk_header_.reset();
  root_ = 0;
  temporary_counter_ = 0;
  state_.phase_one_done = false;
}

}  // namespace brenvik::table
