#pragma once
// BUILD of one key or dynamic index from the table's records. The key's
// values are sorted (runtime/external_sort.h) before they are inserted, so
// the key's pages fill in key order, and the work is committed whenever the
// key's file holds kBuildCommitPages dirty pages, with the key's build marker
// saying how far it got: a BUILD that is cut short goes on from there next
// time.
//
// A key with a build marker of 0 is complete: BUILD does nothing for it
// unless a full build is asked for, which rebuilds it from the first record.
// An INDEX (maintained only by BUILD) is cut back to the records below its
// marker and built from there. A dynamic index is built afresh in a memory-
// only file each time.

#include <cstdint>
#include <optional>
#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/tables/build_events.h"
#include "drivers/table_driver/options/table_driver_option.h"

namespace brenvik::table {

inline constexpr std::size_t kBuildCommitPages = 400;
inline constexpr int kBuildCancelled = 93;

struct BuildRequest {
  // The filter a BUILDdynfilter gives (popped by the handler); none: every
  // record is indexed.
  std::optional<std::string_view> filter;
  // Which key of how many this is (BUILD of all keys counts them from 1; a
  // single key's BUILD is pass 0 of 1). Pass 0 ends a BUILD: the BUILD
  // window hears of its end.
  std::uint32_t pass = 0;
  std::uint32_t passes = 1;
  // The progress and end reports; none: nothing is reported. They are made
  // only while the block's state has BUILD in progress.
  BuildEvents* events = nullptr;
};

// BUILD of `key` (one of the block's keys). An open table must be open for
// read/write access (else 5); a table not open is opened for the BUILD with
// kBuildOpenMode and closed afterwards. The FULLBUILD request is read from
// `options` (the handlers clear it after the BUILD).
//
// Answers 0; 5; the open's error; 40 when two records have the same value of
// a unique key (the first is indexed, the key's build marker stays at the
// other and the block's duplicate_key names the key); 93 when cancelled;
// runtime::kInvalidFilterExpression for a filter that is refused; 8 when the
// sort's temporary files fail; or a commit's error. An engine fault abandons
// the file's changes since its last commit and goes on up.
int build_index_entry(drivers::DrvFCB& block, drivers::DrvKCB& key, const BuildRequest& request,
                      drivers::TableOptionState& options);

}  // namespace brenvik::table
