#include <array>

#include "drivers/csv/csv_handlers.h"
#include "drivers/flatfile/flat_file_file_handlers.h"
#include "drivers/flatfile/flat_file_frame_handlers.h"

namespace brenvik::csv {
namespace {

using Op = drivers::DriverOpcode;
namespace fh = flatfile::file_handlers;

// Read-only and in file order: what an import needs and nothing more. Every
// other code has no handler and answers 80.
constexpr std::array kDriverHandlers = {
    HandlerEntry{Op::OPEN, files::open},
    HandlerEntry{Op::CLOSE, fh::close<Operation>},
    HandlerEntry{Op::CREATE, fh::create<Operation>},
    HandlerEntry{Op::SETfile, records::set},
    HandlerEntry{Op::NEXT, records::next},
    HandlerEntry{Op::RECORDSfile, records::records},
    HandlerEntry{Op::NAME, fh::name<Operation>},
    HandlerEntry{Op::SEND, files::send},
    HandlerEntry{Op::GET_PROPERTY, files::get_property},
};

constexpr std::array kFrameHandlers = {
    HandlerEntry{Op::DESTROY, flatfile::frame::destroy<Operation>},
};

}  // namespace

std::span<const HandlerEntry> driver_handlers() { return kDriverHandlers; }
Handler find_handler(int opcode) {
  return flatfile::find_operation_handler<Operation>({driver_handlers(), kFrameHandlers}, opcode);
}

}  // namespace brenvik::csv
