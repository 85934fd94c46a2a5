#pragma once
// Starting the program's procedures on threads of their own, and closing
// them all when the program ends.
//
// A procedure gets, with its start, the start mode that the command stored
// in G:StartMode, so that a later command cannot change what an earlier one
// asked for before its procedure has read it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/window_system.h"

namespace brenvik::shell {

struct ProcedureStart {
  std::uint8_t start_mode = 0;
};

using Procedure = std::function<void(const ProcedureStart&)>;

// The procedures of the program by name; a menu command whose procedure is
// not in the table is shown disabled.
using ProcedureTable = std::map<std::string, Procedure, std::less<>>;

class ProcedureThreads {
 public:
  explicit ProcedureThreads(runtime::WindowSystem& system) : system_(system) {}
  ProcedureThreads(const ProcedureThreads&) = delete;
  ProcedureThreads& operator=(const ProcedureThreads&) = delete;
  // Closes what is still running.
  ~ProcedureThreads();

  // Starts `procedure` with `start` on a new thread; answers its number, 0
  // when the system could not make the thread (not reported, as before).
  int start(const Procedure& procedure, ProcedureStart start, std::size_t stack_bytes);

  // Asks every window of every started thread to close, until none is left,
  // then joins the threads.
  void close_all();

  std::vector<int> started() const;

 private:
  runtime::WindowSystem& system_;
  mutable std::mutex mutex_;
  std::vector<int> threads_;
};

}  // namespace brenvik::shell
