#pragma once
// The compiled field description: the byte stream that tells a driver what a
// record holds. It holds no pointer, so its bytes are the same on every host.
//
// The stream starts with the record's own entry (a GROUP) followed by every
// field and group in declaration order, each group followed by its members.
// One entry is:
//   type code (1 byte), entry flags (1 byte),
//   type data: DECIMAL/PDECIMAL  size byte, places byte
//              STRING/CSTRING/PSTRING/MEMO  packed length, then the picture
//                                            (zero-terminated) with kHasPicture
//              GROUP  size, entries inside (all levels), bytes of description
//                     from this entry through its last member (4 bytes each,
//                     little-endian)
//              type 31  size byte
//              others   none (the type's fixed size)
//   label (zero-terminated) with kHasLabel,
//   external name (zero-terminated) with kHasExternalName,
//   offset adjustment (packed) with kHasOffset,
//   dimension count (1 byte) and each dimension (packed) with kHasDimensions.
// An entry lies at its group's running offset plus its adjustment; the running
// offset then moves on by the adjustment plus element size times elements.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brenvik::runtime {

enum class TypeCode : std::uint8_t {
  End = 0,
  Byte = 1,
  Short = 2,
  UShort = 3,
  Date = 4,
  Time = 5,
  Long = 6,
  ULong = 7,
  SReal = 8,
  Real = 9,
  Decimal = 10,
  PDecimal = 11,
  Dum1 = 12,
  BFloat4 = 13,
  BFloat8 = 14,
  Any = 15,
  TempUfo = 16,
  Unnamed17 = 17,
  String = 18,
  CString = 19,
  PString = 20,
  Memo = 21,
  Group = 22,
  Class = 23,
  Array = 24,
  Field = 25,
  Queue = 26,
  Blob = 27,
  StackStr = 28,
  Picture = 29,
  StdNum = 30,
  Sized31 = 31,  // no name; carries its own size byte
};

inline constexpr std::uint8_t kLastTypeCode = 31;

// "BYTE", "DECIMAL", ...; "" for 17, which has no name; "UNKNOWN" outside 0..30.
std::string_view type_name(std::uint8_t code);

// Size of the types whose size is fixed (BYTE 1, SHORT 2, LONG 4, REAL 8, ...);
// 0 for the types that carry their size in the entry or take no bytes.
constexpr std::uint32_t fixed_size(TypeCode type) {
  switch (type) {
    case TypeCode::Byte: return 1;
    case TypeCode::Short:
    case TypeCode::UShort: return 2;
    case TypeCode::Date:
    case TypeCode::Time:
    case TypeCode::Long:
    case TypeCode::ULong:
    case TypeCode::SReal:
    case TypeCode::BFloat4:
    case TypeCode::Any:
    case TypeCode::TempUfo: return 4;
    case TypeCode::Real:
    case TypeCode::BFloat8: return 8;
    default: return 0;
  }
}

// The types whose type data is a packed length and, optionally, a picture.
constexpr bool is_text_type(TypeCode type) {
  return type == TypeCode::String || type == TypeCode::CString || type == TypeCode::PString || type == TypeCode::Memo;
}

constexpr bool is_decimal_type(TypeCode type) { return type == TypeCode::Decimal || type == TypeCode::PDecimal; }

// Entry flags.
inline constexpr std::uint8_t kHasExternalName = 0x01;
inline constexpr std::uint8_t kHasLabel = 0x02;
inline constexpr std::uint8_t kHasPicture = 0x04;
inline constexpr std::uint8_t kHasOffset = 0x08;
inline constexpr std::uint8_t kHasDimensions = 0x10;
inline constexpr std::uint8_t kKnownEntryFlags = 0x1F;

// Packed numbers: byte b0 holds the value's high five bits, in bits 5-6 the
// count (0 to 3) of further bytes that follow big-endian, in bit 7 the sign.
inline constexpr std::int32_t kPackedMax = (std::int32_t{1} << 29) - 1;

// Appends the shortest encoding; throws std::out_of_range beyond +-kPackedMax.
void append_packed(std::vector<std::uint8_t>& out, std::int32_t value);

struct PackedNumber {
  std::int32_t value = 0;
  std::size_t length = 0;  // bytes it took
};

// Reads one packed number from the front; nullopt when the bytes end inside it.
std::optional<PackedNumber> read_packed(std::span<const std::uint8_t> bytes);

// One entry to write. `length` is the STRING/CSTRING/PSTRING/MEMO length, the
// DECIMAL/PDECIMAL size in bytes, the type-31 size, or a GROUP's size (0: the
// extent of its members); other types ignore it. Empty texts are left out.
struct FieldSpec {
  TypeCode type = TypeCode::Long;
  std::uint32_t length = 0;
  std::uint8_t places = 0;
  std::string label;
  std::string external_name;
  std::string picture;
  std::int32_t offset_adjustment = 0;
  std::vector<std::uint32_t> dimensions;
};

