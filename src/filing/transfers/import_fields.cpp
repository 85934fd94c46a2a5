/*
 * Turns one line of an import file into an Employee buffer in two steps. A reader for each file
 * layout gathers texts, SIN and box amounts into an ImportedRecipient, and fill_employee then
 * applies the rules common to both layouts. In the functions that return an optional string,
 * nullopt means success and a text is the reason for refusal. Cuts and SIN problems do not refuse
 * a record; they are collected beside it for the caller to report.
 */
#include "filing/transfers/import_fields.h"

#include <cctype>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "records/employee_rules.h"
#include "records/region.h"
#include "records/sin_check.h"

namespace brenvik::filing::transfers {
namespace {

using runtime::Decimal;

std::string trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool all_digits(std::string_view s) {
  // Empty text is refused here, which is what catches an empty group between commas and guards the
  // number conversions.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The first `width` characters of `value` (trailing blanks aside); a cut
// is noted with what was kept.
std::string first_characters(std::string value, std::size_t width, const char* what, ImportedRecipient& in) {
  while (!value.empty() && value.back() == ' ') value.pop_back();
  if (value.size() <= width) return value;
  std::string kept = value.substr(0, width);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  // The note quotes the value as it stood before the cut. The kept part may be shorter than
  // `width`, since blanks the cut leaves at its end are dropped too.
  in.cuts.push_back(std::string(what) + " \"" + value + "\" was cut to " + std::to_string(width) +
                    " characters: \"" + kept + "\"");
  return kept;
}

// A code column: blanks around it dropped, its first `width` characters,
// in upper case.
std::string leading_code(const std::string& value, std::size_t width, const char* what, ImportedRecipient& in) {
  return first_characters(upper(trimmed(value)), width, what, in);
}

std::optional<std::string> amount_into(const dictionary::RecordView& line, const char* column, const char* box,
                                       const char* label, ImportedRecipient& out) {
  const std::string text = line.text(column);
  const std::optional<Decimal> value = parse_amount(text);
  if (!value) return std::string(label) + " \"" + trimmed(text) + "\" is no amount";
  // A blank column is stored as an explicit zero, so its box is set like any other.
  out.boxes.emplace_back(box, *value);
  return std::nullopt;
}

bool canadian_postal_code(const std::string& s) {
  if (s.size() != 6) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (i % 2 == 0 ? !std::isalpha(c) : !std::isdigit(c)) return false;
  }
  return true;
}

}  // namespace

// Rebuilds the text as plain digits before the decimal parser sees it: " -1,234.5 " becomes
// "-1234.5" and ".5" becomes "0.5". "5.", "1.234", "1,23" and a lone "-" are no amounts.
std::optional<Decimal> parse_amount(std::string_view text) {
  std::string t = trimmed(text);
  if (t.empty()) return Decimal::from_int(0);
  std::string plain;
  std::size_t at = 0;
  if (t[0] == '-') {
    plain = "-";
    at = 1;
  }
  const std::size_t point = t.find('.', at);
  const std::string whole = t.substr(at, point == std::string::npos ? std::string::npos : point - at);
  const std::string decimals = point == std::string::npos ? std::string() : t.substr(point + 1);
  if (whole.empty() && decimals.empty()) return std::nullopt;
  if (point != std::string::npos && (decimals.empty() || decimals.size() > 2 || !all_digits(decimals))) return std::nullopt;
  if (whole.find(',') != std::string::npos) {
    // Thousands commas: a first group of one to three digits, then groups of three.
    std::size_t start = 0;
    bool first = true;
    // The bound includes the end of the text so that a trailing comma yields an empty last group
    // and is refused. "1234,567" fails on its first group, which has four digits.
    while (start <= whole.size()) {
      const std::size_t comma = whole.find(',', start);
      const std::string group = whole.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (!all_digits(group) || (first ? group.size() > 3 : group.size() != 3)) return std::nullopt;
      plain += group;
      first = false;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  } else {
    if (!whole.empty() && !all_digits(whole)) return std::nullopt;
    plain += whole.empty() ? "0" : whole;
  }
  if (!decimals.empty()) plain += "." + decimals;
  return Decimal::parse(plain);
}

std::optional<std::string> read_special(const dictionary::RecordView& line, ImportedRecipient& out) {
  const std::string name = line.text("SURNAMEGIVEN");
  const std::size_t comma = name.find(',');
  // "SMITH, ANN" gives the surname "SMITH" and the given name "ANN". A name ending at its comma
  // gives an empty given name; the length test keeps substr from throwing there.
  if (comma == std::string::npos) {
    out.surname = trimmed(name);
  } else {
    out.surname = trimmed(name.substr(0, comma));
    // The given name starts two characters after the comma (after its blank).
    out.given = comma + 2 <= name.size() ? trimmed(name.substr(comma + 2)) : std::string();
  }
  out.given = first_characters(out.given, 20, "the given name", out);
  out.addr1 = first_characters(line.text("ADDR_01"), 30, "the address line", out);
  out.city = line.text("CITY");
  out.prov = leading_code(line.text("PROV"), 2, "the province", out);
  out.pcode = leading_code(line.text("PCODE"), 10, "the postal code", out);
  // Three groups of three digits, one separator between groups.
  const std::string sin = line.text("SIN_1");
  out.sin_text = trimmed(sin);
  if (out.sin_text.empty()) {
    out.sin = 0;
  } else {
    // The padding keeps every substr position valid for a short text. "123 456 789" gives
    // 123456789, while "123456789" without separators yields "123", "567" and "9  ", so `sin`
    // stays unset. Anything but blanks after the eleventh character also leaves it unset.
    std::string padded = sin + std::string(15, ' ');
    const std::string digits = padded.substr(0, 3) + padded.substr(4, 3) + padded.substr(8, 3);
    if (all_digits(digits) && trimmed(padded.substr(11)).empty()) out.sin = std::stoll(digits);
  }
  if (auto r = amount_into(line, "T4E_17_EMPLOYMENTBENEFITS", "T4E_17_EMPLOYMENTBENEFITS", "box 17", out)) return r;
  if (auto r = amount_into(line, "T4E_22_INCOMETAX", "T4E_22_INCOMETAX", "box 22", out)) return r;
  return std::nullopt;
}

// Names, address and city are taken whole here, so one that is too long is refused by
// fill_employee rather than cut. Only the province and postal code are shortened.
std::optional<std::string> read_wickgate(const dictionary::RecordView& line, ImportedRecipient& out) {
  out.surname = line.text("SURNAME_1");
  out.given = line.text("GIVEN_1");
  out.addr1 = line.text("ADDR_01");
  out.city = line.text("CITY");
  out.prov = leading_code(line.text("PROV"), 2, "the province", out);
  out.pcode = leading_code(line.text("PCODE"), 10, "the postal code", out);
  out.sin_text = trimmed(line.text("SIN_1"));
  if (out.sin_text.empty())
    out.sin = 0;
  else if (all_digits(out.sin_text))
    out.sin = std::stoll(out.sin_text);
  if (auto r = amount_into(line, "T4E_17_EMPLOYMENTBENEFITS", "T4E_17_EMPLOYMENTBENEFITS", "box 17", out)) return r;
  if (auto r = amount_into(line, "T4E_20_TUITIONTAXABLE", "T4E_20_TUITIONTAXABLE", "box 20", out)) return r;
  return std::nullopt;
}

std::optional<std::int64_t> LookupCodes::find(std::int32_t topic, const std::string& code) {
  const auto key = std::make_pair(topic, code);
  if (const auto known = known_.find(key); known != known_.end()) return known->second;
  // A code that is not found is remembered as nullopt as well, so an unknown code repeated on many
  // lines is searched for once.
  std::optional<std::int64_t> entry;
  if (records::FindLookupCode(topic, code))
    entry = dictionary::thread_dictionary().fields(dictionary::RecordType::Lookup).integer("AUTOINC");
  known_.emplace(key, entry);
  return entry;
}

// The steps depend on their order: the read amounts go in before the totals, the totals before the
// print flag, and the province and country are settled before the final checks. A refusal can come
// when `emp` is already partly filled and `notes` already added to, so a buffer with a reason must
// not be stored.
std::optional<std::string> fill_employee(const ImportedRecipient& in, std::int32_t payer, LookupCodes& codes,
                                         const dictionary::RecordView& emp, std::vector<std::string>& notes) {
  using G = dictionary::ProgramGlobals;
  // The import's own defaults, whatever the default-region settings say.
  emp.set_integer("PAYERAUTOINC", payer);
  emp.set_text("PROV", "BC");
  emp.set_text("COUNTRY_CODE", "CAN");
  emp.set_integer("SIN_1", 0);
  emp.set_integer("PRINT_T4E", 0);
  emp.set_integer("LANGUAGEISFRENCH", 0);
  emp.set_integer("PDL_PROV", 183);
  emp.set_integer("PDL_COUNTRY", 4);

  if (!emp.set_text("SURNAME_1", in.surname)) return "the surname is longer than 30 characters";
  if (!emp.set_text("GIVEN_1", in.given)) return "the given name is longer than 20 characters";
  if (!emp.set_text("ADDR_01", in.addr1)) return "the address line is longer than 30 characters";
  if (!emp.set_text("CITY", in.city)) return "the city is longer than 26 characters";
  for (const auto& [box, amount] : in.boxes)
    if (!emp.set_decimal(box, amount)) return "the amount " + amount.to_string() + " does not fit its box";

  // The name as lists show it: "SURNAME, GIVEN I".
  const std::string surname = trimmed(in.surname), given = trimmed(in.given);
  std::string name = surname;
  if (!given.empty()) name = surname + ", " + given + " " + emp.text("INITIAL_1");
  // The initial comes from the buffer, as the import carries none; trimming removes the blank left
  // behind when it is empty. Surname, given name and separators can together pass 45 characters,
  // hence the cut.
  emp.set_text("NAME_01", trimmed(name).substr(0, 45));

  // A Canadian code written without its blank gets one; any other code
  // (a ZIP+4 among them) is kept as written rather than cut.
  std::string pcode = in.pcode;
  // "V6B1A1" becomes "V6B 1A1". The test needs exactly six characters with letters and digits
  // alternating, so a code that already has its blank passes through unchanged.
  if (canadian_postal_code(pcode)) pcode = pcode.substr(0, 3) + " " + pcode.substr(3);
  emp.set_text("PCODE", pcode);

  // An unreadable SIN and one that fails its check both end as 0, each with its own note quoting
  // the text from the file; neither refuses the recipient.
  std::int64_t sin = in.sin.value_or(0);
  if (!in.sin) {
    notes.push_back("the SIN \"" + in.sin_text + "\" is no number");
  } else if (!records::is_accepted(records::check_sin_bn(sin))) {
    notes.push_back("the SIN " + in.sin_text + " fails its check");
    sin = 0;
  }
  emp.set_integer("SIN_1", sin);

  // Sums the buffer's fields rather than the imported list, so boxes that have no import column
  // count with what the buffer holds.
  const auto sum = [&emp](std::initializer_list<const char*> boxes) {
    Decimal total = Decimal::from_int(0);
    for (const char* b : boxes) total = total + emp.decimal(b);
    return total;
  };
  // With 500.00 in box 17, 50.00 in box 22 and the other boxes at zero, box 14 becomes 500.00: the
  // tax in box 22 is not part of the total.
  const Decimal box14 = sum({"T4E_15_REGULARBENEFITS", "T4E_17_EMPLOYMENTBENEFITS", "T4E_18_TAXEXEMPTBENEFITS",
                             "T4E_33_CONSOLIDATEDREVENUE", "T4E_36_QUEPARENTAL"});
  if (!emp.set_decimal("T4E_14_TOTALBENEFITSPAID", box14)) return "the box 14 total " + box14.to_string() + " does not fit box 14";
  const Decimal box30 = sum({"T4E_26_OVERPAYMENTREPAID", "T4E_27_REVERSAL_INCOMETAX"});
  if (!emp.set_decimal("T4E_30_TOTALREPAYMENT", box30)) return "the box 30 total does not fit box 30";
  // One listed box above zero is enough for a slip, so a record with only income tax still gets
  // one. A negative amount does not count by itself.
  bool slip = false;
  for (const char* b : {"T4E_14_TOTALBENEFITSPAID", "T4E_15_REGULARBENEFITS", "T4E_17_EMPLOYMENTBENEFITS",
                        "T4E_18_TAXEXEMPTBENEFITS", "T4E_20_TUITIONTAXABLE", "T4E_21_TUITIONNONTAXABLE",
                        "T4E_22_INCOMETAX", "T4E_23_INCOMETAXQUE", "T4E_26_OVERPAYMENTREPAID"})
    slip = slip || emp.decimal(b) > Decimal::from_int(0);
  emp.set_integer("PRINT_T4E", slip ? 1 : 0);

  std::string prov = in.prov;
  // The order matters: "LB" first becomes "NF", and the next line turns that into "NL".
  if (prov == "PQ") prov = "QC";
  if (prov == "LB") prov = "NF";
  if (prov == "NF") prov = "NL";
  emp.set_text("PROV", prov);
  if (const std::optional<std::int64_t> entry = codes.find(G::kPdlProvState, prov)) {
    emp.set_integer("PDL_PROV", *entry);
  } else {
    // An unknown or blank province replaces the whole set of province and country fields, so code
    // and lookup number keep matching each other.
    emp.set_text("PROV", "BC");
    emp.set_text("COUNTRY_CODE", "CAN");
    emp.set_integer("PDL_PROV", 183);
    emp.set_integer("PDL_COUNTRY", 4);
  }
  if (const std::optional<std::int64_t> entry = codes.find(G::kPdlCountry, emp.text("COUNTRY_CODE"))) {
    emp.set_integer("PDL_COUNTRY", *entry);
  } else {
    emp.set_text("COUNTRY_CODE", "CAN");
    emp.set_integer("PDL_COUNTRY", 4);
  }

  // What the recipient form refuses, the import refuses too.
  const std::string country = emp.text("COUNTRY_CODE");
  // This reads the buffer, not the import: a "ZZ" gets here only if the lookup knows it, as
  // otherwise the province has already become "BC".
  if (emp.text("PROV") == "ZZ" && (country == "CAN" || country == "USA"))
    return "the province ZZ does not go with the country " + country + " (Mismatched province and country)";
  if (records::other_information_count(emp) > records::kOtherInformationPlaces)
    return "more than six boxes of other information are above zero (A maximum of six, please.)";
  return std::nullopt;
}

}  // namespace brenvik::filing::transfers
