/*
 * Binds operation codes to the functions that carry them out, in two constant tables: one for the
 * published operations and one for those the entry handles without publishing. find_handler turns
 * a raw code into a handler by searching both, while the two accessors expose each table on its
 * own. Several codes may share a handler: BUILDfile and PACK both lead to files::build, and
 * SETfile and SETkey to records::set. A handler receives nothing but the Operation, so any
 * difference between such codes has to be read from there. The tables are never written, so
 * lookups need no lock.
 */
#include <array>
#include <initializer_list>

#include "drivers/table_driver/driver_handlers.h"

namespace brenvik::table_driver {
namespace {

using Op = drivers::DriverOpcode;

// The operations the driver publishes (its capability list is built from
// these codes).
constexpr std::array kDriverHandlers = {
    HandlerEntry{Op::ADD, records::add},
    HandlerEntry{Op::APPEND, records::append},
    HandlerEntry{Op::BOF, records::bof},
    HandlerEntry{Op::BUILDdyn, files::build},
    HandlerEntry{Op::BUILDfile, files::build},
    HandlerEntry{Op::BUILDkey, files::build},
    HandlerEntry{Op::BYTES, files::bytes},
    HandlerEntry{Op::EOF_, records::eof},
    HandlerEntry{Op::CLOSE, files::close},
    HandlerEntry{Op::COMMIT, files::commit},
    HandlerEntry{Op::COPY, files::copy},
    HandlerEntry{Op::CREATE, files::create},
    HandlerEntry{Op::DELETE, records::erase},
    HandlerEntry{Op::DUPLICATE, records::duplicate},
    HandlerEntry{Op::DUPLICATEkey, records::duplicate_key},
    HandlerEntry{Op::EMPTY, files::empty},
    HandlerEntry{Op::FLUSH, files::flush},
    HandlerEntry{Op::GETfilekey, records::get_key},
    HandlerEntry{Op::GETfileptr, records::get_pointer},
    HandlerEntry{Op::GETkeyptr, records::get_pointer},
    HandlerEntry{Op::GET_PROPERTY, properties::get},
    HandlerEntry{Op::GETPROPERTYkey, properties::get_key},
    HandlerEntry{Op::HOLDfile, records::hold},
    HandlerEntry{Op::HOLDfilesec, records::hold},
    HandlerEntry{Op::LOCKfile, files::lock},
    HandlerEntry{Op::LOCKfilesec, files::lock_seconds},
    HandlerEntry{Op::LOGOUT, files::logout},
    HandlerEntry{Op::NAME, files::name},
    HandlerEntry{Op::NEXT, records::next},
    HandlerEntry{Op::NOMEMO, records::no_memo},
    HandlerEntry{Op::OPEN, files::open},
    HandlerEntry{Op::PACK, files::build},
    HandlerEntry{Op::POINTERfile, records::pointer},
    HandlerEntry{Op::POINTERkey, records::pointer},
    HandlerEntry{Op::POSITIONfile, records::position},
    HandlerEntry{Op::POSITIONkey, records::position_key},
    HandlerEntry{Op::PREVIOUS, records::previous},
    HandlerEntry{Op::PUT, records::put},
    HandlerEntry{Op::PUTfileptr, records::put_pointer},
    HandlerEntry{Op::RECORDSfile, records::records},
    HandlerEntry{Op::RECORDSkey, records::records_key},
    HandlerEntry{Op::REGETfile, records::reget},
    HandlerEntry{Op::REGETkey, records::reget_key},
    HandlerEntry{Op::RELEASE, records::release},
    HandlerEntry{Op::REMOVE, files::remove},
    HandlerEntry{Op::RENAME, files::rename},
    HandlerEntry{Op::RESETfile, records::reset},
    HandlerEntry{Op::RESETkey, records::reset_key},
    HandlerEntry{Op::ROLLBACK, files::rollback},
    HandlerEntry{Op::SEND, files::send},
    HandlerEntry{Op::SETfile, records::set},
    HandlerEntry{Op::SETfilekey, records::set},
    HandlerEntry{Op::SETfileptr, records::set},
    HandlerEntry{Op::SETkey, records::set},
    HandlerEntry{Op::SETkeykeyptr, records::set},
    HandlerEntry{Op::SETkeykey, records::set},
    HandlerEntry{Op::SETkeyptr, records::set},
    HandlerEntry{Op::SET_PROPERTY, properties::set},
    HandlerEntry{Op::SETPROPERTYkey, properties::set_key},
    HandlerEntry{Op::SHARE, files::open},
    HandlerEntry{Op::SKIP, records::skip},
    HandlerEntry{Op::STREAM, files::stream},
    HandlerEntry{Op::UNLOCK, files::unlock},
    HandlerEntry{Op::WATCH, records::watch},
    HandlerEntry{Op::BUILDdynfilter, files::build},
    HandlerEntry{Op::BLOB_YIELD, records::blob_yield},
    HandlerEntry{Op::BLOB_TAKE, records::blob_take},
    HandlerEntry{Op::BLOB_SIZE, records::blob_size},
    HandlerEntry{Op::BLOB_SET_PROP, properties::set_blob},
    HandlerEntry{Op::BLOB_GET_PROP, properties::get_blob},
    HandlerEntry{Op::GETSTATE, states::get},
    HandlerEntry{Op::RESTORESTATE, states::restore},
    HandlerEntry{Op::FREESTATE, states::free},
    HandlerEntry{Op::CLEAR, records::clear},
    HandlerEntry{Op::COUNTRECORDS, records::count_records},
};

// Operations the entry answers itself (not published).
constexpr std::array kFrameHandlers = {
    HandlerEntry{Op::STARTRAN, frame::nothing},
    HandlerEntry{Op::ENDTRAN, frame::nothing},
    HandlerEntry{Op::QUERY_KEY, frame::query_key},
    HandlerEntry{Op::Internal91, frame::entry_address},
    HandlerEntry{Op::INVIEW, frame::in_view},
    HandlerEntry{Op::ENDVIEW, frame::end_view},
    HandlerEntry{Op::BUILDevent, files::build_event},
    HandlerEntry{Op::DESTROY, files::destroy},
    HandlerEntry{Op::DFFILEdescribe, frame::describe},
    HandlerEntry{Op::DFFILEdone, frame::nothing},
};

}  // namespace

// The span views an array that lives as long as the program, so a caller may keep it. Adding an
// entry to this table also publishes the operation, so its handler must be ready to serve callers.
std::span<const HandlerEntry> driver_handlers() { return kDriverHandlers; }
// Kept apart so that a walk over driver_handlers() never meets these codes, although find_handler
// still resolves them: INVIEW has a handler but is not published.
std::span<const HandlerEntry> frame_handlers() { return kFrameHandlers; }

// Compares plain integers, so a number that matches no enumerator is simply not found. The scan is
// linear: ENDVIEW passes every published entry, then matches the sixth entry of the second table.
Handler find_handler(int opcode) {
  // The published table comes first and the first match wins, so a code listed in both would never
  // reach its second handler.
  for (std::span<const HandlerEntry> table : {driver_handlers(), frame_handlers()})
    for (const HandlerEntry& entry : table)
      if (drivers::to_int(entry.opcode) == opcode) return entry.handler;
  // Null means that neither table knows the code, and the caller must test for it before calling
  // the result. QUERY_VIEW is in neither table, because the entry answers it before any handler is
  // needed.
  return nullptr;
}

}  // namespace brenvik::table_driver
