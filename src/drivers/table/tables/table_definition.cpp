/*
 * Turns a bound declaration into the byte stream a table stores with itself, cuts that stream into
 * chunk entries and reads it back. describe_definition narrows the driver's blocks to a
 * TableDefinition, encode_definition writes it out and definition_chunks cuts the result; on the
 * way back a DefinitionChunkSource feeds decode_definition, which takes one item after another
 * from a DefinitionReader. The stream carries no item markers, so the writing and the reading code
 * must name the same items in the same order and width. A change to one side has to be made on the
 * other as well.
 */
#include "drivers/table/tables/table_definition.h"

#include <algorithm>
#include <string>

#include "drivers/table/store/entry_keys.h"
#include "drivers/table/tables/table_definition_reader.h"

namespace brenvik::table {
namespace {

using runtime::TypeCode;

// Drops the high bits silently: 65537 becomes 1.
constexpr std::uint16_t low16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

// Throws instead of wrapping, because a count written too small would make a reader take the
// remaining items for something else. 65536 fields, for instance, would be written as 0.
std::uint16_t count16(std::size_t n, const char* what) {
  if (n > 0xFFFF) throw std::invalid_argument(std::string("more ") + what + " than a table definition holds");
  return static_cast<std::uint16_t>(n);
}

// A leading zero byte is always followed by a second byte that tells empty (0) from absent (1).
// Other texts need only their closing zero: "AB" becomes the three bytes A, B, 0.
void append_text(Bytes& out, const StoredText& text) {
  if (!text) {
    out.push_back(0);
    out.push_back(1);
    return;
  }
  // A zero inside the text would end it early on reading, and its tail would be read as the next
  // items.
  if (text->find('\0') != std::string::npos)
    throw std::invalid_argument("a text of a table definition holds a zero byte");
  if (text->empty()) {
    out.push_back(0);
    out.push_back(0);
    return;
  }
  out.insert(out.end(), text->begin(), text->end());
  out.push_back(0);
}

// The reads follow the order in which encode_definition writes a field. The type comes first
// because it decides which extras follow; a type with neither kind of extras leaves those members
// at their defaults.
StoredField read_field(detail::DefinitionReader& in) {
  StoredField f;
  f.type = in.byte();
  f.offset = in.u16();
  f.name = in.text();
  f.elements = in.u16();
  f.size = in.u16();
  f.over = in.u16();
  f.number = in.u16();
  if (has_decimal_extras(f.type)) {
    f.places = in.byte();
    f.element_bytes = in.byte();
  } else if (has_string_extras(f.type)) {
    f.string_length = in.u16();
    f.picture = in.text();
  }
  return f;
}

}  // namespace

bool has_decimal_extras(std::uint8_t type) noexcept {
  return type == static_cast<std::uint8_t>(TypeCode::Decimal) || type == static_cast<std::uint8_t>(TypeCode::PDecimal);
}

bool has_string_extras(std::uint8_t type) noexcept {
  return type == static_cast<std::uint8_t>(TypeCode::String) || type == static_cast<std::uint8_t>(TypeCode::CString) ||
         type == static_cast<std::uint8_t>(TypeCode::PString);
}

TableDefinition describe_definition(const drivers::DrvFCB& block) {
  TableDefinition d;
  // One BLOB among the memos is enough to raise the version of the whole definition.
  const bool any_blob = std::any_of(block.memos.begin(), block.memos.end(),
                                    [](const drivers::DrvMCB& m) { return (m.flags & runtime::kMemoBlob) != 0; });
  d.version = any_blob ? kDefinitionVersionWithBlob : kDefinitionVersion;
  d.record_length = low16(block.record_length);
  d.fields.reserve(block.fields.size());
  for (const drivers::DrvFLD& f : block.fields) {
    StoredField s;
    s.type = static_cast<std::uint8_t>(f.type);
    s.offset = low16(f.offset);
    s.name = f.name;
    s.elements = low16(f.elements);
    // The size covers all elements of the field, while string_length below takes the length of a
    // single element.
    s.size = low16(f.total_size);
    s.over = low16(f.over);
    s.number = low16(f.number);
    if (has_decimal_extras(s.type)) {
      s.places = f.places;
      s.element_bytes = f.element_bytes;
    } else if (has_string_extras(s.type)) {
      s.string_length = low16(f.element_length);
      s.picture = f.picture;
    }
    d.fields.push_back(std::move(s));
  }
  for (const drivers::DrvMCB& m : block.memos)
    d.memos.push_back({m.external_name, m.label, low16(m.size), low16(m.flags)});
  for (const drivers::DrvKCB& k : block.keys) {
    StoredKey s{k.external_name, k.label, k.attributes, {}};
    for (const drivers::KeyComponent& c : k.components) {
      // The component's field number is reached through this pointer, so a missing block cannot be
      // stored as a number.
      if (c.field == nullptr) throw std::invalid_argument("a key component without its field block");
      // The block says descending and the stream says ascending, so the flag is turned round: a
      // descending component is stored as 0, an ascending one as 1.
      s.components.push_back({low16(c.field->number), static_cast<std::uint16_t>(c.descending ? 0 : 1)});
    }
    d.keys.push_back(std::move(s));
  }
  return d;
}

// The three counts go ahead of the items, since a reader has no other way to tell where fields end
// and memos begin. A throw from count16 or append_text leaves the caller with no partial stream.
Bytes encode_definition(const TableDefinition& d) {
  Bytes out;
  append_le16(out, d.version);
  append_le16(out, d.record_length);
  append_le16(out, count16(d.fields.size(), "fields"));
  append_le16(out, count16(d.memos.size(), "memos"));
  append_le16(out, count16(d.keys.size(), "keys"));
  for (const StoredField& f : d.fields) {
    out.push_back(f.type);
    append_le16(out, f.offset);
    append_text(out, f.name);
    append_le16(out, f.elements);
    append_le16(out, f.size);
    append_le16(out, f.over);
    append_le16(out, f.number);
    if (has_decimal_extras(f.type)) {
      out.push_back(f.places);
      out.push_back(f.element_bytes);
    } else if (has_string_extras(f.type)) {
      append_le16(out, f.string_length);
      append_text(out, f.picture);
    }
  }
  for (const StoredMemo& m : d.memos) {
    append_text(out, m.name);
    append_text(out, m.second_name);
    append_le16(out, m.size);
    append_le16(out, m.flags);
  }
  for (const StoredKey& k : d.keys) {
    append_text(out, k.name);
    append_text(out, k.second_name);
    out.push_back(k.attributes);
    append_le16(out, count16(k.components.size(), "key components"));
    for (const StoredComponent& c : k.components) {
      append_le16(out, c.field);
      append_le16(out, c.ascending);
    }
  }
  return out;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// new one; the last return serves values outside the list.
const char* definition_problem_name(DefinitionProblem problem) noexcept {
  switch (problem) {
    case DefinitionProblem::truncated: return "definition truncated";
    case DefinitionProblem::bad_text: return "bad text";
    case DefinitionProblem::oversized_chunk: return "oversized chunk";
    case DefinitionProblem::too_many_chunks: return "too many chunks";
    case DefinitionProblem::unknown_type: return "unknown field type";
    case DefinitionProblem::field_out_of_place: return "field out of place";
    case DefinitionProblem::field_outside_record: return "field outside the record";
    case DefinitionProblem::too_many_keys: return "too many keys";
    case DefinitionProblem::too_many_memos: return "too many memos";
    case DefinitionProblem::memo_too_large: return "memo too large";
    case DefinitionProblem::no_such_field: return "no such field";
  }
  return "damaged definition";
}

// The text reads like "table definition: oversized chunk: chunk 3 holds 600 bytes". The problem is
// also kept as a value, so callers need not parse the text.
DefinitionFault::DefinitionFault(DefinitionProblem problem, const std::string& detail)
    : std::runtime_error(std::string("table definition: ") + definition_problem_name(problem) + ": " + detail),
      problem_(problem) {}

std::vector<PageEntry> definition_chunks(std::uint32_t table, ByteView stream) {
  // The extra one makes the last chunk shorter than 512 bytes in every case, which is how
  // join_definition_chunks finds the end. 0 bytes give one empty chunk, 1000 bytes give 512 and
  // 488, and 1024 bytes give two full chunks and an empty one.
  const std::size_t count = stream.size() / kDefinitionChunkSize + 1;
  // Chunk numbers have 16 bits, so chunk 65536 would wrap to 0 and repeat the first key.
  if (count > 0x10000) throw std::invalid_argument("a table definition too long for its chunk numbers");
  std::vector<PageEntry> chunks;
  chunks.reserve(count);
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t at = n * kDefinitionChunkSize;
    // `at` is at most the stream's size, because the last n is the size divided by 512 rounded
    // down; for that n the part may be empty.
    const ByteView part = stream.subspan(at, std::min(kDefinitionChunkSize, stream.size() - at));
    chunks.push_back(PageEntry::from_parts(definition_chunk_key(table, static_cast<std::uint16_t>(n)), part));
  }
  return chunks;
}

DefinitionChunkSource chunk_source_of(const std::vector<PageEntry>& chunks) {
  // Searches from the front on each request and skips entries of other kinds; the first entry with
  // the wanted number wins. The table number is not compared, so the vector should hold the chunks
  // of one table.
  return [&chunks](std::uint16_t chunk) -> std::optional<Bytes> {
    for (const PageEntry& e : chunks) {
      const EntryKeyInfo info = classify_entry_key(e.key());
      if (info.kind == EntryKind::definition_chunk && info.chunk == chunk) return Bytes(e.data().begin(), e.data().end());
    }
    return std::nullopt;
  };
}

Bytes join_definition_chunks(const DefinitionChunkSource& source) {
  Bytes out;
  // The counter is wider than a chunk number so that it can reach 65536 and stop there; a 16-bit
  // one would wrap to 0 and read the same chunks again without end.
  for (std::uint32_t n = 0;; ++n) {
    if (n > 0xFFFF) throw DefinitionFault(DefinitionProblem::too_many_chunks, "every chunk up to 65535 is full");
    std::optional<Bytes> chunk = source(static_cast<std::uint16_t>(n));
    if (!chunk) return out;
    if (chunk->size() > kDefinitionChunkSize)
      throw DefinitionFault(DefinitionProblem::oversized_chunk,
                            "chunk " + std::to_string(n) + " holds " + std::to_string(chunk->size()) + " bytes");
    out.insert(out.end(), chunk->begin(), chunk->end());
    // A short chunk is the last one, so the source is not asked for the next.
    if (chunk->size() < kDefinitionChunkSize) return out;
  }
}

TableDefinition decode_definition(const DefinitionChunkSource& source) {
  detail::DefinitionReader in(source);
  TableDefinition d;
  d.version = in.u16();
  d.record_length = in.u16();
  // All three counts are read before the first item, as they stand together at the head of the
  // stream.
  const std::uint16_t fields = in.u16();
  const std::uint16_t memos = in.u16();
  const std::uint16_t keys = in.u16();
  // Counts come from the file: grow with what is actually read, so a false
  // count fails on the missing bytes instead of reserving memory for it.
  for (std::uint32_t i = 0; i < fields; ++i) d.fields.push_back(read_field(in));
  for (std::uint32_t i = 0; i < memos; ++i) {
    StoredMemo m;
    m.name = in.text();
    m.second_name = in.text();
    m.size = in.u16();
    m.flags = in.u16();
    d.memos.push_back(std::move(m));
  }
  for (std::uint32_t i = 0; i < keys; ++i) {
    StoredKey k;
    k.name = in.text();
    k.second_name = in.text();
    k.attributes = in.byte();
    // Each key carries its own component count, read just before the components it governs.
    const std::uint16_t components = in.u16();
    for (std::uint32_t c = 0; c < components; ++c) {
      StoredComponent component;
      component.field = in.u16();
      component.ascending = in.u16();
      k.components.push_back(component);
    }
    d.keys.push_back(std::move(k));
  }
  return d;
}

TableDefinition decode_definition(ByteView stream) {
  // No definition reaches past the last chunk number; what lies beyond it is
  // never read.
  constexpr std::size_t kLongest = 0x10000 * kDefinitionChunkSize - 1;
  // The cut leaves at most 65536 * 512 - 1 = 33554431 bytes, which make exactly 65536 chunks, so
  // definition_chunks does not throw on a longer stream. The table number 0 is arbitrary here,
  // since chunk_source_of does not look at it.
  const std::vector<PageEntry> chunks = definition_chunks(0, stream.first(std::min(stream.size(), kLongest)));
  // The source only refers to `chunks`, which lives until the decode has returned.
  return decode_definition(chunk_source_of(chunks));
}

}  // namespace brenvik::table
