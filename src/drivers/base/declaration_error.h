#pragma once
// Posting the faults that binding finds in a file's declaration. Each call
// starts a new error on the calling thread (code, then detail, then file) and
// answers the code, so a binding step can `return post_...(...)`.
//
// A declaration fault (47) carries its kind as the detail code and a text
// naming the descriptor and the attribute at fault: "Field 13: SIZE",
// "Key 241: KEY", "Memo 2: MEMO/BLOB". Numbers count from 1: a field by its
// entry in the field description (as key components count them), a key by
// its place in the key list, a memo by its MEMO/BLOB number.

#include <cstdint>
#include <string_view>

#include "runtime/file_control_block.h"

namespace brenvik::drivers {

// Kinds of declaration fault, as the detail code reports them.
namespace fault_kind {
inline constexpr int kLabel = 1;         // a CREATE file's field, key or memo without any name
inline constexpr int kType = 2;          // field: a type the driver cannot store
inline constexpr int kCount = 2;         // key or memo: one more than the driver holds
inline constexpr int kMemoSize = 3;      // memo: larger than the driver stores
inline constexpr int kStringLength = 4;  // field: a STRING or CSTRING too long
inline constexpr int kRecordSize = 5;    // field: too large alone ("DIM") or for the record ("SIZE")
inline constexpr int kKeySize = 100;     // key: components too long together
}  // namespace fault_kind

// 47 for field number `entry` (from 1).
int post_field_error(const runtime::FileControlBlock& file, std::uint32_t entry, int kind, std::string_view attribute);
// 47 for key `key` (from 1); `message`, when given, follows the attribute.
int post_key_error(const runtime::FileControlBlock& file, std::uint32_t key, int kind, std::string_view attribute,
                   std::string_view message = {});
// 47 for MEMO/BLOB number `memo` (from 1).
int post_memo_error(const runtime::FileControlBlock& file, std::uint32_t memo, int kind, std::string_view attribute);

// Any other binding failure (75 for a damaged description, 8 for memory),
// with a detail text saying what was found.
int post_binding_error(const runtime::FileControlBlock& file, int code, std::string_view detail);

}  // namespace brenvik::drivers
