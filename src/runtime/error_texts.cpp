/*
 * Maps error codes to their texts through one constant table kept in ascending order of code.
 * Lookups share a binary search, and a code that is not in the table still gets a readable text
 * containing its number.
 */
#include "runtime/error_texts.h"

#include <algorithm>
#include <array>

#include "runtime/error_codes.h"

namespace brenvik::runtime {
namespace {

// A new entry must go in at its place by numeric code, not by name or at the end. The size of the
// array is deduced from the list.
constexpr std::array kTexts{
    ErrorTextEntry{kFileNotFound, "File Not Found"},
    ErrorTextEntry{kAccessDenied, "Access Denied"},
    ErrorTextEntry{kInsufficientMemory, "Insufficient Memory"},
    ErrorTextEntry{kFileAlreadyLocked, "File Is Already Locked"},
    ErrorTextEntry{kRecordNotAvailable, "Record Not Available"},
    ErrorTextEntry{kRecordNotFound, "Record Not Found"},
    ErrorTextEntry{kInvalidDataFile, "Invalid Data File"},
    ErrorTextEntry{kFileNotOpen, "File Not Open"},
    ErrorTextEntry{kInvalidKeyFile, "Invalid Key File"},
    ErrorTextEntry{kCreatesDuplicateKey, "Creates Duplicate Key"},
    ErrorTextEntry{kRecordAlreadyHeld, "Record Is Already Held"},
    ErrorTextEntry{kInvalidFilename, "Invalid Filename"},
    ErrorTextEntry{kKeyFileMustBeRebuilt, "Key File Must Be Rebuilt"},
    ErrorTextEntry{kInvalidRecordDeclaration, "Invalid Record Declaration"},
    ErrorTextEntry{kFileAlreadyOpen, "File Already Open"},
    ErrorTextEntry{kNoCreateAttribute, "No Create Attribute"},
    ErrorTextEntry{kLogoutAlreadyActive, "LOGOUT Already Active"},
    ErrorTextEntry{kExclusiveAccessRequired, "Exclusive Access Required"},
    ErrorTextEntry{kInvalidFieldTypeDescriptor, "Invalid Field Type Descriptor"},
    ErrorTextEntry{kInvalidIndexString, "Invalid Index String"},
    ErrorTextEntry{kInvalidNumberOfParameters, "Invalid Number Of Parameters"},
    ErrorTextEntry{kUnsupportedFileDriverFunction, "Unsupported File Driver Function"},
    ErrorTextEntry{kRecordChangedByAnotherStation, "Record Changed By Another Station"},
    ErrorTextEntry{kFileSystemError, "File System Error"},
    ErrorTextEntry{kLogoutNotActive, "LOGOUT Not Active"},
    ErrorTextEntry{kBuildInProgress, "BUILD In Progress"},
    ErrorTextEntry{kDiskFull, "Disk Full"},
};

// Stops the build when an entry is out of order, because the binary search below would then miss
// codes that are present.
static_assert(std::is_sorted(kTexts.begin(), kTexts.end(),
                             [](const auto& a, const auto& b) { return a.code < b.code; }));

const ErrorTextEntry* find_entry(int code) {
  const auto* it = std::lower_bound(kTexts.begin(), kTexts.end(), code,
                                    [](const ErrorTextEntry& e, int c) { return e.code < c; });
  // lower_bound gives the first entry not below the code, which need not be a match: 34 lands on
  // the entry for 35 and is rejected, and 200 runs off the end.
  return it != kTexts.end() && it->code == code ? it : nullptr;
}

}  // namespace

// The span views the static table, so it stays valid for the whole run and nothing is copied.
std::span<const ErrorTextEntry> known_error_texts() { return kTexts; }

bool is_known_error_code(int code) { return find_entry(code) != nullptr; }

std::string error_text_for(int code) {
  // Code 0 has no table entry, so without this test it would read "Unknown Error (0)".
  if (code == kNoError) return {};
  if (const ErrorTextEntry* entry = find_entry(code)) return std::string(entry->text);
  return "Unknown Error (" + std::to_string(code) + ")";
}

}  // namespace brenvik::runtime
