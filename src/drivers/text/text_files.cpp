// File operations of the text driver: open and close, whole-file
// operations, flushing, locking, names, SEND and properties.

#include <charconv>
#include <string>

#include "drivers/base/capabilities.h"
#include "drivers/base/file_state.h"
#include "drivers/flatfile/flat_file_lock.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_options.h"
#include "drivers/flatfile/flat_file_saved_state.h"
#include "drivers/flatfile/flat_file_whole_file.h"
#include "drivers/text/text_handlers.h"
#include "drivers/text/text_options.h"
#include "drivers/text/text_profile.h"
#include "runtime/error_codes.h"

namespace brenvik::text::files {
namespace {

namespace fs = drivers::file_state;

// Deny all, deny write and deny read keep others from writing while the
// file is open: the file counts as exclusive.
bool denies_writers(std::uint32_t mode) { return (mode & 0x30) != 0; }

std::string trimmed_upper(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  std::string out(text.substr(first, last - first + 1));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool is_open(const Operation& op) { return (op.block->state & fs::kOpen) != 0; }

}  // namespace

int open(Operation& op) {
  const std::int32_t mode = op.number(0);
  // CLIP and TAB start over at every OPEN; the line end and CTRLZISEOF last
  // for the attachment. Then the driver string has its say.
  op.state->clip = true;
  op.state->tab_size = kDefaultTabSize;
  if (int rc = flatfile::open_flat_file(*op.block, *op.state, mode)) return rc;
  drivers::DrvFCB& block = *op.block;
  if (block.driver_string) apply_text_driver_string(*op.state, *block.driver_string);
  block.access_mode = static_cast<std::uint32_t>(mode);
  block.state = denies_writers(block.access_mode) ? (block.state | fs::kExclusive) : (block.state & ~fs::kExclusive);
  block.state = (mode & 0x03) != 0 ? (block.state | fs::kWriteAccess) : (block.state & ~fs::kWriteAccess);
  const drivers::DriverProfile& profile = text_profile();
  if (profile.activation != nullptr)
    profile.activation->activate(op.file, mode == 0 ? 0x40u : static_cast<std::uint32_t>(mode));
  return 0;
}

int close(Operation& op) {
  if (op.block == nullptr || op.state == nullptr) return 0;
  const int rc = flatfile::close_flat_file(*op.state);
  // The file is closed whatever the flush answered.
  op.block->state = 0;
  return rc;
}

int create(Operation& op) { return flatfile::create_flat_file(*op.block); }
int empty(Operation& op) { return flatfile::empty_flat_file(*op.state); }
int remove(Operation& op) { return flatfile::remove_flat_file(*op.block); }
int copy(Operation& op) { return flatfile::copy_flat_file(*op.block, op.first, false); }
int rename(Operation& op) { return flatfile::copy_flat_file(*op.block, op.first, true); }
int flush(Operation& op) { return flatfile::flush_flat_file(*op.state); }

int lock(Operation& op) { return flatfile::lock_file(*op.state); }
int lock_seconds(Operation& op) { return flatfile::lock_file_seconds(*op.state, op.number(0)); }

int unlock(Operation& op) {
  const int rc = flatfile::unlock_file(*op.state);
  if (!denies_writers(op.block->access_mode)) op.block->state &= ~fs::kExclusive;
  return rc;
}

int name(Operation& op) {
  const flatfile::FlatFileDriverState& s = *op.state;
  if (s.flat_file && s.flat_file->is_open()) op.text = s.opened_name;
  else op.text = op.block->file_name.value_or(std::string());
  return 0;
}

int send(Operation& op) {
  const std::string command = trimmed_upper(op.first);
  if (command == "REGISTER") {
    // The record's address as text; the numeric answer cannot hold it.
    op.text = std::to_string(reinterpret_cast<std::uintptr_t>(&text_registration()));
    if (!is_open(op)) op.block->destroy_on_next_call = 1;
    return 0;
  }
  if (command == "CLEANUP") {
    op.block->destroy_on_next_call = 1;
    return 0;
  }
  if (command == "IMPORTFILE") {
    if (is_open(op)) return runtime::kFileNotOpen;
    // Describing a text file for the development tools needs their file
    // dialog and description objects, which this system does not have.
    return runtime::kUnsupportedFileDriverFunction;
  }
  op.text = send_text_option(*op.block, *op.state, op.first);
  return 0;
}

namespace {
constexpr int kLogoutMembershipProperty = 29441;

bool property_number(std::string_view text, int& number) {
  const std::string t = trimmed_upper(text);
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), number);
  return error == std::errc{} && end == t.data() + t.size();
}
}  // namespace

// SET_PROPERTY pops the value first, then the property.
int set_property(Operation& op) {
  int number = 0;
  // The file takes no part in transactions.
  if (property_number(op.second, number) && number == kLogoutMembershipProperty)
    return runtime::kUnsupportedFileDriverFunction;
  return 0;
}

int get_property(Operation& op) {
  if (auto answer = drivers::capability_property(text_capabilities(), op.first, op.number(0)))
    op.text = std::move(*answer);
  return 0;
}

// GETSTATE (BLOB flag: there are no BLOBs), RESTORESTATE (handle,
// restore-record flag), FREESTATE (handle).
int get_state(Operation& op) {
  op.value = flatfile::save_state(*op.block, *op.state);
  return 0;
}
int restore_state(Operation& op) {
  return flatfile::restore_state(*op.block, *op.state, op.number(0), op.number(1) != 0);
}
int free_state(Operation& op) {
  flatfile::free_state(op.number(0));
  return 0;
}

}  // namespace brenvik::text::files
