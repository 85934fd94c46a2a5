/*
 * Carries out parsed commands as file statements on a single control block and turns each outcome
 * into one answer line. The statements report failure through the error code of the current
 * thread, not through a return value, so a command starts by clearing that code and usually ends
 * by having outcome read it. The instance's record buffer is shared by all commands: writes fill
 * it before the statement runs, and reads are printed from it afterwards. Exceptions are caught in
 * run_line, so a caller of run has to expect them.
 */
#include "drvsh/drvsh_session.h"

#include <array>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "drvsh/drvsh_record.h"
#include "runtime/error_codes.h"
#include "runtime/error_texts.h"
#include "runtime/file_statements.h"
#include "runtime/file_transaction.h"
#include "runtime/thread_context.h"

namespace brenvik::drvsh {
namespace {

int error_code() { return runtime::current_thread_context().errors().error_code(); }
void clear_error() { runtime::current_thread_context().errors().clear_error(); }

}  // namespace

std::string error_line(int code) { return "err " + std::to_string(code) + " " + runtime::error_text_for(code); }

// The block gets a pointer into owner_, not a copy. Because owner_ is declared before instance_,
// it is built first and destroyed last, so the pointer holds for the block's whole life. An empty
// owner leaves the block's owner fields untouched.
Session::Session(runtime::DriverEntry entry, std::string owner) : owner_(std::move(owner)), instance_(make_instance()) {
  file().driver_entry = entry;
  if (!owner_.empty()) {
    file().owner = owner_.c_str();
    file().owner_length = runtime::kZeroTerminated;
  }
}

Session::~Session() {
  try {
    // An open transaction is undone before the file it covers is destroyed, so ending the input
    // without "commit" discards its changes.
    if (runtime::transaction_active()) runtime::rollback();
    // Needs the instance still alive, which holds here because members are destroyed only after
    // the destructor's body.
    runtime::file_destroy(file());
  } catch (...) {
    // Nothing is left to tell at the end of the session.
  }
}

runtime::KeyDescriptor& Session::key(KeyName name) {
  // Relies on the order in which the record declaration lists its keys: KID first, KNAME second.
  return instance_->keys()[name == KeyName::Id ? 0 : 1];
}

// Must run directly after the statement it reports on, since it reads whatever error the thread
// holds at that moment. An error takes precedence over the answer text.
std::string Session::outcome(const std::string& answer) {
  const int code = error_code();
  if (code != 0) return error_line(code);
  return answer.empty() ? std::string("ok") : "ok " + answer;
}

std::string Session::open(const Command& c) {
  runtime::file_close(file());
  // Closing comes first because the session has one block for every file. Any error that leaves,
  // say when nothing was open, must not be taken for the result of the open.
  clear_error();
  instance_->set_file_name(c.file);
  // One open that creates a missing file, as the program's file objects
  // open: a file another station creates meanwhile is opened, never made
  // again over what it wrote.
  runtime::file_open(file(), c.mode | runtime::kOpenCreateWhenMissing);
  return outcome();
}

// GET by KID; the record is printed when asked.
std::string Session::read_by_id(std::int32_t id, bool print) {
  // Only the ID is written, since it is the sole component of KID; the other fields keep their old
  // content until the read replaces them.
  write_id(instance_->record(), id);
  runtime::file_get_key(file(), key(KeyName::Id));
  if (error_code() != 0 || !print) return outcome();
  return outcome(format_row(read_row(instance_->record())));
}

std::string Session::sequential(bool forward) {
  if (forward) runtime::file_next(file());
  else runtime::file_previous(file());
  if (error_code() != 0) return outcome();
  return outcome(format_row(read_row(instance_->record())));
}

std::string Session::run(const Command& c) {
  clear_error();
  runtime::FileControlBlock& f = file();
  switch (c.verb) {
    case Verb::Open: return open(c);
    case Verb::Close: runtime::file_close(f); return outcome();
    case Verb::Add:
      // Wipes what an earlier read left in the buffer before the new row is written.
      instance_->clear_record();
      write_row(instance_->record(), Row{c.id, c.name, c.amount});
      runtime::file_add(f);
      return outcome();
    case Verb::Get: return read_by_id(c.id, true);
    case Verb::Put: {
      // Without printing, a successful read answers exactly "ok", so any other text is an error
      // line and is passed on. The read also makes the record current, which is what the put then
      // replaces.
      if (std::string read = read_by_id(c.id, false); read != "ok") return read;
      write_row(instance_->record(), Row{c.id, c.name, c.amount});
      runtime::file_put(f);
      return outcome();
    }
    case Verb::Delete: {
      if (std::string read = read_by_id(c.id, false); read != "ok") return read;
      runtime::file_delete(f);
      return outcome();
    }
    case Verb::Set: {
      runtime::KeyDescriptor& k = key(c.key);
      if (!c.key_value) {
        runtime::file_set_key(f, k);
        return outcome();
      }
      // KNAME is made of NAME and ID. Without clearing, the ID of the last record read would take
      // part in the starting position.
      instance_->clear_record();
      if (c.key == KeyName::Id) write_id(instance_->record(), std::stoi(*c.key_value));
      else write_name(instance_->record(), *c.key_value);
      runtime::file_set_key_key(f, k);
      return outcome();
    }
    case Verb::Next: return sequential(true);
    case Verb::Previous: return sequential(false);
    case Verb::Records: {
      // Counted before outcome is called, so an error from the count itself is seen and replaces
      // the number.
      const std::int32_t n = runtime::file_records(f);
      return outcome(std::to_string(n));
    }
    case Verb::Hold: {
      // The hold is requested first and takes effect with the read that follows, so both steps
      // have to succeed. Without SECONDS it waits 1 second.
      runtime::file_hold(f, c.seconds.value_or(1));
      if (error_code() != 0) return outcome();
      return read_by_id(c.id, true);
    }
    case Verb::Release: runtime::file_release(f); return outcome();
    case Verb::Lock:
      if (c.seconds) runtime::file_lock(f, *c.seconds);
      else runtime::file_lock(f);
      return outcome();
    case Verb::Unlock: runtime::file_unlock(f); return outcome();
    case Verb::Logout: {
      std::array<runtime::FileControlBlock*, 1> files{&f};
      runtime::logout(0, files);
      return outcome();
    }
    case Verb::Commit: runtime::commit(); return outcome();
    case Verb::Rollback: runtime::rollback(); return outcome();
    case Verb::Stream: runtime::file_stream(f); return outcome();
    case Verb::Flush: runtime::file_flush(f); return outcome();
    case Verb::Send: {
      const std::string answer = runtime::file_send(f, c.text);
      const int code = error_code();
      if (code != 0) return error_line(code);
      return answer.empty() ? std::string("ok") : "ok " + answer;
    }
    case Verb::Sleep:
      std::this_thread::sleep_for(std::chrono::milliseconds(c.milliseconds));
      return "ok";
    case Verb::Quit: return "ok";
  }
  // Every verb has a case that returns, so this is reached only by a value outside the
  // enumeration.
  return error_line(runtime::kUnsupportedFileDriverFunction);
}

std::string Session::run_line(std::string_view line, bool& quit) {
  // Set on each call, so the caller never sees a value left from an earlier line.
  quit = false;
  const auto parsed = parse_command(line);
  if (!parsed) return {};
  // A line that fails to parse is answered here, before any file statement runs, and the session
  // carries on.
  if (const ParseError* e = std::get_if<ParseError>(&*parsed)) return "err " + std::to_string(runtime::kInvalidNumberOfParameters) + " " + e->message;
  const Command& c = std::get<Command>(*parsed);
  quit = c.verb == Verb::Quit;
  try {
    return run(c);
  } catch (const std::exception& e) {
    // An exception becomes an ordinary error line, so one failing command does not end the
    // session.
    return "err " + std::to_string(runtime::kUnsupportedFileDriverFunction) + " " + e.what();
  }
}

}  // namespace brenvik::drvsh
