#pragma once
// What a driver library hands the development tools besides its entry: a
// reference-counted interface object (from the library's interface routine,
// DrvGetInterface) that imports a stored file's declaration and forwards the
// builder window, the file mask and the file-type name to the driver's class
// object. The program itself uses none of it.
//
// Counts: the class object's count is its references less one. link answers
// the references after it; release at count 0 frees the object and answers
// 0, else answers the references left. The interface object counts its own
// references the same way and, when freed, releases its class object.

#include <cstdint>
#include <string>

#include "runtime/file_control_block.h"

namespace brenvik::drivers {

class DriverClass {
 public:
  DriverClass() = default;
  DriverClass(const DriverClass&) = delete;
  DriverClass& operator=(const DriverClass&) = delete;

  std::uint32_t link() noexcept { return ++count_ + 1; }
  std::uint32_t release() noexcept;
  std::uint32_t usage() const noexcept { return count_ + 1; }
  virtual bool is_kind(int kind) const noexcept { return kind == 2; }

  // The driver-string builder: edits `driver_string` in place; 1 for OK,
  // 0 for Cancel (the string then stays as it was).
  virtual int builder_window(std::string& driver_string, bool hide_non_encryption) = 0;
  virtual std::string file_mask() const = 0;
  virtual std::string file_type_name() const = 0;

 protected:
  virtual ~DriverClass() = default;

 private:
  std::uint32_t count_ = 0;
};

class DriverInterface {
 public:
  // Takes over one reference to `driver_class`.
  explicit DriverInterface(DriverClass& driver_class) : class_(driver_class) {}
  DriverInterface(const DriverInterface&) = delete;
  DriverInterface& operator=(const DriverInterface&) = delete;

  std::uint32_t link() noexcept { return ++count_ + 1; }
  std::uint32_t release() noexcept;
  std::uint32_t usage() const noexcept { return count_ + 1; }
  // Kind 1 is the interface itself; any other is asked of the class object.
  bool is_kind(int kind) const noexcept { return kind == 1 || class_.is_kind(kind); }

  // DrvImportFile: clears the runtime error, then does what SEND
  // "IMPORTFILE" does on the file (attaching a block when it has none); an
  // error is posted as the entry posts it and answered.
  int import_file(runtime::FileControlBlock& file);
  int builder_window(std::string& driver_string, bool hide_non_encryption) {
    return class_.builder_window(driver_string, hide_non_encryption);
  }
  std::string file_mask() const { return class_.file_mask(); }
  std::string file_type_name() const { return class_.file_type_name(); }
  DriverClass& driver_class() noexcept { return class_; }

 private:
  ~DriverInterface();
  DriverClass& class_;
  std::uint32_t count_ = 0;
};

}  // namespace brenvik::drivers
