#pragma once
// The binary driver's own handlers, as its handler tables
// (binary_handler_table.cpp) list them beside the flat-file core's.

#include "drivers/binary/binary_operation.h"

namespace brenvik::binary {

namespace records {
int get(Operation& op);                 // GETfileptr
int get_length(Operation& op);          // GETfileptrlen
int reget(Operation& op);               // REGETfile
int records(Operation& op);             // RECORDSfile
int count_records(Operation& op);       // COUNTRECORDS
int add(Operation& op);                 // ADD, APPEND
int add_length(Operation& op);          // ADDfilelen, APPENDlen
int put(Operation& op);                 // PUT
int put_pointer(Operation& op);         // PUTfileptr
int put_pointer_length(Operation& op);  // PUTfileptrlen
}  // namespace records

namespace files {
int open(Operation& op);           // OPEN, SHARE
int send(Operation& op);           // SEND
int get_property(Operation& op);   // GET_PROPERTY
}  // namespace files

}  // namespace brenvik::binary
