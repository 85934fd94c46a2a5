#pragma once
// The fields of one imported recipient and the rules that turn them into an
// Employee record. A value that does not fit its field, an amount that is no
// amount or a box total too wide for its box refuses the record (it is passed
// over and reported, never stored cut); a SIN that cannot be read or fails
// its check is stored as 0 and reported.

#include <cstdint>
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
// the thread's Lookup file). The reason when the record is refused; SIN
// notes are added to `notes`.
std::optional<std::string> fill_employee(const ImportedRecipient& in, std::int32_t payer,
                                         const dictionary::RecordView& emp, std::vector<std::string>& notes);

}  // namespace brenvik::filing::transfers
