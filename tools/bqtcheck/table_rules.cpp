/*
 * Sorts classified entries into collections per table number, then holds those collections against
 * each other. A first pass reports entries of a wrong shape, gathers names, counts, keys and
 * chunks, and tracks the highest number in use. The tables are checked only after that pass,
 * because an entry and its counterpart, such as a key entry and its record, can lie anywhere in
 * the input. The serial counter is compared last, when the highest number is final. The gathered
 * state holds pointers into the caller's entries, so these must stay in place until the run ends.
 */
#include "bqtcheck/table_rules.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "bqtcheck/entry_kind.h"
#include "bqtcheck/little_endian.h"
#include "bqtcheck/memo_rules.h"

namespace brenvik::bqtcheck {
namespace {

struct KeyEntryRef {
  const Entry* entry;
  std::uint32_t record;
};

// `entries` counts misshapen entries too, because the count entry is compared with it, while
// `usable` leaves them out of the record checks. With three entries, one of them a byte longer
// than the first, `entries` is 3 and `usable` holds 2.
struct KeyState {
  const Entry* any = nullptr;    // the first entry of the key, whatever its shape
  const Entry* first = nullptr;  // the first of a sound shape, which the others must have
  std::size_t entries = 0;
  std::vector<KeyEntryRef> usable;  // entries whose record number could be read
};

struct CountState {
  const Entry* entry = nullptr;
  std::uint32_t count = 0;
  std::uint32_t second = 0;  // keys: the build marker, 0 = complete
};

// `first` stays null for a table known only by its name. check_table reads it only for a nameless
// table, whose state an entry must have created.
struct TableState {
  const Entry* first = nullptr;
  std::size_t entries = 0;
  std::size_t record_entries = 0;
  std::set<std::uint32_t> records;
  std::map<std::uint8_t, KeyState> keys;
  std::map<std::uint8_t, CountState> counts;
  std::vector<std::pair<std::uint16_t, const Entry*>> definition_chunks;
  std::vector<MemoChunkRef> memo_chunks;
};

std::string entries_text(std::size_t n, const char* kind = "") {
  return std::to_string(n) + " " + kind + (n == 1 ? "entry" : "entries");
}

// Empty entries are skipped, yet at least one 4-byte key is needed: a file with nothing but empty
// entries is no control file.
bool is_control_file(std::span<const Entry> entries) {
  bool any = false;
  for (const Entry& e : entries) {
    if (e.bytes.empty()) continue;
    if (e.key_length != 4 || e.bytes.size() != 4) return false;
    any = true;
  }
  return any;
}

bool holds_tables(std::span<const EntryInfo> infos) {
  return std::any_of(infos.begin(), infos.end(), [](const EntryInfo& i) {
    return i.kind == EntryKind::table_name || i.kind == EntryKind::transaction_marker ||
           i.kind == EntryKind::count || i.kind == EntryKind::definition || i.kind == EntryKind::collation;
  });
}

class RulesCheck {
 public:
  RulesCheck(const TableHeader& header, std::vector<Problem>& problems) : header_(header), problems_(problems) {}

  // infos[i] must describe entries[i], so both spans need the same length. Since tables_ is
  // ordered, problems of the second pass come by ascending table number.
  void run(std::span<const Entry> entries, std::span<const EntryInfo> infos) {
    for (std::size_t i = 0; i < entries.size(); ++i) take(entries[i], infos[i]);
    for (auto& [table, state] : tables_) check_table(table, state);
    check_serial_counter();
  }

 private:
  void report(std::string where, std::string what) {
    problems_.push_back({Problem::Kind::table, std::move(where), std::move(what)});
  }

  void use_number(std::uint32_t n, const Entry& e, const char* what) {
    // The >= lets the later of two equal numbers win, and it also accepts 0 as the first number,
    // so highest_entry_ is set from the first call on.
    if (n >= highest_) {
      highest_ = n;
      highest_entry_ = &e;
      highest_what_ = what;
    }
  }

