/*
 * Copies records between files of one layout under new numbers, and sets aside the numbers a payer
 * and its recipients will take. Reserving belongs before the transaction and copying inside it; a
 * failing step hands its error code back to the caller.
 */
#include "filing/transfers/record_copy.h"

#include <algorithm>
#include <charconv>

#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::filing::transfers {

int prime_copy(dictionary::DictionaryFile& target, const dictionary::DictionaryFile& source,
               std::int32_t& new_number) {
  if (const int rc = target.PrimeRecord(); rc != 0) return rc;
  new_number = static_cast<std::int32_t>(target.Fields().integer("AUTOINC"));
  const std::span<const std::uint8_t> from = source.Record();
  const std::span<std::uint8_t> to = target.Record();
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
  // The copy has just overwritten the number PrimeRecord gave, so it is put back; without this the
  // new record would carry the source's number.
  target.Fields().set_integer("AUTOINC", new_number);
  return 0;
}

std::string year_before(const std::string& year) {
  int value = 0;
  const auto [end, ec] = std::from_chars(year.data(), year.data() + year.size(), value);
  // The whole text must parse as a number: an empty year or "2015A" comes back unchanged.
  if (ec != std::errc() || end != year.data() + year.size()) return year;
  return std::to_string(value - 1);
}

int current_error() { return runtime::current_thread_context().errors().error_code(); }

int reserve_unit_numbers(dictionary::DictionaryFile& payers, dictionary::DictionaryFile& employees,
                         dictionary::DictionaryFile& source, std::int64_t source_payer) {
  runtime::FileControlBlock& fcb = source.File();
  const dictionary::RecordView e = source.Fields();
  runtime::file_clear(fcb);
  e.set_integer("PAYERAUTOINC", source_payer);
  e.set_integer("AUTOINC", 0);
  runtime::file_set_key_key(fcb, source.Key("KEYPAYER"));
  int count = 0;
  for (;;) {
    const int rc = source.TryNext();
    // In key order, the first record of another payer ends the count, as does the end of the file.
    if (rc == runtime::kRecordNotAvailable || (rc == 0 && e.integer("PAYERAUTOINC") != source_payer)) break;
    if (rc != 0) return rc;
    ++count;
  }
  if (const int rc = payers.ReserveNumbers(1); rc != 0) return rc;
  return count == 0 ? 0 : employees.ReserveNumbers(count);
}

}  // namespace brenvik::filing::transfers
