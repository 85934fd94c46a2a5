/*
 * Works out a file's path from its declaration: file_place picks the name by its source, drops
 * trailing blanks and joins it to a folder. Globals are read anew on each call, so two calls for
 * one type can give different paths.
 */
#include "dictionary/file_places.h"

#include "dictionary/program_globals.h"
#include "platform/program_dir.h"
#include "platform/system_dirs.h"

namespace brenvik::dictionary {
namespace {

std::string named_by_global(NameSource source) {
  ProgramGlobals& g = globals();
  switch (source) {
    case NameSource::Fixed: return {};
    case NameSource::FileParent: return g.file_parent.get();
    case NameSource::FileChild: return g.file_child.get();
    case NameSource::PriorPayerFile: return g.prior_payer_file.get();
    case NameSource::PriorEmployeeFile: return g.prior_employee_file.get();
    case NameSource::LookupFileName: return g.lookup_file_name.get();
    case NameSource::RctDataFileName: return g.rct_data_file_name.get();
    case NameSource::XMLFileName: return g.xml_file_name.get();
  }
  return {};
}

std::string clipped(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A name starting with "/" is kept as it is, and an empty one stays empty, so a bare folder is
// never returned as a file. Otherwise exactly one slash is ensured: "/data" and "/data/" both turn
// "A.BQT" into "/data/A.BQT".
std::string in_folder(const std::string& folder, const std::string& name) {
  if (name.empty() || name.front() == '/' || folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string file_place(RecordType type) {
  const RecordTypeDecl& decl = record_type(type);
  const std::string name =
      clipped(decl.name_source == NameSource::Fixed ? std::string(decl.fixed_name) : named_by_global(decl.name_source));
  if (decl.name_source == NameSource::LookupFileName) return in_folder(platform::program_dir(), name);
  // Before the start-up has noted G:StartDir (Users opens that early), the
  // start directory itself.
  std::string start = globals().start_dir.get();
  if (start.empty()) start = platform::start_dir();
  return in_folder(start, name);
}

}  // namespace brenvik::dictionary
