/*
 * Ties a Lookup entry's number to the recipient field and the column title that go with it, and
 * keeps the chosen numbers in the settings file. Reading checks only that a number fits its type;
 * whether it names an item is settled when find_recon_item is asked. Reading and writing build
 * their keys with the same helper, so both reach the same six.
 */
#include "printing/reports/recon_items.h"

#include <limits>
#include <string>

#include "runtime/settings_file.h"

namespace brenvik::printing::reports {

namespace {

constexpr const char* kSettings = "Norve.ini";

constexpr std::array<ReconItem, 14> kItems{{
    {500, 14, "T4E_14_TOTALBENEFITSPAID", "Total", "Benefits"},
    {501, 15, "T4E_15_REGULARBENEFITS", "Regular", "Benefits"},
    {502, 17, "T4E_17_EMPLOYMENTBENEFITS", "Employment", "Benefits"},
    {503, 18, "T4E_18_TAXEXEMPTBENEFITS", "Tax Exempt", "Benefits"},
    {504, 20, "T4E_20_TUITIONTAXABLE", "Tuition", "Taxable"},
    {505, 21, "T4E_21_TUITIONNONTAXABLE", "Tuition", "Non Taxable"},
    {506, 22, "T4E_22_INCOMETAX", "Income", "Tax Deducted"},
    {507, 23, "T4E_23_INCOMETAXQUE", "Que Income", "Tax Deducted"},
    {508, 24, "T4E_24_NONRESIDENTTAX", "Non-resident", "Income tax"},
    {509, 26, "T4E_26_OVERPAYMENTREPAID", "Repaid", "Overpayment"},
    {510, 27, "T4E_27_REVERSAL_INCOMETAX", "Reversal", "Income Tax"},
    {511, 30, "T4E_30_TOTALREPAYMENT", "Total", "Repayment"},
    {512, 33, "T4E_33_CONSOLIDATEDREVENUE", "Consolidated", "Revenue"},
    {513, 36, "T4E_36_QUEPARENTAL", "Quebec", "Parental"},
}};

// Columns count from 0 in the code and from 1 in the file: column 0 is Col_1, column 5 is Col_6.
std::string key_of(std::size_t column) { return "Col_" + std::to_string(column + 1); }

}  // namespace

std::optional<ReconItem> find_recon_item(std::int64_t number) {
  for (const ReconItem& item : kItems)
    if (item.number == number) return item;
  return std::nullopt;
}

ReconChoice read_recon_choice() {
  ReconChoice choice{};
  for (std::size_t c = 0; c < kReconColumns; ++c) {
    const std::int64_t value = runtime::get_ini_number(kReconSection, key_of(c), 0, kSettings);
    // A number no LONG holds is no item.
    const bool fits = value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
    // Without the range test 4294967796 would narrow to 500 and choose box 14; it becomes 0
    // instead, an unused column.
    choice[c] = fits ? static_cast<std::int32_t>(value) : 0;
  }
  return choice;
}

// Stops at the first key that fails; the keys before it are already written. An unused column is
// written as 0, replacing the number stored earlier.
bool write_recon_choice(const ReconChoice& choice, std::error_code& error) {
  for (std::size_t c = 0; c < kReconColumns; ++c)
    if (!runtime::put_ini(kReconSection, key_of(c), std::to_string(choice[c]), kSettings, error)) return false;
  return true;
}

}  // namespace brenvik::printing::reports
