/*
 * Declares the built-in record at compile time and moves rows in and out of its 28-byte image. The
 * field and key tables feed the layout, the layout feeds the declaration, and make_instance joins
 * that declaration with a description stream built from the same layout. The write and read
 * functions use the same offsets, and each checks the buffer's length before touching it.
 */
#include "drvsh/drvsh_record.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "dictionary/compiled_description.h"
#include "dictionary/record_declaration.h"
#include "runtime/packed_decimal.h"

namespace brenvik::drvsh {
namespace {

namespace L = dictionary::layouts;

// The fields lie end to end: ID in bytes 0 to 3, NAME in 4 to 23, AMOUNT in 24 to 27, which makes
// kRecordLength 28.
constexpr std::array kFields{
    L::Long("ID", kIdOffset),
    L::String("NAME", kNameOffset, 20),
    L::Decimal("AMOUNT", kAmountOffset, 4, 2),
};

// The order matters: Session::key takes index 0 for KID and 1 for KNAME.
constexpr std::array kKeys{
    L::key(kFields, "KID", "KId", L::kPrimary, {"ID"}),
    L::key(kFields, "KNAME", "KName", L::kDup | L::kNoCase, {"NAME", "ID"}),
};

constexpr dictionary::RecordLayout kLayout{kFields, kKeys, {}, kRecordLength};
static_assert(dictionary::check_layout(kLayout));

constexpr dictionary::RecordTypeDecl kDeclaration{
    dictionary::RecordType::Employee, "Drvsh", "DRV", &kLayout, dictionary::NameSource::FileChild, {},
    dictionary::drivers::kTable, runtime::kFileCreate};

// Built once, on the first call; being static, it outlives the instances made from it.
const std::vector<std::uint8_t>& description() {
  static const std::vector<std::uint8_t> stream = dictionary::build_field_description(kLayout, "DRV");
  return stream;
}

void require_record(std::span<const std::uint8_t> record) {
  if (record.size() < kRecordLength) throw std::invalid_argument("record buffer shorter than the record");
}

}  // namespace

const dictionary::RecordTypeDecl& record_declaration() { return kDeclaration; }

std::unique_ptr<dictionary::FileInstance> make_instance() {
  return std::make_unique<dictionary::FileInstance>(kDeclaration, description());
}

void write_id(std::span<std::uint8_t> record, std::int32_t id) {
  require_record(record);
  std::memcpy(record.data() + kIdOffset, &id, sizeof id);  // LONG: the machine's order
}

void write_name(std::span<std::uint8_t> record, std::string_view name) {
  require_record(record);
  if (name.size() > 20) throw std::invalid_argument("NAME wider than its field");
  // The whole field is blanked first, so a shorter name leaves no letters of an earlier one: "Ann"
  // is followed by 17 blanks.
  std::memset(record.data() + kNameOffset, ' ', 20);
  std::memcpy(record.data() + kNameOffset, name.data(), name.size());
}

void write_row(std::span<std::uint8_t> record, const Row& row) {
  require_record(record);
  write_id(record, row.id);
  write_name(record, row.name);
  if (runtime::pack_decimal(row.amount, 2, record.subspan(kAmountOffset, 4)) != runtime::PackStatus::ok)
    throw std::invalid_argument("AMOUNT does not fit DECIMAL(7,2)");
}

Row read_row(std::span<const std::uint8_t> record) {
  require_record(record);
  Row row;
  std::memcpy(&row.id, record.data() + kIdOffset, sizeof row.id);
  // The field has no terminator, so exactly 20 bytes are taken and the padding is cut from the
  // end, zero bytes included. A field of nothing but padding gives an empty name.
  std::string name(reinterpret_cast<const char*>(record.data() + kNameOffset), 20);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  row.name = std::move(name);
  // Bytes that do not unpack as a decimal read as 0 instead of failing the read.
  row.amount = runtime::unpack_decimal(record.subspan(kAmountOffset, 4), 2).value_or(runtime::Decimal::from_int(0));
  return row;
}

std::string format_row(const Row& row) {
  return std::to_string(row.id) + " " + row.name + " " + row.amount.rounded(2).to_string();
}

}  // namespace brenvik::drvsh
