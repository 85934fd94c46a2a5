/*
 * Turns a record type's constexpr declaration into the live structures a driver is handed. The
 * constructor works from the inside out: first the buffer, then label texts and component arrays,
 * then the descriptors pointing at them, then the arrays of descriptor pointers, and last the
 * control block that points at all of these. They are raw pointers into the instance's own
 * members, so the vectors must not grow once wired up.
 */
#include "dictionary/file_instance.h"

#include <algorithm>
#include <stdexcept>

#include "dictionary/compiled_description.h"

namespace brenvik::dictionary {

namespace {

// The shared stream belongs to the program's own declaration of the type only.
std::span<const std::uint8_t> shared_description(const RecordTypeDecl& decl) {
  // Addresses are compared, not contents, so even an exact copy of a program declaration is
  // refused and has to use the two-argument constructor.
  if (&decl != &record_type(decl.type))
    throw std::invalid_argument("declaration " + std::string(decl.name) + " is not one of the program's record types");
  return field_description(decl.type);
}

}  // namespace

FileInstance::FileInstance(const RecordTypeDecl& decl) : FileInstance(decl, shared_description(decl)) {}

FileInstance::FileInstance(const RecordTypeDecl& decl, std::span<const std::uint8_t> description) : decl_(&decl) {
  const RecordLayout& layout = *decl.layout;
  // The control block keeps each count in one byte, so 256 would be stored as 0.
  if (layout.keys.size() > 255 || layout.memos.size() > 255)
    throw std::invalid_argument("declaration of " + std::string(decl.name) + ": more than 255 keys or memos");

  record_.resize(layout.record_length);
  clear_record();

  // The reserve is needed: a short label may sit inside its std::string object, so a reallocation
  // would move the characters and leave d.label dangling.
  key_labels_.reserve(layout.keys.size());
  components_.reserve(layout.keys.size());
  keys_.resize(layout.keys.size());
  for (std::size_t i = 0; i < layout.keys.size(); ++i) {
    const KeyDecl& k = layout.keys[i];
    key_labels_.push_back(k.label(decl.prefix));
    const auto numbers = k.component_numbers();
    components_.emplace_back(numbers.begin(), numbers.end());
    runtime::KeyDescriptor& d = keys_[i];
    d.label = key_labels_.back().c_str();
    d.label_length = runtime::kZeroTerminated;
    d.flags = k.flags;
    d.component_count = k.component_count;
    d.components = components_.back().data();
    d.owner = &fcb_;
  }
  for (runtime::KeyDescriptor& d : keys_) key_pointers_.push_back(&d);

  memo_labels_.reserve(layout.memos.size());
  memos_.resize(layout.memos.size());
  for (std::size_t i = 0; i < layout.memos.size(); ++i) {
    const MemoDecl& m = layout.memos[i];
    memo_labels_.push_back(std::string(decl.prefix) + ":" + std::string(m.name));
    runtime::MemoDescriptor& d = memos_[i];
    d.label = memo_labels_.back().c_str();
    d.label_length = runtime::kZeroTerminated;
    d.flags = m.flags;
    d.size = (m.flags & runtime::kMemoBlob) ? 0 : m.size;
  }
  for (runtime::MemoDescriptor& d : memos_) memo_pointers_.push_back(&d);

  fcb_.record = record_.data();
  fcb_.record_length = layout.record_length;
  fcb_.field_description = description;
  fcb_.keys = key_pointers_.empty() ? nullptr : key_pointers_.data();
  fcb_.memos = memo_pointers_.empty() ? nullptr : memo_pointers_.data();
  fcb_.key_count = static_cast<std::uint8_t>(keys_.size());
  fcb_.memo_count = static_cast<std::uint8_t>(memos_.size());
  fcb_.attributes = decl.attributes;
  if (decl.name_source == NameSource::Fixed) set_file_name(decl.fixed_name);
}

void FileInstance::clear_record() {
  for (const FieldDecl& f : decl_->layout->fields) {
    // A group owns no bytes of its own: its members follow as separate entries and fill its range
    // exactly.
    if (f.type == TypeCode::Group) continue;
    const auto first = record_.begin() + f.offset;
    std::fill(first, first + f.size(), runtime::is_text_type(f.type) ? std::uint8_t{' '} : std::uint8_t{0});
  }
}

void FileInstance::set_file_name(std::string_view name) {
  // The control block declares the name zero-terminated, so whatever followed an inner zero byte
  // would be lost.
  if (name.find('\0') != std::string_view::npos)
    throw std::invalid_argument("file name of " + std::string(decl_->name) + " holds a zero byte");
  // A name held in a blank-padded global arrives padded; the blanks are not part of it.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  // The assignment may move the text, so the pointer in the control block is taken again
  // afterwards. A name of blanks only becomes empty, but its pointer is not null, so
  // has_file_name() then answers true.
  file_name_.assign(name);
  fcb_.file_name = file_name_.c_str();
  fcb_.file_name_length = runtime::kZeroTerminated;
}

std::unique_ptr<FileInstance> make_file_instance(RecordType type) {
  return std::make_unique<FileInstance>(record_type(type));
}

}  // namespace brenvik::dictionary