  // Reports a fault first and then still counts the entry where its table is known. A misshapen
  // record or key entry therefore does not cause a second, misleading count mismatch.
  void take(const Entry& e, const EntryInfo& info) {
    // A key below 5 bytes is not relied on for a table number, so such an entry joins no table and
    // is reported by its raw key.
    const bool table_scoped = info.kind != EntryKind::low && info.kind != EntryKind::table_name &&
                              info.kind != EntryKind::transaction_marker && e.key_length >= 5;
    if (!info.fault.empty()) {
      report(table_scoped ? table_where(info.table, e) : "entry " + hex_key(e.key()), info.fault);
    }
    if (info.kind == EntryKind::table_name) {
      // A faulty name entry gives neither a name nor a table. If other entries use that table,
      // check_table reports it as nameless.
      if (!info.fault.empty()) return;
      // The name is the key without its first byte: a key of 6 bytes gives a name of 5.
      const std::string name(e.bytes.begin() + 1, e.bytes.begin() + e.key_length);
      // emplace keeps the first name of a table number, so later messages about the table use that
      // one.
      const auto [it, added] = names_.emplace(info.table, name);
      if (!added) {
        report(table_where(info.table, e), "table name \"" + name + "\" names the same table as \"" + it->second + "\"");
      }
      tables_[info.table];  // a named table is checked even when it holds nothing else
      use_number(info.table, e, "table number");
      return;
    }
    if (!table_scoped) return;
    TableState& t = tables_[info.table];
    if (!t.first) t.first = &e;
    ++t.entries;
    use_number(info.table, e, "table number");
    if (info.has_record) use_number(info.record, e, "record number");
    switch (info.kind) {
      case EntryKind::record:
        // The record is counted even when its number could not be read, but only readable numbers
        // enter the set that key entries and memo chunks are checked against.
        ++t.record_entries;
        if (info.has_record) t.records.insert(info.record);
        break;
      case EntryKind::key: {
        KeyState& k = t.keys[info.index];
        ++k.entries;
        if (!k.any) k.any = &e;
        if (!info.fault.empty()) break;
        if (!k.first) {
          k.first = &e;
        } else if (e.key_length != k.first->key_length || e.bytes.size() != k.first->bytes.size()) {
          report(table_where(info.table, e),
                 "key " + std::to_string(info.index) + " entry has a key of " + counted(e.key_length, "byte") +
                     " and " + counted(e.bytes.size() - e.key_length, "data byte") + ", but its first entry " +
                     hex_key(k.first->key()) + " has " + counted(k.first->key_length, "byte") + " and " +
                     counted(k.first->bytes.size() - k.first->key_length, "data byte"));
          break;
        }
        k.usable.push_back({&e, info.record});
        break;
      }
      case EntryKind::count:
        if (info.fault.empty()) {
          // Reads 8 bytes after the key, which relies on classify_entry giving a fault to a
          // shorter count entry. A later entry of the same index replaces the earlier one.
          t.counts[info.index] = {&e, load_u32(&e.bytes[e.key_length]), load_u32(&e.bytes[e.key_length + 4])};
        }
        break;
      case EntryKind::definition:
        if (info.fault.empty()) t.definition_chunks.emplace_back(info.sequence, &e);
        break;
      case EntryKind::memo:
        if (info.fault.empty()) t.memo_chunks.push_back({&e, info.record, info.memo_number, info.sequence});
        break;
      default:
        break;
    }
  }

  void check_table(std::uint32_t table, TableState& t) {
    const auto name = names_.find(table);
    if (name == names_.end()) {
      // Left over from a dropped or replaced table, or its name was lost;
      // its other rules would only repeat that.
      report(table_where(table), "no table name entry names it; it has " + entries_text(t.entries) +
                                     " (the first " + hex_key(t.first->key()) + ")");
      return;
    }
    // Carries the name into the messages about the records count, since table_where is only given
    // the number.
    const std::string named = "table \"" + name->second + "\"";
    const auto records = t.counts.find(kRecordsCountIndex);
    if (records == t.counts.end()) {
      report(table_where(table), named + " has no records count entry (index 243)");
    } else if (records->second.count != t.record_entries) {
      report(table_where(table, *records->second.entry),
             "records count " + std::to_string(records->second.count) + ", but the table holds " +
                 entries_text(t.record_entries, "record "));
    }
    for (const auto& [number, count] : t.counts) {
      if (number == kRecordsCountIndex) continue;
      const auto key = t.keys.find(number);
      // A count entry whose key has no entries is compared with 0, so a count of 0 for an empty
      // key passes.
      const std::size_t held = key == t.keys.end() ? 0 : key->second.entries;
      if (count.count != held) {
        report(table_where(table, *count.entry), "key " + std::to_string(number) + " count " +
                                                     std::to_string(count.count) + ", but the key holds " +
                                                     entries_text(held));
      }
    }
    // The loop above starts from the count entries and cannot notice a key that lacks one; going
    // through the keys closes that gap.
    for (const auto& [number, key] : t.keys) {
      const auto count = t.counts.find(number);
      if (count == t.counts.end()) {
        report(table_where(table, *key.any), "key " + std::to_string(number) + " holds " +
                                                           entries_text(key.entries) + " but has no count entry");
      }
      // Without a count entry the marker is taken as 0, so the whole key is checked exactly.
      check_key_records(table, t, number, key, count == t.counts.end() ? 0 : count->second.second);
    }
    check_definition_chunks(table, t);
    check_memo_chunks(table, t.memo_chunks, t.records, problems_);
  }

