#include "drivers/flatfile/flat_file_handler_table.h"
#include "drivers/text/text_handlers.h"

namespace brenvik::text {
namespace {

// No PREVIOUS and no RECORDSfile: lines have no fixed length to step back
// by or to count with.
constexpr flatfile::OwnHandlers<Operation> kOwn{
    .open = files::open,
    .send = files::send,
    .get_property = files::get_property,
    .next = records::next,
    .previous = std::nullopt,
    .get = records::get,
    .get_length = records::get,
    .reget = records::reget,
    .eof = records::eof,
    .records = std::nullopt,
    .count_records = records::count_records,
    .add = records::add,
    .add_length = records::add_length,
    .put = records::put,
    .put_pointer = records::put_pointer,
    .put_pointer_length = records::put_pointer_length,
};

constexpr auto kDriverHandlers = flatfile::record_file_driver_handlers(kOwn);
static_assert(kDriverHandlers.size == 37);
constexpr auto kFrameHandlers = flatfile::record_file_frame_handlers(kOwn);
static_assert(kFrameHandlers.size == 12);

}  // namespace

std::span<const HandlerEntry> driver_handlers() { return kDriverHandlers.view(); }
Handler find_handler(int opcode) {
  return flatfile::find_operation_handler<Operation>({driver_handlers(), kFrameHandlers.view()}, opcode);
}

}  // namespace brenvik::text
