#pragma once
// Byte buffers as the physical file's transfers take them (inside the engine).

#include <cstddef>
#include <span>

#include "drivers/table/store/byte_order.h"

namespace brenvik::table {

inline std::span<std::byte> as_io(Bytes& bytes) { return std::as_writable_bytes(std::span<std::uint8_t>(bytes)); }

}  // namespace brenvik::table
