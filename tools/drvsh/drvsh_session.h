#pragma once
// One drvsh session: one file of the built-in record type on one driver
// entry, worked through the program's own file statements. Each command
// answers one line: "ok", "ok <answer>", or "err <code> <text>".

#include <memory>
#include <string>

#include "dictionary/file_instance.h"
#include "drvsh/drvsh_command.h"
#include "runtime/file_control_block.h"

namespace brenvik::drvsh {

class Session {
 public:
  // A non-empty owner is given to every open (the file's password: the
  // table driver enciphers the file with it).
  explicit Session(runtime::DriverEntry entry, std::string owner = {});
  // The last statement on the block releases what the driver holds for it.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string run(const Command& command);
  // The line for a line of input (parsing included); empty for no command.
  std::string run_line(std::string_view line, bool& quit);

 private:
  runtime::FileControlBlock& file() { return instance_->control_block(); }
  runtime::KeyDescriptor& key(KeyName name);
  std::string outcome(const std::string& answer = {});
  std::string open(const Command& c);
  std::string read_by_id(std::int32_t id, bool print);
  std::string sequential(bool forward);

  std::string owner_;
  std::unique_ptr<dictionary::FileInstance> instance_;
};

// "err <code> <text>" for a code of the runtime.
std::string error_line(int code);

}  // namespace brenvik::drvsh
