#pragma once
// SEND "IMPORTFILE" on the text driver: describes a text file to a
// development tool as a FILE of one line field.

#include "drivers/text/text_operation.h"

namespace brenvik::text {

// On an open file 37. Otherwise a FILE without a name asks the tool's file
// dialog for one (none given: the dialog's answer, 37 when cancelled); the
// name is completed with ".TXT" when it has no extension; the FILE gets the
// CREATE attribute, and the description the tool put in its dictionary_file
// (if any) gets the file's full name and one field, the STRING(255) "Line".
// On a closed file the control block is then dropped before the next call.
int import_text_file(Operation& op);

}  // namespace brenvik::text
