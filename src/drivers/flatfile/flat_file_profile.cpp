#include "drivers/flatfile/flat_file_profile.h"

#include <cstdint>
#include <limits>

namespace brenvik::flatfile {

drivers::BindingLimits flat_file_limits() {
  drivers::BindingLimits limits;
  limits.record_size = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  limits.string_length = limits.record_size;
  limits.keys = 0;
  limits.memos = 0;
  limits.memo_size = 0;
  limits.key_size = 0;
  return limits;
}

}  // namespace brenvik::flatfile
