#pragma once
// The runtime's error codes, as ERRORCODE() answers them. The text of each is
// in error_texts.h.

namespace brenvik::runtime {

inline constexpr int kNoError = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kFileAlreadyLocked = 32;
inline constexpr int kRecordNotAvailable = 33;
inline constexpr int kRecordNotFound = 35;
inline constexpr int kInvalidDataFile = 36;
inline constexpr int kFileNotOpen = 37;
inline constexpr int kInvalidKeyFile = 38;
inline constexpr int kCreatesDuplicateKey = 40;
inline constexpr int kRecordAlreadyHeld = 43;
inline constexpr int kInvalidFilename = 45;
inline constexpr int kKeyFileMustBeRebuilt = 46;
inline constexpr int kInvalidRecordDeclaration = 47;
inline constexpr int kFileAlreadyOpen = 52;
inline constexpr int kNoCreateAttribute = 54;
inline constexpr int kLogoutAlreadyActive = 56;
inline constexpr int kExclusiveAccessRequired = 63;
inline constexpr int kInvalidFieldTypeDescriptor = 75;
inline constexpr int kInvalidIndexString = 76;
inline constexpr int kInvalidNumberOfParameters = 78;
inline constexpr int kUnsupportedFileDriverFunction = 80;
inline constexpr int kRecordChangedByAnotherStation = 89;
inline constexpr int kFileSystemError = 90;
inline constexpr int kLogoutNotActive = 91;
inline constexpr int kBuildInProgress = 92;
// The platform's own code for a full disk, which a write passes on as it is.
inline constexpr int kDiskFull = 112;

}  // namespace brenvik::runtime
