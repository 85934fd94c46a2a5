/*
 * Compares a declaration with the definition its table stores and turns the result into the error
 * an open answers. compare_definition reduces the declared blocks to a TableDefinition and lets a
 * Comparison walk the stored stream beside it; a DefinitionFault met on the way becomes a damaged
 * outcome. post_definition_check then puts the outcome on the thread's error state, and
 * verify_definition joins the two steps. Items that do not count for the check are still read,
 * because the stream can only be followed by consuming each item in its place.
 */
#include "drivers/table/tables/table_definition_check.h"

#include <stdexcept>

#include "drivers/table/tables/table_definition_reader.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::table {
namespace {

using Outcome = DefinitionCheck::Outcome;

// `check` is kept as a view, so callers must pass text that outlives the result; those here pass
// literals. The indexes stay counted from 0 until item_text prints them.
DefinitionCheck differ(DefinitionItem item, std::string_view check, std::uint32_t index = 0,
                       std::uint32_t component = 0) {
  DefinitionCheck c;
  c.outcome = Outcome::mismatch;
  c.item = item;
  c.check = check;
  c.index = index;
  c.component = component;
  return c;
}

// The walk over the stored stream. Each item is read and compared before
// the next is read, so a difference is reported even when the stream is
// damaged further on.
class Comparison {
 public:
  // `declared` is held by reference and must outlive the walk. The reader keeps its place in the
  // stream, so one object serves one run.
  Comparison(const TableDefinition& declared, const DefinitionChunkSource& stored, DefinitionCheckOptions options)
      : declared_(declared), in_(stored), options_(options) {}

  DefinitionCheck run() {
    const std::uint16_t version = in_.u16();
    // Tested before anything else is read, since a newer version may lay out the rest differently.
    // An older or equal version passes, whatever version the declaration itself would be stored
    // with.
    if (version > kNewestDefinitionVersion) {
      DefinitionCheck c = differ(DefinitionItem::file, "VERSION");
      // differ fills in the item and the check; only the outcome has to be replaced.
      c.outcome = Outcome::newer_version;
      c.version = version;
      return c;
    }
    in_.u16();  // record length
    // Both the count tests and the loops below use the low 16 bits, so the walk takes exactly as
    // many items as the stream announces.
    if (in_.u16() != low16(declared_.fields.size())) return differ(DefinitionItem::file, "FIELDS");
    if (in_.u16() != low16(declared_.memos.size())) return differ(DefinitionItem::file, "MEMOS");
    if (in_.u16() != low16(declared_.keys.size())) return differ(DefinitionItem::file, "KEYS");
    for (std::uint32_t i = 0; i < low16(declared_.fields.size()); ++i)
      if (auto c = field(i, declared_.fields[i])) return *c;
    for (std::uint32_t i = 0; i < low16(declared_.memos.size()); ++i)
      if (auto c = memo(i, declared_.memos[i])) return *c;
    for (std::uint32_t i = 0; i < low16(declared_.keys.size()); ++i)
      if (auto c = key(i, declared_.keys[i])) return *c;
    DefinitionCheck c;
    c.version = version;
    return c;
  }

 private:
  static std::uint16_t low16(std::size_t n) { return static_cast<std::uint16_t>(n); }

  std::optional<DefinitionCheck> field(std::uint32_t i, const StoredField& want) {
    const auto at = [i](std::string_view check) { return differ(DefinitionItem::field, check, i); };
    // Once the types agree, the declared type also tells which extras the stored field carries, so
    // the code below can go by `want` alone.
    if (in_.byte() != want.type) return at("TYPE");
    const bool decimal = has_decimal_extras(want.type);
    // Switches off only the size and places tests of decimal fields; their element count and OVER
    // flag are still compared.
    const bool sizes = !decimal || options_.decimal_check;
    in_.u16();   // offset
    in_.text();  // name
    if (in_.u16() != want.elements) return at("DIM");
    // The read stands left of the && so that it happens even when the size is not compared. With
    // the operands swapped, two bytes would stay unread and every later item would be read from
    // the wrong place. The same holds for the two decimal tests below.
    if (in_.u16() != want.size && sizes) return at("SIZE");
    if (in_.u16() != want.over) return at("OVER");
    in_.u16();  // field number
    if (decimal) {
      if (in_.byte() != want.places && sizes) return at("PLACES");
      // This is the size of one element, reported under the same name as the total size above.
      if (in_.byte() != want.element_bytes && sizes) return at("SIZE");
    } else if (has_string_extras(want.type)) {
      in_.u16();   // string length
      in_.text();  // picture
    }
    return std::nullopt;
  }

