#include "bqtcheck/memo_rules.h"

#include <map>
#include <optional>
#include <string>

#include "bqtcheck/entry_kind.h"
#include "bqtcheck/little_endian.h"

namespace brenvik::bqtcheck {
namespace {

// Whether a memo is text or a BLOB is declared in the table's definition,
// whose layout an outsider does not read. The chunks tell it only in part: a
// chunk longer than 256 bytes cannot be text, so that memo is a BLOB and its
// first chunk must state the length stored; a memo whose chunks all fit 256
// bytes may be either, and gets only the sequence rule and the 10244-byte
// bound. A BLOB found this way makes the same memo number a BLOB in every
// record of the table, which lets a short BLOB with a wrong length be caught.
struct MemoValue {
  const MemoChunkRef* first = nullptr;
  std::uint64_t stored = 0;  // bytes of all chunks
  std::size_t longest = 0;
  bool sequence_fault = false;

  bool longer_than_text() const { return longest > kMaxTextMemoChunk; }
  std::optional<std::uint32_t> stated_length() const {
    const Entry& e = *first->entry;
    if (first->sequence != 0 || e.bytes.size() - e.key_length < kBlobLengthField) return std::nullopt;
    return load_u32(&e.bytes[e.key_length]);
  }
  bool states_its_length() const {
    const auto stated = stated_length();
    return stated && *stated == stored - kBlobLengthField;
  }
  std::string length_text() const {
    const auto stated = stated_length();
    const std::string held = counted(stored >= kBlobLengthField ? stored - kBlobLengthField : 0, "byte");
    if (!stated) return "its first chunk is too short to state a BLOB's length";
    return "its first chunk states " + counted(*stated, "byte") + ", but its chunks hold " + held;
  }
};

std::string memo_name(const MemoChunkRef& c) {
  return "memo " + std::to_string(c.memo_number) + " of record " + std::to_string(c.record);
}

}  // namespace

void check_memo_chunks(std::uint32_t table, std::span<const MemoChunkRef> chunks,
                       const std::set<std::uint32_t>& records, std::vector<Problem>& problems) {
  auto report = [&](const MemoChunkRef& c, std::string what) {
    problems.push_back({Problem::Kind::table, table_where(table, *c.entry), std::move(what)});
  };
  // Chunks of one (record, memo) are adjacent in key order.
  std::vector<MemoValue> values;
  for (const MemoChunkRef& c : chunks) {
    const bool same = !values.empty() && values.back().first->record == c.record &&
                      values.back().first->memo_number == c.memo_number;
    if (!same) {
      values.push_back({&c, 0, 0, false});
      if (!records.contains(c.record)) {
        report(c, "memo chunk of record " + std::to_string(c.record) + ", which the table does not hold");
      }
    }
    MemoValue& v = values.back();
    const std::uint16_t expected = same ? static_cast<std::uint16_t>((&c - 1)->sequence + 1) : 0;
    if (c.sequence != expected && !v.sequence_fault) {
      report(c, memo_name(c) + ": chunk sequence " + std::to_string(c.sequence) + " where " +
                    std::to_string(expected) + " is due");
      v.sequence_fault = true;
    }
    const std::size_t size = c.entry->bytes.size() - c.entry->key_length;
    v.stored += size;
    if (size > v.longest) v.longest = size;
  }

  std::map<std::uint8_t, const MemoValue*> proven_blob;
  for (const MemoValue& v : values) {
    if (v.longer_than_text() && v.states_its_length() && !proven_blob.contains(v.first->memo_number)) {
      proven_blob[v.first->memo_number] = &v;
    }
  }
  for (const MemoValue& v : values) {
    if (v.sequence_fault || v.states_its_length()) continue;
    if (v.longer_than_text()) {
      report(*v.first, memo_name(*v.first) + " has a chunk of " + counted(v.longest, "byte") +
                           ", too long for a text memo (256), so it is a BLOB, but " + v.length_text());
    } else if (const auto blob = proven_blob.find(v.first->memo_number); blob != proven_blob.end()) {
      report(*v.first, memo_name(*v.first) + " is a BLOB (as " + memo_name(*blob->second->first) +
                           " shows), but " + v.length_text());
    }
  }
}

}  // namespace brenvik::bqtcheck
