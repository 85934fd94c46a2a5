#pragma once
// A field of a record image addressed by the offset and size its layout
// gives, resolved when the program is compiled (a name the layout lacks stops
// the build), and the reads and writes the filing code needs on such images.
// The per-record loops of a filing run touch tens of fields a record; looking
// each name up at run time would cost more than the copying itself.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dictionary/record_declaration.h"
#include "runtime/decimal.h"

namespace brenvik::filing {

struct Slot {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint8_t places = 0;
};

consteval Slot slot(const dictionary::RecordLayout& layout, std::string_view name) {
  const dictionary::FieldDecl& f = layout.fields[static_cast<std::size_t>(
      dictionary::field_number(layout.fields, name) - 1)];
  return Slot{f.offset, f.size(), f.places};
}

using Image = std::span<std::uint8_t>;
using ConstImage = std::span<const std::uint8_t>;

// The text of a STRING field without its trailing blanks.
std::string_view text_at(ConstImage image, Slot s);
// The field's bytes as they stand (blanks included).
std::string_view raw_at(ConstImage image, Slot s);
// Characters `first` (1-based) to `first + count - 1` of an image.
std::string_view span_at(ConstImage image, std::uint32_t first, std::uint32_t count);
std::int64_t long_at(ConstImage image, Slot s);
std::uint8_t byte_at(ConstImage image, Slot s);
// A DECIMAL field; damaged digits read as 0.
runtime::Decimal decimal_at(ConstImage image, Slot s);

// Copies a text left-aligned, cut or padded with blanks to the field's width.
void put_text(Image image, Slot s, std::string_view text);
// Blanks over the whole image.
void blank(Image image);

}  // namespace brenvik::filing
