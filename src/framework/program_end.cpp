/*
 * Builds the exception that ends the program and throws it.
 */
#include "framework/program_end.h"

namespace brenvik::framework {

// The base is initialised before text_, so `text` is still whole when what() is composed and is
// moved from only afterwards.
ProgramEnd::ProgramEnd(std::string text)
    : std::runtime_error(text.empty() ? std::string("program ended") : "program ended: " + text),
      text_(std::move(text)) {}

void EndProgram(std::string text) { throw ProgramEnd(std::move(text)); }

}  // namespace brenvik::framework
