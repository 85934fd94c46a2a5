#pragma once
// Filling in a message text: its placeholders become the values of the
// moment and "|" becomes a line break.
//
// The text is read once, left to right. At each "%" the placeholders are
// tried in their fixed order (%FileErrorCode, %FileError, %File, %Key,
// %ErrorCode, %ErrorText, %Error, %Message, %Field, %Procedure, %Category,
// %Previous), so a longer name wins over a shorter one that begins it. A
// value put in is never read again: a file named "%Error.txt" or "a|b" shows
// as it is. A "%" that begins no placeholder stays.

#include <string>
#include <string_view>

namespace brenvik::framework {

struct MessageValues {
  std::string file_error_code;  // %FileErrorCode
  std::string file_error;       // %FileError
  std::string file;             // %File
  std::string key;              // %Key
  std::string error_code;       // %ErrorCode
  std::string error_text;       // %ErrorText
  std::string error;            // %Error
  std::string message;          // %Message
  std::string field;            // %Field
  std::string procedure;        // %Procedure
  std::string category;         // %Category
  std::string previous;         // %Previous
};

std::string expand_message_text(std::string_view text, const MessageValues& values);

}  // namespace brenvik::framework
