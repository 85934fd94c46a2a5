#pragma once
// The comma-delimited driver's own handlers, as its handler tables
// (csv_handler_table.cpp) list them beside the flat-file core's.

#include "drivers/csv/csv_operation.h"

namespace brenvik::csv {

namespace files {
int open(Operation& op);          // OPEN
int send(Operation& op);          // SEND
int get_property(Operation& op);  // GET_PROPERTY: the capability questions only
}  // namespace files

namespace records {
int set(Operation& op);      // SET
int next(Operation& op);     // NEXT
int records(Operation& op);  // RECORDSfile
}  // namespace records

}  // namespace brenvik::csv
