#pragma once
// Handing a web address, a mail address or a file to the desktop: xdg-open,
// started with posix_spawnp and an argument vector (never through a shell,
// so nothing in the text is ever run as a command). What may be opened is
// the caller's to decide; this port only starts the opener and tells whether
// it could.

#include <memory>
#include <string>

namespace brenvik::platform {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // 0 when the desktop took the text; otherwise a system error number, or
  // the opener's non-zero exit status.
  virtual int open(const std::string& target) = 0;
};

// The opener in force: xdg-open unless a test set its own.
ShellOpener& shell_opener();
// Null goes back to xdg-open. The caller keeps `opener` alive while it is set.
void set_shell_opener(ShellOpener* opener);

}  // namespace brenvik::platform
