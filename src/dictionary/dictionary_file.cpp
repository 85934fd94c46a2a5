/*
 * Turns a record type's declaration into the settings of the framework's file object. SetUp ties
 * the object to its FileInstance, whose control block and record buffer it then works on;
 * OpenOnUse adds the create flag, open mode, keys and numbering. The instance and the reporter are
 * held by reference and must outlive the object.
 */
#include "dictionary/dictionary_file.h"

#include <stdexcept>

#include "dictionary/auto_numbers.h"
#include "dictionary/field_checks.h"
#include "dictionary/file_places.h"
#include "dictionary/initial_values.h"

namespace brenvik::dictionary {
namespace {

constexpr int kLockRecoverSeconds = 10;
constexpr std::int32_t kReadOnlyDenyNone = 0x40;

}  // namespace

DictionaryFile::DictionaryFile(FileInstance& instance, framework::ErrorReporter& reporter)
    : instance_(instance), reporter_(reporter) {}

void DictionaryFile::SetUp() {
  const RecordTypeDecl& decl = instance_.declaration();
  Init(instance_.control_block(), instance_.record(), std::string(decl.name), reporter_);
  FileAccess::SetUp();
}

// Keys are paired by index: instance_.keys()[i] must be the descriptor of layout key i, here and
// in Key. One numberer serves the whole file, and it is made only when some key is auto-numbered.
void DictionaryFile::OpenOnUse() {
  const RecordTypeDecl& decl = instance_.declaration();
  SetCreate((decl.attributes & runtime::kFileCreate) != 0);
  SetLockRecover(kLockRecoverSeconds);
  // The Lookup tables are shipped data: read, never written.
  if (decl.type == RecordType::Lookup) SetOpenMode(kReadOnlyDenyNone);
  bool numbered = false;
  for (std::size_t i = 0; i < decl.layout->keys.size(); ++i) {
    const KeyDecl& k = decl.layout->keys[i];
    RegisterKey(instance_.keys()[i], k.registered(decl.prefix), k.auto_number);
    numbered = numbered || k.auto_number;
  }
  if (numbered) SetAutoNumberer(std::make_unique<TableAutoNumbers>(*decl.layout));
}

runtime::KeyDescriptor& DictionaryFile::Key(std::string_view name) const {
  const RecordLayout& layout = *instance_.declaration().layout;
  for (std::size_t i = 0; i < layout.keys.size(); ++i)
    if (layout.keys[i].name == name) return instance_.keys()[i];
  throw std::logic_error(std::string(instance_.declaration().name) + " has no key " + std::string(name));
}

void DictionaryFile::PrimeNewRecord() { prime_new_record(Type(), Fields()); }

void DictionaryFile::NameFile() { instance_.set_file_name(place_.empty() ? file_place(Type()) : place_); }

// With report false a failing field is only returned as invalid, so a caller can test it without
// raising a message.
framework::FieldCheck DictionaryFile::CheckField(int field_number, bool report) {
  const std::optional<FieldCheckFailure> failure = check_field(Type(), Fields(), field_number);
  if (!failure) return framework::FieldCheck::valid;
  if (report) {
    framework::RaiseArguments arguments;
    arguments.field = failure->field;
    arguments.message = failure->values;
    Reporter().Raise(failure->message, arguments);
  }
  return framework::FieldCheck::invalid;
}

}  // namespace brenvik::dictionary
