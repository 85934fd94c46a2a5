#pragma once
// The handlers of the comma-delimited driver, one per operation, as the
// handler tables (csv_handler_table.cpp) list them.

#include "drivers/csv/csv_operation.h"

namespace brenvik::csv {

namespace files {
int open(Operation& op);          // OPEN
int close(Operation& op);         // CLOSE
int create(Operation& op);        // CREATE
int name(Operation& op);          // NAME
int send(Operation& op);          // SEND
int get_property(Operation& op);  // GET_PROPERTY: the capability questions only
}  // namespace files

namespace records {
int set(Operation& op);      // SET
int next(Operation& op);     // NEXT
int records(Operation& op);  // RECORDSfile
}  // namespace records

namespace frame {
int destroy(Operation& op);  // DESTROY
}  // namespace frame

}  // namespace brenvik::csv
