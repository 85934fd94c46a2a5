/*
 * Maps operation codes to handler functions through two constant tables, one for driver operations
 * and one for frame operations. find_handler searches the driver table first and takes the first
 * match, so a code listed in both would get the driver's handler. Some rows name flat-file
 * templates instantiated with this driver's Operation, others name functions written for this
 * driver.
 */
#include <array>

#include "drivers/binary/binary_handlers.h"
#include "drivers/flatfile/flat_file_file_handlers.h"

namespace brenvik::binary {
namespace {

using Op = drivers::DriverOpcode;

// Some codes share a handler. OPEN and SHARE both go to files::open, which works from the mode
// argument, and ADD and APPEND are handled alike, with and without a length. A row does not bypass
// the state rules: they are checked before a handler runs, so a listed operation can still be
// refused.
constexpr std::array kDriverHandlers = {
    HandlerEntry{Op::OPEN, files::open},
    HandlerEntry{Op::SHARE, files::open},
    HandlerEntry{Op::CLOSE, flatfile::file_handlers::close<Operation>},
    HandlerEntry{Op::CREATE, flatfile::file_handlers::create<Operation>},
    HandlerEntry{Op::EMPTY, flatfile::file_handlers::empty<Operation>},
    HandlerEntry{Op::REMOVE, flatfile::file_handlers::remove<Operation>},
    HandlerEntry{Op::COPY, flatfile::file_handlers::copy<Operation>},
    HandlerEntry{Op::RENAME, flatfile::file_handlers::rename<Operation>},
    HandlerEntry{Op::FLUSH, flatfile::file_handlers::flush<Operation>},
    HandlerEntry{Op::SETfile, records::set},
    HandlerEntry{Op::SETfileptr, records::set_pointer},
    HandlerEntry{Op::RESETfile, records::reset},
    HandlerEntry{Op::NEXT, handle_next},
    HandlerEntry{Op::PREVIOUS, handle_previous},
    HandlerEntry{Op::GETfileptr, records::get},
    HandlerEntry{Op::GETfileptrlen, records::get_length},
    HandlerEntry{Op::REGETfile, records::reget},
    HandlerEntry{Op::POINTERfile, records::pointer},
    HandlerEntry{Op::POSITIONfile, records::position},
    HandlerEntry{Op::EOF_, handle_eof},
    HandlerEntry{Op::RECORDSfile, records::records},
    HandlerEntry{Op::BYTES, records::bytes},
    HandlerEntry{Op::ADD, records::add},
    HandlerEntry{Op::APPEND, records::add},
    HandlerEntry{Op::ADDfilelen, records::add_length},
    HandlerEntry{Op::APPENDlen, records::add_length},
    HandlerEntry{Op::PUT, records::put},
    HandlerEntry{Op::PUTfileptr, records::put_pointer},
    HandlerEntry{Op::PUTfileptrlen, records::put_pointer_length},
    HandlerEntry{Op::LOCKfile, flatfile::file_handlers::lock<Operation>},
    HandlerEntry{Op::LOCKfilesec, flatfile::file_handlers::lock_seconds<Operation>},
    HandlerEntry{Op::UNLOCK, flatfile::file_handlers::unlock<Operation>},
    HandlerEntry{Op::NAME, flatfile::file_handlers::name<Operation>},
    HandlerEntry{Op::SEND, files::send},
    HandlerEntry{Op::SET_PROPERTY, flatfile::file_handlers::set_property<Operation>},
    HandlerEntry{Op::GET_PROPERTY, files::get_property},
    HandlerEntry{Op::GETSTATE, flatfile::file_handlers::get_state<Operation>},
    HandlerEntry{Op::RESTORESTATE, flatfile::file_handlers::restore_state<Operation>},
    HandlerEntry{Op::FREESTATE, flatfile::file_handlers::free_state<Operation>},
};

// The rows with frame::nothing matter although no work is tied to them: without one, the lookup
// would answer null for that code, as for an unknown operation. Setting and getting a key property
// share one handler.
constexpr std::array kFrameHandlers = {
    HandlerEntry{Op::COUNTRECORDS, records::count_records},
    HandlerEntry{Op::SETPROPERTYkey, frame::key_property},
    HandlerEntry{Op::GETPROPERTYkey, frame::key_property},
    HandlerEntry{Op::CLEAR, frame::clear},
    HandlerEntry{Op::STARTRAN, frame::nothing},
    HandlerEntry{Op::ENDTRAN, frame::nothing},
    HandlerEntry{Op::INVIEW, frame::nothing},
    HandlerEntry{Op::ENDVIEW, frame::nothing},
    HandlerEntry{Op::QUERY_KEY, frame::query_key},
    HandlerEntry{Op::DESTROY, frame::destroy},
    HandlerEntry{Op::DFFILEdescribe, frame::describe},
    HandlerEntry{Op::DFFILEdone, frame::nothing},
};

}  // namespace

// The span refers to a constant array with static lifetime, so callers may keep it.
std::span<const HandlerEntry> driver_handlers() { return kDriverHandlers; }
std::span<const HandlerEntry> frame_handlers() { return kFrameHandlers; }

// Compares codes as plain integers, so any number can be looked up, including one that is no
// operation. The search is linear and the order of rows within a table matters only if a code
// appears twice.
Handler find_handler(int opcode) {
  for (std::span<const HandlerEntry> table : {driver_handlers(), frame_handlers()})
    for (const HandlerEntry& entry : table)
      if (drivers::to_int(entry.opcode) == opcode) return entry.handler;
  // Null means that neither table has the code, and a caller must test for it before calling the
  // result.
  return nullptr;
}

}  // namespace brenvik::binary
