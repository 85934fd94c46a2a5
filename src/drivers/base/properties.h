#pragma once
// The property answers every driver shares: the file's (index 0), a field's
// (index n > 0), a MEMO's or BLOB's (index -n) and a key's. Values travel as
// text: numbers in decimal, yes/no as "1" or "0".
//
// Each function either answers the property or declines it (nullopt), so
// that the driver's own handler can answer next. A property that is ours but
// has nothing to say (a field number beyond the fields, a memo number outside
// the memos) is answered, with an empty text.
//
// No address leaves the process as a number. Where a property names a
// program block by its address, it answers instead:
//   - a key descriptor (29440, 29529, a field's 31851): the key's number from
//     1, which key_from_property() turns back into the key block after
//     checking it against the file's keys;
//   - the record buffer and field description (29515), a key's file control
//     block (29478) and a BLOB's file control block (31945): 0.
// The owner (29461) is answered with an empty text whatever it holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/base/capabilities.h"
#include "drivers/base/driver_control_block.h"
#include "drivers/base/registration_record.h"

namespace brenvik::drivers {

// What the file properties need from outside the control block. Every
// function may decline (nullopt, or false from offers_*), and the property
// that needs it is then declined too.
class PropertyHost {
 public:
  virtual ~PropertyHost() = default;
  // LOGOUT membership of an open file (29441): its LOGOUT number, and adding
  // it to or removing it from the list for the next LOGOUT (answering the error).
  virtual std::optional<std::int32_t> logout_number(runtime::FileControlBlock&) { return std::nullopt; }
  virtual std::optional<int> set_logout_member(runtime::FileControlBlock&, bool) { return std::nullopt; }
  // Handing a closed file to another name (29453) or driver (29519). Both
  // first destroy this thread's instance of the file, so the control block is
  // gone when they return. change_file answers false when the name is refused.
  virtual bool offers_file_change() const { return false; }
  virtual bool change_file(runtime::FileControlBlock&, std::string_view) { return false; }
  virtual bool offers_driver_change() const { return false; }
  virtual void change_driver(runtime::FileControlBlock&, std::int32_t) {}
};

// The driver's parts of the answers, none of them required.
struct PropertyContext {
  const RegistrationImage* registration = nullptr;  // 29453's name, 29454 and 29508's feature bits
  const CapabilityLists* capabilities = nullptr;    // 29512 and 29513
  std::string_view default_extension = {};          // 29530 (".bqt"); empty: declined
  PropertyHost* host = nullptr;
};

struct SetOutcome {
  int error = 0;
  // The control block was destroyed by the set (29453, 29519): the caller
  // must not touch it again and goes on without one.
  bool block_released = false;
  // A MEMO value longer than the MEMO was cut to its size.
  bool truncated = false;
};

// The property number in a popped property string: decimal digits with blanks
// around them; nullopt for anything else.
std::optional<std::int32_t> property_number(std::string_view property);

// GET_PROPERTY and SET_PROPERTY: by index, the file, a field or a memo (31945
// at index 0 or more goes to memo number index).
std::optional<std::string> get_property(DrvFCB& block, const PropertyContext& context,
                                        std::string_view property, std::int32_t index);
std::optional<SetOutcome> set_property(DrvFCB& block, const PropertyContext& context,
                                       std::string_view property, std::string_view value,
                                       std::int32_t index);

// The parts, for a driver that dispatches itself.
std::optional<std::string> get_file_property(DrvFCB& block, const PropertyContext& context,
                                             std::int32_t number, std::int32_t index);
std::optional<SetOutcome> set_file_property(DrvFCB& block, const PropertyContext& context,
                                            std::int32_t number, std::string_view value);
std::optional<std::string> get_field_property(DrvFCB& block, std::int32_t number, std::uint32_t field);
std::optional<SetOutcome> set_field_property(DrvFCB& block, std::int32_t number, std::uint32_t field,
                                             std::string_view value);
// Memo numbers count from 1. For a BLOB the value, its size and what these
// do not know are declined, for the BLOB handlers.
std::optional<std::string> get_memo_property(DrvFCB& block, std::int32_t number, std::uint32_t memo);
std::optional<SetOutcome> set_memo_property(DrvFCB& block, std::int32_t number, std::uint32_t memo,
                                            std::string_view value);

// BLOB_GET_PROP and BLOB_SET_PROP: the memo properties of BLOB number `blob`.
std::optional<std::string> get_blob_property(DrvFCB& block, std::string_view property, std::int32_t blob);
std::optional<SetOutcome> set_blob_property(DrvFCB& block, std::string_view property, std::string_view value,
                                            std::int32_t blob);

// GETPROPERTYkey; `index` is the component number (from 1) where one is needed.
std::optional<std::string> get_key_property(const DrvKCB& key, std::string_view property, std::int32_t index);
// SETPROPERTYkey sets nothing and answers 0.
int set_key_property(const DrvKCB& key, std::string_view property, std::string_view value, std::int32_t index);

// The key block that a key answer (29440, 29529, 31851) names, or null when the
// text names none of the file's bound keys.
DrvKCB* key_from_property(DrvFCB& block, std::string_view answer);

}  // namespace brenvik::drivers
