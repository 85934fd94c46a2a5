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
int close(Operation& op);          // CLOSE
int create(Operation& op);         // CREATE
int empty(Operation& op);          // EMPTY
int remove(Operation& op);         // REMOVE
int copy(Operation& op);           // COPY
int rename(Operation& op);         // RENAME
int flush(Operation& op);          // FLUSH
int lock(Operation& op);           // LOCKfile
int lock_seconds(Operation& op);   // LOCKfilesec
int unlock(Operation& op);         // UNLOCK
int name(Operation& op);           // NAME
int send(Operation& op);           // SEND
int set_property(Operation& op);   // SET_PROPERTY
int get_property(Operation& op);   // GET_PROPERTY
int get_state(Operation& op);      // GETSTATE
int restore_state(Operation& op);  // RESTORESTATE
int free_state(Operation& op);     // FREESTATE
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
