/*
 * Writes and reads the byte stream that describes a record's layout. The builder appends entries
 * to out_ and keeps a stack of open groups; a group's size, entry count and description length are
 * known when it closes, so begin_group reserves their bytes and end_group patches them and passes
 * the totals to the parent. The reader decodes the whole stream in its constructor with a similar
 * stack, recomputes the offsets and checks each group against its header. Both sides move the
 * running offset by the same rule, so a change to the entry layout or to that rule has to be made
 * in both.
 */
#include "runtime/field_description.h"

#include <algorithm>
#include <array>
#include <limits>

namespace brenvik::runtime {

namespace {

// Indexed by type code, so the positions matter and the blank at 17 has to stay. Code 31 lies past
// the end and comes out as "UNKNOWN".
constexpr std::array<std::string_view, 31> kTypeNames = {
    "END",    "BYTE",    "SHORT",   "USHORT",  "DATE",     "TIME",    "LONG",   "ULONG",
    "SREAL",  "REAL",    "DECIMAL", "PDECIMAL", "DUM1",    "BFLOAT4", "BFLOAT8", "ANY",
    "TEMPUFO", "",       "STRING",  "CSTRING", "PSTRING",  "MEMO",    "GROUP",  "CLASS",
    "ARRAY",  "FIELD",   "QUEUE",   "BLOB",    "STACKSTR", "PICTURE", "STDNUM",
};

// Three 32-bit words: size, entries inside and description length, in the order end_group patches
// them.
constexpr std::uint32_t kGroupHeaderBytes = 12;
constexpr int kMaxDecimalBytes = 16;
// Sizes and offsets are 32-bit in the stream and in FieldElement; the sums and products are formed
// in 64 bits and compared with this before narrowing.
constexpr std::uint64_t kMaxTotal = std::numeric_limits<std::uint32_t>::max();

// Overwrites four existing bytes, low byte first: 0x0102 becomes 02 01 00 00.
void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The zero added here ends the text for the reader, which is why check_spec refuses a text that
// contains one.
void append_text(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Types that neither carry a length nor have a fixed size give 0, so such a field moves the
// running offset by its adjustment alone.
std::uint32_t element_size_of(const FieldSpec& spec) {
  if (is_text_type(spec.type) || is_decimal_type(spec.type) || spec.type == TypeCode::Sized31) return spec.length;
  return fixed_size(spec.type);
}

// Checks what every entry shares; answers the product of the dimensions.
std::uint64_t check_spec(const FieldSpec& spec) {
  auto fail = [&](const std::string& why) {
    throw std::invalid_argument("field description entry '" + spec.label + "': " + why);
  };
  if (static_cast<std::uint8_t>(spec.type) > kLastTypeCode) fail("unknown type code");
  if (spec.type == TypeCode::End) fail("END is not an entry");
  for (const std::string* text : {&spec.label, &spec.external_name, &spec.picture})
    if (text->find('\0') != std::string::npos) fail("text holds a zero byte");
  if (!spec.picture.empty() && !is_text_type(spec.type)) fail("only text types carry a picture");
  // The length is written as a packed number, so it shares that format's limit.
  if (is_text_type(spec.type) && spec.length > static_cast<std::uint32_t>(kPackedMax)) fail("length too large");
  if (is_decimal_type(spec.type)) {
    if (spec.length < 1 || spec.length > kMaxDecimalBytes) fail("DECIMAL size must be 1 to 16 bytes");
    // A DECIMAL of n bytes allows 2n - 1 places, so 5 bytes allow 9. The check above has ruled out
    // n = 0, for which the unsigned subtraction would wrap.
    if (spec.places > 2 * spec.length - 1) fail("more places than digits");
  }
  if (spec.type == TypeCode::Sized31 && spec.length > 255) fail("size must fit one byte");
  if (spec.offset_adjustment > kPackedMax || spec.offset_adjustment < -kPackedMax) fail("offset adjustment too large");
  // The dimension count is stored in one byte.
  if (spec.dimensions.size() > 255) fail("more than 255 dimensions");
  std::uint64_t elements = 1;
  for (std::uint32_t d : spec.dimensions) {
    if (d < 1 || d > static_cast<std::uint32_t>(kPackedMax)) fail("dimension out of range");
    elements *= d;
    // Tested after each factor: the product so far is below 2^32 and a dimension below 2^29, so
    // the 64-bit multiplication cannot overflow before the check sees it.
    if (elements > kMaxTotal) fail("too many elements");
  }
  return elements;
}

// Label, external name, adjustment and dimensions: the part after the type data.
void append_tail(std::vector<std::uint8_t>& out, const FieldSpec& spec) {
  // The order of these parts is fixed by read_entry, which has nothing but the flags to tell it
  // which are present.
  if (!spec.label.empty()) append_text(out, spec.label);
  if (!spec.external_name.empty()) append_text(out, spec.external_name);
  if (spec.offset_adjustment != 0) append_packed(out, spec.offset_adjustment);
  if (!spec.dimensions.empty()) {
    out.push_back(static_cast<std::uint8_t>(spec.dimensions.size()));
    for (std::uint32_t d : spec.dimensions) append_packed(out, static_cast<std::int32_t>(d));
  }
}

// Sets a flag under the same condition that makes append_tail, or add_field for the picture, write
// the part. If the two disagreed, the reader would take one part's bytes for another's.
std::uint8_t flags_of(const FieldSpec& spec) {
  std::uint8_t flags = 0;
  if (!spec.external_name.empty()) flags |= kHasExternalName;
  if (!spec.label.empty()) flags |= kHasLabel;
  if (!spec.picture.empty()) flags |= kHasPicture;
  if (spec.offset_adjustment != 0) flags |= kHasOffset;
  if (!spec.dimensions.empty()) flags |= kHasDimensions;
  return flags;
}

}  // namespace

std::string_view type_name(std::uint8_t code) {
  return code < kTypeNames.size() ? kTypeNames[code] : std::string_view("UNKNOWN");
}

// Stores sign and magnitude, not two's complement. 300 does not fit five bits, but 300 >> 8 is 1,
// so one further byte is used: 0x21 0x2C. For -300 the sign bit makes the first byte 0xA1.
void append_packed(std::vector<std::uint8_t>& out, std::int32_t value) {
  if (value > kPackedMax || value < -kPackedMax) throw std::out_of_range("packed number out of range");
  const bool negative = value < 0;
  const auto magnitude = static_cast<std::uint32_t>(negative ? -static_cast<std::int64_t>(value) : value);
  // Finds the fewest further bytes that leave a top part below 32. The range check above
  // guarantees that three are enough.
  unsigned extra = 0;
  while (extra < 3 && (magnitude >> (8 * extra)) >= 32) ++extra;
  auto b0 = static_cast<std::uint8_t>((magnitude >> (8 * extra)) | (extra << 5));
  if (negative) b0 |= 0x80;
  out.push_back(b0);
  for (unsigned i = extra; i > 0; --i) out.push_back(static_cast<std::uint8_t>(magnitude >> (8 * (i - 1))));
}

std::optional<PackedNumber> read_packed(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  const std::uint8_t b0 = bytes[0];
  // Bits 5 and 6 alone give the number of further bytes; the mask drops the sign bit.
  const std::size_t extra = (b0 >> 5) & 0x03;
  if (bytes.size() < 1 + extra) return std::nullopt;
  std::int32_t value = b0 & 0x1F;
  // At most 5 + 24 = 29 bits are gathered, so the shift stays inside a positive int32. For 0xA1
  // 0x2C it computes 1 * 256 + 44 = 300, negated below.
  for (std::size_t i = 1; i <= extra; ++i) value = (value << 8) | bytes[i];
  if (b0 & 0x80) value = -value;
  return PackedNumber{value, 1 + extra};
}

// ---- builder ----

std::int64_t FieldDescriptionBuilder::place(std::int32_t adjustment, std::uint64_t total) const {
  // Needs an open group; add_field and begin_group make sure of that before calling.
  const OpenGroup& group = open_.back();
  const std::int64_t offset = group.running + adjustment;
  // Negative adjustments may go back over earlier members but not before the group itself. Since a
  // group's start is 0 or more, the unsigned cast below is exact.
  if (offset < group.start) throw std::invalid_argument("field description: entry placed before its group's start");
  if (static_cast<std::uint64_t>(offset) + total > kMaxTotal)
    throw std::invalid_argument("field description: entry ends beyond 4 GB");
  return offset;
}

// The value is absolute, measured from the same zero as the record's own offset and not from the
// open group's start.
std::uint32_t FieldDescriptionBuilder::next_offset() const {
  return open_.empty() ? 0 : static_cast<std::uint32_t>(open_.back().running);
}

void FieldDescriptionBuilder::begin_group(const FieldSpec& spec) {
  if (spec.type != TypeCode::Group) throw std::invalid_argument("field description: begin_group needs a GROUP");
  // A stream describes one record, so no second top-level group may follow the first.
  if (record_closed_) throw std::logic_error("field description: the record's entry is already closed");
  const std::uint64_t elements = check_spec(spec);
  std::int64_t start = 0;
  if (open_.empty()) {
    if (spec.offset_adjustment < 0) throw std::invalid_argument("field description: record placed before 0");
    start = spec.offset_adjustment;
  } else {
    // The group's size may not be known yet, so a total of 0 checks its start here and end_group
    // checks its end.
    start = place(spec.offset_adjustment, 0);
  }
  OpenGroup group{};
  // Positions are kept instead of pointers because out_ reallocates as it grows.
  group.entry_pos = out_.size();
  group.header_pos = out_.size() + 2;
  group.start = start;
  group.running = start;
  group.declared_size = spec.length;
  group.elements = static_cast<std::uint32_t>(elements);
  group.adjustment = spec.offset_adjustment;

  // The entry is built apart and appended after the checks, so a rejected spec leaves out_
  // unchanged.
  std::vector<std::uint8_t> entry{static_cast<std::uint8_t>(spec.type), flags_of(spec)};
  entry.resize(2 + kGroupHeaderBytes, 0);  // patched by end_group
  append_tail(entry, spec);
  open_.push_back(group);
  out_.insert(out_.end(), entry.begin(), entry.end());
  ++entries_;
}

void FieldDescriptionBuilder::add_field(const FieldSpec& spec) {
  if (spec.type == TypeCode::Group) throw std::invalid_argument("field description: a GROUP needs begin_group");
  if (open_.empty()) throw std::logic_error("field description: a field needs the record's entry first");
  const std::uint64_t elements = check_spec(spec);
  // Both factors are below 2^32, so the 64-bit product is exact and can be compared with the
  // limit.
  const std::uint64_t total = element_size_of(spec) * elements;
  if (total > kMaxTotal) throw std::invalid_argument("field description: field larger than 4 GB");
  const std::int64_t offset = place(spec.offset_adjustment, total);

  std::vector<std::uint8_t> entry{static_cast<std::uint8_t>(spec.type), flags_of(spec)};
  if (is_decimal_type(spec.type)) {
    entry.push_back(static_cast<std::uint8_t>(spec.length));
    entry.push_back(spec.places);
  } else if (is_text_type(spec.type)) {
    append_packed(entry, static_cast<std::int32_t>(spec.length));
    if (!spec.picture.empty()) append_text(entry, spec.picture);
  } else if (spec.type == TypeCode::Sized31) {
    entry.push_back(static_cast<std::uint8_t>(spec.length));
  }
  append_tail(entry, spec);

  OpenGroup& group = open_.back();
  // The running offset ends up just past this field, at `offset` plus `total`, even when that is
  // further back than before.
  group.running += spec.offset_adjustment + static_cast<std::int64_t>(total);
  // Kept apart from the running offset because fields can overlay each other. After a LONG at 0, a
  // BYTE with adjustment -4 also lies at 0: running falls from 4 to 1, but the extent stays 4.
  group.extent = std::max(group.extent, offset + static_cast<std::int64_t>(total) - group.start);
  ++group.entries;
  out_.insert(out_.end(), entry.begin(), entry.end());
  ++entries_;
}

void FieldDescriptionBuilder::end_group() {
  if (open_.empty()) throw std::logic_error("field description: no group is open");
  const OpenGroup& group = open_.back();
  const auto extent = static_cast<std::uint64_t>(group.extent);
  // A declared size may exceed the extent, which leaves unused bytes at the end of the group; 0
  // means that the extent becomes the size.
  if (group.declared_size != 0 && group.declared_size < extent)
    throw std::invalid_argument("field description: a group's members do not fit its size");
  const std::uint64_t size = group.declared_size != 0 ? group.declared_size : extent;
  // The header holds the size of one element, while the parent has to make room for the whole
  // array: 6 bytes with a dimension of 3 take 18.
  const std::uint64_t total = size * group.elements;
  if (total > kMaxTotal || static_cast<std::uint64_t>(group.start) + total > kMaxTotal)
    throw std::invalid_argument("field description: group larger than 4 GB");
  // Counts from the group's type code through its last member. An unlabelled record holding one
  // unlabelled BYTE gives 14 + 2 = 16.
  const std::size_t length = out_.size() - group.entry_pos;
  if (length > kMaxTotal) throw std::invalid_argument("field description: description too long");

  put_u32(out_, group.header_pos, static_cast<std::uint32_t>(size));
  put_u32(out_, group.header_pos + 4, group.entries);
  put_u32(out_, group.header_pos + 8, static_cast<std::uint32_t>(length));
  // Copied because `group` refers into open_ and would dangle after pop_back.
  const OpenGroup closed = group;
  open_.pop_back();
  if (open_.empty()) {
    record_closed_ = true;
    return;
  }
  OpenGroup& parent = open_.back();
  parent.running += closed.adjustment + static_cast<std::int64_t>(total);
  // Both offsets are absolute, so the parent's start is subtracted to get an extent relative to
  // it.
  parent.extent = std::max(parent.extent, closed.start + static_cast<std::int64_t>(total) - parent.start);
  // The group counts itself and what it holds. A record with a LONG and a group of two BYTEs
  // therefore declares 4 entries.
  parent.entries += 1 + closed.entries;
}

std::vector<std::uint8_t> FieldDescriptionBuilder::finish() const {
  if (!record_closed_) throw std::logic_error("field description: the record's entry is not closed");
  return out_;
}

// ---- reader ----

FieldDescriptionError::FieldDescriptionError(Kind kind, std::size_t position, const std::string& what)
    : std::runtime_error("field description at byte " + std::to_string(position) + ": " + what),
      kind_(kind),
      position_(position) {}

// Without dimensions the result is 1, so a plain field counts as one element.
std::uint32_t FieldElement::elements() const {
  std::uint32_t n = 1;
  for (std::uint32_t d : dimensions) n *= d;  // the reader has checked the product fits
  return n;
}

// The 32-bit product is exact for elements from the reader, because read_entry rejects an entry
// whose total exceeds that range.
std::uint32_t FieldElement::total_size() const { return element_size * elements(); }

namespace {

using Kind = FieldDescriptionError::Kind;

// Reads forward through the stream and checks the bounds before it moves, so pos_ stays within the
// bytes and the subspan calls remain valid. The limit is the end of the stream, not of the
// enclosing group; the reader's loop checks the latter after each entry. Errors report where the
// entry starts, not where reading stopped.
class Cursor {
 public:
  Cursor(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t entry) : bytes_(bytes), pos_(pos), entry_(entry) {}
  std::size_t pos() const { return pos_; }

