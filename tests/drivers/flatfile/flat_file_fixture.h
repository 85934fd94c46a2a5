#pragma once
// Files with known bytes for the flat-file buffer tests, and a second look at
// them that does not go through the buffer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivers/flatfile/flat_file_buffer.h"
#include "drivers/flatfile/flat_file_open_mode.h"
#include "support/temp_dir.h"

namespace brenvik::flatfile::testing {

using Bytes = std::vector<std::byte>;

// Bytes that differ from their neighbours and from any other run, so a
// misplaced copy shows.
inline Bytes pattern(std::size_t size, std::uint8_t seed = 0) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>((i * 7 + seed * 13 + 1) % 251);
  return bytes;
}

inline Bytes text(const std::string& s) {
  Bytes bytes;
  for (char c : s) bytes.push_back(static_cast<std::byte>(c));
  return bytes;
}

inline void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text(all);
}

inline Bytes slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  from = std::min(from, bytes.size());
  count = std::min(count, bytes.size() - from);
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

inline constexpr int kReadWriteDenyWrite = open_mode::kReadWrite | open_mode::kDenyWrite;
inline constexpr int kReadWriteDenyNone = open_mode::kReadWrite | open_mode::kDenyNone;

// A temporary folder with one file "data" and a buffer opened on it.
class FlatFileTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.file("data"); }

  // Writes `contents`, opens it read/write and installs an owned buffer of
  // `capacity` bytes in the given mode.
  void open_with(const Bytes& contents, std::uint32_t capacity, int mode) {
    write_file(path(), contents);
    ASSERT_EQ(buffer_.open(path(), kReadWriteDenyWrite), 0);
    ASSERT_NE(buffer_.set_buffer(mode, nullptr, capacity), nullptr);
    ASSERT_EQ(buffer_.last_error(), 0);
  }

  Bytes read_at(std::uint64_t offset, std::size_t count) {
    Bytes out(count);
    EXPECT_EQ(buffer_.seek(offset), 0);
    const std::int64_t n = buffer_.read(out);
    EXPECT_GE(n, 0) << "error " << buffer_.last_error();
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
  }

  brenvik::testing::TempDir dir_;
  FlatFileBuffer buffer_;
};

}  // namespace brenvik::flatfile::testing
