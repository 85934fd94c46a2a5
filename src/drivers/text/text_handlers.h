#pragma once
// The handlers of the text driver, one per operation, as the handler tables
// (text_handler_table.cpp) list them.

#include "drivers/text/text_operation.h"

namespace brenvik::text {

namespace records {
int next(Operation& op);                // NEXT
int get(Operation& op);                 // GETfileptr, GETfileptrlen
int reget(Operation& op);               // REGETfile
int set(Operation& op);                 // SET
int set_pointer(Operation& op);         // SETfileptr
int reset(Operation& op);               // RESETfile
int pointer(Operation& op);             // POINTERfile
int position(Operation& op);            // POSITIONfile
int eof(Operation& op);                 // EOF
int count_records(Operation& op);       // COUNTRECORDS
int bytes(Operation& op);               // BYTES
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

namespace frame {
int nothing(Operation& op);       // STARTRAN, ENDTRAN, INVIEW, ENDVIEW, 108
int clear(Operation& op);         // CLEAR
int query_key(Operation& op);     // QUERY_KEY
int key_property(Operation& op);  // SETPROPERTYkey, GETPROPERTYkey
int destroy(Operation& op);       // DESTROY
int describe(Operation& op);      // 107
}  // namespace frame

}  // namespace brenvik::text
