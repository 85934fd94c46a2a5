#pragma once
// The one record type drvsh works on: ID LONG, NAME STRING(20), AMOUNT
// DECIMAL(7,2); key KID on ID (unique, primary) and key KNAME on NAME and
// ID (duplicates allowed, no case). A declaration of the program's own
// kind, so the driver binds it as it binds the program's files.

#include <cstdint>
#include <span>
#include <string>

#include "dictionary/file_instance.h"
#include "runtime/decimal.h"

namespace brenvik::drvsh {

inline constexpr std::uint32_t kRecordLength = 28;
inline constexpr std::uint32_t kIdOffset = 0;
inline constexpr std::uint32_t kNameOffset = 4;
inline constexpr std::uint32_t kAmountOffset = 24;

struct Row {
  std::int32_t id = 0;
  std::string name;
  runtime::Decimal amount = runtime::Decimal::from_int(0);
};

// The declaration (static data) and a fresh instance of it.
const dictionary::RecordTypeDecl& record_declaration();
std::unique_ptr<dictionary::FileInstance> make_instance();

// The record image of a row: the name blank-padded. Throws
// std::invalid_argument for a name wider than the field or an amount the
// field cannot hold (drvsh checks both before it gets here).
void write_row(std::span<std::uint8_t> record, const Row& row);
void write_id(std::span<std::uint8_t> record, std::int32_t id);
void write_name(std::span<std::uint8_t> record, std::string_view name);
Row read_row(std::span<const std::uint8_t> record);

// "ID NAME AMOUNT", the amount with two places.
std::string format_row(const Row& row);

}  // namespace brenvik::drvsh