  // A key's entries name stored records, one entry per record. Below the
  // build marker (all of the key when it is 0) this is exact; from it on a
  // later BUILD redoes the key, so deleted or changed records may still
  // have their old entries there.
  void check_key_records(std::uint32_t table, const TableState& t, std::uint8_t number, const KeyState& key,
                         std::uint32_t marker) {
    std::map<std::uint32_t, const Entry*> seen;
    for (const KeyEntryRef& ref : key.usable) {
      // With a marker of 50, the entry of record 49 is checked and that of record 50 is passed
      // over.
      if (marker != 0 && ref.record >= marker) continue;
      if (!t.records.contains(ref.record)) {
        report(table_where(table, *ref.entry), "key " + std::to_string(number) + " entry of record " +
                                                   std::to_string(ref.record) + ", which the table does not hold");
      }
      // A record the table does not hold is remembered too, so its second entry is reported both
      // as unknown and as a repeat.
      const auto [it, added] = seen.emplace(ref.record, ref.entry);
      if (!added) {
        report(table_where(table, *ref.entry), "record " + std::to_string(ref.record) + " has a second key " +
                                                   std::to_string(number) + " entry (the first " +
                                                   hex_key(it->second->key()) + ")");
      }
    }
  }

  // Chunk numbers are little-endian, so key order is not their order.
  void check_definition_chunks(std::uint32_t table, TableState& t) {
    auto& chunks = t.definition_chunks;
    std::sort(chunks.begin(), chunks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      // After sorting, chunk i must carry number i. For 0, 1, 3 the loop stops at i = 2 and
      // reports chunk 3 after 2 chunks, with chunk 2 missing. It returns there, because one gap
      // shifts the places after it and would be reported again for each.
      if (chunks[i].first != i) {
        report(table_where(table, *chunks[i].second), "definition chunk " + std::to_string(chunks[i].first) +
                                                          " follows " + counted(i, "chunk") + "; chunk " +
                                                          std::to_string(i) + " is missing");
        return;
      }
    }
  }

  void check_serial_counter() {
    // highest_entry_ is null when no entry gave a number, and then there is nothing to compare. A
    // counter equal to the highest number passes.
    if (highest_entry_ && header_.serial_counter < highest_) {
      report("header", "serial counter " + std::to_string(header_.serial_counter) + " is below " + highest_what_ +
                           " " + std::to_string(highest_) + " of entry " + hex_key(highest_entry_->key()));
    }
  }

  const TableHeader& header_;
  std::vector<Problem>& problems_;
  std::map<std::uint32_t, std::string> names_;
  std::map<std::uint32_t, TableState> tables_;
  std::uint32_t highest_ = 0;
  const Entry* highest_entry_ = nullptr;
  const char* highest_what_ = "";
};

}  // namespace

void check_table_rules(const TableHeader& header, std::span<const Entry> entries, TableRules rules,
                       std::vector<Problem>& problems) {
  // A control file is passed over whatever `rules` says, and before classification, so its keys
  // are not reported as faulty entries.
  if (rules == TableRules::never || is_control_file(entries)) return;
  std::vector<EntryInfo> infos;
  infos.reserve(entries.size());
  for (const Entry& e : entries) infos.push_back(classify_entry(e));
  // In automatic mode, record, key or memo entries alone do not bring the rules into play; one of
  // the kinds in holds_tables must be present.
  if (rules == TableRules::automatic && !holds_tables(infos)) return;
  RulesCheck(header, problems).run(entries, infos);
}

}  // namespace brenvik::bqtcheck
