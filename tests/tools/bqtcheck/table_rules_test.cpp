// The tables' rules over sound files: a sound table passes, and each rule
// broken once is reported with the table and the entry that break it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "command_runner.h"
#include "table_entries_fixture.h"

namespace brenvik::bqtcheck {
namespace {

using namespace fixture;
using Entries = std::vector<Entry>;

// One line per problem and an empty string for none, so a failed comparison shows the whole
// report.
std::string lines(const std::vector<Problem>& problems) {
  std::string text;
  for (const Problem& p : problems) text += format_problem("file", p) + "\n";
  return text;
}

// Each call starts from a fresh sound table, so cases cannot affect one another. A change may
// append entries in any order, because file_of_entries sorts them by key before laying out the
// leaf.
Entries changed(const std::function<void(Entries&)>& change) {
  Entries entries = sound_table_entries();
  change(entries);
  return entries;
}

// Throws when the key is absent, so a case whose key no longer matches the fixture fails instead
// of testing an unchanged table. The reference points into the vector and must not be used after
// entries are added or removed.
Entry& find(Entries& entries, const Bytes& key) {
  for (Entry& e : entries) {
    if (Bytes(e.key().begin(), e.key().end()) == key) return e;
  }
  throw std::logic_error("no such entry in the fixture");
}

// Unlike find, this does nothing when no entry has the key, so a mistyped key here leaves the
// table as it was.
void erase(Entries& entries, const Bytes& key) {
  std::erase_if(entries, [&](const Entry& e) { return Bytes(e.key().begin(), e.key().end()) == key; });
}

// Cuts the entry back to its key and appends the new data, which may have any length; key_length
// stays valid because the key is untouched. It cannot change the record of a duplicate key entry,
// whose record number is part of the key: such an entry must be erased and added anew.
void set_data(Entries& entries, const Bytes& key, const Bytes& data) {
  Entry& e = find(entries, key);
  e.bytes.resize(e.key_length);
  e.bytes.insert(e.bytes.end(), data.begin(), data.end());
}

// Entries are reported by their key in hex: 00000001 is the table number, F6 marks a count entry,
// and F3 is 243, the index that holds the number of records.
const std::string kRecordsCount = "table 1, entry 00000001F6F3";

struct SoundCase {
  const char* name;
  std::function<Bytes()> build;
};

TEST(TableRules, SoundFilesPass) {
  const std::vector<SoundCase> cases = {
      {"a table with two keys, a memo and a BLOB", [] { return file_of_entries(sound_table_entries()); }},
      {"a second table and the transaction marker",
       [] {
         // Table 4 has a name and a records count of 0 but no records, which is enough for a sound
         // table. The serial counter is given as 4 to match the new table number.
         return file_of_entries(changed([](Entries& e) {
                                  e.push_back(make_entry(name_key("EMPTY"), be32(4)));
                                  e.push_back(count_entry(4, 243, 0));
                                  // The marker's data are a 4-byte little-endian number, then a
                                  // name closed by a zero byte; a broken case below leaves out
                                  // that zero.
                                  e.push_back(make_entry({0xFF}, cat({le32(9), text("C:\\briSqueT.TCF"), {0}})));
                                }),
                                4);
       }},
      {"a transaction control file",
       [] { return file_of_entries({make_entry({}), make_entry(le32(7)), make_entry(le32(9))}, 0); }},
      {"a key's entries of deleted records from its build marker on",
       [] {
         return file_of_entries(changed([](Entries& e) {
           // Record 3 was deleted after key 0 became an INDEX to be rebuilt from record 3.
           erase(e, record_key(kTable, kSecondRecord));
           // The records count has to fall to 1 together with the deletion, or the file would
           // break the count rule instead of showing the exemption.
           set_data(e, count_key(kTable, 243), cat({le32(1), le32(0)}));
           // Key 0 still holds two entries, so its count stays 2. The second number is the build
           // marker: the entry of deleted record 3 is accepted because 3 is not below marker 3.
           // The stale entry case below sets the marker to 4 and the same entry is reported.
           set_data(e, count_key(kTable, 0), cat({le32(2), le32(kSecondRecord)}));
           // Key 1 has no build marker, so its entry for the deleted record must go, and its count
           // drops from 2 to 1 with it.
           erase(e, cat({be32(kTable), {1}, text("X"), be32(kSecondRecord)}));
           set_data(e, count_key(kTable, 1), cat({le32(1), le32(0)}));
         }));
       }},
      {"a short BLOB and a text memo that cannot be told apart",
       [] {
         return file_of_entries(changed([](Entries& e) {
           // The stated length 3 agrees with the three bytes that follow, so the chunk holds up as
           // a BLOB. A broken case below states 4 over the same three bytes and is reported.
           e.push_back(make_entry(memo_key(kTable, kSecondRecord, 1, 0), cat({le32(3), text("abc")})));
           e.push_back(make_entry(memo_key(kTable, kSecondRecord, 0, 0), text("short text")));
         }));
       }},
      {"a bare store of entries without tables (as the tree layer writes)",
       [] {
         // Record key 9 has no table name entry and "AB" is too short for a table number, yet the
         // default options accept the file. ChoosingTheRules shows that such a store is reported
         // once the table rules are forced.
         return file_of_entries({make_entry({}), make_entry(record_key(9, 5), text("r")),
                                 make_entry(text("AB"), text("x"))});
       }},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(check_table_bytes(c.build())), "");
  }
}

// where must equal the reported place exactly, while what_part need only occur somewhere in the
// message.
struct BrokenCase {
  const char* name;
  std::function<Bytes()> build;
  std::string where;
  const char* what_part;
};

// Each case makes one small change to the sound table. The serial counter defaults to 3, the
// highest record number there; the cases that add entries of record 6 or 8 raise it to match, so
// that the counter does not become a second fault.
const std::vector<BrokenCase>& broken_cases() {
  static const std::vector<BrokenCase> cases = {
      // Kinds and shapes.
      {"unknown kind byte", [] { return file_of_entries(changed([](Entries& e) { e.push_back(make_entry(cat({be32(kTable), {0xF4}}))); })); },
       "table 1, entry 00000001F4", "kind byte 244 after the table number is no entry kind"},
      {"key too short for a table",
       [] { return file_of_entries(changed([](Entries& e) { e.push_back(make_entry({0, 0, 1}, text("z"))); })); },
       "entry 000001", "too short for a table number"},
      {"unique key entry with 3 data bytes",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, cat({be32(kTable), {0}, text("BB")}), {0, 0, 3}); })); },
       "table 1, entry 00000001004242", "key entry has 3 data bytes"},
      {"key entries of one key with different lengths",
       [] {
         return file_of_entries(changed([](Entries& e) {
           // Replacing the entry rather than adding one keeps the key's count at 2. The new key
           // has 4 + 1 + 3 = 8 bytes against 7 for "AA", which sorts first, so the report falls on
           // the longer one.
           erase(e, cat({be32(kTable), {0}, text("BB")}));
           e.push_back(unique_key_entry(kTable, 0, text("BBB"), kSecondRecord));
         }));
       },
       "table 1, entry 0000000100424242", "key 0 entry has a key of 8 bytes"},
      {"record key of the wrong length",
       [] { return file_of_entries(changed([](Entries& e) { e.push_back(make_entry(cat({record_key(kTable, 4), {0}}))); })); },
       "table 1, entry 00000001F30000000400", "record entry has a key of 10 bytes"},
      {"count entry with 4 data bytes",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, count_key(kTable, 1), le32(2)); })); },
       "table 1, entry 00000001F601", "it holds 8 data bytes"},
      {"definition chunk of 513 bytes",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, definition_key(kTable, 1), patterned(513, 2)); })); },
       "table 1, entry 00000001FA0100", "holds 513 bytes, more than 512"},
      {"collation entry one byte short",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, collation_key(kTable), patterned(1152, 3)); })); },
       "table 1, entry 00000001FB01", "holds 1152 data bytes, not 1153"},
      {"table name entry with 3 data bytes",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, name_key("PEOPLE"), {0, 0, 1}); })); },
       "entry FE50454F504C45", "not a 4-byte table number"},
      {"table name in lower case",
       [] { return file_of_entries(changed([](Entries& e) { e.push_back(make_entry(name_key("Other"), be32(3))); })); },
       "entry FE4F74686572", "not in upper case"},
      {"transaction marker without its terminating zero",
       [] { return file_of_entries(changed([](Entries& e) { e.push_back(make_entry({0xFF}, cat({le32(9), text("x.tcf")}))); })); },
       "entry FF", "zero-terminated name"},

      // Tables and counts.
      {"orphan table number",
       [] { return file_of_entries(changed([](Entries& e) { e.push_back(make_entry(record_key(7, 2), text("r"))); }), 7); },
       "table 7", "no table name entry names it"},
      {"records count off by one",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, count_key(kTable, 243), cat({le32(3), le32(77)})); })); },
       kRecordsCount, "records count 3, but the table holds 2 record entries"},
      {"no records count",
       [] { return file_of_entries(changed([](Entries& e) { erase(e, count_key(kTable, 243)); })); }, "table 1",
       "has no records count entry"},
      {"key count off by one",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, count_key(kTable, 1), cat({le32(1), le32(0)})); })); },
       "table 1, entry 00000001F601", "key 1 count 1, but the key holds 2 entries"},
      {"key entries without a count entry",
       [] { return file_of_entries(changed([](Entries& e) { e.push_back(unique_key_entry(kTable, 5, text("Q"), kFirstRecord)); })); },
       "table 1, entry 000000010551", "key 5 holds 1 entry but has no count entry"},

      // Key entries and their records.
      {"unique key entry of a missing record",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, cat({be32(kTable), {0}, text("BB")}), be32(9)); })); },
       "table 1, entry 00000001004242", "key 0 entry of record 9, which the table does not hold"},
      {"duplicate key entry of a missing record",
       [] {
         return file_of_entries(changed([](Entries& e) {
           // The record number is the last part of a duplicate key, so pointing the entry at
           // record 8 means a new key. Erasing the old entry keeps the key's count of 2 correct.
           erase(e, cat({be32(kTable), {1}, text("X"), be32(kSecondRecord)}));
           e.push_back(duplicate_key_entry(kTable, 1, text("X"), 8));
         }), 8);
       },
       "table 1, entry 00000001015800000008", "key 1 entry of record 8"},
      {"stale key entry below the build marker",
       [] {
         return file_of_entries(changed([](Entries& e) {
           erase(e, record_key(kTable, kSecondRecord));
           set_data(e, count_key(kTable, 243), cat({le32(1), le32(0)}));
           // The marker is one above the deleted record: 3 is below 4, so the leftover entry is no
           // longer excused. The counts are adjusted as in the sound case, leaving the marker as
           // the only difference.
           set_data(e, count_key(kTable, 0), cat({le32(2), le32(kSecondRecord + 1)}));
           erase(e, cat({be32(kTable), {1}, text("X"), be32(kSecondRecord)}));
           set_data(e, count_key(kTable, 1), cat({le32(1), le32(0)}));
         }));
       },
       "table 1, entry 00000001004242", "key 0 entry of record 3, which the table does not hold"},
      {"two entries of one record in a unique key",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, cat({be32(kTable), {0}, text("BB")}), be32(kFirstRecord)); })); },
       "table 1, entry 00000001004242", "record 2 has a second key 0 entry"},

      // Memos.
      {"memo chunk of a missing record",
       [] { return file_of_entries(changed([](Entries& e) { e.push_back(make_entry(memo_key(kTable, 6, 0, 0), text("t"))); }), 6); },
       "table 1, entry 00000001FC00000006000000", "memo chunk of record 6, which the table does not hold"},
      {"memo chunk gap",
       [] { return file_of_entries(changed([](Entries& e) { erase(e, memo_key(kTable, kFirstRecord, 0, 0)); })); },
       "table 1, entry 00000001FC00000002000001", "memo 0 of record 2: chunk sequence 1 where 0 is due"},
      {"BLOB stated length wrong",
       [] {
         return file_of_entries(changed([](Entries& e) {
           Entry& first = find(e, memo_key(kTable, kFirstRecord, 1, 0));
           // Data start right after the key, so index key_length is the low byte of the
           // little-endian stated length. Flipping its lowest bit turns 10540 (0x292C) into 10541
           // (0x292D) and leaves the chunks alone.
           first.bytes[first.key_length] ^= 1;
         }));
       },
       "table 1, entry 00000001FC00000002010000", "its first chunk states 10541 bytes, but its chunks hold 10540 bytes"},
      {"short BLOB of a memo that another record shows is a BLOB",
       [] { return file_of_entries(changed([](Entries& e) { e.push_back(make_entry(memo_key(kTable, kSecondRecord, 1, 0), cat({le32(4), text("abc")}))); })); },
       "table 1, entry 00000001FC00000003010000", "memo 1 of record 3 is a BLOB (as memo 1 of record 2 shows)"},
      {"text memo chunk of 257 bytes",
       [] { return file_of_entries(changed([](Entries& e) { set_data(e, memo_key(kTable, kFirstRecord, 0, 0), Bytes(257, 'm')); })); },
       "table 1, entry 00000001FC00000002000000", "chunk of 257 bytes, too long for a text memo"},
      {"BLOB chunk over 10240 bytes",
       [] {
         return file_of_entries(changed([](Entries& e) {
           // The stated length is the 4 bytes "abcd" plus the 10241 of the second chunk, so the
           // total agrees and only the size of that chunk breaks a rule.
           set_data(e, memo_key(kTable, kFirstRecord, 1, 0), cat({le32(4 + 10241), text("abcd")}));
           set_data(e, memo_key(kTable, kFirstRecord, 1, 1), patterned(10241, 9));
         }));
       },
       "table 1, entry 00000001FC00000002010001", "more than a BLOB chunk's 10240"},

      // Definition chunks and the serial counter.
      {"definition chunk gap",
       [] { return file_of_entries(changed([](Entries& e) { erase(e, definition_key(kTable, 0)); })); },
       "table 1, entry 00000001FA0100", "definition chunk 1 follows 0 chunks; chunk 0 is missing"},
      {"serial counter below a record number",
       [] { return file_of_entries(sound_table_entries(), 2); }, "header",
       "serial counter 2 is below record number 3 of entry"},
  };
  return cases;
}

