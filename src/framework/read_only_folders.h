#pragma once
// A data folder that cannot be written is said once, at the first open of a
// file in it that falls back to read-only, for the whole process: every later
// open there is read-only without a word, so browses read as they always do.
// A file that another station keeps from writers (the folder itself can be
// written) is told at each open, as before.

#include <string>

#include "framework/error_reporter.h"

namespace brenvik::framework {

// True the first time `folder` is offered in this process.
bool FirstTimeReadOnly(const std::string& folder);
// Forgets the folders told (tests).
void ForgetReadOnlyFolders();

// "The folder ... cannot be written": the notice at the first open.
void TellFolderReadOnly(ErrorReporter& reporter, const std::string& folder);
// An insert refused before anything is numbered or stored.
void TellCannotAdd(ErrorReporter& reporter, const std::string& folder);

}  // namespace brenvik::framework
