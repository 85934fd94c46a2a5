/*
 * Walks a primary file's records, joins related records to them and stops at the next one the
 * filter accepts. open() resolves labels to field descriptors and, for a filter, lays out one byte
 * image: the files' records back to back, then the bound names. next() and previous() share
 * read(), which positions on first use and then loops through file read, range check, joins and
 * filter. Records stay in the files' own buffers, so a join takes its link values from what the
 * files before it have just read.
 */
#include "runtime/report/view.h"

#include <algorithm>
#include <cstring>

#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/packed_decimal.h"
#include "runtime/report/record_values.h"
#include "runtime/thread_context.h"

namespace brenvik::runtime::report {

namespace {

int error_code() { return current_thread_context().errors().error_code(); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The bytes a bound number takes: DECIMAL(16, kBoundPlaces).
constexpr std::uint32_t kBoundNumberBytes = kMaxPackedBytes;

}  // namespace

View::View(FileControlBlock& primary) { primary_.file = &primary; }

View::~View() = default;

std::size_t View::join(FileControlBlock& related, KeyDescriptor& key, std::vector<Link> links, JoinKind kind) {
  Join j;
  j.slot.file = &related;
  j.key = &key;
  j.links = std::move(links);
  j.kind = kind;
  joins_.push_back(std::move(j));
  return joins_.size() - 1;
}

// Index 0 is the primary file and index n is join n - 1, so a join's file index is one more than
// its join number.
View::FileSlot& View::slot(std::size_t index) { return index == 0 ? primary_ : joins_[index - 1].slot; }
const View::FileSlot& View::slot(std::size_t index) const {
  return index == 0 ? primary_ : joins_[index - 1].slot;
}

// Searches only the first `files` slots, in view order, so a label that several files share
// belongs to the earliest. Elements are numbered from 1.
std::optional<std::pair<std::size_t, const FieldElement*>> View::find_field(std::string_view label,
                                                                            std::size_t files) const {
  for (std::size_t i = 0; i < files; ++i) {
    const FileSlot& s = slot(i);
    if (!s.fields) continue;
    for (std::uint32_t n = 1; n <= s.fields->element_count(); ++n)
      if (same_name(s.fields->label(n), label)) return std::make_pair(i, &s.fields->element(n));
  }
  return std::nullopt;
}

int View::fail(int code) {
  current_thread_context().errors().set_error(code);
  return code;
}

int View::open() {
  // Closing first means that every early return below leaves the view closed.
  close();
  filter_problem_.reset();
  filter_.reset();
  records_read_ = skipped_missing_ = filtered_out_ = 0;

  // The files' descriptions, and where each record lies in the filter's image.
  std::size_t image_length = 0;
  for (std::size_t i = 0; i < file_count(); ++i) {
    FileSlot& s = slot(i);
    s.fields.emplace(s.file->field_description);
    // Records of 100 and 60 bytes get the offsets 0 and 100, which leaves 160 as the first offset
    // for bound names.
    s.image_offset = image_length;
    image_length += s.file->record_length;
  }

  // The range: the order key's first components.
  range_fields_.clear();
  // Shaped like a whole primary record: each range value sits at its field's own offset, so it can
  // be copied into the file's buffer or compared with it byte for byte.
  range_image_.assign(primary_.file->record_length, 0);
  if (!range_.empty()) {
    if (order_ == nullptr || range_.size() > order_->component_count) return fail(kInvalidRecordDeclaration);
    for (std::size_t c = 0; c < range_.size(); ++c) {
      // A component is a field number that may carry a sign; only its size picks the field, and 0
      // names none.
      const std::int32_t number = std::abs(order_->components[c]);
      if (number < 1 || static_cast<std::uint32_t>(number) > primary_.fields->element_count())
        return fail(kInvalidRecordDeclaration);
      const FieldElement& field = primary_.fields->element(static_cast<std::uint32_t>(number));
      if (!store_value(field, range_image_, range_[c])) return fail(kInvalidRecordDeclaration);
      range_fields_.push_back(&field);
    }
  }

  // The joins' links, each from a file before the related one.
  for (std::size_t j = 0; j < joins_.size(); ++j) {
    Join& join = joins_[j];
    join.resolved.clear();
    for (const Link& link : join.links) {
      // For join 0, `from` is sought in file 0 alone and `related` in files 0 and 1, where it must
      // land on file 1. A related label that an earlier file also has is found there first, and so
      // refused.
      const auto from = find_field(link.from, j + 1);
      const auto to = find_field(link.related, j + 2);
      if (!from || !to || to->first != j + 1) return fail(kInvalidRecordDeclaration);
      join.resolved.push_back({*from, to->second});
    }
  }

  int answer = 0;
  if (filter_text_.find_first_not_of(' ') != std::string::npos) {
    // The bound names follow the records in the image.
    bound_.clear();
    std::size_t offset = image_length;
    for (const BoundNames::Entry& e : names_.entries()) {
      BoundSlot b;
      b.name = e.name;
      b.is_text = e.is_text;
      b.variable.offset = static_cast<std::uint32_t>(offset);
      if (e.is_text) {
        b.variable.type = TypeCode::String;
        // A text bound with length 0 still gets one byte, so no slot is empty.
        b.variable.size = static_cast<std::uint32_t>(std::max<std::size_t>(1, e.length));
      } else {
        b.variable.type = TypeCode::Decimal;
        b.variable.size = kBoundNumberBytes;
        b.variable.places = kBoundPlaces;
      }
      offset += b.variable.size;
      bound_.push_back(b);
    }
    // Sized before the parse, which is given the image's length along with the offsets that the
    // binding hands out.
    image_.assign(offset, 0);
    // Bound names are tried before fields, so a bound name hides a field with the same label.
    // Groups, memos and blobs are answered like unknown names.
    const FilterBinding binding = [this](std::string_view name) -> std::optional<RecordVariable> {
      for (const BoundSlot& b : bound_)
        if (same_name(b.name, name)) return b.variable;
      if (const auto field = find_field(name, file_count())) {
        const FieldElement& e = *field->second;
        if (e.type == TypeCode::Group || e.type == TypeCode::Memo || e.type == TypeCode::Blob) return std::nullopt;
        RecordVariable v;
        v.type = e.type;
        v.offset = static_cast<std::uint32_t>(slot(field->first).image_offset + e.offset);
        v.size = e.element_size;
        v.places = e.places;
        return v;
      }
      return std::nullopt;
    };
    FilterProblem problem;
    filter_ = FilterExpression::parse(filter_text_, binding, image_.size(), &problem);
    if (!filter_) {
      filter_problem_ = problem;
      answer = kInvalidFilterExpression;
    }
  }

  open_ = true;
  positioned_ = false;
  // The view is already open here, but without a filter: every record that passes the range and
  // the joins is delivered, although the caller gets an error code.
  if (answer != 0) fail(answer);
  return answer;
}

void View::close() {
  open_ = false;
  positioned_ = false;
}

// Runs at the first read after open(), because the direction decides from which end the walk
// starts. positioned_ is set only on success, so a later read tries again after a failure.
int View::position(bool forward) {
  FileControlBlock& file = *primary_.file;
  if (order_ == nullptr) {
    file_set(file);
  } else if (range_.empty()) {
    file_set_key(file, *order_);
  } else {
    // The range's first (or, backwards, last) key value.
    file_clear(file, forward ? kClearLowest : kClearHighest);
    if (const int e = error_code()) return e;
    const std::span<std::uint8_t> record(file.record, file.record_length);
    // Only the range's fields are overwritten. With a range on the first of two components, the
    // second keeps its lowest value going forward, or its highest going backward, which puts the
    // start at the proper end of the range.
    for (const FieldElement* field : range_fields_)
      std::memcpy(record.data() + field->offset, range_image_.data() + field->offset, field->element_size);
    file_set_key_key(file, *order_);
  }
  if (const int e = error_code()) return e;
  positioned_ = true;
  return 0;
}

// Without a range there are no fields to compare and every record passes. Under a key that ignores
// case, text fields match with a to z folded, so a range of "SMITH" keeps "Smith"; other fields
// must match byte for byte.
bool View::in_range() const {
  const FileControlBlock& file = *primary_.file;
  const bool no_case = order_ != nullptr && (order_->flags & kKeyNoCase) != 0;
  for (const FieldElement* field : range_fields_) {
    const std::uint8_t* have = file.record + field->offset;
    const std::uint8_t* want = range_image_.data() + field->offset;
    if (no_case && is_text_type(field->type)) {
      for (std::uint32_t i = 0; i < field->element_size; ++i)
        if (upper(static_cast<char>(have[i])) != upper(static_cast<char>(want[i]))) return false;
    } else if (std::memcmp(have, want, field->element_size) != 0) {
      return false;
    }
  }
  return true;
}

int View::join_related(Join& join) {
  FileControlBlock& related = *join.slot.file;
  const std::span<std::uint8_t> record(related.record, related.record_length);
  // Clearing first keeps values of the previously joined record out of key fields that no link
  // fills.
  file_clear(related);
  for (const auto& [from, to] : join.resolved) {
    const FileControlBlock& source = *slot(from.first).file;
    const FieldValue value = load_value(*from.second, std::span<const std::uint8_t>(source.record, source.record_length));
    // A link value the related key cannot hold names no related record.
    if (!store_value(*to, record, value)) {
      file_clear(related);
      join.found = false;
      return 0;
    }
  }
  file_get_key(related, *join.key);
  const int e = error_code();
  // A missing record is a normal outcome, so the answer is 0 and `found` carries the news. The
  // buffer is cleared again because the link values were just stored in it.
  if (e == kRecordNotFound) {
    file_clear(related);
    join.found = false;
    return 0;
  }
  join.found = e == 0;
  return e;
}

bool View::filter_accepts() {
  if (!filter_) return true;
  for (std::size_t i = 0; i < file_count(); ++i) {
    const FileSlot& s = slot(i);
    // Copied afresh for each record, since the filter reads the image and not the files' buffers.
    std::memcpy(image_.data() + s.image_offset, s.file->record, s.file->record_length);
  }
  for (const BoundSlot& b : bound_) {
    const auto place = std::span<std::uint8_t>(image_).subspan(b.variable.offset, b.variable.size);
    // A name that is gone, has changed kind or has no getter yields an empty text or 0.
    const BoundNames::Entry* entry = names_.find(b.name);
    if (b.is_text) {
      const std::string text = entry && entry->is_text && entry->text ? entry->text() : std::string();
      // Blanks first, then the text, cut to the slot: "AB" in a slot of 5 is followed by three
      // blanks.
      std::fill(place.begin(), place.end(), ' ');
      std::memcpy(place.data(), text.data(), std::min(text.size(), place.size()));
    } else {
      const Decimal value = entry && !entry->is_text && entry->number ? entry->number() : Decimal{};
      // A value too large for the slot compares as 0 rather than as a stale one.
      if (pack_decimal(value, kBoundPlaces, place) != PackStatus::ok) std::fill(place.begin(), place.end(), 0);
    }
  }
  return filter_->accepts(image_);
}

int View::read(bool forward) {
  if (!open_) return fail(kFileNotOpen);
  if (!positioned_)
    if (const int e = position(forward)) return e;
  FileControlBlock& file = *primary_.file;
  for (;;) {
    if (forward) {
      file_next(file);
    } else {
      file_previous(file);
    }
    if (const int e = error_code()) return e;
    // Counted before the range, join and filter tests, so that progress also moves over records
    // that are skipped.
    ++records_read_;
    // The file itself reported no error here, so the end of the view has to be set as an error by
    // hand.
    if (!in_range()) return fail(kRecordNotAvailable);
    bool skip = false;
    for (Join& join : joins_) {
      if (const int e = join_related(join)) return e;
      // A miss on an inner join settles the record, so the joins after it are not read.
      if (!join.found && join.kind == JoinKind::inner) {
        ++skipped_missing_;
        skip = true;
        break;
      }
    }
    if (skip) continue;
    if (!filter_accepts()) {
      ++filtered_out_;
      continue;
    }
    // An outer join that found nothing may leave its not-found code behind; clearing it keeps an
    // accepted record from looking like a failure.
    current_thread_context().errors().clear_error();
    return 0;
  }
}

int View::next() { return read(true); }
int View::previous() { return read(false); }

std::string View::quick_scan(bool on) { return file_send(*primary_.file, on ? "QUICKSCAN=on" : "QUICKSCAN=off"); }

std::int32_t View::records_to_read() {
  // The count must neither read a code left by the last read as its own
  // failure nor replace that code, which the caller may still look at.
  ErrorState& errors = current_thread_context().errors();
  const ErrorState saved = errors.save();
  errors.clear_error();
  const std::int32_t n = file_records(*primary_.file);
  const bool failed = errors.error_code() != 0;
  errors.restore(saved);
  return failed || n < 0 ? 0 : n;
}

int View::percent_read() {
  const std::int64_t total = records_to_read();
  if (total <= 0) return 0;
  // 50 records read of 200 give 25. Reading back and forth counts records again, so the clamp is
  // needed to stay within 100.
  const std::int64_t percent = std::int64_t{records_read_} * 100 / total;
  return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

}  // namespace brenvik::runtime::report
