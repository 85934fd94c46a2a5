#pragma once
// The files the program has just created for itself and is still writing
// (a return under its temporary name and the like), each with the device and
// inode it was created as. A later open of such a name through FilePort is
// refused unless it reaches that very file, so a file swapped in under the
// name by someone else who can write the folder never receives the data.

#include <sys/stat.h>

#include <string>

namespace brenvik::platform {

void remember_created_file(const std::string& path, const struct stat& identity);
void forget_created_file(const std::string& path);
// True when `path` is not one of the remembered files, or when `opened` (the
// fstat of what the open reached) is the file created under it.
bool is_created_file_or_unknown(const std::string& path, const struct stat& opened);

}  // namespace brenvik::platform
