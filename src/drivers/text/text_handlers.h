#pragma once
// The handlers of the text driver, one per operation, as the handler tables
// (text_handler_table.cpp) list them.

#include "drivers/flatfile/flat_file_frame_handlers.h"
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

// Answered without the file: the flat-file drivers' shared set.
namespace frame {
inline constexpr auto nothing = &flatfile::frame::nothing<Operation>;
inline constexpr auto clear = &flatfile::frame::clear<Operation>;
inline constexpr auto query_key = &flatfile::frame::query_key<Operation>;
inline constexpr auto key_property = &flatfile::frame::key_property<Operation>;
inline constexpr auto destroy = &flatfile::frame::destroy<Operation>;
inline constexpr auto describe = &flatfile::frame::describe<Operation>;
}  // namespace frame

}  // namespace brenvik::text
