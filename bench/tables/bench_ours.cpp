// The workloads on our table engine, as the program reaches it: the
// Employee record type on BRISQUET, entered through the file statements.

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dictionary/file_instance.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/file_transaction.h"
#include "runtime/thread_context.h"
#include "tables/bench_stores.h"

namespace brenvik::bench {
namespace {

// The outcome of a file statement is read from the calling thread's context, so it has to be
// checked before the next statement runs.
int error_code() { return runtime::current_thread_context().errors().error_code(); }

// One file instance with a single record buffer serves all the workloads. Each of them fills or
// overwrites that buffer, so none may rely on what an earlier one left in it.
class OurStore final : public Store {
 public:
  OurStore(runtime::DriverEntry entry, const std::string& path, Sharing sharing, Cipher cipher)
      : instance_(dictionary::make_file_instance(dictionary::RecordType::Employee)) {
    instance_->control_block().driver_entry = entry;
    instance_->set_file_name(path);
    // The owner and the driver string are put in the control block before the create and the open,
    // which both work from that block. The rc4 case needs both settings, the builtin one just the
    // owner.
    if (cipher != Cipher::none) {
      fcb().owner = "bench-owner";
      fcb().owner_length = runtime::kZeroTerminated;
    }
    if (cipher == Cipher::rc4) {
      fcb().driver_string = "/KeyAlgorithm=26625";
      fcb().driver_string_length = runtime::kZeroTerminated;
    }
    runtime::file_create(fcb());
    runtime::file_open(fcb(), sharing == Sharing::exclusive ? 0x12 : 0x42);
    ok_ = error_code() == 0;
    if (!ok_) std::fprintf(stderr, "bench: cannot open %s: %d\n", path.c_str(), error_code());
  }
  // Runs for a store that failed to open as well, when make_our_store drops it. The control block
  // is still alive here because instance_ is released after this body.
  ~OurStore() override {
    runtime::file_close(fcb());
    runtime::file_destroy(fcb());
  }

  bool ok() const { return ok_; }
  std::string name() const override { return "BRISQUET"; }

  long long bulk_load(std::int32_t first, std::int32_t count, std::int32_t payers) override {
    std::array<runtime::FileControlBlock*, 1> files{&fcb()};
    if (runtime::logout(0, files) != 0) return fail("LOGOUT");
    for (std::int32_t i = first; i < first + count; ++i) {
      if (!add(i, payers)) {
        // A failed add gives up the whole batch, not just the one record.
        runtime::rollback();
        return fail("ADD");
      }
    }
    if (runtime::commit() != 0) return fail("COMMIT");
    return count;
  }

  // No transaction is opened around the loop, so each add stands alone; that is the cost to
  // compare with bulk_load.
  long long add_each_committed(std::int32_t first, std::int32_t count, std::int32_t payers) override {
    for (std::int32_t i = first; i < first + count; ++i)
      if (!add(i, payers)) return fail("ADD");
    return count;
  }

  long long random_reads(const std::vector<std::int32_t>& ids) override {
    runtime::KeyDescriptor& key = instance_->keys()[2];  // KEYAUTOINC
    for (std::int32_t id : ids) {
      // The get takes its key value from the record buffer, where AUTOINC lies at offset 4. An id
      // that is not in the table ends the workload with -1.
      std::memcpy(record() + 4, &id, 4);
      runtime::file_get_key(fcb(), key);
      if (error_code() != 0) return fail("GET");
    }
    return static_cast<long long>(ids.size());
  }

  long long scan_in_key_order() override {
    // No key value is given, so the scan covers the whole table in name order.
    runtime::file_set_key(fcb(), instance_->keys()[0]);  // KEYNAME
    long long n = 0;
    for (;;) {
      runtime::file_next(fcb());
      // Running out of records is the normal end, so it is tested before the general error check.
      if (error_code() == runtime::kRecordNotAvailable) break;
      if (error_code() != 0) return fail("NEXT");
      ++n;
    }
    return n;
  }

  long long payer_range(std::int32_t payer) override {
    runtime::KeyDescriptor& key = instance_->keys()[3];  // KEYPAYER (payer, autoinc)
    // Clearing the record first keeps an AUTOINC left from an earlier read out of the starting
    // position; only the payer is then filled in.
    instance_->clear_record();
    std::memcpy(record(), &payer, 4);
    runtime::file_set_key_key(fcb(), key);
    long long n = 0;
    for (;;) {
      runtime::file_next(fcb());
      if (error_code() == runtime::kRecordNotAvailable) break;
      if (error_code() != 0) return fail("NEXT");
      std::int32_t p;
      std::memcpy(&p, record(), 4);
      // The key runs on into the next payer, so the first foreign record ends the count and is not
      // included. The highest payer ends at the end of the table instead.
      if (p != payer) break;
      ++n;
    }
    return n;
  }

 private:
  runtime::FileControlBlock& fcb() { return instance_->control_block(); }
  std::uint8_t* record() { return instance_->record().data(); }

  // The image is copied over the start of the record buffer, which must be at least as long.
  // Building it is part of the time measured for an add.
  bool add(std::int32_t i, std::int32_t payers) {
    const std::vector<std::uint8_t> image = employee_image(i, payers);
    std::memcpy(record(), image.data(), image.size());
    runtime::file_add(fcb());
    return error_code() == 0;
  }
  // Hands back the -1 that Store promises for a failure, so a workload can return it directly.
  long long fail(const char* what) {
    std::fprintf(stderr, "bench: %s failed with %d\n", what, error_code());
    return -1;
  }

  std::unique_ptr<dictionary::FileInstance> instance_;
  bool ok_ = false;
};

}  // namespace

std::unique_ptr<Store> make_our_store(runtime::DriverEntry entry, const std::string& path, Sharing sharing,
                                      Cipher cipher) {
  auto store = std::make_unique<OurStore>(entry, path, sharing, cipher);
  if (!store->ok()) return nullptr;
  return store;
}

}  // namespace brenvik::bench
