#include "drivers/table/journal/table_file_state.h"

#include <cstdio>
#include <cstdlib>

namespace brenvik::table {

namespace {

const char* access_name(TableFileState::Access access) {
  switch (access) {
    case TableFileState::Access::kNone: return "none";
    case TableFileState::Access::kReaderSlot: return "reader slot";
    case TableFileState::Access::kWriterByte: return "writer byte";
  }
  return "?";
}

}  // namespace

std::string broken_table_file_rule(const TableFileState& state, const TableFileSetting& setting) {
  if (!setting.handle_open) {
    if (state.access != TableFileState::Access::kNone) {
      return std::string("S1: a closed handle holds the access (") + access_name(state.access) + ")";
    }
    if (state.commit_lock_held) return "S1: a closed handle holds the commit region";
    if (state.phase_one_done) return "S1: a closed handle is between the phases of a commit";
  }
  if (state.commit_lock_held && !setting.shared_mode && !setting.deny_write_mode) {
    return "S2: the commit region is held in a mode that shares nothing";
  }
  if (state.phase_one_done) {
    if (!state.usable) return "S3: between the phases of a commit on a handle that is not usable";
    if (!state.dirty) return "S3: between the phases of a commit without changes";
    if (state.in_transaction) return "S3: between the phases of a commit inside a transaction";
  }
  if (state.header_current && !state.have_header) return "S4: a current header without a header";
  if (state.unlocked_access) {
    if (!setting.shared_mode || !state.read_state) return "S5: an access without a lock outside a shared reader";
    if (state.access != TableFileState::Access::kNone) {
      return std::string("S5: an access without a lock holds the access (") + access_name(state.access) + ")";
    }
    if (!state.header_current) return "S5: an access without a lock and without a current header";
  }
  return {};
}

#ifndef NDEBUG
void check_table_file_state(const TableFileState& state, const TableFileSetting& setting, const char* where) {
  const std::string broken = broken_table_file_rule(state, setting);
  if (broken.empty()) return;
  std::fprintf(stderr, "TableFile state after %s breaks %s\n", where, broken.c_str());
  std::abort();
}
#endif

}  // namespace brenvik::table
