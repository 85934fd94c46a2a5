#pragma once
// A driver entry for tests of the runtime's file statements. It keeps its own
// copy of the interface's argument table (how many slots each operation
// takes, how many strings it pops, whether it pushes a result) so that the
// statements are checked against the table, not against themselves.
//
// Each thread has its own recorder (FakeDriver::current()); every call is
// recorded with its slots and the strings popped (pop1 first), then answered
// from the script: by default success, numeric result 0 and an empty string
// result. A scripted error is posted as a real driver posts it: the code,
// then the file.
//
// Header-only: the test folders are built from their own .cpp files only.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/file_control_block.h"
#include "runtime/thread_context.h"

namespace brenvik::fakes {

using runtime::ArgumentSlot;
using runtime::FileControlBlock;
using runtime::KeyDescriptor;

struct FakeOperationShape {
  int slots = 0;
  int strings = 0;
  bool pushes_result = false;
};

// The interface's table; operations not listed take nothing and push nothing.
inline FakeOperationShape fake_operation_shape(std::int32_t op) {
  switch (op) {
    case 5: return {1, 1, false};                                         // BUILDdyn
    case 34: return {1, 2, false};                                        // BUILDdynfilter
    case 6: case 33: case 15: case 44: case 45: case 42: case 57: return {1, 0, false};
    case 28: return {1, 0, false};                                        // POINTERkey
    case 62: return {1, 0, true};                                         // POSITIONkey
    case 67: case 64: return {1, 1, false};                               // REGETkey, RESETkey
    case 66: case 63: return {0, 1, false};                               // REGETfile, RESETfile
    case 17: case 46: case 47: return {2, 0, false};                      // key, record pointer
    case 16: case 43: case 54: return {1, 0, false};                      // record pointer
    case 25: case 48: return {1, 0, false};                               // OPEN, SHARE
    case 19: case 21: return {1, 0, false};                               // seconds
    case 49: case 82: case 95: return {1, 0, false};                      // SKIP, CLEAR, COUNTRECORDS
    case 9: case 38: return {0, 1, false};                                // COPY, RENAME
    case 60: return {0, 1, true};                                         // SEND
    case 71: return {1, 2, false};                                        // SET_PROPERTY
    case 72: return {1, 1, true};                                         // GET_PROPERTY
    case 85: return {2, 2, false};                                        // SETPROPERTYkey
    case 86: return {2, 1, true};                                         // GETPROPERTYkey
    case 75: case 76: return {3, 0, false};                               // BLOB_YIELD, BLOB_TAKE
    case 77: return {1, 0, false};                                        // BLOB_SIZE
    case 78: return {1, 2, false};                                        // BLOB_SET_PROP
    case 79: return {1, 1, true};                                         // BLOB_GET_PROP
    case 98: case 102: return {1, 0, false};                              // GETSTATE, FREESTATE
    case 99: return {2, 0, false};                                        // RESTORESTATE
    case 88: case 90: case 97: return {0, 1, false};                      // pop1 discarded
    case 89: return {1, 1, false};                                        // DOPROPERTYkey
    case 23: case 61: return {0, 0, true};                                // NAME, POSITIONfile
    case 96: return {0, 0, true};                                         // GETNULLS
    default: return {};
  }
}

struct FakeCall {
  std::int32_t opcode = 0;
  const FileControlBlock* file = nullptr;
  std::vector<ArgumentSlot> slots;   // as many as the operation takes
  std::vector<std::string> popped;   // pop1 first
};

struct FakeAnswer {
  explicit FakeAnswer(std::int32_t op) : opcode(op) {}
  FakeAnswer& on(const FileControlBlock* f) { file = f; return *this; }
  FakeAnswer& failing(int code) { error = code; return *this; }
  FakeAnswer& returning(std::int32_t value) { result = value; return *this; }
  FakeAnswer& with_text(std::string value) { text = std::move(value); return *this; }
  FakeAnswer& with_null() { push_null = true; return *this; }
  FakeAnswer& leaving_strings() { leave_strings = true; return *this; }

