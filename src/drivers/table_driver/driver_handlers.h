#pragma once
// The handlers of the table driver, one per operation, as the handler
// tables (driver_handler_table.cpp) list them.

#include "drivers/table_driver/driver_operation.h"

namespace brenvik::table_driver {

namespace records {
int add(Operation& op);             // ADD
int append(Operation& op);          // APPEND
int put(Operation& op);             // PUT
int put_pointer(Operation& op);     // PUTfileptr
int erase(Operation& op);           // DELETE
int next(Operation& op);            // NEXT
int previous(Operation& op);        // PREVIOUS
int skip(Operation& op);            // SKIP
int bof(Operation& op);             // BOF
int eof(Operation& op);             // EOF
int get_key(Operation& op);         // GETfilekey
int get_pointer(Operation& op);     // GETfileptr, GETkeyptr
int reget(Operation& op);           // REGETfile
int reget_key(Operation& op);       // REGETkey
int set(Operation& op);             // SETfile, SETfilekey, SETfileptr, SETkey..SETkeykeyptr
int reset(Operation& op);           // RESETfile
int reset_key(Operation& op);       // RESETkey
int position(Operation& op);        // POSITIONfile
int position_key(Operation& op);    // POSITIONkey
int pointer(Operation& op);         // POINTERfile, POINTERkey
int records(Operation& op);         // RECORDSfile
int records_key(Operation& op);     // RECORDSkey
int count_records(Operation& op);   // COUNTRECORDS
int duplicate(Operation& op);       // DUPLICATE
int duplicate_key(Operation& op);   // DUPLICATEkey
int hold(Operation& op);            // HOLDfile, HOLDfilesec
int release(Operation& op);         // RELEASE
int watch(Operation& op);           // WATCH
int no_memo(Operation& op);         // NOMEMO
int clear(Operation& op);           // CLEAR
int blob_yield(Operation& op);      // BLOB_YIELD
int blob_take(Operation& op);       // BLOB_TAKE
int blob_size(Operation& op);       // BLOB_SIZE
}  // namespace records

namespace files {
int open(Operation& op);            // OPEN, SHARE
int close(Operation& op);           // CLOSE
int destroy(Operation& op);         // DESTROY
int create(Operation& op);          // CREATE
int copy(Operation& op);            // COPY
int rename(Operation& op);          // RENAME
int remove(Operation& op);          // REMOVE
int empty(Operation& op);           // EMPTY
int build(Operation& op);           // BUILDfile, BUILDkey, BUILDdyn, BUILDdynfilter, PACK
int build_event(Operation& op);     // BUILDevent
int lock(Operation& op);            // LOCKfile
int lock_seconds(Operation& op);    // LOCKfilesec
int unlock(Operation& op);          // UNLOCK
int stream(Operation& op);          // STREAM
int flush(Operation& op);           // FLUSH
int bytes(Operation& op);           // BYTES
int name(Operation& op);            // NAME
int logout(Operation& op);          // LOGOUT
int commit(Operation& op);          // COMMIT
int rollback(Operation& op);        // ROLLBACK
int send(Operation& op);            // SEND
}  // namespace files

namespace properties {
int set(Operation& op);             // SET_PROPERTY
int get(Operation& op);             // GET_PROPERTY
int set_key(Operation& op);         // SETPROPERTYkey
int get_key(Operation& op);         // GETPROPERTYkey
int set_blob(Operation& op);        // BLOB_SET_PROP
int get_blob(Operation& op);        // BLOB_GET_PROP
}  // namespace properties

namespace states {
int get(Operation& op);             // GETSTATE
int restore(Operation& op);         // RESTORESTATE
int free(Operation& op);            // FREESTATE
}  // namespace states

namespace frame {
int nothing(Operation& op);         // STARTRAN, ENDTRAN, 108
int query_key(Operation& op);       // QUERY_KEY
int entry_address(Operation& op);   // Internal91
int in_view(Operation& op);         // INVIEW
int end_view(Operation& op);        // ENDVIEW
int describe(Operation& op);        // 107
}  // namespace frame

}  // namespace brenvik::table_driver
