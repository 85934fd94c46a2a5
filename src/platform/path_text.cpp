/*
 * Converts a UTF-8 path to Windows-1252, returning the input unchanged if any malformed bytes are
 * counted.
 */
#include "platform/path_text.h"

#include "platform/codepage.h"

namespace brenvik::platform {

std::string path_text(std::string_view system_path) {
  Utf8Result converted = utf8_to_cp1252(system_path);
  if (converted.malformed != 0) return std::string(system_path);
  return std::move(converted.text);
}

}  // namespace brenvik::platform
