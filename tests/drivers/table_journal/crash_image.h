#pragma once
// What the disk may hold after a crash part way through recorded I/O. A cut
// keeps a prefix of the operations; on top of that the write at the cut may
// be torn (only its first 64-byte units arrived), and writes that no flush
// of their file had yet confirmed may be lost, in any combination.

#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "drivers/table_journal/crash_io_recorder.h"

namespace brenvik::table::crash {

// File name (inside one folder) to its bytes.
using FileImages = std::map<std::string, Bytes>;

struct CrashCut {
  std::size_t applied = 0;         // ops [0, applied) were issued before the crash
  std::size_t torn_units = 0;      // > 0: that many leading units of ops[applied] arrived too
  std::vector<std::size_t> lost;   // unflushed writes among the applied ones that never arrived
};

std::string describe(const CrashCut& cut, const std::vector<IoOp>& ops);

// Every cut point (none applied .. all applied); for each write a torn
// variant of one unit and one of half its units; and per cut
// `lost_variants` random subsets of the writes still unflushed there.
std::vector<CrashCut> crash_cuts(const std::vector<IoOp>& ops, std::mt19937& rng, int lost_variants);

// The files as the crash leaves them. A file not in `start` starts empty.
FileImages materialise(const FileImages& start, const std::vector<IoOp>& ops, const CrashCut& cut);

// Reading and writing a folder's files as images.
FileImages read_images(const std::string& folder, const std::vector<std::string>& names);
void write_images(const std::string& folder, const FileImages& images);

}  // namespace brenvik::table::crash
