/*
 * Builds one key in two phases: the table's records are scanned into an external sort, then the
 * sorted values are inserted into the key's tree. build_index_entry opens the table if needed,
 * runs an IndexBuild and turns sort failures into an answer, while engine faults go on up. Within
 * the build, finish_index_batch is the one place that brings the stored count and build marker
 * into line and commits; it runs before each progress report, at the dirty-page limit and at the
 * end. A scan that stops early leaves its reason in answer_ or closed_.
 */
#include "drivers/table/tables/index_build.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "drivers/table/records/key_value.h"
#include "drivers/table/records/record_counts.h"
#include "drivers/table/records/record_text.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/tables/build_progress.h"
#include "drivers/table/tables/dynamic_index_file.h"
#include "drivers/table/tables/record_filter.h"
#include "drivers/table/tables/table_open.h"
#include "runtime/error_codes.h"
#include "runtime/external_sort.h"

namespace brenvik::table {
namespace {

bool is_dynamic(const drivers::DrvKCB& key) { return (key.attributes & drivers::kcb_attr::kDynamicIndex) != 0; }
bool is_index(const drivers::DrvKCB& key) { return (key.attributes & drivers::kcb_attr::kIndex) != 0; }
bool allows_duplicates(const drivers::DrvKCB& key) { return (key.attributes & drivers::kcb_attr::kDup) != 0; }

// 0 counts as "none" (no limit).
std::uint32_t smaller_mark(std::uint32_t a, std::uint32_t b) {
  // A plain minimum would let 0 win: marks 0 and 17 give 17, marks 40 and 17 also give 17.
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

// One BUILD of one key.
class IndexBuild {
 public:
  IndexBuild(drivers::DrvFCB& block, drivers::DrvKCB& key, const BuildRequest& request, bool full)
      : block_(block), key_(key), request_(request), full_(full), table_(*table_state(block)) {
    key_state_ = key_state(key);
    if (key_state_ == nullptr) throw std::logic_error("the key block has no key state");
  }

  // The answer; table_closed() says whether the table went away meanwhile.
  int run();
  bool table_closed() const { return closed_; }

 private:
  BTree& key_tree() { return key_state_->tree(); }
  std::uint8_t key_number() const { return key_state_->key_number; }

  std::uint32_t trim_index_from(std::uint32_t start);
  std::uint32_t scan_records_for_index(std::uint32_t start);
  bool report_progress();
  void add_index_entry(PageEntry entry, std::uint32_t record);
  int finish_index_batch();

  drivers::DrvFCB& block_;
  drivers::DrvKCB& key_;
  // Held by reference, so the request must outlive the build.
  const BuildRequest& request_;
  bool full_;
  TableState& table_;
  KeyState* key_state_ = nullptr;
  std::optional<runtime::FilterExpression> filter_;
  std::uint32_t scan_start_ = 0;  // of the scan in progress; 0 once every record was scanned
  std::uint32_t to_index_ = 0;
  std::uint32_t processed_ = 0;
  // The entries the key holds now; the stored count lags behind it until finish_index_batch.
  std::uint32_t kept_ = 0;
  // The lowest record number refused for its value, 0 for none.
  std::uint32_t first_duplicate_ = 0;
  int answer_ = 0;
  bool closed_ = false;
};

int IndexBuild::run() {
  if (request_.filter) {
    runtime::FilterProblem problem;
    filter_ = bind_record_filter(block_, *request_.filter, &problem);
    if (!filter_) return runtime::kInvalidFilterExpression;
  }
  std::uint32_t start = 1;
  if (is_dynamic(key_)) {
    const std::uint8_t number = key_number();
    // Detached first, because renewing frees the file the key state is attached to.
    key_state_->detach_file();
    key_state_->attach_file(renew_dynamic_index_file(key_), table_.table, number);
    add_count_entry(key_tree(), table_.table, number);
  } else if (!full_) {
    start = set_build_marker(key_tree(), table_.table, key_number(), 0, true);
  }
  // A marker of 0 means the key is complete; a dynamic index or a full build keeps start at 1 and
  // goes on.
  if (start == 0) return 0;

  // With start at 1 a full build trims every entry. A key that is no INDEX otherwise keeps its
  // entries, and add_index_entry skips those it meets again.
  kept_ = is_index(key_) || full_ ? trim_index_from(start) : count_entries(key_tree(), table_.table, key_number());
  const std::uint32_t records = count_entries(table_.tree(), table_.table, kRecordsCountIndex);
  // The subtraction is unsigned, so more entries than records must give 0 rather than wrap.
  to_index_ = records > kept_ ? records - kept_ : 0;
  processed_ = 0;

  while (start != 0 && answer_ == 0 && !closed_) start = scan_records_for_index(start);
  // Once the table is closed, its trees and the key state must not be touched, so the last batch
  // is skipped.
  if (closed_) return 0;
  // Runs after a cancel or a failed batch too, so the count and marker match the entries; its own
  // error counts only when there is no earlier one.
  const int finished = finish_index_batch();
  if (answer_ == 0) answer_ = finished;
  if (answer_ == 0 && first_duplicate_ != 0) {
    block_.duplicate_key = &key_;
    answer_ = runtime::kCreatesDuplicateKey;
  }
  return answer_;
}

// The key's entries of records numbered `start` or more go; answers how many
// stay.
std::uint32_t IndexBuild::trim_index_from(std::uint32_t start) {
  // Table number and key number lead each entry of this key, so the walk can stop at the first
  // entry without this prefix.
  Bytes prefix;
  append_be32(prefix, table_.table);
  prefix.push_back(key_number());
  EntryCursor cursor(key_tree());
  cursor.set(prefix);
  std::uint32_t kept = 0;
  for (const TreeEntry* e = cursor.next(); e != nullptr; e = cursor.next()) {
    ByteView key = e->key();
    if (key.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), key.begin())) break;
    if (entry_record_number(e->entry()) >= start) {
      cursor.remove();
    } else {
      ++kept;
    }
  }
  return kept;
}

bool IndexBuild::report_progress() {
  // Without a listener no batch is finished here either; the scan simply goes on.
  if (request_.events == nullptr || (block_.state & drivers::file_state::kBuildInProgress) == 0) return true;
  // The program runs meanwhile: another user of the file may commit it, or
  // the table may be closed (which commits). The key must be able to stand
  // as it is, its count and build marker saying how far the BUILD got.
  if (const int rc = finish_index_batch(); rc != 0) {
    answer_ = rc;
    return false;
  }
  block_.build_progress = build_percent(request_.pass, request_.passes, processed_, to_index_);
  switch (request_.events->progress(block_.build_progress)) {
    case BuildStep::go_on:
      return true;
    case BuildStep::cancel:
      answer_ = kBuildCancelled;
      return false;
    case BuildStep::table_closed:
      closed_ = true;
      return false;
  }
  return true;
}

std::uint32_t IndexBuild::scan_records_for_index(std::uint32_t start) {
  // Set before the first report, whose batch writes it as the marker. Left at 0, a half-built key
  // would be marked complete.
  scan_start_ = start;
  const std::size_t value_length = key_value_length(key_);
  // Each element is the key value followed by the record number, big-endian so that in byte order
  // equal values fall in record order.
  runtime::ExternalSort sort(value_length + 4);
  const std::int32_t mask = progress_mask(block_.build_progress_interval);
  std::int32_t counter = -1;
  if (!report_progress()) return 0;
  {
    Bytes record(block_.record_length);
    Bytes element;
    EntryCursor cursor(table_.tree());
    // Just below the first record to scan: a cursor on a key that is not
    // stored moves on from it.
    cursor.set(record_key(table_.table, start - 1));
    for (const TreeEntry* e = cursor.next(); e != nullptr; e = cursor.next()) {
      const EntryKeyInfo info = classify_entry_key(e->key());
      // The table's records lie together in the tree, so the first other entry ends the scan.
      if (info.kind != EntryKind::record || info.table != table_.table) break;
      ByteView stored = e->data();
      // The copy into `record` below relies on this: a longer image would run past its end.
      if (stored.size() != record.size()) {
        raise_engine_fault(status::kRecordImageLength, "record " + std::to_string(info.record) + " of " +
                                                           std::to_string(stored.size()) + " bytes");
      }
      --counter;
      // Tested before the record is counted: with mask 127 the first report in the loop comes at
      // the 127th record and shows 126 processed.
      if ((counter & mask) == 0 && !report_progress()) return 0;
      // Records left out below as null or filtered count too, since the percent follows the
      // records read.
      ++processed_;
      if (is_null_key(key_, stored)) continue;
      // Text is converted in a copy, so the stored image stays as it is while the filter and the
      // key value see the converted text.
      std::copy(stored.begin(), stored.end(), record.begin());
      convert_record_text(block_, record, false, table_.oem);
      if (filter_ && !filter_->accepts(record)) continue;
      element = build_key_value(table_, key_, record);
      append_be32(element, info.record);
      sort.add(element);
    }
  }
  sort.finish();
  Bytes element(value_length + 4);
  const bool duplicates = allows_duplicates(key_);
  while (sort.next(element)) {
    ByteView value = ByteView(element).first(value_length);
    const std::uint32_t record = load_be32(element, value_length);
    // A DUP entry carries the record number in its key. A unique entry has it as data, so two
    // records with the same value get the same key and the second one is noticed.
    PageEntry entry = duplicates
                          ? PageEntry::from_parts(key_entry_key(table_.table, key_number(), value, record))
                          : unique_key_entry(table_.table, key_number(), value, record);
    add_index_entry(std::move(entry), record);
    // Values arrive in value order, not record order, so a batch here cannot move the marker
    // forward: it stays at the scan's start or below.
    if (key_state_->file->cache().dirty_count() >= kBuildCommitPages) {
      if (const int rc = finish_index_batch(); rc != 0) {
        answer_ = rc;
        return 0;
      }
    }
  }
  // From here on only a duplicate can keep the marker from becoming 0.
  scan_start_ = 0;
  return 0;  // every record from `start` on was scanned
}

void IndexBuild::add_index_entry(PageEntry entry, std::uint32_t record) {
  BTree& tree = key_tree();
  const bool unique = !allows_duplicates(key_);
  // A DUP INDEX was trimmed and a dynamic index starts empty, so neither can hold the entry yet
  // and the lookup is spared. A maintained DUP key may hold it already.
  if (unique || (!is_index(key_) && !is_dynamic(key_))) {
    if (const TreeEntry* found = tree.find_entry(entry.key())) {
      // The same record number means the entry was there before this BUILD, which is no duplicate.
      if (unique && entry_record_number(found->entry()) != record) {
        first_duplicate_ = smaller_mark(first_duplicate_, record);
      }
      return;
    }
  }
  tree.insert_entry(std::move(entry));
  ++kept_;
}

int IndexBuild::finish_index_batch() {
  BTree& tree = key_tree();
  const std::uint32_t count = count_entries(tree, table_.table, key_number());
  // The change is passed as an unsigned amount and a direction: a stored count of 400 with 650
  // kept is raised by 250.
  if (count < kept_) {
    adjust_count(tree, table_.table, key_number(), kept_ - count, true);
  } else if (count > kept_) {
    adjust_count(tree, table_.table, key_number(), count - kept_, false);
  }
  if (is_dynamic(key_)) return 0;
  // With a scan from record 1 still open and record 17 refused the marker is 1; once the scan is
  // done it is 17, and 0 if nothing was refused.
  set_build_marker(tree, table_.table, key_number(), smaller_mark(first_duplicate_, scan_start_), false);
  return key_state_->file->commit();
}

// The file and, for a dynamic index, its memory file lose what the BUILD
// changed since the last commit.
void abandon_build(drivers::DrvFCB& block, drivers::DrvKCB& key) {
  TableState* state = table_state(block);
  if (state != nullptr && state->attached()) abandon_after_fault(*state->file);
  if (is_dynamic(key)) {
    if (KeyState* k = key_state(key); k != nullptr && k->attached() && state != nullptr && state->attached()) {
      const std::uint8_t number = k->key_number;
      // The half-built memory file cannot be rolled back to a commit, so an empty one takes its
      // place.
      k->detach_file();
      k->attach_file(renew_dynamic_index_file(key), state->table, number);
    }
  }
}

}  // namespace

