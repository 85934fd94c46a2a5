#include "drivers/csv/csv_window_source.h"

#include "runtime/error_codes.h"

namespace brenvik::csv {

std::optional<std::span<const std::byte>> WindowSource::bytes_at(std::uint64_t offset) {
  return file_.map_window(offset, 1);
}

// A failure without a system error is a buffer that could not be used.
int WindowSource::error() const {
  const int error = file_.last_error();
  return error != 0 ? error : runtime::kAccessDenied;
}

}  // namespace brenvik::csv
