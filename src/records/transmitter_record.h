#pragma once
// The transmitter is the one record of its file, whatever number the file's
// auto-number gave it: a form cancelled before its first save has used
// number 1 for good (auto-numbers are never given twice), so the record may
// well be number 2 or higher. Everything that needs the transmitter finds it
// here, as the file's first record by number.

#include "dictionary/dictionary_file.h"

namespace brenvik::records {

// Reads the transmitter into the buffer of the open file `tra`. Answers 0, the
// "not found" code when the file holds no record (the buffer then cleared),
// or the error of the read. Raises no message.
int FetchTransmitter(dictionary::DictionaryFile& tra);

// Stores the buffer as the one transmitter in a transaction of its own: it
// changes the record on file when there is one (another station may have
// added it since the form opened), else adds the buffer; so the file never
// holds a second transmitter. The file's own messages say why a write
// failed. Answers 0 or the error code.
int StoreTransmitter(dictionary::DictionaryFile& tra);

}  // namespace brenvik::records