  std::int32_t opcode = 0;
  const FileControlBlock* file = nullptr;  // null: any file
  int error = 0;                           // posted when not 0
  std::int32_t result = 0;                 // the entry's return value
  std::string text;                        // pushed by operations with a string result
  bool push_null = false;                  // push the null entry instead of `text`
  bool leave_strings = false;              // misbehave: pop nothing
};

class FakeDriver {
 public:
  static FakeDriver& current() {
    thread_local FakeDriver driver;
    return driver;
  }

  // The entry. other_entry is a second driver sharing the same recorder, for
  // tests that need two drivers told apart by their entry.
  static std::int32_t entry(std::int32_t opcode, FileControlBlock* file, const ArgumentSlot* args) {
    return current().handle(opcode, file, args);
  }
  static std::int32_t other_entry(std::int32_t opcode, FileControlBlock* file, const ArgumentSlot* args) {
    return current().handle(opcode, file, args);
  }

  // Answers the next call of `answer.opcode` (on `answer.file`, when set);
  // each scripted answer is used once, in the order given.
  void script(FakeAnswer answer) { script_.push_back(std::move(answer)); }
  void fail_next(std::int32_t opcode, int error, const FileControlBlock* file = nullptr) {
    script(FakeAnswer(opcode).on(file).failing(error));
  }

  // Whether a successful call clears the thread's error, as a driver does
  // when the operation's rule says so.
  void set_clear_on_success(bool clear) { clear_on_success_ = clear; }

  const std::vector<FakeCall>& calls() const { return calls_; }
  std::vector<std::int32_t> opcodes() const {
    std::vector<std::int32_t> out;
    for (const FakeCall& call : calls_) out.push_back(call.opcode);
    return out;
  }

  void reset() {
    calls_.clear();
    script_.clear();
    clear_on_success_ = true;
  }

 private:
  std::int32_t handle(std::int32_t opcode, FileControlBlock* file, const ArgumentSlot* args) {
    FakeAnswer answer = take_answer(opcode, file);
    const FakeOperationShape shape = fake_operation_shape(opcode);
    auto& context = runtime::current_thread_context();

    FakeCall call;
    call.opcode = opcode;
    call.file = file;
    for (int i = 0; i < shape.slots; ++i) call.slots.push_back(args[i]);
    if (!answer.leave_strings)
      for (int i = 0; i < shape.strings; ++i) call.popped.push_back(context.values().pop());
    calls_.push_back(call);

    if (answer.error != 0) {
      context.errors().set_error(answer.error);
      context.errors().set_error_file(file, "fake");
    } else if (clear_on_success_) {
      context.errors().clear_error();
    }
    if (shape.pushes_result) {
      if (answer.push_null)
        context.values().push_null();
      else
        context.values().push(answer.text);
    }
    return answer.result;
  }

  FakeAnswer take_answer(std::int32_t opcode, const FileControlBlock* file) {
    for (auto it = script_.begin(); it != script_.end(); ++it)
      if (it->opcode == opcode && (it->file == nullptr || it->file == file)) {
        FakeAnswer answer = std::move(*it);
        script_.erase(it);
        return answer;
      }
    return FakeAnswer(opcode);
  }

  std::vector<FakeCall> calls_;
  std::deque<FakeAnswer> script_;
  bool clear_on_success_ = true;
};

// A file control block with one key, pointing at the fake entry (or another).
// Not copyable: the key points back at the block.
class FakeFile {
 public:
  explicit FakeFile(const char* name = "FAKE.BQT", runtime::DriverEntry entry = &FakeDriver::entry)
      : name_(name) {
    fcb.driver_entry = entry;
    fcb.file_name = name_.c_str();
    fcb.file_name_length = runtime::kZeroTerminated;
    key.label = "FAK:KEYID";
    key.label_length = runtime::kZeroTerminated;
    key.owner = &fcb;
    keys_[0] = &key;
    fcb.keys = keys_;
    fcb.key_count = 1;
  }
  FakeFile(const FakeFile&) = delete;
  FakeFile& operator=(const FakeFile&) = delete;

  FileControlBlock fcb;
  KeyDescriptor key;

 private:
  std::string name_;
  KeyDescriptor* keys_[1] = {nullptr};
};

}  // namespace brenvik::fakes