  [[noreturn]] void fail(Kind kind, const std::string& what) const { throw FieldDescriptionError(kind, entry_, what); }

  std::uint8_t byte() {
    if (pos_ >= bytes_.size()) fail(Kind::truncated, "stream ends inside an entry");
    return bytes_[pos_++];
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return v;
  }
  std::int32_t packed() {
    auto n = read_packed(bytes_.subspan(pos_));
    if (!n) fail(Kind::truncated, "stream ends inside a packed number");
    pos_ += n->length;
    return n->value;
  }
  std::string text() {
    const auto rest = bytes_.subspan(pos_);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (end == rest.end()) fail(Kind::truncated, "text without its terminating zero");
    std::string s(rest.begin(), end);
    // Moves past the terminating zero as well, so an empty text still takes one byte.
    pos_ += s.size() + 1;
    return s;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_;
  std::size_t entry_;
};

// The header words that the reader needs to track an open group; both stay 0 for other types.
struct GroupHeader {
  std::uint32_t entries = 0;
  std::uint32_t length = 0;
};

// Reads one entry's own bytes; `offset` and `depth` are filled in by the caller.
FieldElement read_entry(Cursor& in, GroupHeader& group) {
  FieldElement e;
  const std::uint8_t code = in.byte();
  // An unknown type has to stop the reading, since the length of its type data, and so the start
  // of the next part, would be unknown.
  if (code > kLastTypeCode) in.fail(Kind::bad_type, "unknown type code " + std::to_string(code));
  e.type = static_cast<TypeCode>(code);
  e.flags = in.byte();
  if (e.flags & ~kKnownEntryFlags) in.fail(Kind::bad_flags, "unknown entry flags");
  if ((e.flags & kHasPicture) && !is_text_type(e.type)) in.fail(Kind::bad_flags, "picture on a type without one");

  if (is_decimal_type(e.type)) {
    e.element_size = in.byte();
    e.places = in.byte();
    if (e.element_size < 1 || e.element_size > kMaxDecimalBytes) in.fail(Kind::bad_value, "DECIMAL size out of range");
    if (e.places > 2 * e.element_size - 1) in.fail(Kind::bad_value, "DECIMAL with more places than digits");
  } else if (is_text_type(e.type)) {
    const std::int32_t length = in.packed();
    // A packed number can carry a sign, so a negative length is possible in the bytes and has to
    // be refused before the unsigned cast.
    if (length < 0) in.fail(Kind::bad_value, "negative length");
    e.element_size = static_cast<std::uint32_t>(length);
    if (e.flags & kHasPicture) e.picture = in.text();
  } else if (e.type == TypeCode::Group) {
    e.element_size = in.u32();
    group.entries = in.u32();
    group.length = in.u32();
    // Still the declared count at this point; the constructor compares it with the entries found
    // when the group ends.
    e.group_members = group.entries;
  } else if (e.type == TypeCode::Sized31) {
    e.element_size = in.byte();
  } else {
    e.element_size = fixed_size(e.type);
  }
  // Has to follow the order in which append_tail writes the parts.
  if (e.flags & kHasLabel) e.label = in.text();
  if (e.flags & kHasExternalName) e.external_name = in.text();
  if (e.flags & kHasOffset) e.offset_adjustment = in.packed();
  if (e.flags & kHasDimensions) {
    const std::uint8_t count = in.byte();
    std::uint64_t elements = 1;
    for (std::uint8_t i = 0; i < count; ++i) {
      const std::int32_t d = in.packed();
      if (d < 1) in.fail(Kind::bad_value, "dimension below 1");
      e.dimensions.push_back(static_cast<std::uint32_t>(d));
      elements *= static_cast<std::uint64_t>(d);
      // Checked inside the loop so that elements(), which multiplies in 32 bits, cannot wrap when
      // it is called below.
      if (elements > kMaxTotal) in.fail(Kind::bad_value, "too many elements");
    }
  }
  if (std::uint64_t{e.element_size} * e.elements() > kMaxTotal) in.fail(Kind::bad_value, "entry larger than 4 GB");
  return e;
}

}  // namespace

FieldDescriptionReader::FieldDescriptionReader(std::span<const std::uint8_t> stream) {
  // State of one group whose members are being read. Keeping these on a vector instead of
  // recursing means that deep nesting in the input does not use up the call stack.
  struct Open {
    std::size_t end;           // first byte after its description
    std::int64_t start;        // offset of the group
    std::int64_t limit;        // end of its first element
    std::int64_t running;      // running offset of its members
    std::uint32_t entries;     // entries it declares
    std::size_t first_member;  // index in elements_ of its first member
    std::uint32_t depth;
  };
  std::vector<Open> open;

  // Checks a group's description length and pushes the group. The group must already be in
  // elements_, because its first member's index is taken from the current size.
  auto open_group = [&](const FieldElement& e, const GroupHeader& h, std::size_t entry_pos, std::size_t pos,
                        std::size_t parent_end) {
    // A shorter length would put the end behind the reading position, and the loop's equality test
    // for the end would not be met.
    if (h.length < pos - entry_pos)
      throw FieldDescriptionError(Kind::bad_group, entry_pos, "group description shorter than its own entry");
    const std::size_t end = entry_pos + h.length;
    if (end > stream.size()) throw FieldDescriptionError(Kind::truncated, entry_pos, "group runs past the stream");
    if (end > parent_end)
      throw FieldDescriptionError(Kind::bad_group, entry_pos, "group runs past its enclosing group");
    // Members must fit the first element of a group with dimensions. A group at 10 with size 6 and
    // dimension 3 limits them to 10 through 15, while its parent's running offset moves on to 28.
    open.push_back({end, e.offset, std::int64_t{e.offset} + e.element_size, e.offset, h.entries, elements_.size(),
                    e.depth + 1});
  };

  std::size_t pos = 0;
  {  // the record's own entry
    Cursor in(stream, 0, 0);
    GroupHeader header;
    FieldElement record = read_entry(in, header);
    if (record.type != TypeCode::Group)
      throw FieldDescriptionError(Kind::not_a_record, 0, "the first entry is not the record's GROUP");
    if (record.offset_adjustment < 0) throw FieldDescriptionError(Kind::outside_group, 0, "record placed before 0");
    record.offset = static_cast<std::uint32_t>(record.offset_adjustment);
    // Bounding the record here bounds its members too, since they have to lie inside it; that
    // makes the later narrowing of offsets to 32 bits exact.
    if (std::uint64_t{record.offset} + record.total_size() > kMaxTotal)
      throw FieldDescriptionError(Kind::bad_value, 0, "record larger than 4 GB");
    elements_.push_back(record);
    pos = in.pos();
    open_group(elements_.back(), header, 0, pos, stream.size());
  }

  while (!open.empty()) {
    Open& group = open.back();
    // Equality is enough because neither an entry nor a nested group may pass this end. Several
    // groups can end at the same byte, so after a pop the loop tests the parent at the same
    // position; an empty group closes at once.
    if (pos == group.end) {
      // elements_ is one flat list in stream order, so the difference covers nested levels too,
      // matching how the builder counts.
      const std::size_t inside = elements_.size() - group.first_member;
      if (inside != group.entries)
        throw FieldDescriptionError(Kind::bad_group, pos,
                                    "group declares " + std::to_string(group.entries) + " entries but holds " +
                                        std::to_string(inside));
      open.pop_back();
      continue;
    }
    const std::size_t entry_pos = pos;
    Cursor in(stream, pos, entry_pos);
    GroupHeader header;
    FieldElement e = read_entry(in, header);
    if (in.pos() > group.end)
      throw FieldDescriptionError(Kind::bad_group, entry_pos, "entry runs past its group's description");
    const std::int64_t offset = group.running + e.offset_adjustment;
    const auto total = static_cast<std::int64_t>(e.total_size());
    // For a group, the total covers its whole array, so the array as well as its first element
    // must fit the parent.
    if (offset < group.start || offset + total > group.limit)
      throw FieldDescriptionError(Kind::outside_group, entry_pos, "entry '" + e.label + "' lies outside its group");
    // Unlike the builder, the reader can move past a nested group before reading its members,
    // because the header already gives the size.
    group.running += e.offset_adjustment + total;
    e.offset = static_cast<std::uint32_t>(offset);
    e.depth = group.depth;
    // The number is the index in elements_, which is what lets element() look it up directly.
    e.number = static_cast<std::uint32_t>(elements_.size());
    pos = in.pos();
    const std::size_t parent_end = group.end;  // `group` may move when a group is pushed
    elements_.push_back(std::move(e));
    if (elements_.back().type == TypeCode::Group) open_group(elements_.back(), header, entry_pos, pos, parent_end);
  }
  // The loop ends where the record's description ends, which the header may place before the end
  // of the stream.
  if (pos != stream.size())
    throw FieldDescriptionError(Kind::trailing_bytes, pos, "bytes after the record's description");
}

const FieldElement& FieldDescriptionReader::element(std::uint32_t number) const {
  if (number >= elements_.size())
    throw std::out_of_range("field description has no element " + std::to_string(number));
  return elements_[number];
}

}  // namespace brenvik::runtime
