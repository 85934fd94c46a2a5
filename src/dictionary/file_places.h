#pragma once
// Where each file of the program lives, resolved when the file is opened:
//   - a name held in a global (G:FileParent, G:FileChild, ...) as the global
//     holds it; the payer and employee globals hold full paths in the data
//     directory;
//   - a fixed name, or a global's name without a folder, in the start
//     directory (G:StartDir): the process never changes its working
//     directory, so names the program gives relative to it are taken from
//     where it started;
//   - the Lookup table, shipped with the program, in the program's folder.

#include <string>

#include "dictionary/record_types.h"

namespace brenvik::dictionary {

std::string file_place(RecordType type);

}  // namespace brenvik::dictionary
