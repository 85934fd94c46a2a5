#pragma once
// One unit of a transfer (a payer with its recipients, or one imported
// record with its payer's counts) stored all or nothing: the target files
// are logged out before the unit and committed after it; a unit that fails
// is rolled back, so a run that stops has stored only whole units.

#include <string>
#include <vector>

#include "framework/file_access.h"

namespace brenvik::filing::transfers {

class UnitOfWork {
 public:
  explicit UnitOfWork(std::vector<framework::FileAccess*> files) : files_(std::move(files)) {}
  ~UnitOfWork() { Abandon(); }
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;

  // 0, or the code the LOGOUT failed with.
  int Begin();
  // 0, or the code the COMMIT failed with (the unit is then rolled back).
  int Commit();
  // Rolls back a unit that has begun and not been committed.
  void Abandon();

 private:
  std::vector<framework::FileAccess*> files_;
  bool active_ = false;
};

// "File Payer: Record Not Found (35)": a file error for the closing box.
std::string file_error_text(const framework::FileAccess& file, int code);

}  // namespace brenvik::filing::transfers
