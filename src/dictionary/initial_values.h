#pragma once
// The values a new record of each record type starts with, after its buffer
// was cleared. Types without initial values are left as they are.

#include "dictionary/record_types.h"
#include "dictionary/record_view.h"

namespace brenvik::dictionary {

void prime_new_record(RecordType type, const RecordView& record);

}  // namespace brenvik::dictionary
