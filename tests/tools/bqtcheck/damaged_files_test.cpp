// Each damage to a sound file is reported with a line that names it, both by
// the library and by the command (exit status 1, nothing on stderr).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "command_runner.h"
#include "table_fixture.h"

namespace brenvik::bqtcheck {
namespace {

using namespace fixture;

// The header takes 512 bytes and a block 256, so block n starts at 512 + 256 * n: block 1 at 768.
constexpr std::size_t kBlock0 = 512, kBlock1 = 768;
// Offsets in the header of two 32-bit fields. They fill bytes 6 to 13, right before the signature
// byte 14 that another case changes. A header image in the journal has them at the same offsets
// from its own start.
constexpr std::size_t kJournalStartField = 6, kJournalEndField = 10;

// Takes the file by value, so the change is made to a copy and the changed bytes are returned as a
// new file.
Bytes edit(Bytes file, const std::function<void(Bytes&)>& change) {
  change(file);
  return file;
}

// Swaps only the page itself; its block number and the regions stay those of one_leaf().
TableSpec one_leaf_with(PageSpec leaf) {
  TableSpec t = one_leaf();
  t.pages[0].second = std::move(leaf);
  return t;
}

// Keeps the size estimate of leaf_a(), so a body with other entry sizes may bring a second problem
// along. The default count fits LowEntry, "AB" and "AC"; the count cases pass 4 or 2 with an
// unchanged body to make the two disagree.
TableSpec leaf_a_with_body(Bytes body, std::uint16_t count = 3) {
  PageSpec page = leaf_a();
  page.body = std::move(body);
  page.count = count;
  return one_leaf_with(page);
}

// One damage and the report it must cause. `where` has to equal the place of the problem exactly,
// while `what_part` only has to occur somewhere in its text.
struct DamageCase {
  const char* name;
  std::function<Bytes()> build;
  const char* where;
  const char* what_part;
};

// The table is made once, on first use, but holds functions and not files: each call of `build`
// makes the damaged bytes anew, so the two tests cannot disturb each other.
const std::vector<DamageCase>& damage_cases() {
  static const std::vector<DamageCase> cases = {
      // Header and regions.
      {"wrong signature", [] { return edit(build(one_leaf()), [](Bytes& b) { b[14] = 'B'; }); }, "header",
       "signature"},
      {"regions overlap", [] { return edit(build(two_levels()), [](Bytes& b) { set_u32(b, 272 + 4 * 1, 3); }); },
       "header", "region 1 [0, 3) overlaps"},
      {"region size not a multiple of its class",
       [] { return edit(build(two_levels()), [](Bytes& b) { set_u32(b, 32 + 4 * 2, 3); }); }, "header",
       "not a multiple of its class 2"},
      {"root in no region", [] { return edit(build(one_leaf()), [](Bytes& b) { set_u32(b, 28, 5); }); }, "header",
       "root block 5 lies in no region"},
      {"journal start inside the data",
       [] {
         // The data of one leaf fills 512 to 768, so 600 lies inside it. The end moves along with
         // the start, which leaves the bounds as an empty range and not a reversed one.
         return edit(build(one_leaf()), [](Bytes& b) {
           set_u32(b, kJournalStartField, 600);
           set_u32(b, kJournalEndField, 600);
         });
       },
       "header", "journal start 600 lies inside the data"},
      {"journal end beyond the file",
       [] { return edit(build(one_leaf()), [](Bytes& b) { set_u32(b, kJournalEndField, 5000); }); }, "header",
       "journal end 5000 lies beyond"},
      {"truncated inside the header", [] { return edit(build(one_leaf()), [](Bytes& b) { b.resize(300); }); },
       "header", "shorter than its 512-byte header"},
      {"truncated inside the pages", [] { return edit(build(two_levels()), [](Bytes& b) { b.resize(1200); }); },
       "header", "end of data 1536 lies beyond the end of the file"},
      {"region slots that hold no page of the tree",
       [] {
         // Two blocks of class 1 give two page slots, but the tree has a single leaf to put there.
         TableSpec t = one_leaf();
         t.regions = {{1, 0, 2}};
         return build(t);
       },
       "region 1", "has 2 page slots, but only 1 page reachable"},

      // Page placement and layout.
      {"page in the region of another class",
       [] {
         // One region of class 1 over blocks 0 to 2 still covers the start of all three pages. The
         // right leaf at block 2 has a stored length of 275, more than the 256 bytes of one block.
         TableSpec t = two_levels();
         t.regions = {{1, 0, 3}};
         return build(t);
       },
       "block 2", "stored length 275 needs 2 blocks, but the page lies in the region of 1 block"},
      {"child off a page boundary of its region",
       [] { return edit(build(two_levels()), [](Bytes& b) { set_u32(b, kBlock1 + 13 + 4, 3); }); }, "block 3",
       "not at a page boundary of region 2"},
      {"stored length does not match the size class",
       [] { return edit(build(one_leaf()), [](Bytes& b) { set_u16(b, kBlock0 + 4, 300); }); }, "block 0",
       "stored length 300 needs 2 blocks"},
      {"tail not 0xB0", [] { return edit(build(one_leaf()), [](Bytes& b) { b[kBlock0 + 200] = 0; }); }, "block 0",
       "1 byte of the tail after the stored length is not 0xB0"},
      {"home offset of another place",
       [] { return edit(build(one_leaf()), [](Bytes& b) { set_u32(b, kBlock0, 768); }); }, "block 0",
       "home offset 768, expected 512"},
      {"size estimate off by one",
       [] {
         // The estimate is 13 for the page header plus, for each entry of a leaf, 5 and its key
         // and data bytes: 13 + 5 + 8 + 8 = 34 for LowEntry, "AB" with "x" and "AC" with "y".
         PageSpec page = leaf_a();
         page.estimate = 33;
         return build(one_leaf_with(page));
       },
       "block 0", "size estimate 33, expected 34"},

      // Entries and their serialisation.
      {"first entry without a total length",
       [] { return build(leaf_a_with_body({0x40, 0, 0}, 1)); }, "entry 0 of block 0", "no total length"},
      {"count above the entries stored", [] { return build(leaf_a_with_body(leaf_a().body, 4)); },
       "entry 3 of block 0", "end after 3 of the 4"},
      {"entries end before the unpacked length", [] { return build(leaf_a_with_body(leaf_a().body, 2)); },
       "block 0", "not at its end"},
      {"shared count smaller than possible",
       [] { return build(leaf_a_with_body(cat({kLowEntry, {0xC0, 3, 0, 2, 0, 'A', 'B', 'x'}, {0x00, 'A', 'C', 'y'}}))); },
       "entry 2 of block 0", "shared count 0 where 1"},
      {"total length written though unchanged",
       [] {
         // In the flag byte 0x80 announces a total length, 0x40 a key length, and the low six bits
         // count the bytes shared with the entry before. 0x81 thus shares "A" but writes the
         // length 3 again, which the entry before already had.
         return build(leaf_a_with_body(cat({kLowEntry, {0xC0, 3, 0, 2, 0, 'A', 'B', 'x'}, {0x81, 3, 0, 'C', 'y'}})));
       },
       "entry 2 of block 0", "total length 3 is written"},
      {"unsorted keys in a page",
       [] { return build(leaf_a_with_body(cat({kLowEntry, {0xC0, 3, 0, 2, 0, 'A', 'C', 'y'}, {0x01, 'B', 'x'}}))); },
       "entry 2 of block 0", "is not above the key"},
      {"no LowEntry first",
       [] {
         // Count and estimate are set to fit the two entries that remain, 13 + 8 + 8 = 29, so that
         // they do not add problems of their own.
         PageSpec page = leaf_a();
         page.body = cat({{0xC0, 3, 0, 2, 0, 'A', 'B', 'x'}, {0x01, 'C', 'y'}});
         page.count = 2;
         page.estimate = 13 + 8 + 8;
         return build(one_leaf_with(page));
       },
       "entry 0 of block 0", "not the LowEntry"},

      // Packing.
      {"unpacked page that packing would shrink", [] { return build(packed_leaf_stored_unpacked()); }, "block 0",
       "stored unpacked in 3 blocks although packed it takes 1 block"},
      {"packed page that packing does not shrink by a block",
       [] {
         // LowEntry and "Q" with 8 zero bytes: 19 bytes unpacked, 14 packed, one block either way.
         PageSpec page{.level = 0,
                       .count = 2,
                       .estimate = 13 + 5 + 14,
                       .children = {},
                       .body = {0x02, 0xC0, 0x00, 0x03, 0x07, 0xC0, 0x09, 0x00, 0x01, 0x00, 'Q', 0x00, 0x07, 0x00},
                       .unpacked_body = 19};
         // With the 13 bytes of the page header that is 32 against 27 bytes, both far below the
         // 256 of a block.
         return build(one_leaf_with(page));
       },
       "block 0", "stored packed although packing saves no block"},
      {"packed stream that is not the canonical packing",
       [] {
         // The run of 600 zeros split into a repeat of 598 and one more literal zero.
         PageSpec page = packed_leaf_page();
         // A packed body alternates a literal count with its bytes and a repeat count for the last
         // of them. Counts above 127 take two bytes, the low seven bits first with 0x80 set: 0xD6
         // 0x04 is 86 + 4 * 128 = 598. The canonical packing repeats 599 times, after the one zero
         // among the literals, so the first difference is at body byte 12, which is byte 25
         // counted from the start of the page.
         page.body = {0x02, 0xC0, 0x00, 0x03, 0x07, 0xC0, 0x59, 0x02, 0x01, 0x00, 0x5A, 0x00, 0xD6, 0x04, 0x01, 0x00};
         return build(one_leaf_with(page));
       },
       "block 0", "differ from their canonical packing at byte 25"},
      {"packed literal count above the bytes expected",
       [] {
         // The page unpacks to 611 bytes: 5 for LowEntry and 606 for the other entry. The literals
         // and the short repeat before byte 12 give 12 of them, which leaves 599.
         PageSpec page = packed_leaf_page();
         page.body[12] = 0xD6;  // repeat 598 leaves one byte
         page.body[14] = 0x05;  // but five literals follow
         return build(one_leaf_with(page));
       },
       "block 0", "literal count 5 exceeds the 1 bytes still expected"},
      {"packed repeat count above the bytes expected",
       [] {
         PageSpec page = packed_leaf_page();
         // Only the low half of the two-byte count changes: 127 + 4 * 128 = 639, where 599 bytes
         // are left.
         page.body[12] = 0xFF;  // repeat 639
         return build(one_leaf_with(page));
       },
       "block 0", "repeat count 639 exceeds the 599 bytes still expected"},

      // The tree.
      {"separator differs from its child's first key",
       [] {
         PageSpec root = two_levels_root();
         // "M0" is as long as the "M1" it replaces, so the lengths and the size estimate still fit
         // and only the key differs from the right leaf's.
         root.body = cat({kLowEntry, {0xC0, 2, 0, 2, 0, 'M', '0'}});
         TableSpec t = two_levels();
         t.pages[1].second = root;
         return build(t);
       },
       "entry 1 of block 1", "separator \"M0\" differs from \"M1\""},
      {"separator with data",
       [] {
         PageSpec root = two_levels_root();
         // Total length 3 with key length 2 leaves one byte, "z", as data.
         root.body = cat({kLowEntry, {0xC0, 3, 0, 2, 0, 'M', '1', 'z'}});
         // In a page above the leaves each entry counts 4 more for its child's block number: 5 + 4
         // for LowEntry and 5 + 3 + 4 for the separator with its data byte.
         root.estimate = 13 + 9 + 12;
         TableSpec t = two_levels();
         t.pages[1].second = root;
         return build(t);
       },
       "entry 1 of block 1", "separator holds 1 data byte;"},
      {"keys out of order across leaves",
       [] {
         // The right leaf starts with "AB", the left leaf's last key.
         PageSpec right = two_levels_leaf_right();
         // The first entry is 0xFC = 252 bytes long, 2 of key and 250 of data, which keeps the
         // page at two blocks. The next entry is 3 bytes long, so here the total length has to be
         // written again.
         right.body = cat({{0xC0, 0xFC, 0, 2, 0, 'A', 'B'}, counting_bytes(250), {0x81, 3, 0, 'C', 'q'}});
         PageSpec root = two_levels_root();
         // The separator follows the new first key; otherwise it would also differ from its child.
         root.body = cat({kLowEntry, {0xC0, 2, 0, 2, 0, 'A', 'B'}});
         TableSpec t = two_levels();
         t.pages[1].second = root;
         t.pages[2].second = right;
         return build(t);
       },
       "entry 0 of block 2", "the last key of the leaf before it (block 0)"},
      {"level does not drop by one",
       [] { return edit(build(two_levels()), [](Bytes& b) { b[kBlock1 + 12] = 2; }); }, "block 0",
       "has level 0, but its parent block 1 is at level 2"},
      {"cycle back to the root",
       [] { return edit(build(two_levels()), [](Bytes& b) { set_u32(b, kBlock1 + 13 + 4, 1); }); }, "block 1",
       "reached a second time (from entry 1 of block 1)"},
      {"child shared by two separators",
       [] { return edit(build(two_levels()), [](Bytes& b) { set_u32(b, kBlock1 + 13 + 4, 0); }); }, "block 0",
       "reached a second time"},

      // The journal (data 512..768, page image 768..1024, header image 1024..1536).
      {"journal without its header image",
       [] { return edit(one_leaf_with_journal(), [](Bytes& b) { set_u32(b, kJournalEndField, 1024); }); }, "journal",
       "does not end with a header image"},
      {"header image before the journal end",
       [] {
         // The page image takes 768 to 1024, which puts this header image at offset 1024, the
         // place the message names.
         const Bytes early_header = header_image(one_leaf(), 768, 1792);
         Bytes file = with_journal(one_leaf(), cat({page_image(0, leaf_a()), early_header}));
         return file;
       },
       "journal", "header image at offset 1024 is not the last image"},
      {"journal page home off a block boundary",
       [] { return edit(one_leaf_with_journal(), [](Bytes& b) { set_u32(b, 768, 600); }); }, "journal",
       "home offset 600, not at a block boundary"},
      {"journal page home outside the data",
       [] { return edit(one_leaf_with_journal(), [](Bytes& b) { set_u32(b, 768, 768); }); }, "journal",
       "home offset 768, outside the data area"},
      {"journal image of length 0",
       [] { return edit(one_leaf_with_journal(), [](Bytes& b) { set_u16(b, 768 + 4, 0); }); }, "journal",
       "shorter than a page header"},
      {"journal image past the journal end",
       [] { return edit(one_leaf_with_journal(), [](Bytes& b) { set_u16(b, 768 + 4, 1000); }); }, "journal",
       "runs past the journal end"},
      {"header image with other journal bounds",
       [] { return edit(one_leaf_with_journal(), [](Bytes& b) { set_u32(b, 1024 + kJournalStartField, 700); }); },
       "journal", "has journal bounds [700, 1536)"},
  };
  return cases;
}

// The name "file" is only a label here, as the problems of bytes in memory have no path.
std::string lines(const std::vector<Problem>& problems) {
  std::string text;
  for (const Problem& p : problems) text += format_problem("file", p) + "\n";
  return text;
}

// One matching problem is enough, and others beside it are accepted, since a single changed field
// can break several rules. A problem of another kind than format does not count, even when its
// text fits.
bool names_damage(const std::vector<Problem>& problems, const DamageCase& c) {
  for (const Problem& p : problems) {
    if (p.kind == Problem::Kind::format && p.where == c.where && p.what.find(c.what_part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(DamagedFiles, EachDamageIsReportedByName) {
  for (const DamageCase& c : damage_cases()) {
    SCOPED_TRACE(c.name);
    // Checks the bytes in memory, so a failure here has nothing to do with files or with the
    // command.
    const std::vector<Problem> problems = check_table_bytes(c.build());
    EXPECT_TRUE(names_damage(problems, c)) << "expected " << c.where << ": ..." << c.what_part << "...\ngot:\n"
                                           << lines(problems);
  }
}

TEST(DamagedFiles, CommandReportsEachWithExitOne) {
  testing::TempDir dir;
  for (std::size_t i = 0; i < damage_cases().size(); ++i) {
    const DamageCase& c = damage_cases()[i];
    SCOPED_TRACE(c.name);
    // The index gives each case its own file within the one directory.
    const std::string path = dir.file("damaged" + std::to_string(i) + ".bqt");
    write_file(path, c.build());
    // The library reads the same file first, so when only the checks after it fail, the cause lies
    // in the command or in the way it was run.
    EXPECT_TRUE(names_damage(check_table_file(path), c));
    const CommandResult result = run_bqtcheck({path});
    // A checker that crashed on the damaged bytes would not have exited normally and would show up
    // as -1.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("bqtcheck: " + path + ": " + c.where + ": "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(c.what_part), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");  // in particular no sanitizer report
  }
}

}  // namespace
}  // namespace brenvik::bqtcheck
