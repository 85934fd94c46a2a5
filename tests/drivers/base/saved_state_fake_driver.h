#pragma once
// A driver side for saved-state tests: a file of a few named records over a
// real attached control block. Every statement is recorded as a short line
// ("reset file B", "next", "open 66"), changes the control block the way the
// driver's own handler and state update would, and can be scripted to fail
// with an error that it posts as a driver does.
//
// Positions are the records' names; a RESET places the walk on the
// positioned record itself (or the first one after it when it is gone).

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "drivers/base/driver_binding.h"
#include "drivers/base/file_state.h"
#include "drivers/base/saved_state_replay.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers::testing {

// LONG then STRING(10): a read writes the record's name at offset 4.
inline constexpr std::size_t kNameOffset = 4;
inline constexpr std::size_t kNameLength = 10;

class FakeStateDriver : public StateReplay {
 public:
  explicit FakeStateDriver(TestFile& file) : file_(file) {}

  std::vector<std::string> calls;
  std::vector<std::string> rows{"A", "B", "C", "D"};  // in order; positions are the names
  std::map<std::string, int> failures;                // call name -> error it answers
  std::map<std::uint32_t, std::string> blobs;         // BLOB values by memo number

  DrvFCB& block() { return *attached_block(file_.fcb()); }

  std::string record_name() {
    std::string s(reinterpret_cast<const char*>(file_.fcb().record) + kNameOffset, kNameLength);
    return s.substr(0, s.find_first_of(std::string(" \0", 2)));
  }
  void write_name(const std::string& name) {
    char* at = reinterpret_cast<char*>(file_.fcb().record) + kNameOffset;
    std::memset(at, ' ', kNameLength);
    std::memcpy(at, name.data(), std::min(name.size(), kNameLength));
  }

  int open(runtime::FileControlBlock&, std::uint32_t mode) override {
    if (int e = start("open", "open " + std::to_string(mode))) return e;
    block().state = file_state::kOpen;
    block().access_mode = mode;
    return 0;
  }
  int close(runtime::FileControlBlock&) override {
    if (int e = start("close", "close")) return e;
    block().state = 0;
    block().last_record_op = 0;
    return 0;
  }
  int stream(runtime::FileControlBlock&) override { return flag("stream", file_state::kStream); }
  int lock(runtime::FileControlBlock&) override { return flag("lock", file_state::kLocked); }
  int watch(runtime::FileControlBlock&) override { return flag("watch", file_state::kWatchRequested); }
  int hold(runtime::FileControlBlock&, std::optional<std::int32_t> seconds) override {
    if (int e = start("hold", seconds ? "hold " + std::to_string(*seconds) : "hold")) return e;
    block().state |= file_state::kHoldRequested;
    block().hold_timeout = seconds.value_or(-1);
    return 0;
  }
  int reset(runtime::FileControlBlock&, runtime::KeyDescriptor* key, std::string_view position) override {
    if (int e = start("reset", "reset " + key_name(key) + " " + std::string(position))) return e;
    cursor_ = static_cast<std::size_t>(std::lower_bound(rows.begin(), rows.end(), std::string(position)) - rows.begin());
    DrvFCB& b = block();
    b.order_key = key_block_for(b, key);
    b.reset_position = std::string(position);
    b.last_sequential_op = static_cast<std::int32_t>(key ? DriverOpcode::RESETkey : DriverOpcode::RESETfile);
    b.last_record_op = 0;
    b.state |= file_state::kSequenceSet;
    b.resume_position.clear();
    return 0;
  }
  int next(runtime::FileControlBlock&) override { return read("next", DriverOpcode::NEXT); }
  int previous(runtime::FileControlBlock&) override { return read("previous", DriverOpcode::PREVIOUS); }
  int reget(runtime::FileControlBlock&, std::string_view position) override {
    if (int e = start("reget", "reget " + std::string(position))) return e;
    auto it = std::find(rows.begin(), rows.end(), std::string(position));
    if (it == rows.end()) return post(runtime::kRecordNotFound);
    load(static_cast<std::size_t>(it - rows.begin()), DriverOpcode::REGETfile);
    return 0;
  }
  int get_pointer(runtime::FileControlBlock&, std::int32_t pointer) override {
    if (int e = start("get", "get " + std::to_string(pointer))) return e;
    block().last_record_op = 0;
    current_.reset();
    return post(runtime::kRecordNotFound);  // no record has number 0
  }
  int position(runtime::FileControlBlock&, runtime::KeyDescriptor* key, std::string& out) override {
    if (int e = start("position", "position " + key_name(key))) return e;
    if (!current_) return post(runtime::kRecordNotFound);
    out = rows[*current_];
    return 0;
  }
  int set(runtime::FileControlBlock&, DriverOpcode opcode, runtime::KeyDescriptor* key,
          runtime::ArgumentSlot pointer) override {
    if (int e = start("set", "set " + std::to_string(static_cast<int>(opcode)) + " " + key_name(key) + " " +
                                 std::to_string(pointer)))
      return e;
    DrvFCB& b = block();
    b.last_sequential_op = static_cast<std::int32_t>(opcode);
    b.order_key = key_block_for(b, key);
    if (opcode == DriverOpcode::SETfilekey) b.last_set_key = key;
    b.last_set_record_pointer = pointer;
    b.last_record_op = 0;
    cursor_ = 0;
    return 0;
  }
  int read_blob(runtime::FileControlBlock&, std::uint32_t memo, std::string& bytes) override {
    if (int e = start("read_blob", "read_blob " + std::to_string(memo))) return e;
    bytes = blobs[memo];
    return 0;
  }
  int write_blob(runtime::FileControlBlock&, std::uint32_t memo, std::string_view bytes) override {
    if (int e = start("write_blob", "write_blob " + std::to_string(memo) + " " + std::string(bytes))) return e;
    blobs[memo] = std::string(bytes);
    return 0;
  }

