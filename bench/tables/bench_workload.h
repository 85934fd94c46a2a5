#pragma once
// The workloads bench_tables runs on each store, and the records they use:
// Employee record images (335 bytes) with the fields its four keys read
// filled in, the same images for both stores.

#include <cstdint>
#include <string>
#include <vector>

namespace brenvik::bench {

struct Sizes {
  std::int32_t bulk = 100'000;       // records loaded in one transaction
  std::int32_t single = 2'000;       // records added with a commit each
  std::int32_t reads = 100'000;      // random reads by the unique key
  std::int32_t payers = 100;         // payers the recipients are spread over
};

// Record i (from 1): payer i % payers + 1, AUTOINC i, a USER_ID and a name
// that differ per record, and amounts.
std::vector<std::uint8_t> employee_image(std::int32_t i, std::int32_t payers);
std::int32_t image_payer(const std::vector<std::uint8_t>& image);
std::string image_text(const std::vector<std::uint8_t>& image, std::size_t offset, std::size_t length);

inline constexpr std::size_t kEmployeeLength = 335;
inline constexpr std::size_t kPayerOffset = 0;
inline constexpr std::size_t kAutoIncOffset = 4;
inline constexpr std::size_t kUserIdOffset = 8, kUserIdLength = 6;
inline constexpr std::size_t kName01Offset = 65, kName01Length = 45;

// One store under test. Each workload answers the operations it did, or -1
// when the store failed (the reason on stderr).
class Store {
 public:
  virtual ~Store() = default;
  virtual std::string name() const = 0;
  virtual long long bulk_load(std::int32_t first, std::int32_t count, std::int32_t payers) = 0;
  virtual long long add_each_committed(std::int32_t first, std::int32_t count, std::int32_t payers) = 0;
  virtual long long random_reads(const std::vector<std::int32_t>& ids) = 0;
  virtual long long scan_in_key_order() = 0;
  virtual long long payer_range(std::int32_t payer) = 0;
};

}  // namespace brenvik::bench
