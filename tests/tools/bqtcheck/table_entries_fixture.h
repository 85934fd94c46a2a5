#pragma once
// Table files made of whole entries: a sound table (two keys, a text memo, a
// BLOB) as a list of entries that a test changes, then lays out as a single
// leaf with the checker's own page encoder (its agreement with hand-made
// pages is tested elsewhere), so each case reads as the entries it holds.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bqtcheck/page_entry.h"
#include "bqtcheck/page_image.h"
#include "table_fixture.h"

namespace brenvik::bqtcheck::fixture {

inline Bytes be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

inline Bytes le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

inline Entry make_entry(const Bytes& key, const Bytes& data = {}) {
  Entry e;
  e.bytes = cat({key, data});
  e.key_length = static_cast<std::uint16_t>(key.size());
  return e;
}

// Keys of table `t`.
inline Bytes record_key(std::uint32_t t, std::uint32_t r) { return cat({be32(t), {0xF3}, be32(r)}); }
inline Bytes count_key(std::uint32_t t, std::uint8_t index) { return cat({be32(t), {0xF6, index}}); }
inline Bytes definition_key(std::uint32_t t, std::uint16_t chunk) {
  return cat({be32(t), {0xFA, static_cast<std::uint8_t>(chunk), static_cast<std::uint8_t>(chunk >> 8)}});
}
inline Bytes collation_key(std::uint32_t t) { return cat({be32(t), {0xFB, 0x01}}); }
inline Bytes memo_key(std::uint32_t t, std::uint32_t r, std::uint8_t memo, std::uint16_t seq) {
  return cat({be32(t), {0xFC}, be32(r), {memo, static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq)}});
}
inline Bytes name_key(const std::string& name) { return cat({{0xFE}, text(name)}); }

inline Entry count_entry(std::uint32_t t, std::uint8_t index, std::uint32_t count, std::uint32_t second = 0) {
  return make_entry(count_key(t, index), cat({le32(count), le32(second)}));
}
inline Entry unique_key_entry(std::uint32_t t, std::uint8_t key, const Bytes& value, std::uint32_t r) {
  return make_entry(cat({be32(t), {key}, value}), be32(r));
}
inline Entry duplicate_key_entry(std::uint32_t t, std::uint8_t key, const Bytes& value, std::uint32_t r) {
  return make_entry(cat({be32(t), {key}, value, be32(r)}));
}

inline Bytes patterned(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return b;
}

constexpr std::uint32_t kTable = 1;
constexpr std::uint32_t kFirstRecord = 2, kSecondRecord = 3;
constexpr std::uint32_t kBlobLength = 10240 + 300;  // two chunks

// Table 1 "PEOPLE" with records 2 and 3; key 0 unique (2-byte value), key 1
// duplicate (1-byte value, both records equal); record 2 has a text memo 0
// of 256 + 10 bytes and a BLOB memo 1 of 10540 bytes. Serial counter 3.
inline std::vector<Entry> sound_table_entries() {
  const Bytes blob = patterned(kBlobLength, 5);
  return {
      make_entry({}),
      unique_key_entry(kTable, 0, text("AA"), kFirstRecord),
      unique_key_entry(kTable, 0, text("BB"), kSecondRecord),
      duplicate_key_entry(kTable, 1, text("X"), kFirstRecord),
      duplicate_key_entry(kTable, 1, text("X"), kSecondRecord),
      make_entry(record_key(kTable, kFirstRecord), text("AAX first record")),
      make_entry(record_key(kTable, kSecondRecord), text("BBX second record")),
      count_entry(kTable, 0, 2),
      count_entry(kTable, 1, 2),
      count_entry(kTable, 243, 2, 77),
      make_entry(definition_key(kTable, 0), patterned(512, 1)),
      make_entry(definition_key(kTable, 1), patterned(20, 2)),
      make_entry(collation_key(kTable), cat({{0}, patterned(1152, 3)})),
      make_entry(memo_key(kTable, kFirstRecord, 0, 0), Bytes(256, 'm')),
      make_entry(memo_key(kTable, kFirstRecord, 0, 1), text("ten bytes.")),
      make_entry(memo_key(kTable, kFirstRecord, 1, 0), cat({le32(kBlobLength), Bytes(blob.begin(), blob.begin() + 10240)})),
      make_entry(memo_key(kTable, kFirstRecord, 1, 1), Bytes(blob.begin() + 10240, blob.end())),
      make_entry(name_key("PEOPLE"), be32(kTable)),
  };
}

inline void set_serial_counter(Bytes& file, std::uint32_t serial) {
  const Bytes b = be32(serial);
  std::copy(b.begin(), b.end(), file.begin() + 20);
}

// The entries (sorted here by key) as one leaf at block 0 of a file whose
// serial counter is `serial`.
inline Bytes file_of_entries(std::vector<Entry> entries, std::uint32_t serial = 3) {
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return compare_keys(a.key(), b.key()) < 0; });
  const std::vector<std::uint8_t> image = encode_page_image(fixture::block_offset(0), 0, entries);
  const auto blocks = static_cast<unsigned>(image.size() / 256);
  if (blocks > kMaxSizeClass) throw std::logic_error("fixture entries do not fit one page");
  const TableSpec spec{.root = 0, .regions = {{blocks, 0, blocks}}, .pages = {}};
  Bytes file = header_image(spec, data_end(spec), data_end(spec));
  set_serial_counter(file, serial);
  return cat({file, image});
}

}  // namespace brenvik::bqtcheck::fixture
