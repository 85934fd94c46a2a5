#pragma once
// The pages every print job of this process has written so far: a long job
// (thousands of slips to a PDF) is work in progress to the script engine,
// which waits while the count moves.

#include <atomic>
#include <cstdint>

namespace brenvik::brvscript {

inline std::atomic<std::uint64_t>& pages_written() {
  static std::atomic<std::uint64_t> pages{0};
  return pages;
}

}  // namespace brenvik::brvscript
