#pragma once
// Whether a pending journal belongs to a transaction across files that was
// still in flight when it stopped. Such a journal is discarded; any other
// complete journal is replayed.
//
// The journal's state of the file may hold a transaction marker (key 0xFF:
// transaction number and control file name). Its control file is a table file
// whose 4-byte keys are the numbers of transactions that have not reached
// their commit point. The name inside the file is outside input: only the
// default marker text (meaning the default control file of the file's own
// directory) or a plain name of a regular file in the file's own directory is
// opened, read-only, without following a link and without blocking.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace brenvik::table {

class TableFile;

// The text a marker holds when its control file is the file's default one.
inline constexpr std::string_view kDefaultMarkerText = "C:\\briSqueT.TCF";
inline constexpr std::string_view kDefaultControlFileBaseName = "brisquet.tcf";

// How long a control file whose open is refused (answer 5) is tried again,
// and how long between tries. A refusal is passing (another opener's share
// mode, a file being replaced), so it is waited out; one that lasts is taken
// as "in flight" (1), which keeps the old state rather than guessing.
inline constexpr std::chrono::milliseconds kControlOpenRetryTime{2000};
inline constexpr std::chrono::milliseconds kControlOpenRetryPause{10};

// DefaultControlFileName: the directory part of `table_file_name` (through
// its last "/") followed by "brisquet.tcf"; the name alone for a bare name.
std::string default_control_file_name(const std::string& table_file_name);

// The control file a marker of `table_file_name` names, as it would be
// opened: the default one for the default marker text, `marker_name` itself
// when it lies directly in the file's own directory; empty when it is refused
// (another directory, an empty or "."/".." base name).
std::string control_file_for_marker(const std::string& table_file_name, const std::string& marker_name);

// TransactionCheck over the file as its journal shows it (the caller has
// loaded the journal's header and page map): 0 to replay, 1 to discard.
//   no marker, or a marker that does not parse                  0
//   a refused control file name, or one that does not exist     0 (nothing in flight there)
//   a name that is not a regular file (a link, a fifo, ...)      0
//   the control file holds the marker's number                   1
//   it does not                                                  0
//   the open is refused (5) for all of kControlOpenRetryTime     1
//   any other failure to open or read it                         1
int transaction_check(TableFile& file);

}  // namespace brenvik::table
