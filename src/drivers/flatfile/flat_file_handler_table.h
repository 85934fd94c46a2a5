#pragma once
// The handler tables of the drivers whose records sit at byte positions of a
// file they read and write (DOS, ASCII): one list of operations, in one
// order, where the file's life, locking, names, properties, saved states and
// the frame's own answers are the flat-file core's and the driver gives only
// the handlers that are its own. A driver without a handler for an optional
// operation (PREVIOUS, RECORDSfile) leaves it out of its list.

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "drivers/base/driver_opcode.h"
#include "drivers/flatfile/flat_file_file_handlers.h"
#include "drivers/flatfile/flat_file_frame_handlers.h"
#include "drivers/flatfile/flat_file_operation.h"
#include "drivers/flatfile/flat_file_record_handlers.h"

namespace brenvik::flatfile {

// What a driver handles its own way.
template <class Operation>
struct OwnHandlers {
  using Handler = OperationHandler<Operation>;
  Handler open = nullptr;  // OPEN, SHARE
  Handler send = nullptr;
  Handler get_property = nullptr;
  Handler next = nullptr;
  std::optional<Handler> previous;  // none: not offered
  Handler get = nullptr;       // GETfileptr
  Handler get_length = nullptr;  // GETfileptrlen
  Handler reget = nullptr;
  Handler eof = nullptr;
  std::optional<Handler> records;  // RECORDSfile; none: not offered
  Handler count_records = nullptr;
  Handler add = nullptr;         // ADD, APPEND
  Handler add_length = nullptr;  // ADDfilelen, APPENDlen
  Handler put = nullptr;
  Handler put_pointer = nullptr;
  Handler put_pointer_length = nullptr;
};

// A handler table of at most N entries, filled in order.
template <class Operation, std::size_t N>
struct HandlerList {
  using Entry = OperationEntry<Operation>;
  std::array<Entry, N> entries{};
  std::size_t size = 0;

  constexpr void add(drivers::DriverOpcode opcode, OperationHandler<Operation> handler) {
    entries[size++] = Entry{opcode, handler};
  }
  constexpr void add(drivers::DriverOpcode opcode, const std::optional<OperationHandler<Operation>>& handler) {
    if (handler) add(opcode, *handler);
  }
  std::span<const Entry> view() const { return {entries.data(), size}; }
};

// The published list: every operation the driver offers.
template <class Operation>
constexpr HandlerList<Operation, 39> record_file_driver_handlers(const OwnHandlers<Operation>& own) {
  using Op = drivers::DriverOpcode;
  namespace fh = file_handlers;
  namespace rh = record_handlers;
  HandlerList<Operation, 39> list;
  list.add(Op::OPEN, own.open);
  list.add(Op::SHARE, own.open);
  list.add(Op::CLOSE, fh::close<Operation>);
  list.add(Op::CREATE, fh::create<Operation>);
  list.add(Op::EMPTY, fh::empty<Operation>);
  list.add(Op::REMOVE, fh::remove<Operation>);
  list.add(Op::COPY, fh::copy<Operation>);
  list.add(Op::RENAME, fh::rename<Operation>);
  list.add(Op::FLUSH, fh::flush<Operation>);
  list.add(Op::SETfile, rh::set<Operation>);
  list.add(Op::SETfileptr, rh::set_pointer<Operation>);
  list.add(Op::RESETfile, rh::reset<Operation>);
  list.add(Op::NEXT, own.next);
  list.add(Op::PREVIOUS, own.previous);
  list.add(Op::GETfileptr, own.get);
  list.add(Op::GETfileptrlen, own.get_length);
  list.add(Op::REGETfile, own.reget);
  list.add(Op::POINTERfile, rh::pointer<Operation>);
  list.add(Op::POSITIONfile, rh::position<Operation>);
  list.add(Op::EOF_, own.eof);
  list.add(Op::RECORDSfile, own.records);
  list.add(Op::BYTES, rh::bytes<Operation>);
  list.add(Op::ADD, own.add);
  list.add(Op::APPEND, own.add);
  list.add(Op::ADDfilelen, own.add_length);
  list.add(Op::APPENDlen, own.add_length);
  list.add(Op::PUT, own.put);
  list.add(Op::PUTfileptr, own.put_pointer);
  list.add(Op::PUTfileptrlen, own.put_pointer_length);
  list.add(Op::LOCKfile, fh::lock<Operation>);
  list.add(Op::LOCKfilesec, fh::lock_seconds<Operation>);
  list.add(Op::UNLOCK, fh::unlock<Operation>);
  list.add(Op::NAME, fh::name<Operation>);
  list.add(Op::SEND, own.send);
  list.add(Op::SET_PROPERTY, fh::set_property<Operation>);
  list.add(Op::GET_PROPERTY, own.get_property);
  list.add(Op::GETSTATE, fh::get_state<Operation>);
  list.add(Op::RESTORESTATE, fh::restore_state<Operation>);
  list.add(Op::FREESTATE, fh::free_state<Operation>);
  return list;
}

// What the entry's frame answers (not published).
template <class Operation>
constexpr HandlerList<Operation, 12> record_file_frame_handlers(const OwnHandlers<Operation>& own) {
  using Op = drivers::DriverOpcode;
  HandlerList<Operation, 12> list;
  list.add(Op::COUNTRECORDS, own.count_records);
  list.add(Op::SETPROPERTYkey, frame::key_property<Operation>);
  list.add(Op::GETPROPERTYkey, frame::key_property<Operation>);
  list.add(Op::CLEAR, frame::clear<Operation>);
  list.add(Op::STARTRAN, frame::nothing<Operation>);
  list.add(Op::ENDTRAN, frame::nothing<Operation>);
  list.add(Op::INVIEW, frame::nothing<Operation>);
  list.add(Op::ENDVIEW, frame::nothing<Operation>);
  list.add(Op::QUERY_KEY, frame::query_key<Operation>);
  list.add(Op::DESTROY, frame::destroy<Operation>);
  list.add(Op::DFFILEdescribe, frame::describe<Operation>);
  list.add(Op::DFFILEdone, frame::nothing<Operation>);
  return list;
}

}  // namespace brenvik::flatfile
