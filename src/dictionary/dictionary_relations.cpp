/*
 * Declares how the program's files are joined, for one thread. SetUp binds the relation object to
 * its file, links the second payer and employee handles to their originals, and then runs the
 * framework's setup. DeclareRelations switches on the record type: AddRelation names the other
 * file and the key to reach it by, and the AddLink calls after it pair the fields of the two
 * records. AddRelated names a file without giving a key or links.
 */
#include "dictionary/dictionary_relations.h"

#include "dictionary/thread_dictionary.h"

namespace brenvik::dictionary {
namespace {

using framework::RelationMode;
using T = RecordType;

}  // namespace

DictionaryRelations::DictionaryRelations(RecordType type, ThreadDictionary& dictionary)
    : type_(type), dictionary_(dictionary) {}

void DictionaryRelations::SetUp() {
  Init(dictionary_.file(type_));
  // The second handles on the payer and employee files relate as their originals do.
  if (type_ == T::Payer2) SetAliasLink(dictionary_.relations(T::Payer));
  if (type_ == T::Recipient2) SetAliasLink(dictionary_.relations(T::Employee));
  FileRelations::SetUp();
}

void DictionaryRelations::DeclareRelations() {
  ThreadDictionary& d = dictionary_;
  // Links take the addresses of fields in this dictionary's own record buffers, which is why the
  // fields are looked up by name here.
  auto field = [&d](T type, std::string_view name) { return d.fields(type).address(name); };
  auto key = [&d](T type, std::string_view name) -> runtime::KeyDescriptor& { return d.file(type).Key(name); };
  switch (type_) {
    case T::Payer:
      AddRelated(d.relations(T::TagFile_));
      // The key and link between payer and employee are given on this side only; the Employee case
      // just names the payer file. An employee belongs to the payer whose AUTOINC equals its
      // PAYERAUTOINC.
      AddRelation(d.relations(T::Employee), RelationMode::none, RelationMode::cascade, key(T::Employee, "KEYPAYER"));
      AddLinkLongs(field(T::Payer, "AUTOINC"), field(T::Employee, "PAYERAUTOINC"));
      break;
    case T::Employee:
      AddRelated(d.relations(T::PrintOne45));
      AddRelated(d.relations(T::TagFile_));
      AddRelated(d.relations(T::Payer));
      break;
    case T::PrintOne45:
      AddRelation(d.relations(T::Employee), RelationMode::none, RelationMode::none, key(T::Employee, "KEYNAME"));
      // The three links follow the components of KEYNAME in order: PAYERAUTOINC, NAME_01, AUTOINC.
      // Both names are 45 bytes long.
      AddLinkLongs(field(T::PrintOne45, "PAYERAUTOINC"), field(T::Employee, "PAYERAUTOINC"));
      AddLinkStrings(field(T::PrintOne45, "NAME"), 45, field(T::Employee, "NAME_01"), 45);
      AddLinkLongs(field(T::PrintOne45, "RCPTAUTOINC"), field(T::Employee, "AUTOINC"));
      break;
    case T::TagFile_:
      AddRelated(d.relations(T::TagSet_));
      AddRelation(d.relations(T::Employee), RelationMode::none, RelationMode::none, key(T::Employee, "KEYAUTOINC"));
      AddRelation(d.relations(T::Payer), RelationMode::none, RelationMode::none, key(T::Payer, "KEYAUTOINC"));
      AddLinkLongs(field(T::TagFile_, "PAYERAUTOINC"), field(T::Payer, "AUTOINC"));
      break;
    case T::TagFilePos_:
      AddRelated(d.relations(T::TagSet_));
      break;
    case T::TagSet_:
      AddRelation(d.relations(T::TagFile_), RelationMode::cascade, RelationMode::cascade, key(T::TagFile_, "PTRKEY"));
      AddLinkLongs(field(T::TagSet_, "USR"), field(T::TagFile_, "USR"));
      AddLinkLongs(field(T::TagSet_, "TBL"), field(T::TagFile_, "TBL"), 2);
      AddRelation(d.relations(T::TagFilePos_), RelationMode::cascade, RelationMode::cascade,
                  key(T::TagFilePos_, "VALKEY"));
      AddLinkLongs(field(T::TagSet_, "USR"), field(T::TagFilePos_, "USR"));
      AddLinkLongs(field(T::TagSet_, "TBL"), field(T::TagFilePos_, "TBL"), 2);
      break;
    // Payer2 and Recipient2 also end here, as their relations come through the alias link made in
    // SetUp.
    default:
      break;
  }
}

}  // namespace brenvik::dictionary