int build_index_entry(drivers::DrvFCB& block, drivers::DrvKCB& key, const BuildRequest& request,
                      drivers::TableOptionState& options) {
  TableState* state = table_state(block);
  if (state == nullptr) throw std::logic_error("the control block has no table state");
  bool opened_here = false;
  if (state->attached() && (state->flags & table_flag::kOpen) != 0) {
    // Only the low two bits count: 0x42 passes, 0x40 is denied.
    if ((block.access_mode & 0x03) != 0x02) return runtime::kAccessDenied;
  } else {
    if (const int rc = open_table(block, kBuildOpenMode, false, options); rc != 0) return rc;
    opened_here = true;
  }
  int answer = 0;
  bool closed = false;
  try {
    answer = state->file->leave_read_state();
    if (answer == 0) {
      IndexBuild build(block, key, request, options.full_build);
      answer = build.run();
      closed = build.table_closed();
    }
  } catch (const EngineFault&) {
    // Must come before close_table, because closing commits.
    abandon_build(block, key);
    if (opened_here) close_table(block);
    throw;
  } catch (const runtime::ExternalSortError&) {
    abandon_build(block, key);
    // Unlike an engine fault this becomes an answer, so the close and the end report below still
    // happen.
    answer = runtime::kInsufficientMemory;
  }
  // The table was closed during a progress call: there is nothing left to close and no end to
  // report.
  if (closed) return 0;
  if (opened_here) {
    const int rc = close_table(block);
    if (answer == 0) answer = rc;
  }
  // Passes counted from 1 do not report an end here, nor do the early returns above.
  if (request.pass == 0 && request.events != nullptr && (block.state & drivers::file_state::kBuildInProgress) != 0) {
    const bool cancelled = request.events->finished(answer);
    // A cancel at this point changes the answer only; the work is already committed, and an error
    // found earlier is kept.
    if (cancelled && answer == 0) answer = kBuildCancelled;
  }
  return answer;
}

}  // namespace brenvik::table