 private:
  // Records the call; answers its scripted failure, posted, or 0. Like the
  // driver's state check, every statement starts with the touched word at 0.
  int start(const std::string& name, std::string line) {
    calls.push_back(std::move(line));
    if (DrvFCB* b = attached_block(file_.fcb())) b->touched = 0;
    auto it = failures.find(name);
    return it != failures.end() ? post(it->second) : 0;
  }
  int post(int code) {
    runtime::current_thread_context().errors().set_error(code);
    return code;
  }
  int flag(const std::string& name, std::uint32_t bit) {
    if (int e = start(name, name)) return e;
    block().state |= bit;
    return 0;
  }
  int read(const std::string& name, DriverOpcode opcode) {
    if (int e = start(name, name)) return e;
    if (cursor_ >= rows.size()) return post(runtime::kRecordNotAvailable);
    const std::size_t at = cursor_;
    cursor_ = opcode == DriverOpcode::NEXT ? cursor_ + 1 : cursor_ - 1;  // past the start: out of range
    load(at, opcode);
    DrvFCB& b = block();
    b.last_sequential_op = static_cast<std::int32_t>(opcode);
    b.last_read_position = rows[at];
    b.touched = touched::kSequentialOp | touched::kRecordOp;
    return 0;
  }
  void load(std::size_t at, DriverOpcode opcode) {
    current_ = at;
    write_name(rows[at]);
    DrvFCB& b = block();
    b.last_record_op = static_cast<std::int32_t>(opcode);
    b.state |= file_state::kCurrentRecord;
  }
  std::string key_name(const runtime::KeyDescriptor* key) {
    return key != nullptr ? std::string(key->label) : "file";
  }

  TestFile& file_;
  std::size_t cursor_ = 0;
  std::optional<std::size_t> current_;
};

}  // namespace brenvik::drivers::testing
