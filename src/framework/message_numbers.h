#pragma once
// The numbers of the framework's own messages, as the message lists hold them.

namespace brenvik::framework::msg {

inline constexpr int kRecordRetrievalError = 1;  // %File, %ErrorText
inline constexpr int kAccessDenied = 2;          // write access refused, trying read-only
inline constexpr int kRecordInsertError = 4;     // %File, %ErrorText
inline constexpr int kFileCloseError = 6;
inline constexpr int kChangedByAnotherStation = 7;
inline constexpr int kChangedOrDeleted = 9;  // %File, %ErrorText: a record gone since it was read
inline constexpr int kConfirmDelete = 11;
inline constexpr int kRecordDeleteError = 13;  // %File, %ErrorText
inline constexpr int kDuplicateKey = 15;       // %Message: the key's label
inline constexpr int kValueError = 17;         // %Field, %Message: the list
inline constexpr int kRangeError = 18;         // %Field, %Message: "low .. high"
inline constexpr int kTransactionCancelled = 24;
inline constexpr int kFileOpenError = 26;  // %File, %ErrorText
inline constexpr int kRecordUpdateError = 28;
inline constexpr int kRestrictedDelete = 33;  // %File: the file that holds references
inline constexpr int kRestrictedUpdate = 34;
inline constexpr int kAutoIncrementError = 35;  // %File, %Key, %ErrorText
inline constexpr int kViewOpenError = 43;       // %ErrorText; the view goes on without filter

}  // namespace brenvik::framework::msg
