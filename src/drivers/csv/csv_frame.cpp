// The operations the entry's frame answers itself: the control block's life.

#include "drivers/csv/csv_handlers.h"

namespace brenvik::csv::frame {

// The entry detaches the block after the state update.
int destroy(Operation&) { return 0; }

}  // namespace brenvik::csv::frame
