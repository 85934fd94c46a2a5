/*
 * Shows a file's records in a list control one page at a time, reading no more of the file than
 * the page needs. A move positions the file from the values in the record buffer, reads rows
 * forward or backward as saved images, and shows them; the chosen row's image then goes back into
 * the buffer. That buffer is shared by range, locator, filter, formatting and update calls, so the
 * order in which it is filled and restored matters throughout. Sort orders, columns and callbacks
 * must be in place before Start, which binds the window and reads the first page.
 */
#include "framework/list_browser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/message_numbers.h"
#include "framework/request_bytes.h"
#include "framework/screen_text.h"
#include "framework/window_controller.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/key_codes.h"
#include "runtime/thread_context.h"
#include "runtime/window_event.h"

namespace brenvik::framework {
namespace {

namespace ev = runtime::window_event;

}  // namespace

ListBrowser::ListBrowser(FileAccess& file, int list_control) : file_(file), list_(list_control) {}

// Orders are numbered from 1 in the order of the calls; the number returned is what AddRange,
// AddLocator and choose_order use. Number 1 is the element at index 0, and an unknown number makes
// at() throw.
int ListBrowser::AddSortOrder(runtime::KeyDescriptor& key) {
  orders_.push_back({&key, {}, std::nullopt});
  return static_cast<int>(orders_.size());
}

// The value is kept as a function and asked again at each positioning and for each record read, so
// a range follows its source without being declared anew. The range takes effect on screen with
// the next read of the page.
void ListBrowser::AddRange(int order, std::uint8_t* field, std::size_t size,
                           std::function<std::vector<std::uint8_t>()> value) {
  orders_.at(static_cast<std::size_t>(order - 1)).range.push_back({field, size, std::move(value)});
}

// An order holds one locator; a second call for the same order replaces the first.
void ListBrowser::AddLocator(int order, LocatorKind kind, std::uint8_t* field, std::size_t size) {
  orders_.at(static_cast<std::size_t>(order - 1)).locator.emplace(kind, field, size);
}

void ListBrowser::AddColumn(std::string header, int width, std::string picture, std::unique_ptr<BoundField> field) {
  columns_.push_back({std::move(header), width, std::move(picture), std::move(field)});
}

void ListBrowser::SetUpdateButtons(int insert, int change, int remove) {
  insert_ = insert;
  change_ = change;
  delete_ = remove;
}

ListBrowser::SortOrder& ListBrowser::order() { return orders_.at(static_cast<std::size_t>(order_ - 1)); }

// The answer falls back to 1 while there is no window or the list is not found in it, so that a
// read still asks for a row.
int ListBrowser::Visible() const {
  if (controller_ == nullptr || !controller_->HasWindow()) return 1;
  for (const runtime::Control& c : controller_->window().snapshot().controls)
    if (c.number == list_) return runtime::list_visible_rows(c);
  return 1;
}

// ---- reading ----

void ListBrowser::ApplyRange() {
  for (const RangeField& r : order().range) {
    const std::vector<std::uint8_t> value = r.value();
    std::memcpy(r.field, value.data(), std::min(r.size, value.size()));
  }
}

// An order without range fields admits every record. A value shorter than its field admits none,
// since the comparison needs the field's full size.
bool ListBrowser::InRange() {
  for (const RangeField& r : order().range) {
    const std::vector<std::uint8_t> value = r.value();
    if (value.size() < r.size || std::memcmp(r.field, value.data(), r.size) != 0) return false;
  }
  return true;
}

namespace {

// The integer one above the little-endian signed value of `size` bytes (a
// LONG or SHORT range field); false when there is none.
bool next_value(std::vector<std::uint8_t>& bytes, std::size_t size) {
  // Other sizes, texts among them, have no next value here, and the caller takes its other way.
  if (size != 2 && size != 4) return false;
  std::int64_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::int64_t>(bytes[i]) << (8 * i);
  // The bytes were gathered unsigned, so the sign is put back: FF FF reads as 65535, becomes -1,
  // and its next value is 0.
  if (size == 2) v = static_cast<std::int16_t>(v);
  if (size == 4) v = static_cast<std::int32_t>(v);
  const std::int64_t highest = size == 2 ? INT16_MAX : INT32_MAX;
  // The highest value is refused, because adding one would wrap to the lowest and put the end of
  // the range before its start.
  if (v >= highest) return false;
  ++v;
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
  return true;
}

}  // namespace

// Sets where the next read begins. From::buffer keeps the key values already in the record buffer,
// From::start lowers them all first, and both then lay the range over them. The buffer is
// overwritten on the way, so a caller that needs its record must have saved it.
void ListBrowser::Position(From from) {
  runtime::FileControlBlock& fcb = file_.File();
  runtime::current_thread_context().errors().clear_error();
  if (from == From::end) {
    // The end is found from above, never through "highest" texts: under the
    // collating sequence the byte 0xFF sorts among the letters, not after them.
    if (order().range.empty()) {
      runtime::file_set_key(fcb, *order().key);  // PREVIOUS then reads from the last record
      return;
    }
    // For a range value of 5, the key is set to 6 with the remaining fields at their lowest, just
    // above the last record holding 5; reading backward from there enters the range at its end.
    // With several range fields, just the last one is raised.
    runtime::file_clear(fcb, runtime::kClearLowest);
    ApplyRange();
    const RangeField& last = order().range.back();
    std::vector<std::uint8_t> above(last.field, last.field + last.size);
    if (next_value(above, last.size)) {
      std::memcpy(last.field, above.data(), last.size);
    } else {
      // With no next value to use, the fields outside the range start at their highest and the
      // range values themselves stay as they are.
      runtime::file_clear(fcb, runtime::kClearHighest);
      ApplyRange();
    }
    runtime::file_set_key_key(fcb, *order().key);
    return;
  }
  if (from == From::start) runtime::file_clear(fcb, runtime::kClearLowest);
  ApplyRange();
  runtime::file_set_key_key(fcb, *order().key);
}

// Keeps the record twice over: the image refills the buffer without reading the file, and the
// position lets the record be read again later.
ListBrowser::Row ListBrowser::Current() {
  Row row;
  row.image = file_.SaveBuffer();
  // Taking the position may change the thread's error state; restoring it leaves the outcome of
  // the read as it was.
  const runtime::ErrorState saved = runtime::current_thread_context().errors().save();
  row.position = runtime::file_position(file_.File());
  runtime::current_thread_context().errors().restore(saved);
  return row;
}

// Returns up to `count` rows in the order read, so a backward read gives the nearest row first and
// callers reverse it for display. Fewer rows mean that the file or the range ended, or that a read
// failed.
std::vector<ListBrowser::Row> ListBrowser::Read(int count, bool forward) {
  std::vector<Row> rows;
  while (static_cast<int>(rows.size()) < count) {
    const int rc = forward ? file_.TryNext() : file_.TryPrevious();
    if (rc != 0) break;
    ++reads_;
    // Reading ends at the first record outside the range instead of skipping it, which relies on
    // the key keeping the range's records together.
    if (!InRange()) break;
    // The filter judges the record in the buffer. A rejected record does not count towards the
    // page, so a strict filter can read many records for few rows.
    if (filter_row && !filter_row()) continue;
    rows.push_back(Current());
  }
  return rows;
}

// ---- showing ----

void ListBrowser::Highlight(int row) {
  // An empty list has highlight 0 and leaves the buffer untouched.
  if (rows_.empty()) {
    highlighted_ = 0;
    return;
  }
  // Rows outside the page are pulled to its nearest end: with 5 rows, 9 becomes 5 and 0 becomes 1.
  highlighted_ = std::clamp(row, 1, static_cast<int>(rows_.size()));
  file_.RestoreBuffer(rows_[static_cast<std::size_t>(highlighted_ - 1)].image);
  if (controller_ != nullptr && controller_->HasWindow()) controller_->window().set_selection(list_, highlighted_);
}

// Needs the window, so Start must have run. Each row passes through the record buffer to be
// formatted, because the columns read their fields there; the closing Highlight puts the chosen
// record back.
void ListBrowser::Show(int highlight) {
  std::vector<std::string> items;
  items.reserve(rows_.size());
  for (const Row& row : rows_) {
    file_.RestoreBuffer(row.image);
    if (fill_row) fill_row();
    std::vector<std::string> cells;
    for (const Column& c : columns_) cells.push_back(format_for_screen(*c.field, c.picture));
    items.push_back(runtime::list_row(cells));
  }
  runtime::Window& window = controller_->window();
  window.set_selection(list_, 0);
  window.set_items(list_, std::move(items));
  window.set_first_row(list_, rows_.empty() ? 0 : 1);
  // The thumb shows just three places, since the number of records is not counted. The top wins
  // when a page is both first and last.
  const int thumb = at_top_ ? 0 : at_bottom_ ? 100 : 50;
  window.change_control(list_, [thumb](runtime::Control& c) { c.thumb = thumb; });
  Highlight(highlight);
}

// Reads a whole page anew and sets both edge flags. The anchor is the first record at or after the
// position; it stays highlighted wherever it lands on the page.
void ListBrowser::FillFrom(From from, int) {
  const int visible = Visible();
  if (from == From::end) {
    Position(From::end);
    rows_ = Read(visible, false);
    // Rows were read from the last one upward and are turned into display order.
    std::reverse(rows_.begin(), rows_.end());
    at_bottom_ = true;
    at_top_ = static_cast<int>(rows_.size()) < visible;
    Show(static_cast<int>(rows_.size()));
    return;
  }
  Position(from);
  std::vector<Row> forward = Read(visible, true);
  at_bottom_ = static_cast<int>(forward.size()) < visible;
  // Nothing lies at or after the position, for instance when the last record was just deleted, so
  // the end of the list is shown. That branch does not come back here, so an empty file simply
  // gives an empty page.
  if (forward.empty()) {
    FillFrom(From::end, 0);
    return;
  }
  at_top_ = from == From::start;
  std::vector<Row> before;
  if (static_cast<int>(forward.size()) < visible && from != From::start) {
    // Near the end: the page is filled from above, the anchor keeps its row.
    file_.RestoreBuffer(forward.front().image);
    Position(From::buffer);
    // With 10 visible rows and 4 read forward, 7 are read backward: the anchor, which is dropped,
    // and the 6 that are needed. The page is then 6 + 4 rows with the anchor on row 7. If the
    // anchor does not come back first, the surplus row is cut instead.
    before = Read(visible - static_cast<int>(forward.size()) + 1, false);
    if (!before.empty() && before.front().image == forward.front().image) before.erase(before.begin());
    if (static_cast<int>(before.size()) > visible - static_cast<int>(forward.size()))
      before.resize(static_cast<std::size_t>(visible) - forward.size());
    at_top_ = static_cast<int>(before.size()) < visible - static_cast<int>(forward.size());
    std::reverse(before.begin(), before.end());
  }
  rows_ = std::move(before);
  const int anchor = static_cast<int>(rows_.size()) + 1;
  rows_.insert(rows_.end(), std::make_move_iterator(forward.begin()), std::make_move_iterator(forward.end()));
  Show(anchor);
}

// Without a choose_order callback the first order holds; a number outside the declared orders
// changes nothing. The locator of a newly chosen order starts empty, so text typed earlier does
// not carry over.
void ListBrowser::ChooseOrder() {
  const int wanted = choose_order ? choose_order() : 1;
  if (wanted >= 1 && wanted <= static_cast<int>(orders_.size()) && wanted != order_) {
    order_ = wanted;
    if (order().locator) order().locator->Clear();
  }
}

// Reads the page again around the record in the buffer. That record comes on the first row, or
// lower when less than a page follows it, so callers put the record to return to in the buffer
// beforehand.
void ListBrowser::Reset() {
  reads_ = 0;
  ChooseOrder();
  FillFrom(From::buffer, 0);
}

void ListBrowser::Top() {
  reads_ = 0;
  FillFrom(From::start, 0);
}

void ListBrowser::Bottom() {
  reads_ = 0;
  FillFrom(From::end, 0);
}

// Moves within the page cost no read; from the last row the page shifts by one record.
void ListBrowser::Down() {
  if (highlighted_ < static_cast<int>(rows_.size())) {
    Highlight(highlighted_ + 1);
    return;
  }
  if (rows_.empty()) return;
  file_.RestoreBuffer(rows_.back().image);
  Position(From::buffer);
  // Two records are read because the first is normally the last row itself, recognised by its
  // image. If that row has been deleted meanwhile, the first record read is already the new one.
  std::vector<Row> next = Read(2, true);
  if (!next.empty() && next.front().image == rows_.back().image) next.erase(next.begin());
  if (next.empty()) {
    at_bottom_ = true;
    Highlight(highlighted_);
    return;
  }
  rows_.erase(rows_.begin());
  rows_.push_back(std::move(next.front()));
  at_top_ = false;
  Show(static_cast<int>(rows_.size()));
}

void ListBrowser::Up() {
  if (highlighted_ > 1) {
    Highlight(highlighted_ - 1);
    return;
  }
  if (rows_.empty()) return;
  file_.RestoreBuffer(rows_.front().image);
  Position(From::buffer);
  std::vector<Row> previous = Read(2, false);
  if (!previous.empty() && previous.front().image == rows_.front().image) previous.erase(previous.begin());
  if (previous.empty()) {
    at_top_ = true;
    Highlight(1);
    return;
  }
  // A full page gives up its last row; a shorter one grows, so 6 rows of 10 become 7.
  if (static_cast<int>(rows_.size()) >= Visible()) rows_.pop_back();
  rows_.insert(rows_.begin(), std::move(previous.front()));
  at_bottom_ = false;
  Show(1);
}

// Moves on by up to a page while the highlight keeps its row number. One record more than a page
// is read, to allow for the old last row coming back first.
void ListBrowser::PageDown() {
  if (rows_.empty()) return;
  const int visible = Visible();
  file_.RestoreBuffer(rows_.back().image);
  Position(From::buffer);
  std::vector<Row> next = Read(visible + 1, true);
  if (!next.empty() && next.front().image == rows_.back().image) next.erase(next.begin());
  if (static_cast<int>(next.size()) > visible) next.resize(static_cast<std::size_t>(visible));
  if (next.empty()) {
    at_bottom_ = true;
    Highlight(static_cast<int>(rows_.size()));
    return;
  }
  // A short step is topped up with old rows: with 10 visible and 3 new records, the last 7 old
  // rows stay above them.
  const int keep = visible - static_cast<int>(next.size());
  std::vector<Row> page(rows_.end() - std::min<int>(keep, static_cast<int>(rows_.size())), rows_.end());
  page.insert(page.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
  at_bottom_ = static_cast<int>(next.size()) < visible;
  at_top_ = false;
  const int row = highlighted_;
  rows_ = std::move(page);
  Show(row);
}

void ListBrowser::PageUp() {
  if (rows_.empty()) return;
  const int visible = Visible();
  file_.RestoreBuffer(rows_.front().image);
  Position(From::buffer);
  std::vector<Row> previous = Read(visible + 1, false);
  if (!previous.empty() && previous.front().image == rows_.front().image) previous.erase(previous.begin());
  // The rows still run from nearest to farthest here, so the cut drops the farthest; it must come
  // before the reversal.
  if (static_cast<int>(previous.size()) > visible) previous.resize(static_cast<std::size_t>(visible));
  if (previous.empty()) {
    at_top_ = true;
    Highlight(1);
    return;
  }
  std::reverse(previous.begin(), previous.end());
  // With 10 visible and 4 earlier records, those 4 are followed by the first 6 old rows. Having to
  // keep old rows means the top was reached.
  const int keep = visible - static_cast<int>(previous.size());
  previous.insert(previous.end(), rows_.begin(), rows_.begin() + std::min<int>(keep, static_cast<int>(rows_.size())));
  at_top_ = static_cast<int>(previous.size()) < visible || keep > 0;
  at_bottom_ = false;
  const int row = highlighted_;
  rows_ = std::move(previous);
  Show(row);
}

void ListBrowser::Locate(const std::string& text) {
  reads_ = 0;
  // The other key fields must be at their lowest before the text is placed, or values of the last
  // record would make the search start past the first match. Text beyond the last record shows the
  // end of the list.
  runtime::file_clear(file_.File(), runtime::kClearLowest);
  if (order().locator) order().locator->Place(text);
  FillFrom(From::buffer, 0);
}

void ListBrowser::SelectRow(int row) { Highlight(row); }

// ---- updates ----

bool ListBrowser::RereadHighlighted() {
  if (!HasRecord()) return false;
  // This refers into rows_, which Reset replaces, so it must not be used after that call.
  const Row& row = rows_[static_cast<std::size_t>(highlighted_ - 1)];
  runtime::current_thread_context().errors().clear_error();
  runtime::file_reget(file_.File(), row.position);
  if (const int rc = runtime::current_thread_context().errors().error_code(); rc != 0) {
    // Another station deleted (or could not let us read) the row since the
    // page was read: say so, and read the page again so the row goes.
    const runtime::ErrorState failed = runtime::current_thread_context().errors().save();
    // The row's own values go back into the buffer, and the page read below then starts from where
    // the row stood.
    file_.RestoreBuffer(row.image);
    RaiseArguments arguments;
    arguments.file = file_.Label();
    file_.Reporter().Raise(rc == runtime::kRecordNotFound ? msg::kChangedOrDeleted : msg::kRecordRetrievalError,
                           arguments);
    runtime::current_thread_context().errors().restore(failed);
    Reset();
    Changed();
    return false;
  }
  return true;
}

HandlerResult ListBrowser::RunUpdate(std::uint8_t request) {
  if (view_only_ || !update) return HandlerResult::kDone;
  // Stays in force when an insert cannot prepare its record, so after_update hears of a cancelled
  // request.
  std::uint8_t response = kRequestCancelled;
  switch (request) {
    case kInsertRecord: {
      const std::vector<std::uint8_t> before = file_.SaveBuffer();
      if (file_.PrimeRecord() != 0) {
        file_.RestoreBuffer(before);
        break;
      }
      response = update(request);
      // A completed insert leaves its record in the buffer, and Reset then brings the list to it;
      // otherwise the list returns to the record it was on.
      if (response != kRequestCompleted) file_.RestoreBuffer(before);
      break;
    }
    case kChangeRecord:
      if (!RereadHighlighted()) return HandlerResult::kDone;
      response = update(request);
      break;
    case kDeleteRecord: {
      if (!RereadHighlighted()) return HandlerResult::kDone;
      const std::vector<std::uint8_t> gone = file_.SaveBuffer();
      response = update(request);
      // The successor of a deleted record takes its place.
      file_.RestoreBuffer(gone);
      break;
    }
    default:
      return HandlerResult::kDone;
  }
  // Runs before Reset, while the buffer still holds the record of this update; after a delete that
  // is the deleted one.
  if (after_update) after_update(request, response);
  Reset();
  Changed();
  return HandlerResult::kDone;
}

HandlerResult ListBrowser::Insert() { return RunUpdate(kInsertRecord); }
HandlerResult ListBrowser::Change() { return RunUpdate(kChangeRecord); }
HandlerResult ListBrowser::Delete() { return RunUpdate(kDeleteRecord); }

// An on_select callback takes the place of the usual answer, which is to report completion and
// close the window.
HandlerResult ListBrowser::Select() {
  if (on_select) return on_select();
  if (controller_ != nullptr) controller_->set_response(kRequestCompleted);
  return HandlerResult::kStop;
}

// The moving methods do not call this themselves; event and toolbar handlers do so once the move
// is finished. Code that calls Top or Locate directly gets no notice of the new row.
void ListBrowser::Changed() {
  if (row_changed) row_changed();
}

// ---- the window part ----

void ListBrowser::AttachToolbar(Toolbar& toolbar) {
  namespace tb = toolbar_button;
  // Wraps a moving method as a toolbar handler. The handlers hold this object's address, so it
  // must outlive their use.
  auto move = [this](void (ListBrowser::*step)()) {
    return [this, step] {
      (this->*step)();
      Changed();
      return HandlerResult::kDone;
    };
  };
  toolbar.Handle(tb::kTop, move(&ListBrowser::Top));
  toolbar.Handle(tb::kPageUp, move(&ListBrowser::PageUp));
  toolbar.Handle(tb::kUp, move(&ListBrowser::Up));
  toolbar.Handle(tb::kDown, move(&ListBrowser::Down));
  toolbar.Handle(tb::kPageDown, move(&ListBrowser::PageDown));
  toolbar.Handle(tb::kBottom, move(&ListBrowser::Bottom));
  // Locating needs no more than the focus: keys typed in the list reach its locator.
  toolbar.Handle(tb::kLocate, [this] {
    if (controller_ != nullptr) controller_->window().set_focus(list_);
    return HandlerResult::kDone;
  });
  // What is wired depends on the settings at this moment, so the button numbers, the view-only
  // setting and the update callback must be set earlier.
  if (select_ != 0) toolbar.Handle(tb::kSelect, [this] { return Select(); });
  if (!view_only_ && update) {
    if (insert_ != 0) toolbar.Handle(tb::kInsert, [this] { return Insert(); });
    if (change_ != 0) toolbar.Handle(tb::kChange, [this] { return Change(); });
    if (delete_ != 0) toolbar.Handle(tb::kDelete, [this] { return Delete(); });
  }
}

void ListBrowser::Start(WindowController& controller) {
  controller_ = &controller;
  runtime::Window& window = controller.window();
  std::vector<runtime::ListColumn> columns;
  for (const Column& c : columns_) columns.push_back({c.header, c.width, c.picture});
  window.set_columns(list_, std::move(columns));
  window.change_control(list_, [](runtime::Control& c) { c.paged = true; });
  // What the locators read: characters, and Backspace for the incremental one.
  for (int k = 'A'; k <= 'Z'; ++k) {
    window.alert_control(list_, k);
    window.alert_control(list_, k | runtime::key::kShift);
  }
  for (int k = '0'; k <= '9'; ++k) window.alert_control(list_, k);
  window.alert_control(list_, runtime::key::kBackspace);
  for (int button : {insert_, change_, delete_}) {
    if (button != 0 && (view_only_ || !update)) window.set_hidden(button, true);
  }
  if (!orders_.empty()) {
    // Order 0 differs from every declared order, so the first choice counts as a change and clears
    // its locator. If the choice is out of range, order 1 is taken before anything reads through
    // order().
    order_ = 0;
    ChooseOrder();
    if (order_ == 0) order_ = 1;
    // The list opens at the values the caller left in the record buffer.
    FillFrom(From::buffer, 0);
  }
  Changed();
}

HandlerResult ListBrowser::HandleEvent(WindowController& controller, const runtime::Event& event) {
  if (orders_.empty()) return HandlerResult::kGoOn;
  const bool click = event.data == runtime::key::kMouseLeft || event.data == runtime::key::kMouseRight ||
                     event.data == runtime::key::kMouseLeft2;
  if (event.code == ev::kAlertKey && event.control == list_ && !click) {
    // Typed keys are the locator's; clicks are the window's own.
    if (!order().locator) return HandlerResult::kDone;
    if (const std::optional<std::string> text = order().locator->Take(event.data)) {
      Locate(*text);
      Changed();
    }
    return HandlerResult::kDone;
  }
  if (event.control == list_) {
    switch (event.code) {
      case ev::kNewSelection: {
        int row = 0;
        for (const runtime::Control& c : controller.window().snapshot().controls)
          if (c.number == list_) row = c.selection;
        // The window may report the row that is already highlighted; its record is then in the
        // buffer and needs no restoring.
        if (row != highlighted_ && row >= 1) Highlight(row);
        break;
      }
      case ev::kScrollDown: Down(); break;
      case ev::kScrollUp: Up(); break;
      case ev::kPageDown: PageDown(); break;
      case ev::kPageUp: PageUp(); break;
      case ev::kScrollTop: Top(); break;
      case ev::kScrollBottom: Bottom(); break;
      case ev::kScrollDrag: {
        const ThumbStep::Target target = ThumbStep::For(event.data, order().locator.has_value());
        if (target.where == ThumbStep::Where::top) Top();
        else if (target.where == ThumbStep::Where::bottom) Bottom();
        else Locate(std::string(1, target.letter));
        break;
      }
      case ev::kAccepted:
        // Comes before the buttons are looked at, so a Select button that row_changed has just
        // hidden or disabled is respected and the row is opened for change instead.
        Changed();
        if (select_ != 0 && !controller.window().snapshot().controls.empty()) {
          for (const runtime::Control& c : controller.window().snapshot().controls)
            if (c.number == select_ && !c.hidden && !c.disabled) return Select();
        }
        return Change();
      default:
        return HandlerResult::kGoOn;
    }
    Changed();
    return HandlerResult::kGoOn;
  }
  // Control 0 is shut out because 0 also stands for a button that was not given.
  if (event.code == ev::kAccepted && event.control != 0) {
    if (event.control == insert_) return Insert();
    if (event.control == change_) return Change();
    if (event.control == delete_) return Delete();
    if (event.control == select_) return Select();
    if (event.control == close_) {
      controller.set_response(kRequestCancelled);
      return HandlerResult::kStop;
    }
  }
  // A tab chosen may change the order; the highlighted record stays.
  if (event.code == ev::kNewSelection) {
    const int before = order_;
    // The buffer still holds the highlighted record, so Reset finds it under the new order. An
    // unchanged order costs no read, whichever control the selection came from.
    ChooseOrder();
    if (order_ != before) {
      Reset();
      Changed();
    }
  }
  return HandlerResult::kGoOn;
}

}  // namespace brenvik::framework
