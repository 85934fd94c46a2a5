#pragma once
// The browse list: the records of one file in a list control, in one of its
// sort orders, a page at a time.
//
// The list reads only the rows it shows, through the order's key, so a
// table of 100,000 records opens and pages as fast as one of ten. Each row
// keeps its whole record image: when a row becomes the highlighted one its
// record (the fields shown and the hidden ones alike) is copied back into
// the file's record buffer, where panels and forms read it.
//
// Orders: each sort order is a key, with an optional range (fields that
// must hold given values, e.g. the payer of an employee list: the range
// fields lead the key) and an optional locator (list_locator.h). The order
// in force is asked for whenever the list resets (a tab chosen, ...).
//
// Updates: insert, change and delete run the form through `update` with the
// request (1, 2, 3) on this thread and read its response (1 completed,
// 2 cancelled). An insert first prepares a new record in the buffer (the
// file's initial values and number); a change or delete first reads the
// highlighted record again, so the form sees it as stored. After the form
// the list reads its page again, positioned on the record in the buffer (a
// deleted record's successor). A list opened for viewing offers no updates.
// Select answers the select hook (default: completed, and the window
// closes); Close closes with the response cancelled.
//
// The frame's toolbar acts on the list: first, previous page, previous,
// locate, next, next page, last, select, insert, change, delete.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bound_field.h"
#include "framework/file_access.h"
#include "framework/list_locator.h"
#include "framework/toolbar.h"
#include "framework/window_part.h"

namespace brenvik::framework {

namespace toolbar_button {
inline constexpr int kInsert = 3001;
inline constexpr int kChange = 3002;
inline constexpr int kDelete = 3003;
inline constexpr int kSelect = 3004;
inline constexpr int kBottom = 3005;
inline constexpr int kTop = 3006;
inline constexpr int kPageDown = 3007;
inline constexpr int kPageUp = 3008;
inline constexpr int kDown = 3009;
inline constexpr int kUp = 3010;
inline constexpr int kLocate = 3011;
inline constexpr int kHistory = 3012;
inline constexpr int kHelp = 3013;
}  // namespace toolbar_button

class ListBrowser final : public WindowPart {
 public:
  ListBrowser(FileAccess& file, int list_control);

  // ---- set-up, before the window starts ----
  // Answers the order's number (from 1, in the order added).
  int AddSortOrder(runtime::KeyDescriptor& key);
  // The order shows only records whose field (its bytes in the record
  // buffer) holds the bytes `value` gives; read at every reset.
  void AddRange(int order, std::uint8_t* field, std::size_t size, std::function<std::vector<std::uint8_t>()> value);
  void AddLocator(int order, LocatorKind kind, std::uint8_t* field, std::size_t size);
  void AddColumn(std::string header, int width, std::string picture, std::unique_ptr<BoundField> field);

  std::function<void()> fill_row;     // the buffer holds the row's record; locals of its cells may be set
  std::function<bool()> filter_row;   // false leaves the record out
  std::function<int()> choose_order;  // the order in force; none: 1
  std::function<void()> row_changed;  // after every event the list handled

  void SetUpdateButtons(int insert, int change, int remove);
  void SetSelectButton(int select) { select_ = select; }
  void SetCloseButton(int close) { close_ = close; }
  void SetViewOnly(bool view_only) { view_only_ = view_only; }
  bool ViewOnly() const { return view_only_; }
  std::function<std::uint8_t(std::uint8_t request)> update;
  std::function<void(std::uint8_t request, std::uint8_t response)> after_update;
  std::function<HandlerResult()> on_select;
  // The toolbar buttons the list answers.
  void AttachToolbar(Toolbar& toolbar);

  // ---- using ----
  void Start(WindowController& controller) override;
  HandlerResult HandleEvent(WindowController& controller, const runtime::Event& event) override;

  // Reads the page again, positioned on the record now in the buffer.
  void Reset();
  void Top();
  void Bottom();
  void PageDown();
  void PageUp();
  void Down();
  void Up();
  void Locate(const std::string& text);
  // Highlights row `row` (from 1) of the page.
  void SelectRow(int row);

  int Order() const { return order_; }
  int PageRows() const { return static_cast<int>(rows_.size()); }
  int Highlighted() const { return highlighted_; }
  bool HasRecord() const { return highlighted_ > 0; }
  // Records read from the file since the last reset (a measure of paging work).
  long ReadsSinceReset() const { return reads_; }

  HandlerResult Insert();
  HandlerResult Change();
  HandlerResult Delete();
  HandlerResult Select();

 private:
  struct RangeField {
    std::uint8_t* field;
    std::size_t size;
    std::function<std::vector<std::uint8_t>()> value;
  };
  struct SortOrder {
    runtime::KeyDescriptor* key;
    std::vector<RangeField> range;
    std::optional<ListLocator> locator;
  };
  struct Column {
    std::string header;
    int width;
    std::string picture;
    std::unique_ptr<BoundField> field;
  };
  struct Row {
    std::vector<std::uint8_t> image;
    std::string position;  // the record's position, for reading it again
  };
  enum class From { start, end, buffer };

  SortOrder& order();
  int Visible() const;
  void ApplyRange();
  bool InRange();
  bool Accept();
  void Position(From from);
  // Reads up to `count` records on from where the file stands.
  std::vector<Row> Read(int count, bool forward);
  Row Current();
  void Show(int highlight);
  void Highlight(int row);
  void FillFrom(From from, int highlight_first);
  void ChooseOrder();
  HandlerResult RunUpdate(std::uint8_t request);
  bool RereadHighlighted();
  void Changed();

  FileAccess& file_;
  int list_;
  WindowController* controller_ = nullptr;
  std::vector<SortOrder> orders_;
  std::vector<Column> columns_;
  int order_ = 1;
  std::vector<Row> rows_;
  int highlighted_ = 0;
  bool at_top_ = true;
  bool at_bottom_ = true;
  int insert_ = 0;
  int change_ = 0;
  int delete_ = 0;
  int select_ = 0;
  int close_ = 0;
  bool view_only_ = false;
  long reads_ = 0;
};

}  // namespace brenvik::framework
