/*
 * Enumerates the disk states a crash can leave behind a recorded list of operations, and builds
 * each as file images in memory. crash_cuts describes a state only by indices into the list;
 * materialise replays that list over the start images to get the bytes, so both must be given the
 * same list. Real files are touched only by read_images and write_images.
 */
#include "drivers/table_journal/crash_image.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace brenvik::table::crash {
namespace {

constexpr std::size_t kUnit = 64;

void apply_write(Bytes& file, std::uint64_t offset, const Bytes& bytes, std::size_t length) {
  const auto at = static_cast<std::size_t>(offset);
  // A write past the end fills the gap with zeros: 192 bytes at offset 64 of an empty file give
  // 256 bytes, the first 64 of them zero.
  if (file.size() < at + length) file.resize(at + length, 0);
  std::copy_n(bytes.begin(), length, file.begin() + static_cast<std::ptrdiff_t>(at));
}

// Writes before `applied` that no later flush of the same file (before
// `applied`) confirmed.
std::vector<std::size_t> unflushed_writes(const std::vector<IoOp>& ops, std::size_t applied) {
  std::vector<std::size_t> out;
  std::map<std::string, bool> flushed_after;
  // Walking back from the cut meets a flush before the writes it confirms. For write x, flush x,
  // write x and a cut after all three, only index 2 is returned. Truncations are not listed, so
  // they are never lost.
  for (std::size_t i = applied; i-- > 0;) {
    const IoOp& op = ops[i];
    if (op.kind == IoOp::Kind::flush) flushed_after[op.file] = true;
    if (op.kind == IoOp::Kind::write && !flushed_after[op.file]) out.push_back(i);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

std::string describe(const CrashCut& cut, const std::vector<IoOp>& ops) {
  std::string text = "crash after " + std::to_string(cut.applied) + " of " + std::to_string(ops.size()) + " ops";
  if (cut.applied > 0) text += " (last: " + describe(ops[cut.applied - 1]) + ")";
  if (cut.torn_units > 0) text += ", torn: " + std::to_string(cut.torn_units) + " units of " + describe(ops[cut.applied]);
  if (!cut.lost.empty()) {
    text += ", lost:";
    for (std::size_t i : cut.lost) text += " #" + std::to_string(i);
  }
  return text;
}

std::vector<CrashCut> crash_cuts(const std::vector<IoOp>& ops, std::mt19937& rng, int lost_variants) {
  std::vector<CrashCut> cuts;
  for (std::size_t applied = 0; applied <= ops.size(); ++applied) {
    cuts.push_back({applied, 0, {}});
    if (applied < ops.size() && ops[applied].kind == IoOp::Kind::write) {
      // Whole units only: 192 bytes give 3 and one torn cut of 1 unit, 640 bytes give 10 and torn
      // cuts of 1 and 5. With 2 or 3 units, half would repeat the one-unit cut.
      const std::size_t units = ops[applied].bytes.size() / kUnit;
      if (units > 1) cuts.push_back({applied, 1, {}});
      if (units > 3) cuts.push_back({applied, units / 2, {}});
    }
    const std::vector<std::size_t> unflushed = unflushed_writes(ops, applied);
    if (unflushed.size() < 2) continue;  // losing the only one is an earlier cut
    for (int v = 0; v < lost_variants; ++v) {
      CrashCut cut{applied, 0, {}};
      for (std::size_t i : unflushed) {
        if (rng() % 2 == 0) cut.lost.push_back(i);
      }
      // An empty draw would repeat the plain cut pushed above, so a point can get fewer than
      // lost_variants of these. Two draws may still be equal.
      if (!cut.lost.empty()) cuts.push_back(std::move(cut));
    }
  }
  return cuts;
}

FileImages materialise(const FileImages& start, const std::vector<IoOp>& ops, const CrashCut& cut) {
  if (cut.applied > ops.size()) throw std::out_of_range("cut past the recorded operations");
  FileImages files = start;
  for (std::size_t i = 0; i < cut.applied; ++i) {
    const IoOp& op = ops[i];
    // Lost writes are skipped by index rather than taken out of the list, so the later operations
    // still land at their own offsets.
    if (std::find(cut.lost.begin(), cut.lost.end(), i) != cut.lost.end()) continue;
    Bytes& file = files[op.file];
    switch (op.kind) {
      case IoOp::Kind::write: apply_write(file, op.offset, op.bytes, op.bytes.size()); break;
      case IoOp::Kind::truncate: file.resize(static_cast<std::size_t>(op.offset), 0); break;
      case IoOp::Kind::flush: break;
    }
  }
  if (cut.torn_units > 0) {
    // The torn write goes on last, over the replayed prefix. at() throws when applied equals
    // ops.size(), since no operation is left to tear.
    const IoOp& op = ops.at(cut.applied);
    apply_write(files[op.file], op.offset, op.bytes, std::min(op.bytes.size(), cut.torn_units * kUnit));
  }
  return files;
}

FileImages read_images(const std::string& folder, const std::vector<std::string>& names) {
  FileImages images;
  for (const std::string& name : names) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    // A missing file gets no entry, which keeps it distinct from an empty file when images are
    // compared.
    if (!in) continue;
    images[name] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return images;
}

void write_images(const std::string& folder, const FileImages& images) {
  for (const auto& [name, bytes] : images) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + folder + "/" + name);
  }
}

}  // namespace brenvik::table::crash