  std::optional<DefinitionCheck> memo(std::uint32_t i, const StoredMemo& want) {
    in_.text();
    in_.text();
    // A BLOB has no declared size to keep to.
    if (in_.u16() != want.size && !(want.flags & stored_memo_flag::kBlob))
      return differ(DefinitionItem::memo, "SIZE", i);
    // The XOR keeps the bits that differ and the mask leaves only BINARY. Stored 0x06 against a
    // declared 0x02 gives 0x04, which the mask turns to 0, so a differing BLOB bit alone passes.
    if ((in_.u16() ^ want.flags) & stored_memo_flag::kBinary) return differ(DefinitionItem::memo, "BINARY", i);
    return std::nullopt;
  }

  std::optional<DefinitionCheck> key(std::uint32_t i, const StoredKey& want) {
    in_.text();
    in_.text();
    // Which key is PRIMARY may change without touching what is stored.
    if ((in_.byte() ^ want.attributes) & ~drivers::kcb_attr::kPrimary & 0xFF)
      return differ(DefinitionItem::key, "ATTRIBUTE", i);
    // The count has to agree before the loop, which then reads one stored pair for each declared
    // component.
    if (in_.u16() != low16(want.components.size())) return differ(DefinitionItem::key, "FIELDS", i);
    for (std::uint32_t c = 0; c < low16(want.components.size()); ++c) {
      // Components are compared by position, so the same fields in another order differ: stored 0,
      // 1 against declared 1, 0 already fails at component 0.
      if (in_.u16() != want.components[c].field) return differ(DefinitionItem::component, "FIELD", i, c);
      if (in_.u16() != want.components[c].ascending) return differ(DefinitionItem::component, "ASCENDING", i, c);
    }
    return std::nullopt;
  }

  const TableDefinition& declared_;
  detail::DefinitionReader in_;
  DefinitionCheckOptions options_;
};

// Answers the code it was given, so a caller can post and return in one statement. A file name
// that yields no text is posted as an empty one.
int post(const runtime::FileControlBlock& file, int code, std::string_view code_text, const std::string& detail) {
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  errors.set_error(code);
  errors.set_file_error(code_text, detail);
  errors.set_error_file(&file, runtime::make_cstring(file.file_name, file.file_name_length).value_or(""));
  return code;
}

// Numbers are printed from 1: a key index of 1 with component 0 gives "Key 2 component 1".
std::string item_text(const DefinitionCheck& c) {
  const std::string n = std::to_string(c.index + 1);
  switch (c.item) {
    case DefinitionItem::file: return "File";
    case DefinitionItem::field: return "Field " + n;
    case DefinitionItem::memo: return "Memo " + n;
    case DefinitionItem::key: return "Key " + n;
    case DefinitionItem::component: return "Key " + n + " component " + std::to_string(c.component + 1);
  }
  return "File";
}

}  // namespace

DefinitionCheck compare_definition(const drivers::DrvFCB& declared, const DefinitionChunkSource& stored,
                                   DefinitionCheckOptions options) {
  // Stands outside the try block, so a faulty declaration goes up as std::invalid_argument and is
  // not mistaken for a damaged table.
  const TableDefinition want = describe_definition(declared);
  try {
    return Comparison(want, stored, options).run();
  } catch (const DefinitionFault& fault) {
    DefinitionCheck c;
    c.outcome = Outcome::damaged;
    // The problem is kept for code that branches on it, the text for the detail that
    // post_definition_check posts.
    c.problem = fault.problem();
    c.detail = fault.what();
    return c;
  }
}

int post_definition_check(const runtime::FileControlBlock& file, const DefinitionCheck& c) {
  switch (c.outcome) {
    case Outcome::matches:
      // The thread's error state is left as it was, including an error posted earlier.
      return 0;
    case Outcome::mismatch:
      // The error code and the file error text differ here: a third field of another type posts
      // kInvalidRecordDeclaration with the text "6" and the detail "Field 3: TYPE". The other
      // outcomes use the same number for both.
      return post(file, runtime::kInvalidRecordDeclaration, std::to_string(kDefinitionMismatchKind),
                  item_text(c) + ": " + std::string(c.check));
    case Outcome::newer_version:
      return post(file, kNewerDefinitionError, std::to_string(kNewerDefinitionError),
                  "File: VERSION - " + std::string(kNewerDefinitionText));
    case Outcome::damaged:
      return post(file, runtime::kInvalidDataFile, std::to_string(runtime::kInvalidDataFile), c.detail);
  }
  return 0;
}

// For callers that hold a fault but no DefinitionCheck; it posts the same codes as the damaged
// outcome above.
int post_definition_fault(const runtime::FileControlBlock& file, const DefinitionFault& fault) {
  return post(file, runtime::kInvalidDataFile, std::to_string(runtime::kInvalidDataFile), fault.what());
}

int verify_definition(const drivers::DrvFCB& declared, const DefinitionChunkSource& stored,
                      DefinitionCheckOptions options) {
  // Tested before the stream is read, because the result could not be posted without a file.
  if (declared.file == nullptr) throw std::logic_error("verify_definition: the block is attached to no file");
  return post_definition_check(*declared.file, compare_definition(declared, stored, options));
}

}  // namespace brenvik::table
