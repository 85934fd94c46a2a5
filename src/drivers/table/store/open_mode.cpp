/*
 * Combines two open-mode words into one, settling access and sharing apart and joining them with a
 * bitwise or, so bits outside both masks drop out.
 */
#include "drivers/table/store/open_mode.h"

namespace brenvik::table::open_mode {

int merge(int current, int requested) noexcept {
  const int access_a = current & kAccessMask;
  const int access_b = requested & kAccessMask;
  const int access = access_a == access_b ? access_a : kReadWrite;

  auto sharing_of = [](int mode) { return (mode & kSharingMask) == 0 ? kDenyNone : mode & kSharingMask; };
  const int share_a = sharing_of(current);
  const int share_b = sharing_of(requested);
  int sharing;
  if (share_a == share_b || share_b == kDenyNone) {
    sharing = share_a;
  } else if (share_a == kDenyNone) {
    sharing = share_b;
  } else {
    // Deny write (0x20) meeting deny read (0x30) ends here as deny all (0x10).
    sharing = kDenyAll;
  }
  return access | sharing;
}

}  // namespace brenvik::table::open_mode
