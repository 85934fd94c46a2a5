/*
 * Sorts fixed-size byte elements that may not fit in memory. Elements gather in memory_ until a
 * batch is full, and the batch is then sorted and written out as a run file. finish() either sorts
 * the batch still in memory or, once runs exist, writes it as the last run and sets up a k-way
 * merge. next() then draws from the merger when there is one and from the sorted batch otherwise,
 * so the calls must come in the order add, finish, next.
 */
#include "runtime/external_sort.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>
#include <system_error>

namespace brenvik::runtime {
namespace {

constexpr std::size_t kFileBuffer = 64 * 1024;

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  // Copied first, because building the message allocates and may change errno.
  const int error = errno;
  throw ExternalSortError(what + " " + path.string() + ": " + std::strerror(error));
}

struct FileCloser {
  void operator()(std::FILE* f) const noexcept {
    if (f != nullptr) std::fclose(f);
  }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle open_file(const std::filesystem::path& path, const char* mode) {
  FileHandle f(std::fopen(path.c_str(), mode));
  if (!f) fail("cannot open sort file", path);
  // Buffering has to be set before the first read or write on the stream.
  std::setvbuf(f.get(), nullptr, _IOFBF, kFileBuffer);
  return f;
}

}  // namespace

// One run being read back: its file and the element it stands on.
struct ExternalSort::Run {
  Run(const std::filesystem::path& p, std::size_t size) : path(p), file(open_file(p, "rb")), current(size) {}

  // Loads the next element into `current`. A short read means a read error, a regular end when no
  // byte came, or a file cut inside an element, which throws rather than leave a mix of old and
  // new bytes.
  bool advance() {
    const std::size_t got = std::fread(current.data(), 1, current.size(), file.get());
    if (got == current.size()) return true;
    if (std::ferror(file.get())) fail("cannot read sort file", path);
    if (got != 0) throw ExternalSortError("sort file " + path.string() + " ends inside an element");
    return false;
  }

  std::filesystem::path path;
  FileHandle file;
  std::vector<std::uint8_t> current;
};

// A k-way merge of runs by a heap of the runs' current elements.
struct ExternalSort::Merger {
  explicit Merger(std::size_t size) : element_size(size) {}

  void add(const std::filesystem::path& path) {
    auto run = std::make_unique<Run>(path, element_size);
    // A run without elements is dropped here, so an index in the heap refers to a run with a
    // loaded element.
    if (run->advance()) {
      runs.push_back(std::move(run));
      heap.push(runs.size() - 1);
    }
  }

  bool next(std::span<std::uint8_t> out) {
    if (heap.empty()) return false;
    const std::size_t i = heap.top();
    // The index leaves the heap before advance() overwrites the bytes the heap compares; changing
    // them while it is inside would break the heap order.
    heap.pop();
    std::memcpy(out.data(), runs[i]->current.data(), element_size);
    if (runs[i]->advance()) heap.push(i);
    return true;
  }

  // priority_queue keeps its largest item on top, so the inverted comparison brings the smallest
  // element there.
  struct Greater {
    const Merger* merger;
    bool operator()(std::size_t a, std::size_t b) const {
      return std::memcmp(merger->runs[a]->current.data(), merger->runs[b]->current.data(), merger->element_size) > 0;
    }
  };

  std::size_t element_size;
  std::vector<std::unique_ptr<Run>> runs;
  // The comparator holds this object's address, so a Merger must stay where it was built: a local,
  // or behind a unique_ptr.
  std::priority_queue<std::size_t, std::vector<std::size_t>, Greater> heap{Greater{this}};
};

ExternalSort::ExternalSort(std::size_t element_size, std::size_t run_bytes, std::filesystem::path temp_parent)
    : element_size_(element_size), temp_parent_(std::move(temp_parent)) {
  if (element_size == 0) throw std::invalid_argument("sort elements must have a size");
  // Keeps run_elements_ at 1 or more. With 100 bytes and elements of 30, a run holds 3.
  if (run_bytes < element_size) throw std::invalid_argument("a sort run must hold at least one element");
  run_elements_ = run_bytes / element_size;
}

ExternalSort::~ExternalSort() {
  // The merger has the run files open, so it goes before their folder does.
  merger_.reset();
  if (!temp_dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temp_dir_, ignored);
  }
}