// One matching problem is enough and any others are ignored, since a single change may upset more
// than one rule. The kind must be table, so a structural fault with similar words does not count.
bool names_break(const std::vector<Problem>& problems, const BrokenCase& c) {
  for (const Problem& p : problems) {
    if (p.kind == Problem::Kind::table && p.where == c.where && p.what.find(c.what_part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(TableRules, EachBrokenRuleIsReportedByName) {
  for (const BrokenCase& c : broken_cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Problem> problems = check_table_bytes(c.build());
    // EXPECT lets the remaining cases run after a failure, and the message prints the full report
    // beside the expected one.
    EXPECT_TRUE(names_break(problems, c)) << "expected " << c.where << ": ..." << c.what_part << "...\ngot:\n"
                                          << lines(problems);
  }
}

TEST(TableRules, ChoosingTheRules) {
  // The serial counter of 9 covers both the table and the record number, so the missing name is
  // the one problem left, and the whole output can be compared exactly.
  const Bytes bare = file_of_entries({make_entry({}), make_entry(record_key(9, 5), text("r"))}, 9);
  EXPECT_EQ(lines(check_table_bytes(bare, {.table_rules = TableRules::always})),
            "bqtcheck: file: table 9: no table name entry names it; it has 1 entry (the first 00000009F300000005)\n");
  // This is the file that the broken cases report for its serial counter of 2 below record 3; with
  // the table rules off it must give nothing.
  const Bytes broken = file_of_entries(sound_table_entries(), 2);
  EXPECT_EQ(lines(check_table_bytes(broken, {.table_rules = TableRules::never})), "");
}

// A structural fault hides the tables' rules: they would read a partial tree.
TEST(TableRules, StructuralFaultsComeAlone) {
  Bytes file = file_of_entries(sound_table_entries(), 2);  // serial counter too low as well
  // Block 0 starts at byte 512 and the level is byte 12 of the page header. At level 1 a page
  // carries 4-byte child numbers between header and entries, so the leaf's entry bytes would be
  // taken for a child list.
  file[512 + 12] = 1;  // the leaf claims to be an interior page
  for (const Problem& p : check_table_bytes(file)) EXPECT_EQ(p.kind, Problem::Kind::format) << p.what;
}

TEST(TableRules, CommandReportsThemAndTakesItsOptions) {
  testing::TempDir dir;
  const std::string low_serial = dir.file("low_serial.bqt"), bare = dir.file("bare.bqt");
  write_file(low_serial, file_of_entries(sound_table_entries(), 2));
  // Serial counter 5 covers record 5, so the only thing to report is that table 9 has no name.
  write_file(bare, file_of_entries({make_entry({}), make_entry(record_key(9, 5), text("r"))}, 5));
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out_part;
  };
  // Each file is run twice to show the option at work: --structure silences the serial counter
  // fault that the default run reports, and --tables brings out the unnamed table that the default
  // run passes over. The exit code is 1 when a problem is printed and 0 otherwise.
  const std::vector<Case> cases = {
      {{low_serial}, 1, "bqtcheck: " + low_serial + ": header: serial counter 2 is below record number 3"},
      {{"--structure", low_serial}, 0, ""},
      {{bare}, 0, ""},
      {{"--tables", bare}, 1, "bqtcheck: " + bare + ": table 9: no table name entry names it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const CommandResult result = run_bqtcheck(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code);
    // An empty string is found in any output, so a silent run needs an exact comparison instead of
    // a search.
    if (c.out_part.empty()) {
      EXPECT_EQ(result.out, "");
    } else {
      EXPECT_NE(result.out.find(c.out_part), std::string::npos) << result.out;
    }
    // Problems found in a table go to standard output, so the error stream stays empty even when
    // the exit code is 1.
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
}  // namespace brenvik::bqtcheck