// Writes a description entry by entry. The first entry must be the record's
// own group; every group is closed with end_group. Faults in what the caller
// asks for (a size out of range, a text with a zero byte, a field before its
// group's start, ...) throw std::invalid_argument and leave the builder as it was.
class FieldDescriptionBuilder {
 public:
  void begin_group(const FieldSpec& spec);
  void add_field(const FieldSpec& spec);
  void end_group();

  // Running offset inside the open group: where a field without adjustment goes.
  std::uint32_t next_offset() const;

  // The finished stream; throws std::logic_error while a group is open or
  // before the record's entry was written.
  std::vector<std::uint8_t> finish() const;

 private:
  struct OpenGroup {
    std::size_t entry_pos;      // where its entry starts in out_
    std::size_t header_pos;     // where its size/count/length words start
    std::int64_t start;         // absolute offset of the group
    std::int64_t running;       // absolute running offset of its members
    std::int64_t extent;        // furthest member end, relative to start
    std::uint32_t declared_size;
    std::uint32_t elements;     // product of the group's own dimensions
    std::int32_t adjustment;
    std::uint32_t entries;      // entries inside, all levels
  };

  // Offset of an entry with this adjustment in the open group (checked).
  std::int64_t place(std::int32_t adjustment, std::uint64_t total) const;

  std::vector<std::uint8_t> out_;
  std::vector<OpenGroup> open_;
  std::uint32_t entries_ = 0;
  bool record_closed_ = false;
};

// One entry as read back.
struct FieldElement {
  std::uint32_t number = 0;  // 0 is the record's own entry
  TypeCode type = TypeCode::End;
  std::uint8_t flags = 0;
  std::uint32_t offset = 0;        // in the record
  std::uint32_t element_size = 0;  // bytes of one element (a GROUP's size)
  std::uint8_t places = 0;         // DECIMAL/PDECIMAL
  std::string label;
  std::string external_name;
  std::string picture;
  std::uint32_t group_members = 0;  // GROUP: entries inside, all levels
  std::vector<std::uint32_t> dimensions;
  std::uint32_t depth = 0;  // 0 the record, 1 its fields, 2 fields of a group inside it, ...
  std::int32_t offset_adjustment = 0;

  std::uint32_t elements() const;    // product of the dimensions, 1 without
  std::uint32_t total_size() const;  // element size times elements
};

class FieldDescriptionError : public std::runtime_error {
 public:
  enum class Kind {
    truncated,        // the stream (or a group's description) ends inside an entry
    not_a_record,     // the first entry is not a GROUP
    bad_type,         // a type code above 31
    bad_flags,        // unknown entry flags, or a picture on a type that has none
    bad_value,        // a size, place count, length or dimension out of range
    bad_group,        // a group's entry count or description length is wrong
    outside_group,    // an entry lies outside its group's bytes
    trailing_bytes,   // bytes after the record's description
  };
  FieldDescriptionError(Kind kind, std::size_t position, const std::string& what);
  Kind kind() const { return kind_; }
  // Byte of the stream where the faulty entry (or value) starts.
  std::size_t position() const { return position_; }

 private:
  Kind kind_;
  std::size_t position_;
};

// Reads a description that may be damaged or hostile: the whole stream is
// checked when the reader is made, nothing is read outside the bytes given,
// and every fault throws FieldDescriptionError.
class FieldDescriptionReader {
 public:
  explicit FieldDescriptionReader(std::span<const std::uint8_t> stream);

  // Entries after the record's own: the numbers 1..element_count() of fields
  // and groups, as key components count them.
  std::uint32_t element_count() const { return static_cast<std::uint32_t>(elements_.size() - 1); }
  // By number, 0 being the record's own entry; throws std::out_of_range beyond
  // element_count().
  const FieldElement& element(std::uint32_t number) const;
  const FieldElement& record() const { return elements_.front(); }

  std::uint32_t offset(std::uint32_t n) const { return element(n).offset; }
  std::uint32_t element_size(std::uint32_t n) const { return element(n).element_size; }
  std::uint8_t places(std::uint32_t n) const { return element(n).places; }
  const std::string& label(std::uint32_t n) const { return element(n).label; }
  const std::string& external_name(std::uint32_t n) const { return element(n).external_name; }
  const std::string& picture(std::uint32_t n) const { return element(n).picture; }
  std::uint32_t group_members(std::uint32_t n) const { return element(n).group_members; }
  const std::vector<std::uint32_t>& dimensions(std::uint32_t n) const { return element(n).dimensions; }
  std::uint32_t depth(std::uint32_t n) const { return element(n).depth; }
  TypeCode type(std::uint32_t n) const { return element(n).type; }

 private:
  std::vector<FieldElement> elements_;
};

}  // namespace brenvik::runtime
