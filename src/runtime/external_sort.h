#pragma once
// The runtime's sort of fixed-length elements, ordered by unsigned comparison
// of the whole element. Elements are kept in memory up to a bound; beyond it
// each full batch is sorted and written to a temporary file (a run), and the
// runs are merged when the elements are taken out, so memory stays bounded
// however many elements are sorted.
//
// Temporary files live in a folder of their own under `temp_parent`, made on
// the first spill and removed with everything in it by the destructor.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace brenvik::runtime {

// A temporary file could not be made, written or read back.
class ExternalSortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ExternalSort {
 public:
  static constexpr std::size_t kDefaultRunBytes = std::size_t{8} << 20;
  // At most this many runs are merged at once; more are merged in passes.
  static constexpr std::size_t kMergeWidth = 64;

  // `element_size` must be at least 1 and `run_bytes` hold at least one
  // element (std::invalid_argument otherwise).
  explicit ExternalSort(std::size_t element_size, std::size_t run_bytes = kDefaultRunBytes,
                        std::filesystem::path temp_parent = std::filesystem::temp_directory_path());
  ~ExternalSort();
  ExternalSort(const ExternalSort&) = delete;
  ExternalSort& operator=(const ExternalSort&) = delete;

  // An element of another size is std::invalid_argument; adding after
  // finish() is std::logic_error. Throws ExternalSortError when a run cannot
  // be written.
  void add(std::span<const std::uint8_t> element);
  // Ends the adding; the elements can then be taken in order.
  void finish();
  // The next element in ascending order into `out` (element_size bytes);
  // false when none is left. Before finish() it is std::logic_error.
  bool next(std::span<std::uint8_t> out);

  std::size_t element_size() const noexcept { return element_size_; }
  std::size_t count() const noexcept { return count_; }
  // How many runs went to temporary files so far (merge passes included).
  std::size_t runs_written() const noexcept { return runs_written_; }
  // The folder of the temporary files; empty until the first spill.
  const std::filesystem::path& temp_dir() const noexcept { return temp_dir_; }

 private:
  struct Run;
  struct Merger;

  void spill();
  std::filesystem::path new_run_path();
  void sort_memory();
  void merge_down_to(std::size_t width);

  std::size_t element_size_;
  std::size_t run_elements_;
  std::filesystem::path temp_parent_;
  std::filesystem::path temp_dir_;
  std::vector<std::uint8_t> memory_;    // elements not yet spilled
  std::vector<std::size_t> order_;      // sorted element indexes into memory_
  std::size_t memory_next_ = 0;         // next of order_ to hand out
  std::vector<std::filesystem::path> runs_;
  std::unique_ptr<Merger> merger_;
  std::size_t count_ = 0;
  std::size_t runs_written_ = 0;
  std::size_t run_serial_ = 0;
  bool finished_ = false;
};

}  // namespace brenvik::runtime