void ExternalSort::add(std::span<const std::uint8_t> element) {
  if (finished_) throw std::logic_error("element added to a finished sort");
  if (element.size() != element_size_) throw std::invalid_argument("sort element of the wrong size");
  // Spilling waits for the element that no longer fits: with room for 3, the fourth add writes a
  // run and a sort of exactly 3 uses no file.
  if (memory_.size() / element_size_ >= run_elements_) spill();
  memory_.insert(memory_.end(), element.begin(), element.end());
  ++count_;
}

void ExternalSort::sort_memory() {
  const std::size_t n = memory_.size() / element_size_;
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) order_[i] = i;
  const std::uint8_t* base = memory_.data();
  const std::size_t size = element_size_;
  // Indexes are sorted instead of the elements themselves. The sort is not stable, but elements
  // that compare equal are identical in every byte.
  std::sort(order_.begin(), order_.end(), [base, size](std::size_t a, std::size_t b) {
    return std::memcmp(base + a * size, base + b * size, size) < 0;
  });
  memory_next_ = 0;
}

std::filesystem::path ExternalSort::new_run_path() {
  if (temp_dir_.empty()) {
    std::string pattern = (temp_parent_ / "brenvik-sort-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a folder for sort files in", temp_parent_);
    temp_dir_ = pattern;
  }
  ++runs_written_;
  // Serials are not reused, so a merge output cannot overwrite a run that is still being read.
  return temp_dir_ / ("run" + std::to_string(run_serial_++));
}

void ExternalSort::spill() {
  if (memory_.empty()) return;
  sort_memory();
  const std::filesystem::path path = new_run_path();
  {
    FileHandle f = open_file(path, "wb");
    for (std::size_t i : order_) {
      if (std::fwrite(memory_.data() + i * element_size_, 1, element_size_, f.get()) != element_size_) {
        fail("cannot write sort file", path);
      }
    }
    // Flushed explicitly because FileCloser ignores the result of fclose, and a late write error
    // would go unnoticed.
    if (std::fflush(f.get()) != 0) fail("cannot write sort file", path);
  }
  runs_.push_back(path);
  memory_.clear();
  order_.clear();
}

// Merges neighbouring runs in passes until at most `width` remain; `width` must be at least 2, or
// a pass would not shrink the list. With 64, 130 runs become 3 (64, 64 and 2 merged), while 65
// become 2, the last one carried over without copying.
void ExternalSort::merge_down_to(std::size_t width) {
  std::vector<std::uint8_t> element(element_size_);
  while (runs_.size() > width) {
    std::vector<std::filesystem::path> merged;
    for (std::size_t start = 0; start < runs_.size(); start += width) {
      const std::size_t end = std::min(runs_.size(), start + width);
      if (end - start == 1) {
        merged.push_back(runs_[start]);
        continue;
      }
      Merger merger(element_size_);
      for (std::size_t i = start; i < end; ++i) merger.add(runs_[i]);
      const std::filesystem::path path = new_run_path();
      FileHandle f = open_file(path, "wb");
      while (merger.next(element)) {
        if (std::fwrite(element.data(), 1, element_size_, f.get()) != element_size_) fail("cannot write sort file", path);
      }
      if (std::fflush(f.get()) != 0) fail("cannot write sort file", path);
      // Inputs go as soon as their merged run is flushed, which limits disk use. The merger still
      // has them open, which POSIX permits; a failed removal is left to the destructor.
      for (std::size_t i = start; i < end; ++i) {
        std::error_code ignored;
        std::filesystem::remove(runs_[i], ignored);
      }
      merged.push_back(path);
    }
    runs_ = std::move(merged);
  }
}

void ExternalSort::finish() {
  if (finished_) return;
  finished_ = true;
  if (runs_.empty()) {
    sort_memory();
    return;
  }
  spill();
  merge_down_to(kMergeWidth);
  merger_ = std::make_unique<Merger>(element_size_);
  for (const auto& path : runs_) merger_->add(path);
}

bool ExternalSort::next(std::span<std::uint8_t> out) {
  if (!finished_) throw std::logic_error("elements taken from a sort before it was finished");
  if (out.size() < element_size_) throw std::invalid_argument("sort output smaller than an element");
  // Without a merger nothing was spilled, and order_ gives the sequence directly; it is empty when
  // no element was added.
  if (merger_) return merger_->next(out);
  if (memory_next_ >= order_.size()) return false;
  std::memcpy(out.data(), memory_.data() + order_[memory_next_++] * element_size_, element_size_);
  return true;
}

}  // namespace brenvik::runtime
