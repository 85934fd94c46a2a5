#pragma once
// The files a filing run writes: removed before a run writes them again,
// created readable and writable by their owner only (the interim return and
// the XML return hold social insurance numbers), and removed again when the
// run does not complete.

#include <string>
#include <system_error>

namespace brenvik::filing {

// Removes `path` when it exists; a missing file is no error.
std::error_code remove_file(const std::string& path);
// Creates `path` empty with mode 0600; an existing file is an error (EEXIST),
// so a file another process made in between is never taken over.
std::error_code create_owner_only(const std::string& path);

}  // namespace brenvik::filing
