#pragma once
// The program's two message lists, English and French: the same numbers with
// the same severities in the same order, differing only in titles and texts.
//
// The texts are kept in the source as UTF-8 and turned into Windows-1252 when
// a list is built, so that they read as written; a text with a character
// that Windows-1252 lacks is a fault of this file and throws std::logic_error
// rather than showing '?'.

#include <vector>

#include "framework/error_reporter.h"
#include "framework/message.h"

namespace brenvik::shell {

std::vector<framework::Message> english_messages();
std::vector<framework::Message> french_messages();
std::vector<framework::Message> messages_for(framework::Language language);

// Installs the list of `language` in `reporter`, as a whole.
void install_messages(framework::ErrorReporter& reporter, framework::Language language);

}  // namespace brenvik::shell
