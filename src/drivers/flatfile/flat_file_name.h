#pragma once
// The name a flat-file driver opens, creates or removes: the FILE's name
// made a full path. Names are kept as given otherwise: a name without an
// extension gets none.

#include <string>

#include "drivers/base/driver_control_block.h"

namespace brenvik::flatfile {

// The longest full path accepted is one character less than this.
inline constexpr std::size_t kMaxPathLength = 260;

// 0 and the full path of the block's file name, or 45 for no name, a name
// the system cannot take, or a full path of kMaxPathLength characters or more.
int resolve_file_name(const std::string& name, std::string& full_path);
int resolve_file_name(const drivers::DrvFCB& block, std::string& full_path);

}  // namespace brenvik::flatfile
