/*
 * Builds, hands out and tears down the calling thread's dictionary, which is kept in a slot of the
 * thread's context. Construction goes in passes: instances and file objects first, then relation
 * objects, then SetUp for each type in kSetUpOrder. InitDictionary has to run before
 * thread_dictionary, which throws when the slot is missing or empty.
 */
#include "dictionary/thread_dictionary.h"

#include <stdexcept>

#include "dictionary/driver_entries.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::dictionary {
namespace {

// The order the files are set up in.
constexpr std::array<RecordType, kRecordTypeCount> kSetUpOrder{
    RecordType::Payer,        RecordType::VOLQSpecial, RecordType::OutputXML,   RecordType::RctDataT4E,
    RecordType::RctSlipsT4E,  RecordType::RctSumsT4E,  RecordType::Employee,    RecordType::Lookup,
    RecordType::Users,        RecordType::Transmitter, RecordType::TagSet_,     RecordType::TagFile_,
    RecordType::TagFilePos_,  RecordType::PrintOne45,  RecordType::Payer2014,   RecordType::Employee2014,
    RecordType::Wickgate,     RecordType::Payer2,      RecordType::Recipient2,
};

// The slot in the thread's context.
struct DictionarySlot {
  std::unique_ptr<ThreadDictionary> dictionary;
};

}  // namespace

ThreadDictionary::ThreadDictionary(framework::ErrorReporter& reporter) {
  for (const RecordTypeDecl& decl : kRecordTypes) {
    auto instance = std::make_unique<FileInstance>(decl);
    // The driver entry is bound before the file object is made, and an unregistered driver throws
    // before any SetUp has run.
    instance->control_block().driver_entry = driver_entry(decl.driver);
    if (instance->control_block().driver_entry == nullptr)
      throw std::logic_error("no driver entry registered for " + std::string(decl.driver));
    files_[index(decl.type)] = std::make_unique<DictionaryFile>(*instance, reporter);
    // Moving the pointer leaves the instance at its address, so the reference just given to the
    // file object stays good.
    instances_[index(decl.type)] = std::move(instance);
  }
  // A pass of its own, so that each relation object is given a dictionary whose instances and
  // files are all in place.
  for (const RecordTypeDecl& decl : kRecordTypes)
    relations_[index(decl.type)] = std::make_unique<DictionaryRelations>(decl.type, *this);
  for (RecordType type : kSetUpOrder) {
    file(type).SetUp();
    relations(type).SetUp();
  }
}

ThreadDictionary::~ThreadDictionary() {
  // Relations go first, while the control blocks still exist, in set-up order and not its reverse.
  for (RecordType type : kSetUpOrder) relations(type).TearDown();
  // The driver's own blocks go with the control blocks.
  const runtime::ErrorState saved = runtime::current_thread_context().errors().save();
  for (const auto& instance : instances_) runtime::file_destroy(instance->control_block());
  runtime::current_thread_context().errors().restore(saved);
}

void InitDictionary() {
  DictionarySlot& slot = runtime::current_thread_context().slot<DictionarySlot>();
  if (slot.dictionary) return;
  // The slot is filled only after the constructor returns. While it runs, or if it throws, the
  // thread still counts as having no dictionary.
  slot.dictionary = std::make_unique<ThreadDictionary>(framework::error_reporter());
}

void KillDictionary() {
  runtime::ThreadContext* context = runtime::detail::bound_thread_context();
  if (context == nullptr) return;
  // reset empties the pointer before it deletes the object, so code called from the destructor
  // already finds no dictionary through thread_dictionary.
  if (DictionarySlot* slot = context->find_slot<DictionarySlot>()) slot->dictionary.reset();
}

ThreadDictionary& thread_dictionary() {
  DictionarySlot* slot = runtime::current_thread_context().find_slot<DictionarySlot>();
  if (slot == nullptr || !slot->dictionary) throw std::logic_error("the thread has no dictionary");
  return *slot->dictionary;
}

bool has_thread_dictionary() {
  DictionarySlot* slot = runtime::current_thread_context().find_slot<DictionarySlot>();
  return slot != nullptr && slot->dictionary != nullptr;
}

}  // namespace brenvik::dictionary
