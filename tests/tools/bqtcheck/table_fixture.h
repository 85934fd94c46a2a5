#pragma once
// Test fixtures: table files assembled by hand. Page bodies are written out
// byte by byte in the page descriptions below, so a reader can check them against the
// format without trusting any encoder; this writer only lays out the fixed
// headers, the child list, the 0xB0 tail and the placement of pages.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brenvik::bqtcheck::fixture {

using Bytes = std::vector<std::uint8_t>;

inline void set_u16(Bytes& b, std::size_t at, std::uint32_t v) {
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

inline void set_u32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline std::uint32_t block_offset(std::uint32_t block) { return block * 256 + 512; }

struct PageSpec {
  std::uint8_t level = 0;
  std::uint16_t count = 0;
  std::uint16_t estimate = 0;
  std::vector<std::uint32_t> children;
  Bytes body;                      // the entry bytes exactly as stored (packed or not)
  std::uint16_t unpacked_body = 0;  // for a packed body: its length once unpacked
};

// 13-byte header, child list, body, then 0xB0 up to the next 256 boundary.
inline Bytes page_image(std::uint32_t block, const PageSpec& p) {
  const std::size_t head = 13 + 4 * p.children.size();
  Bytes out(head, 0);
  set_u32(out, 0, block_offset(block));
  set_u16(out, 4, static_cast<std::uint32_t>(head + p.body.size()));
  set_u16(out, 6, static_cast<std::uint32_t>(head + (p.unpacked_body ? p.unpacked_body : p.body.size())));
  set_u16(out, 8, p.estimate);
  set_u16(out, 10, p.count);
  out[12] = p.level;
  for (std::size_t i = 0; i < p.children.size(); ++i) set_u32(out, 13 + 4 * i, p.children[i]);
  out.insert(out.end(), p.body.begin(), p.body.end());
  out.resize((out.size() + 255) / 256 * 256, 0xB0);
  return out;
}

struct Region {
  unsigned size_class;
  std::uint32_t start, end;
};

struct TableSpec {
  std::uint32_t root = 0;
  std::vector<Region> regions;  // the others are empty, placed at the end of the class below
  std::vector<std::pair<std::uint32_t, PageSpec>> pages;  // block, page
};

inline std::uint32_t data_end(const TableSpec& t) {
  std::uint32_t end = 512;
  for (const Region& r : t.regions) {
    if (r.end != r.start) end = std::max(end, block_offset(r.end));
  }
  return end;
}

inline Bytes header_image(const TableSpec& t, std::uint32_t journal_start, std::uint32_t journal_end) {
  Bytes h(512, 0);
  set_u16(h, 4, 512);
  set_u32(h, 6, journal_start);
  set_u32(h, 10, journal_end);
  h[14] = 'b', h[15] = 'R', h[16] = 's', h[17] = 'Q';
  h[23] = 2;  // serial counter, big-endian
  set_u32(h, 24, 1);
  set_u32(h, 28, t.root);
  std::uint32_t previous_end = 0;
  for (unsigned k = 1; k < 60; ++k) {
    std::uint32_t start = previous_end, end = previous_end;
    for (const Region& r : t.regions) {
      if (r.size_class == k) start = r.start, end = r.end;
    }
    set_u32(h, 32 + 4 * k, start);
    set_u32(h, 272 + 4 * k, end);
    previous_end = end;
  }
  return h;
}

// Header with no pending journal, then every page at its block.
inline Bytes build(const TableSpec& t) {
  Bytes file = header_image(t, data_end(t), data_end(t));
  file.resize(data_end(t), 0);
  for (const auto& [block, page] : t.pages) {
    const Bytes image = page_image(block, page);
    const std::size_t at = block_offset(block);
    if (file.size() < at + image.size()) file.resize(at + image.size(), 0);
    std::copy(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return file;
}

// Appends `images` after the file and a header image, and points the header's
// journal bounds at them: the state between the two phases of a commit.
inline Bytes with_journal(const TableSpec& t, const Bytes& images) {
  Bytes file = build(t);
  const auto start = static_cast<std::uint32_t>(file.size());
  const auto end = static_cast<std::uint32_t>(start + images.size() + 512);
  const Bytes header = header_image(t, start, end);
  std::copy(header.begin(), header.end(), file.begin());
  return cat({file, images, header});
}

// The entry bytes below are hand-serialised: flag byte (0x80 total length
// follows, 0x40 key length follows, low 6 bits shared prefix), lengths, bytes.
inline const Bytes kLowEntry = {0xC0, 0, 0, 0, 0};

// One leaf at block 0: LowEntry, "AB"+"x", "AC"+"y" (sharing "A").
inline PageSpec leaf_a() {
  return {.level = 0,
          .count = 3,
          .estimate = 13 + (0 + 5) + (3 + 5) + (3 + 5),
          .children = {},
          .body = cat({kLowEntry, {0xC0, 3, 0, 2, 0, 'A', 'B', 'x'}, {0x01, 'C', 'y'}}),
          .unpacked_body = 0};
}

inline TableSpec one_leaf() { return {.root = 0, .regions = {{1, 0, 1}}, .pages = {{0, leaf_a()}}}; }

// Two levels across two size classes: leaf block 0 (LowEntry, "AB"+"x"),
// root block 1 (separators LowEntry -> 0, "M1" -> 2), leaf block 2 of class 2
// ("M1" + 250 data bytes 0..249, "M2"+"q").
inline Bytes counting_bytes(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i);
  return b;
}

inline PageSpec two_levels_leaf_left() {
  return {.level = 0,
          .count = 2,
          .estimate = 13 + (0 + 5) + (3 + 5),
          .children = {},
          .body = cat({kLowEntry, {0xC0, 3, 0, 2, 0, 'A', 'B', 'x'}}),
          .unpacked_body = 0};
}

inline PageSpec two_levels_leaf_right() {
  return {.level = 0,
          .count = 2,
          .estimate = 13 + (252 + 5) + (3 + 5),
          .children = {},
          // 252 = 0xFC bytes with key length 2; then total 3, same key length, sharing "M".
          .body = cat({{0xC0, 0xFC, 0, 2, 0, 'M', '1'}, counting_bytes(250), {0x81, 3, 0, '2', 'q'}}),
          .unpacked_body = 0};
}

inline PageSpec two_levels_root() {
  return {.level = 1,
          .count = 2,
          .estimate = 13 + (0 + 9) + (2 + 9),
          .children = {0, 2},
          .body = cat({kLowEntry, {0xC0, 2, 0, 2, 0, 'M', '1'}}),
          .unpacked_body = 0};
}

inline TableSpec two_levels() {
  return {.root = 1,
          .regions = {{1, 0, 2}, {2, 2, 4}},
          .pages = {{0, two_levels_leaf_left()}, {1, two_levels_root()}, {2, two_levels_leaf_right()}}};
}

// A leaf whose 611-byte body packs into 15 bytes: LowEntry and "Z" with 600
// zero bytes of data (total 601 = 0x259, key length 1).
//   unpacked: C0 00 00 00 00 | C0 59 02 01 00 5A 00*600
//   packed:   literals 2 (C0 00), repeat 3; literals 7 (C0 59 02 01 00 5A 00),
//             repeat 599 (base-128: D7 04); final literals 0.
inline PageSpec packed_leaf_page() {
  return {.level = 0,
          .count = 2,
          .estimate = 13 + (0 + 5) + (601 + 5),
          .children = {},
          .body = {0x02, 0xC0, 0x00, 0x03, 0x07, 0xC0, 0x59, 0x02, 0x01, 0x00, 0x5A, 0x00, 0xD7, 0x04, 0x00},
          .unpacked_body = 611};
}

inline TableSpec packed_leaf() { return {.root = 0, .regions = {{1, 0, 1}}, .pages = {{0, packed_leaf_page()}}}; }

// The same leaf stored unpacked, as a writer must not: it takes 3 blocks.
inline TableSpec packed_leaf_stored_unpacked() {
  PageSpec page = packed_leaf_page();
  page.body = cat({kLowEntry, {0xC0, 0x59, 0x02, 0x01, 0x00, 'Z'}, Bytes(600, 0)});
  page.unpacked_body = 0;
  return {.root = 0, .regions = {{3, 0, 3}}, .pages = {{0, page}}};
}

// A pending journal over one_leaf(): a copy of its leaf, then the header image.
inline Bytes one_leaf_with_journal() { return with_journal(one_leaf(), page_image(0, leaf_a())); }

}  // namespace brenvik::bqtcheck::fixture
