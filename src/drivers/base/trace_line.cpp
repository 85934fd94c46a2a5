// The texts of trace lines. They read only the block's public parts (names,
// field blocks, the record buffer); the owner is never among them.

#include <cstdio>
#include <cstring>
#include <span>

#include "drivers/base/driver_opcode.h"
#include "drivers/base/trace.h"
#include "runtime/decimal.h"
#include "runtime/packed_decimal.h"

namespace brenvik::drivers::trace_text {
namespace {

// Copies the bytes instead of casting the pointer, because a field may start at any offset in the
// record and a misaligned typed read is undefined. The caller must have sizeof(T) readable bytes
// at p.
template <class T>
T load(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

// Seventeen significant digits tell any two doubles apart, at the price of showing 0.1 as
// 0.10000000000000001. The longest such text, with sign, point and exponent, fits well within the
// buffer.
std::string real_text(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// One element of a field, `size` bytes at `p` inside the record.
std::string element_text(const DrvFLD& f, const std::uint8_t* p, std::uint32_t size) {
  using runtime::TypeCode;
  const auto text = [&](std::size_t n) { return printable({reinterpret_cast<const char*>(p), n}); };
  switch (f.type) {
    case TypeCode::Byte: return std::to_string(p[0]);
    case TypeCode::Short: return std::to_string(load<std::int16_t>(p));
    case TypeCode::UShort: return std::to_string(load<std::uint16_t>(p));
    case TypeCode::Long:
    case TypeCode::Date:
    // Dates and times appear as their stored signed 32-bit number, not as calendar or clock text.
    case TypeCode::Time: return std::to_string(load<std::int32_t>(p));
    case TypeCode::ULong: return std::to_string(load<std::uint32_t>(p));
    case TypeCode::SReal: return real_text(load<float>(p));
    case TypeCode::Real: return real_text(load<double>(p));
    case TypeCode::Decimal: {
      auto value = runtime::unpack_decimal({p, size}, f.places);
      // Bytes that do not unpack as a decimal are shown raw, as "?" and their hex digits, so the
      // line still tells what the record held.
      return value ? value->to_string() : "?" + hex({p, size});
    }
    case TypeCode::String: {
      // Trailing blanks are dropped as padding, so an all-blank string prints as nothing.
      std::size_t n = size;
      while (n > 0 && p[n - 1] == ' ') --n;
      return text(n);
    }
    case TypeCode::CString: {
      // The search stops at the element's size, so a string without a terminator prints whole and
      // never reads into the next field.
      const void* zero = std::memchr(p, 0, size);
      return text(zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p) : size);
    }
    case TypeCode::PString: {
      // The first byte is the length. It is capped at the room behind it, so a count of 200 in a
      // 10-byte element prints 9 characters instead of reading past the element.
      const std::size_t n = size == 0 ? 0 : std::min<std::size_t>(p[0], size - 1);
      return printable({reinterpret_cast<const char*>(p + 1), n});
    }
    default: return hex({p, size});
  }
}

}  // namespace

std::string printable(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so a "\x" in the output can only be an escape. Line
    // ends are escaped as well, which keeps a name or value from breaking its trace line in two.
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 0x0F]);
    }
  }
  return out;
}

std::string operation_line(std::string_view driver, const DrvFCB& block, const DrvKCB* key, int code,
                           int error, std::chrono::microseconds elapsed) {
  std::string line(driver);
  line += ' ';
  const std::string_view op = opcode_name(code);
  // A code without a name still gets a readable line, such as OP(500).
  line += op.empty() ? std::string("OP") : std::string(op);
  line += '(' + std::to_string(code) + ") file=";
  line += printable(block.file_name.value_or(""));
  if (block.table_name) line += " table=" + printable(*block.table_name);
  if (key != nullptr) line += " key=" + printable(key->label);
  line += " error=" + std::to_string(error);
  line += " time=" + std::to_string(elapsed.count()) + "us";
  return line;
}

std::string record_line(const DrvFCB& block) {
  std::string line = "  record:";
  if (block.record == nullptr) return line + " (none)";
  for (const DrvFLD& f : block.fields) {
    // Groups are left out here, although the declaration lists them.
    if (f.type == runtime::TypeCode::Group) continue;
    line += ' ' + printable(f.label) + '=';
    // A count of 0 is taken as one element, which also avoids dividing by zero. A total size of 20
    // with 5 elements gives 4 bytes each.
    const std::uint32_t elements = f.elements == 0 ? 1 : f.elements;
    const std::uint32_t size = f.total_size / elements;
    // The sum is made in 64 bits because a large offset could wrap in 32 and pass the test. A
    // field that leaves the record prints "?": offset 90 and size 20 reach 110 in a 100-byte
    // record.
    if (static_cast<std::uint64_t>(f.offset) + f.total_size > block.record_length || size == 0) {
      line += '?';
      continue;
    }
    for (std::uint32_t e = 0; e < elements; ++e) {
      if (e > 0) line += ',';
      line += element_text(f, block.record + f.offset + e * size, size);
    }
  }
  return line;
}

std::string declaration_lines(const DrvFCB& block) {
  std::string out = "  declaration: " + std::to_string(block.fields.size()) + " fields, " +
                    std::to_string(block.keys.size()) + " keys, " + std::to_string(block.memos.size()) +
                    " memos, record " + std::to_string(block.record_length) + " bytes";
  for (const DrvFLD& f : block.fields) {
    // Numbers count from 0 in the blocks and from 1 in the trace, for fields, keys and key
    // components alike, so a component number matches the field line above it.
    out += "\n  field " + std::to_string(f.number + 1) + ' ' + printable(f.label) + ' ' +
           std::string(runtime::type_name(static_cast<std::uint8_t>(f.type))) +
           " offset=" + std::to_string(f.offset) + " size=" + std::to_string(f.total_size);
    if (f.elements > 1) out += " elements=" + std::to_string(f.elements);
    if (!f.picture.empty()) out += " picture=" + printable(f.picture);
  }
  for (const DrvKCB& k : block.keys) {
    out += "\n  key " + std::to_string(k.number + 1) + ' ' + printable(k.label) + " components=";
    for (std::size_t i = 0; i < k.components.size(); ++i) {
      if (i > 0) out += ',';
      if (k.components[i].descending != 0) out += '-';
      // With the sign from the line before, "components=1,-3" means field 1 ascending, then field
      // 3 descending. A component without a field shows as "?".
      out += k.components[i].field != nullptr ? std::to_string(k.components[i].field->number + 1) : "?";
    }
  }
  for (const DrvMCB& m : block.memos)
    out += "\n  memo " + printable(m.label) + ((m.flags & runtime::kMemoBlob) ? " BLOB" : " MEMO") +
           " size=" + std::to_string(m.size);
  return out;
}

}  // namespace brenvik::drivers::trace_text
