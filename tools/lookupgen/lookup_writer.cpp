/*
 * Turns parsed Lookup entries into one language's table file by driving the runtime's file
 * statements. A TableFile owns the file instance while write_lookup_table creates the file, opens
 * it, and fills and adds one record per entry. Failures travel through the current thread's error
 * code, which is read after each create, open, add and close and becomes a LookupDataError. Field
 * offsets come from the dictionary layout, so records are filled as raw bytes.
 */
#include "lookupgen/lookup_writer.h"

#include <algorithm>
#include <cstring>

#include "dictionary/file_instance.h"
#include "runtime/error_texts.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::lookupgen {
namespace {

namespace layouts = dictionary::layouts;

constexpr std::uint32_t kAutoInc = dictionary::offset_of(layouts::kLookupLayout, "AUTOINC");
constexpr std::uint32_t kTopic = dictionary::offset_of(layouts::kLookupLayout, "TOPIC");
constexpr std::uint32_t kCode = dictionary::offset_of(layouts::kLookupLayout, "ABBREVIATION");
constexpr std::uint32_t kDesc = dictionary::offset_of(layouts::kLookupLayout, "DESC");
// Pins the text fields back to back, ending at byte 47: with a 35-byte description and a 4-byte
// code, the description starts at 12 and the code at 8.
static_assert(kDesc + kDescBytes == 47 && kCode + kCodeBytes == kDesc);

constexpr std::int32_t kReadWriteDenyAll = 0x12;

int error_code() { return runtime::current_thread_context().errors().error_code(); }

// Call it before another file statement runs, since it reads the thread's current error code.
std::string driver_error() {
  const int code = error_code();
  return runtime::error_text_for(code) + " (" + std::to_string(code) + ")";
}

// Copies bytes in host order, so the offset needs no alignment.
void put_long(std::span<std::uint8_t> record, std::uint32_t offset, std::int32_t value) {
  std::memcpy(record.data() + offset, &value, sizeof value);
}

// Blank-pads without a terminator and cuts longer text: "AB" in a 4-byte field becomes "AB" and
// two blanks.
void put_text(std::span<std::uint8_t> record, std::uint32_t offset, std::size_t length, const std::string& text) {
  std::memset(record.data() + offset, ' ', length);
  std::memcpy(record.data() + offset, text.data(), std::min(length, text.size()));
}

// The instance's last statement releases what the driver holds for it.
class TableFile {
 public:
  TableFile(const std::string& path, runtime::DriverEntry driver)
      : instance_(dictionary::make_file_instance(dictionary::RecordType::Lookup)) {
    fcb().driver_entry = driver;
    // The program never creates a Lookup file (it is shipped data); the
    // generator is the one writer that does.
    fcb().attributes |= runtime::kFileCreate;
    instance_->set_file_name(path);
  }
  // Also runs when a throw unwinds; the message is already built by then, so these calls cannot
  // alter it.
  ~TableFile() {
    runtime::file_close(fcb());
    runtime::file_destroy(fcb());
  }
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  runtime::FileControlBlock& fcb() { return instance_->control_block(); }
  dictionary::FileInstance& instance() { return *instance_; }

 private:
  std::unique_ptr<dictionary::FileInstance> instance_;
};

}  // namespace

void write_lookup_table(const std::string& path, const std::vector<LookupEntry>& entries, Language language,
                        runtime::DriverEntry driver) {
  // Keeps an error left by earlier work on this thread from being taken for a failure here.
  runtime::current_thread_context().errors().clear_error();
  TableFile file(path, driver);
  runtime::file_create(file.fcb());
  if (error_code() != 0) throw LookupDataError(path + ": cannot be created: " + driver_error());
  runtime::file_open(file.fcb(), kReadWriteDenyAll);
  if (error_code() != 0) throw LookupDataError(path + ": cannot be opened: " + driver_error());
  for (const LookupEntry& e : entries) {
    file.instance().clear_record();
    const std::span<std::uint8_t> record = file.instance().record();
    put_long(record, kAutoInc, e.number);
    put_long(record, kTopic, e.topic);
    put_text(record, kCode, kCodeBytes, e.code);
    put_text(record, kDesc, kDescBytes, e.description(language));
    runtime::file_add(file.fcb());
    if (error_code() != 0) throw LookupDataError(e.where + ": the table driver refused the entry: " + driver_error());
  }
  // Closed explicitly because the destructor does not check for a failed close.
  runtime::file_close(file.fcb());
  if (error_code() != 0) throw LookupDataError(path + ": cannot be closed: " + driver_error());
}

}  // namespace brenvik::lookupgen
