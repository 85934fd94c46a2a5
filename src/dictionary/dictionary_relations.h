#pragma once
// The relation object of one of the program's record types on one thread.

#include "dictionary/dictionary_file.h"
#include "framework/file_relations.h"

namespace brenvik::dictionary {

class ThreadDictionary;

class DictionaryRelations : public framework::FileRelations {
 public:
  DictionaryRelations(RecordType type, ThreadDictionary& dictionary);

  void SetUp() override;
  void DeclareRelations() override;

  RecordType Type() const { return type_; }

 private:
  RecordType type_;
  ThreadDictionary& dictionary_;
};

}  // namespace brenvik::dictionary
