#pragma once
// The process's transaction control file name, which the table driver's TCF
// option replaces. The name it replaces is kept as the previous one, so the
// transaction layer can still finish with the file it started on.
//
// Shared by every thread and file of the process; every member may be called
// from any thread.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik::drivers {

class TransactionControlFileName {
 public:
  TransactionControlFileName() = default;
  TransactionControlFileName(const TransactionControlFileName&) = delete;
  TransactionControlFileName& operator=(const TransactionControlFileName&) = delete;

  // The one the table driver's TCF option uses.
  static TransactionControlFileName& process();

  // None until a name is set.
  std::optional<std::string> current() const;
  std::optional<std::string> previous() const;

  // The current name becomes the previous one; an empty name sets none.
  void replace(std::string_view name);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> current_;
  std::optional<std::string> previous_;
};

}  // namespace brenvik::drivers
