#pragma once
// One thread's data dictionary: for each of the 19 record types its file
// instance (control block and record buffer), its file object and its
// relation object. Made by InitDictionary when the thread starts and
// released by KillDictionary when it ends; nothing in it is shared with
// another thread.

#include <array>
#include <memory>

#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_relations.h"
#include "dictionary/file_instance.h"

namespace brenvik::dictionary {

class ThreadDictionary {
 public:
  explicit ThreadDictionary(framework::ErrorReporter& reporter);
  ~ThreadDictionary();
  ThreadDictionary(const ThreadDictionary&) = delete;
  ThreadDictionary& operator=(const ThreadDictionary&) = delete;

  FileInstance& instance(RecordType type) const { return *instances_[index(type)]; }
  DictionaryFile& file(RecordType type) const { return *files_[index(type)]; }
  DictionaryRelations& relations(RecordType type) const { return *relations_[index(type)]; }
  RecordView fields(RecordType type) const { return file(type).Fields(); }

 private:
  static std::size_t index(RecordType type) { return static_cast<std::size_t>(type); }

  std::array<std::unique_ptr<FileInstance>, kRecordTypeCount> instances_;
  std::array<std::unique_ptr<DictionaryFile>, kRecordTypeCount> files_;
  std::array<std::unique_ptr<DictionaryRelations>, kRecordTypeCount> relations_;
};

// Makes the calling thread's dictionary (a second call does nothing) and
// releases it. Every file's driver entry must be registered first.
void InitDictionary();
void KillDictionary();

// The calling thread's dictionary; std::logic_error before InitDictionary.
ThreadDictionary& thread_dictionary();
bool has_thread_dictionary();

}  // namespace brenvik::dictionary
