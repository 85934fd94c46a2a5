#pragma once
// The fields of one imported recipient and the rules that turn them into an
// Employee record. Where the import takes the first characters of a column
// (the province's two, the postal code's ten, the fixed-column file's
// address line of 30 and given name of 20), a longer value is cut and the
// cut is reported with what was kept. What cannot be stored at all refuses
// the record: a value wider than a field that is never cut, an amount that
// is no amount, a box total too wide for its box, or what the recipient
// form refuses (province "ZZ" with Canada or the United States, more than
// six boxes of other information). A SIN that cannot be read or fails its
// check is stored as 0 and reported.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/record_view.h"
#include "runtime/decimal.h"

namespace brenvik::filing::transfers {

struct ImportedRecipient {
  std::string surname, given, addr1, city, prov, pcode;
  std::string sin_text;  // as the file writes it
  std::optional<std::int64_t> sin;  // nullopt: no nine digits could be read
  // Box field ("T4E_17_EMPLOYMENTBENEFITS") and its amount.
  std::vector<std::pair<std::string, runtime::Decimal>> boxes;
  // A value cut to the characters the import takes: "the province \"BCX\"
  // was cut to \"BC\"".
  std::vector<std::string> cuts;
};

// The Lookup entries of the codes a run meets, read once each: the topics
// do not change while a run goes.
class LookupCodes {
 public:
  // The AUTOINC of `code` in `topic` (through the thread's Lookup file);
  // nullopt when there is none.
  std::optional<std::int64_t> find(std::int32_t topic, const std::string& code);

 private:
  std::map<std::pair<std::int32_t, std::string>, std::optional<std::int64_t>> known_;
};

// An amount as the files write it: optional blanks around, an optional
// minus, digits with thousands commas allowed (groups of three), at most two
// decimals; blank is zero. nullopt for anything else.
std::optional<runtime::Decimal> parse_amount(std::string_view text);

// The record of the fixed-column file (VOLQSpecial) or of the export
// (Wickgate) in `out`; the reason when it is refused.
std::optional<std::string> read_special(const dictionary::RecordView& line, ImportedRecipient& out);
std::optional<std::string> read_wickgate(const dictionary::RecordView& line, ImportedRecipient& out);

// Fills the Employee buffer `emp` (primed, numbered) for payer `payer`: the
// import's defaults, the fields read, then the completion rules (name,
// postal code, SIN, box totals, print flag, province and country through
// `codes`). The reason when the record is refused; SIN notes are added to
// `notes`.
std::optional<std::string> fill_employee(const ImportedRecipient& in, std::int32_t payer, LookupCodes& codes,
                                         const dictionary::RecordView& emp, std::vector<std::string>& notes);

}  // namespace brenvik::filing::transfers
