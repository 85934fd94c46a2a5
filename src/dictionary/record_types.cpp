/*
 * Turns a name source into its label, and a record type's name into its enumerator by a linear
 * search of kRecordTypes that answers nullopt for an unknown name.
 */
#include "dictionary/record_types.h"

namespace brenvik::dictionary {

std::string_view name_source_label(NameSource source) {
  switch (source) {
    case NameSource::Fixed: return "";
    case NameSource::FileParent: return "G:FileParent";
    case NameSource::FileChild: return "G:FileChild";
    case NameSource::PriorPayerFile: return "G:PriorPayerFile";
    case NameSource::PriorEmployeeFile: return "G:PriorEmployeeFile";
    case NameSource::LookupFileName: return "G:LookupFileName";
    case NameSource::RctDataFileName: return "G:RctDataFileName";
    case NameSource::XMLFileName: return "G:XMLFileName";
  }
  // Reached only by a value outside the enumeration, since each enumerator has its case.
  return "";
}

std::optional<RecordType> record_type_named(std::string_view name) {
  for (const RecordTypeDecl& decl : kRecordTypes)
    if (decl.name == name) return decl.type;
  return std::nullopt;
}

}  // namespace brenvik::dictionary
