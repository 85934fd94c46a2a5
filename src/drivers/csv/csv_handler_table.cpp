#include <array>

#include "drivers/csv/csv_handlers.h"

namespace brenvik::csv {
namespace {

using Op = drivers::DriverOpcode;

// Read-only and in file order: what an import needs and nothing more. Every
// other code has no handler and answers 80.
constexpr std::array kDriverHandlers = {
    HandlerEntry{Op::OPEN, files::open},
    HandlerEntry{Op::CLOSE, files::close},
    HandlerEntry{Op::CREATE, files::create},
    HandlerEntry{Op::SETfile, records::set},
    HandlerEntry{Op::NEXT, records::next},
    HandlerEntry{Op::RECORDSfile, records::records},
    HandlerEntry{Op::NAME, files::name},
    HandlerEntry{Op::SEND, files::send},
    HandlerEntry{Op::GET_PROPERTY, files::get_property},
};

constexpr std::array kFrameHandlers = {
    HandlerEntry{Op::DESTROY, frame::destroy},
};

}  // namespace

std::span<const HandlerEntry> driver_handlers() { return kDriverHandlers; }
std::span<const HandlerEntry> frame_handlers() { return kFrameHandlers; }

Handler find_handler(int opcode) {
  for (std::span<const HandlerEntry> table : {driver_handlers(), frame_handlers()})
    for (const HandlerEntry& entry : table)
      if (drivers::to_int(entry.opcode) == opcode) return entry.handler;
  return nullptr;
}

}  // namespace brenvik::csv
