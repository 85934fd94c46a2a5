#include "drivers/base/state_rules.h"

#include <array>

#include "drivers/base/file_state.h"
#include "runtime/error_codes.h"

namespace brenvik::drivers {
namespace {

namespace err = brenvik::runtime;
using namespace file_state;

// touched, required, forbidden, set, cleared, cleared on failure
constexpr std::array<StateRule, kLastRuledOpcode> kTable = {{
    {0x11, 0x41, 0, 0x2, 0x1400, 0},  // 1 ADD
    {0, 0x21, 0, 0, 0, 0},  // 2 BOF
    {0x1, 0xC0, 0x4, 0, 0, 0x2022},  // 3 BUILDfile
    {0x11, 0x41, 0, 0, 0, 0},  // 4 APPEND
    {0x1, 0x1, 0x4, 0x100, 0, 0},  // 5 BUILDdyn
    {0x1, 0xC0, 0x4, 0, 0, 0},  // 6 BUILDkey
    {0x3, 0x1, 0x4, 0, 0x101, 0},  // 7 CLOSE
    {0x1, 0x5, 0, 0, 0x4, 0},  // 8 COMMIT
    {0x1, 0, 0x1, 0, 0, 0},  // 9 COPY
    {0x1, 0, 0x1, 0, 0, 0},  // 10 CREATE
    {0x1, 0x43, 0, 0, 0x2, 0},  // 11 DELETE
    {0x1, 0x41, 0, 0, 0, 0},  // 12 DUPLICATE
    {0x1, 0xC1, 0x4, 0, 0, 0},  // 13 EMPTY
    {0, 0x21, 0, 0, 0, 0},  // 14 EOF
    {0x11, 0x101, 0, 0x2, 0xA00, 0x2},  // 15 GETfilekey
    {0x11, 0x1, 0, 0x2, 0xA00, 0x2},  // 16 GETfileptr
    {0x11, 0x101, 0, 0x2, 0xA00, 0x2},  // 17 GETkeyptr
    {0x1, 0x1, 0, 0x800, 0, 0},  // 18 HOLDfile
    {0x1, 0x1, 0, 0x800, 0, 0},  // 19 HOLDfilesec
    {0x1, 0x1, 0x10, 0x90, 0, 0},  // 20 LOCKfile
    {0x1, 0x1, 0x10, 0x90, 0, 0},  // 21 LOCKfilesec
    {0x1, 0x1, 0x4, 0x4, 0, 0},  // 22 LOGOUT
    {0, 0, 0, 0, 0, 0},  // 23 NAME
    {0x15, 0x21, 0, 0x2, 0xA00, 0x2022},  // 24 NEXT
    {0x1, 0, 0x1, 0x1, 0, 0},  // 25 OPEN
    {0x1, 0xC0, 0x4, 0, 0x22, 0x2022},  // 26 PACK
    {0, 0x3, 0, 0, 0, 0},  // 27 POINTERfile
    {0, 0x103, 0, 0, 0, 0},  // 28 POINTERkey
    {0x1, 0x1, 0, 0, 0x8, 0},  // 29 FLUSH
    {0x11, 0x43, 0, 0, 0x1400, 0},  // 30 PUT
    {0x15, 0x21, 0, 0x2, 0xA00, 0x2022},  // 31 PREVIOUS
    {0, 0x1, 0, 0, 0, 0},  // 32 RECORDSfile
    {0, 0x101, 0, 0, 0, 0},  // 33 RECORDSkey
    {0x1, 0x1, 0x4, 0x100, 0, 0},  // 34 BUILDdynfilter
    {0, 0, 0, 0, 0, 0},  // 35 STARTRAN
    {0x1, 0x1, 0, 0, 0x1000, 0},  // 36 RELEASE
    {0x1, 0, 0x1, 0, 0, 0},  // 37 REMOVE
    {0x1, 0, 0x1, 0, 0, 0},  // 38 RENAME
    {0, 0, 0, 0, 0, 0},  // 39 ENDTRAN
    {0x1, 0x5, 0, 0, 0x4, 0},  // 40 ROLLBACK
    {0x25, 0x1, 0, 0x2020, 0, 0x2020},  // 41 SETfile
    {0x25, 0x101, 0, 0x2020, 0, 0x2020},  // 42 SETfilekey
    {0x25, 0x1, 0, 0x2020, 0, 0x2020},  // 43 SETfileptr
    {0x25, 0x101, 0, 0x2020, 0, 0x2020},  // 44 SETkey
    {0x25, 0x101, 0, 0x2020, 0, 0x2020},  // 45 SETkeykey
    {0x25, 0x101, 0, 0x2020, 0, 0x2020},  // 46 SETkeyptr
    {0x25, 0x101, 0, 0x2020, 0, 0x2020},  // 47 SETkeykeyptr
    {0x1, 0, 0x1, 0x1, 0, 0},  // 48 SHARE
    {0x15, 0x21, 0, 0, 0x2, 0x2022},  // 49 SKIP
    {0x1, 0x11, 0x4, 0, 0x10, 0},  // 50 UNLOCK
    {0x11, 0x1, 0, 0, 0x1400, 0},  // 51 ADDfilelen
    {0x1, 0x1, 0, 0, 0, 0},  // 52 BYTES
    {0x11, 0x1, 0, 0x2, 0xA00, 0x2},  // 53 GETfileptrlen
    {0x11, 0x41, 0, 0, 0x1400, 0x2},  // 54 PUTfileptr
    {0x11, 0x41, 0, 0, 0x1400, 0x2},  // 55 PUTfileptrlen
    {0x1, 0x1, 0x8, 0x8, 0, 0},  // 56 STREAM
    {0x1, 0x101, 0, 0, 0, 0},  // 57 DUPLICATEkey
    {0x1, 0x1, 0, 0x200, 0, 0},  // 58 WATCH
    {0x1, 0x41, 0, 0, 0x1400, 0},  // 59 APPENDlen
    {0x1, 0, 0, 0, 0, 0},  // 60 SEND
    {0x1, 0x3, 0, 0, 0, 0},  // 61 POSITIONfile
    {0x1, 0x103, 0, 0, 0, 0},  // 62 POSITIONkey
    {0x25, 0x1, 0, 0x2020, 0, 0x2020},  // 63 RESETfile
    {0x25, 0x101, 0, 0x2020, 0, 0x2020},  // 64 RESETkey
    {0, 0x1, 0, 0, 0, 0},  // 65 NOMEMO
    {0x11, 0x1, 0, 0x2, 0xA00, 0},  // 66 REGETfile
    {0x11, 0x101, 0, 0x2, 0xA00, 0},  // 67 REGETkey
    {0x1, 0x1, 0, 0, 0, 0},  // 68 NULL
    {0x1, 0x1, 0, 0, 0, 0},  // 69 SETNULL
    {0x1, 0x1, 0, 0, 0, 0},  // 70 SETNONULL
    {0x1, 0, 0, 0, 0, 0},  // 71 SET_PROPERTY
    {0, 0, 0, 0, 0, 0},  // 72 GET_PROPERTY
    {0, 0x101, 0, 0, 0, 0},  // 73 QUERY_KEY
    {0, 0, 0, 0, 0, 0},  // 74 QUERY_VIEW
    {0x1, 0x1, 0, 0, 0, 0},  // 75 BLOB_YIELD
    {0x1, 0x1, 0, 0, 0, 0},  // 76 BLOB_TAKE
    {0, 0x3, 0, 0, 0, 0},  // 77 BLOB_SIZE
    {0x1, 0x1, 0, 0, 0, 0},  // 78 BLOB_SET_PROP
    {0x1, 0x1, 0, 0, 0, 0},  // 79 BLOB_GET_PROP
    {0x1, 0x1, 0, 0, 0, 0},  // 80 BUFFER
    {0x5, 0x1, 0, 0x20, 0, 0x20},  // 81 SETview
    {0, 0, 0, 0, 0, 0},  // 82 CLEAR
    {0x5, 0x1, 0, 0x2020, 0, 0x2020},  // 83 RESETviewfile
    {0x1, 0xC0, 0x4, 0, 0, 0x2022},  // 84 BUILDevent
    {0x1, 0, 0, 0, 0, 0},  // 85 SETPROPERTYkey
    {0, 0, 0, 0, 0, 0},  // 86 GETPROPERTYkey
    {0, 0, 0, 0, 0, 0},  // 87 Internal87
    {0x1, 0, 0, 0, 0, 0},  // 88 DO_PROPERTY
    {0x1, 0, 0, 0, 0, 0},  // 89 DOPROPERTYkey
    {0x1, 0, 0, 0, 0, 0},  // 90 DOPROPERTYblob
    {0, 0, 0, 0, 0, 0},  // 91 Internal91
    {0x1, 0x1, 0x100, 0x100, 0, 0},  // 92 INVIEW
    {0x1, 0x1, 0, 0, 0x100, 0},  // 93 ENDVIEW
    {0x1, 0, 0x1, 0, 0, 0},  // 94 Internal94
    {0, 0x1, 0, 0, 0, 0},  // 95 COUNTRECORDS
    {0x1, 0x3, 0, 0, 0, 0},  // 96 GETNULLS
    {0x1, 0x1, 0, 0, 0, 0},  // 97 SETNULLS
    {0, 0, 0, 0, 0, 0},  // 98 GETSTATE
    {0, 0, 0, 0, 0, 0},  // 99 RESTORESTATE
    {0, 0, 0, 0, 0, 0},  // 100 Internal100
    {0, 0, 0, 0, 0, 0},  // 101 (no name)
    {0, 0, 0, 0, 0, 0},  // 102 FREESTATE
    {0, 0, 0, 0, 0, 0},  // 103 SQLCALLBACK
    {0, 0, 0, 0, 0, 0},  // 104 DESTROY
    {0, 0, 0, 0, 0, 0},  // 105 (no name)
    {0, 0, 0, 0, 0, 0},  // 106 (no name)
    {0, 0, 0, 0, 0, 0},  // 107 DFFILEdescribe
    {0x1, 0, 0, 0, 0, 0},  // 108 DFFILEdone
}};

// Operations that may run while a BUILD is in progress: the BUILD must be able
// to end (BUILDevent), be abandoned (CLOSE) and be watched (names, properties).
bool runs_during_build(int opcode) {
  switch (static_cast<DriverOpcode>(opcode)) {
    case DriverOpcode::CLOSE:
    case DriverOpcode::NAME:
    case DriverOpcode::GET_PROPERTY:
    case DriverOpcode::BUILDevent:
    case DriverOpcode::GETPROPERTYkey:
      return true;
    default:
      return false;
  }
}

// Operations that go to a position the program gives; without one there is
// nothing to go to.
bool needs_position(int opcode) {
  switch (static_cast<DriverOpcode>(opcode)) {
    case DriverOpcode::RESETfile:
    case DriverOpcode::RESETkey:
    case DriverOpcode::REGETfile:
    case DriverOpcode::REGETkey:
      return true;
    default:
      return false;
  }
}

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool is_dynamic_index(const KeyStateView* key) {
  return key != nullptr && (key->attributes & key_attr::kDynamicIndex) != 0;
}

int answer_for_missing(std::uint32_t missing, std::uint32_t state) {
  if (missing & kOpen) return err::kFileNotOpen;
  if (missing & kKeyBuilt) return err::kKeyFileMustBeRebuilt;
  // A closed file may still be built or emptied: the handler opens it itself.
  if ((state & kOpen) == 0) return kCheckGoOn;
  if (missing & (kCurrentRecord | kSequenceSet)) return err::kRecordNotAvailable;
  if (missing & kExclusive) return err::kExclusiveAccessRequired;
  if (missing & kWriteAccess) return err::kAccessDenied;
  return kCheckSkip;
}

int answer_for_forbidden(std::uint32_t present) {
  if (present & kOpen) return err::kFileAlreadyOpen;
  if (present & kLogout) return err::kLogoutAlreadyActive;
  return kCheckSkip;
}

// A request bit turns into its "happened" bit on the read that honours it;
// a read without the request drops the old "happened" bit.
std::uint32_t carry_request(std::uint32_t state, std::uint32_t requested, std::uint32_t happened) {
  return (state & requested) ? (state | happened) : (state & ~happened);
}

}  // namespace

std::span<const StateRule, kLastRuledOpcode> driver_state_table() { return kTable; }

const StateRule* find_state_rule(int opcode) {
  if (opcode < 1 || opcode > kLastRuledOpcode) return nullptr;
  return &kTable[static_cast<std::size_t>(opcode - 1)];
}

int check_state(StateView& file, const KeyStateView* key, int opcode, std::string_view position) {
  file.touched = 0;
  if (key != nullptr && key->owner != file.block) return err::kInvalidKeyFile;
  if (opcode < 0 || opcode >= kFirstInvalidOpcode) return err::kUnsupportedFileDriverFunction;
  const StateRule* rule = find_state_rule(opcode);
  if (rule == nullptr) return err::kUnsupportedFileDriverFunction;

  const std::uint32_t state = file.state;
  // The built bit lives on a dynamic index key, never in the file's word.
  std::uint32_t missing = rule->required & ~state & ~kKeyBuilt;
  if (missing == 0 && is_dynamic_index(key)) missing = rule->required & kKeyBuilt & ~key->state;
  if (missing == 0 && (state & kBuildInProgress) != 0 && !runs_during_build(opcode)) {
    return err::kBuildInProgress;
  }
  if (missing != 0) return answer_for_missing(missing, state);
  if (const std::uint32_t present = rule->forbidden & state; present != 0) {
    return answer_for_forbidden(present);
  }
  if (needs_position(opcode) && is_blank(position)) return err::kRecordNotFound;
  return kCheckGoOn;
}

void update_state(StateView& file, KeyStateView* key, int opcode, int result, bool /*attached_now*/) {
  const StateRule* rule = find_state_rule(opcode);
  if (rule == nullptr) return;
  std::uint32_t state = file.state;

  if (result != 0) {
    std::uint32_t lost = rule->cleared_on_failure;
    // A held record does not end the sequence: the next read may try again.
    if (result == err::kRecordAlreadyHeld && (lost & kSequenceSet) != 0) lost &= ~kSequenceSet;
    file.state = state & ~lost & ~(kWatchRequested | kWatched);
    return;
  }

  if (rule->cleared & kWatchRequested) state = carry_request(state, kWatchRequested, kWatched);
  if ((rule->cleared & kOpen) && (state & kOpen)) state = 0;
  if (rule->cleared & kHoldRequested) state = carry_request(state, kHoldRequested, kHeld);
  state |= rule->set & ~kKeyBuilt;
  state &= ~(rule->cleared & ~kKeyBuilt);
  file.state = state;

  if (is_dynamic_index(key)) {
    key->state |= rule->set & kKeyBuilt;
    key->state &= ~(rule->cleared & kKeyBuilt);
  }
  file.touched |= rule->touched;
}

bool op_requires(int opcode, std::uint32_t bits) {
  const StateRule* rule = find_state_rule(opcode);
  return rule != nullptr && (rule->required & bits) != 0;
}

}  // namespace brenvik::drivers
