#pragma once
// A view: the records of a primary file in the order of one of its keys (or
// in record order), limited to a range of that key, each joined to its
// related records in other files and tested by a filter.
//
//   order    set_order(key); none reads in record order.
//   range    the first components of the order key hold the values given
//            (a payer's employees, an operator's print sequence): the view
//            starts at the range's first record and ends after its last.
//   joins    for each record, a related file's record is read by its key,
//            the key's link fields taken from fields of the files before it
//            in the view. A related record that is missing leaves an outer
//            join's buffer cleared (related_found() says so) and makes an
//            inner join skip the record; skipped records are counted.
//   filter   an expression over the fields of every file of the view
//            (their labels, "TF_:USR") and the bound names; records it
//            refuses are skipped and counted.
//
// Reads answer 0 or the runtime's error code, which the thread's error state
// holds as well: 33 ("Record Not Available") is the normal end of the view,
// any other code a failure of the file named in the error state. The view
// reads into the files' own record buffers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/field_description.h"
#include "runtime/file_control_block.h"
#include "runtime/filter_expression.h"
#include "runtime/report/bound_names.h"
#include "runtime/report/layout.h"

namespace brenvik::runtime::report {

class View {
 public:
  enum class JoinKind : std::uint8_t { outer, inner };
  // A link: the related key's field `related` takes the value of `from`, a
  // field of a file before it in the view. Both by label.
  struct Link {
    std::string from;
    std::string related;
  };

  explicit View(FileControlBlock& primary);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // ---- set-up (while closed) ----
  void set_order(KeyDescriptor* key) { order_ = key; }
  // Values of the order key's first components; empty: no range.
  void set_range(std::vector<FieldValue> values) { range_ = std::move(values); }
  void set_filter(std::string expression) { filter_text_ = std::move(expression); }
  // Adds a related file; answers its join number (0 for the first join).
  std::size_t join(FileControlBlock& related, KeyDescriptor& key, std::vector<Link> links,
                   JoinKind kind = JoinKind::outer);
  BoundNames& names() { return names_; }

  // ---- use ----
  // Positions the view before its first record. Answers 0, or:
  //   kInvalidFilterExpression  the filter was refused (filter_problem()
  //                             says where); the view is open without it;
  //   kInvalidRecordDeclaration a label of the range, order or joins is no
  //                             field of its file (the view stays closed);
  //   the driver's code         when positioning fails (stays closed).
  int open();
  void close();
  bool is_open() const { return open_; }
  int next();
  int previous();

  // "QUICKSCAN=on" or "=off" to the primary file's driver; its answer.
  std::string quick_scan(bool on);

  // ---- counts ----
  // The primary file's records: what a progress bar counts up to.
  std::int32_t records_to_read();
  // Records read from the primary file since open (skipped ones included).
  long records_read() const { return records_read_; }
  // The whole percentage of records_to_read() read so far, 0 to 100 (0 when
  // the file is empty).
  int percent_read();
  long skipped_missing() const { return skipped_missing_; }
  long filtered_out() const { return filtered_out_; }
  bool related_found(std::size_t join) const { return joins_.at(join).found; }
  const std::optional<FilterProblem>& filter_problem() const { return filter_problem_; }

 private:
  struct FileSlot {
    FileControlBlock* file = nullptr;
    std::optional<FieldDescriptionReader> fields;
    std::size_t image_offset = 0;  // where its record lies in the filter's image
  };
  struct Join {
    FileSlot slot;
    KeyDescriptor* key = nullptr;
    std::vector<Link> links;
    JoinKind kind = JoinKind::outer;
    // Resolved at open: (file index, element) pairs.
    std::vector<std::pair<std::pair<std::size_t, const FieldElement*>, const FieldElement*>> resolved;
    bool found = false;
  };
  // A bound name's place in the filter's image; its value is found by name
  // at every test, so names bound (or forgotten) after open are seen.
  struct BoundSlot {
    std::string name;
    bool is_text = false;
    RecordVariable variable;
  };

  int read(bool forward);
  int position(bool forward);
  bool in_range() const;
  // 0, the related record read (or missing), or a driver error.
  int join_related(Join& join);
  std::optional<std::pair<std::size_t, const FieldElement*>> find_field(std::string_view label,
                                                                        std::size_t files) const;
  FileSlot& slot(std::size_t index);
  const FileSlot& slot(std::size_t index) const;
  std::size_t file_count() const { return 1 + joins_.size(); }
  bool filter_accepts();
  int fail(int code);

  FileSlot primary_;
  KeyDescriptor* order_ = nullptr;
  std::vector<FieldValue> range_;
  std::vector<const FieldElement*> range_fields_;
  std::vector<std::uint8_t> range_image_;  // the range's values as the key's fields hold them
  std::string filter_text_;
  std::vector<Join> joins_;
  BoundNames names_;

  bool open_ = false;
  bool positioned_ = false;
  std::optional<FilterExpression> filter_;
  std::optional<FilterProblem> filter_problem_;
  std::vector<BoundSlot> bound_;
  std::vector<std::uint8_t> image_;
  long records_read_ = 0;
  long skipped_missing_ = 0;
  long filtered_out_ = 0;
};

}  // namespace brenvik::runtime::report
