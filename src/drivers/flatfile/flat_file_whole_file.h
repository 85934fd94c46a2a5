#pragma once
// Whole-file operations of the flat-file drivers: CREATE, EMPTY, REMOVE,
// COPY and RENAME. Each answers 0 or the operation's code.

#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::flatfile {

// Creates the block's file (an existing one is emptied) without leaving it
// open. 54 without the CREATE attribute, 45 for a bad name.
int create_flat_file(const drivers::DrvFCB& block);

// Cuts the open file to 0 bytes; 5 when that fails.
int empty_flat_file(FlatFileDriverState& state);

// Deletes the block's file: 2 when it does not exist, 3 when its folder
// does not, 5 for any other failure (another opener holding it among them).
int remove_flat_file(const drivers::DrvFCB& block);

// Copies (or renames) the block's file to `target`, replacing a file there.
// 45 for a bad name, 2 and 3 as for REMOVE, else the system's code.
int copy_flat_file(const drivers::DrvFCB& block, std::string_view target, bool rename);

}  // namespace brenvik::flatfile
