/*
 * Ties operation codes to the text driver's handlers. Two compile-time tables hold the pairs: one
 * for the driver's own operations, one mostly for those answered without the file. find_handler,
 * which the entry's TextDriver hook calls, searches both in turn. Some codes share a handler, as
 * OPEN and SHARE do, so such a handler serves both operations.
 */
#include <array>

#include "drivers/text/text_handlers.h"

namespace brenvik::text {
namespace {

using Op = drivers::DriverOpcode;

// The binary driver's list less PREVIOUS and RECORDSfile: lines have no
// fixed length to step back by or to count with.
constexpr std::array kDriverHandlers = {
    HandlerEntry{Op::OPEN, files::open},
    HandlerEntry{Op::SHARE, files::open},
    HandlerEntry{Op::CLOSE, files::close},
    HandlerEntry{Op::CREATE, files::create},
    HandlerEntry{Op::EMPTY, files::empty},
    HandlerEntry{Op::REMOVE, files::remove},
    HandlerEntry{Op::COPY, files::copy},
    HandlerEntry{Op::RENAME, files::rename},
    HandlerEntry{Op::FLUSH, files::flush},
    HandlerEntry{Op::SETfile, records::set},
    HandlerEntry{Op::SETfileptr, records::set_pointer},
    HandlerEntry{Op::RESETfile, records::reset},
    HandlerEntry{Op::NEXT, records::next},
    HandlerEntry{Op::GETfileptr, records::get},
    HandlerEntry{Op::GETfileptrlen, records::get},
    HandlerEntry{Op::REGETfile, records::reget},
    HandlerEntry{Op::POINTERfile, records::pointer},
    HandlerEntry{Op::POSITIONfile, records::position},
    HandlerEntry{Op::EOF_, records::eof},
    HandlerEntry{Op::BYTES, records::bytes},
    HandlerEntry{Op::ADD, records::add},
    HandlerEntry{Op::APPEND, records::add},
    HandlerEntry{Op::ADDfilelen, records::add_length},
    HandlerEntry{Op::APPENDlen, records::add_length},
    HandlerEntry{Op::PUT, records::put},
    HandlerEntry{Op::PUTfileptr, records::put_pointer},
    HandlerEntry{Op::PUTfileptrlen, records::put_pointer_length},
    HandlerEntry{Op::LOCKfile, files::lock},
    HandlerEntry{Op::LOCKfilesec, files::lock_seconds},
    HandlerEntry{Op::UNLOCK, files::unlock},
    HandlerEntry{Op::NAME, files::name},
    HandlerEntry{Op::SEND, files::send},
    HandlerEntry{Op::SET_PROPERTY, files::set_property},
    HandlerEntry{Op::GET_PROPERTY, files::get_property},
    HandlerEntry{Op::GETSTATE, files::get_state},
    HandlerEntry{Op::RESTORESTATE, files::restore_state},
    HandlerEntry{Op::FREESTATE, files::free_state},
};
// The array takes its size from the entries, so a line lost or added by accident would still
// compile without this check. It counts only: a duplicate that replaces another entry passes.
// Change the number together with the list.
static_assert(kDriverHandlers.size() == 37);

// COUNTRECORDS is the one entry here whose handler comes from records; being in this table, it
// does not show up in driver_handlers().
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

// Both spans view constexpr arrays with static storage, so callers may keep them for the life of
// the program.
std::span<const HandlerEntry> driver_handlers() { return kDriverHandlers; }
std::span<const HandlerEntry> frame_handlers() { return kFrameHandlers; }

// Walks up to 49 entries, 37 and then 12, and the first match wins. A code listed in both tables
// would therefore get the driver table's handler.
Handler find_handler(int opcode) {
  for (std::span<const HandlerEntry> table : {driver_handlers(), frame_handlers()})
    for (const HandlerEntry& entry : table)
      if (drivers::to_int(entry.opcode) == opcode) return entry.handler;
  // Null means neither table lists the code, as with PREVIOUS, so the result must be tested before
  // it is called.
  return nullptr;
}

}  // namespace brenvik::text
