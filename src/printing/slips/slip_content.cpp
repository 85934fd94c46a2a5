/*
 * Turns payer and recipient records into the finished content of one slip. The Read functions take
 * the fields over without trimming, and BuildSlip derives the rest: address blocks, further boxes,
 * stamp and name font. Both blocks start from six_lines, which closes up blank lines, and then fit
 * the result to their own layout. No state is kept between calls.
 */
#include "printing/slips/slip_content.h"

#include <optional>

#include "dictionary/record_view.h"
#include "platform/codepage.h"

namespace brenvik::printing::slips {

namespace {

// Takes off trailing blanks only; leading ones stay, and a text of nothing but blanks becomes
// empty.
std::string clipped(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

bool blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

std::string line_of(std::string text) {
  if (text.size() > kBlockLineLength) text.resize(kBlockLineLength);
  return text;
}

bool above_zero(const Decimal& amount) { return !amount.is_zero() && !amount.is_negative(); }

// The six lines of a name and address, closed up from below.
struct AddressFields {
  // These are references, so the record they come from must outlive the call to six_lines.
  const std::string& name_1;
  const std::string& name_2;
  const std::string& address_1;
  const std::string& address_2;
  const std::string& city;
  const std::string& province;
  const std::string& postal_code;
  std::int64_t country;
};

constexpr const char* kAbroad = "ZZ";

std::array<std::string, 6> six_lines(const AddressFields& f, const CountryNames& countries) {
  std::array<std::string, 6> lines{line_of(f.name_1), line_of(f.name_2), line_of(f.address_1), line_of(f.address_2)};
  // A city padded to its field's length would push the comma away from it,
  // so it is clipped abroad as well as at home.
  if (clipped(f.province) != kAbroad) {
    lines[4] = line_of(clipped(f.city) + ",  " + f.province);
    lines[5] = line_of(f.postal_code);
  } else {
    lines[4] = line_of(clipped(f.city) + ",  " + f.postal_code);
    // The country lookup may be absent; the last line is then blank.
    lines[5] = line_of(countries ? countries(f.country) : std::string());
  }
  // Working upwards: a blank line is closed by the lines below it.
  for (int i = 4; i >= 0; --i) {
    // Going upwards, the lines below are already closed up, so two blanks in a row both go;
    // downwards, the second would slip into the place just passed. With name 2 and address 2
    // blank, the city line moves from the fifth place to the fourth and then the third. The last
    // line is cleared because its text has been copied up.
    if (!blank(lines[static_cast<std::size_t>(i)])) continue;
    for (std::size_t j = static_cast<std::size_t>(i); j + 1 < lines.size(); ++j) lines[j] = lines[j + 1];
    lines.back().clear();
  }
  for (std::string& line : lines) line = clipped(line);
  return lines;
}

std::string ansi(std::string_view utf8) { return platform::utf8_to_cp1252(utf8).text; }

}  // namespace

SlipRecipient ReadSlipRecipient(const dictionary::RecordView& e) {
  SlipRecipient r;
  r.name_1 = e.text("NAME_01");
  r.name_2 = e.text("NAME_02");
  r.address_1 = e.text("ADDR_01");
  r.address_2 = e.text("ADDR_02");
  r.city = e.text("CITY");
  r.province = e.text("PROV");
  r.postal_code = e.text("PCODE");
  r.country = e.integer("PDL_COUNTRY");
  r.sin = e.integer("SIN_1");
  r.french = e.integer("LANGUAGEISFRENCH") == 1;
  r.box_07 = e.integer("T4E_07_REPAYMENTRATE");
  r.box_14 = e.decimal("T4E_14_TOTALBENEFITSPAID");
  r.box_15 = e.decimal("T4E_15_REGULARBENEFITS");
  r.box_17 = e.decimal("T4E_17_EMPLOYMENTBENEFITS");
  r.box_18 = e.decimal("T4E_18_TAXEXEMPTBENEFITS");
  r.box_20 = e.decimal("T4E_20_TUITIONTAXABLE");
  r.box_21 = e.decimal("T4E_21_TUITIONNONTAXABLE");
  r.box_22 = e.decimal("T4E_22_INCOMETAX");
  r.box_23 = e.decimal("T4E_23_INCOMETAXQUE");
  r.box_24 = e.decimal("T4E_24_NONRESIDENTTAX");
  r.box_26 = e.decimal("T4E_26_OVERPAYMENTREPAID");
  r.box_27 = e.decimal("T4E_27_REVERSAL_INCOMETAX");
  r.box_30 = e.decimal("T4E_30_TOTALREPAYMENT");
  r.box_33 = e.decimal("T4E_33_CONSOLIDATEDREVENUE");
  r.box_36 = e.decimal("T4E_36_QUEPARENTAL");
  return r;
}

SlipPayer ReadSlipPayer(const dictionary::RecordView& p) {
  SlipPayer payer;
  payer.id = p.integer("AUTOINC");
  payer.year = p.text("YEAR");
  payer.name_1 = p.text("SLIPNAME_01");
  payer.name_2 = p.text("SLIPNAME_02");
  payer.address_1 = p.text("SLIPADDR_01");
  payer.address_2 = p.text("SLIPADDR_02");
  payer.city = p.text("SLIPCITY");
  payer.province = p.text("SLIPPROV");
  payer.postal_code = p.text("SLIPPCODE");
  payer.country = p.integer("PDL_SLIPCOUNTRY");
  payer.data_type = p.text("DATAORGAMCXL");
  return payer;
}

// The pointers must stand in the order of kOtherInformationBoxes, since one index picks both
// number and amount. If only boxes 24 and 30 are above zero, they fill pairs 0 and 1 from indexes
// 1 and 4. Once kOtherInformationPairs are taken, later boxes are left out.
OtherInformation TakeOtherInformation(const SlipRecipient& r) {
  const std::array<const Decimal*, kOtherInformationBoxes.size()> amounts{&r.box_18, &r.box_24, &r.box_26, &r.box_27,
                                                                          &r.box_30, &r.box_33, &r.box_36};
  OtherInformation info;
  for (std::size_t i = 0; i < amounts.size() && info.count < kOtherInformationPairs; ++i) {
    if (!above_zero(*amounts[i])) continue;
    info.box[static_cast<std::size_t>(info.count)] = kOtherInformationBoxes[i];
    info.amount[static_cast<std::size_t>(info.count)] = *amounts[i];
    ++info.count;
  }
  return info;
}

RecipientLines RecipientBlock(const SlipRecipient& r, const CountryNames& countries) {
  const auto six = six_lines({r.name_1, r.name_2, r.address_1, r.address_2, r.city, r.province, r.postal_code,
                              r.country},
                             countries);
  RecipientLines lines;
  // Clipped again after the cut, which can leave a blank at the end, as when character 45 falls
  // between two words.
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = clipped(six[i].substr(0, 45));
  return lines;
}

PayerLines PayerBlock(const SlipPayer& p, const CountryNames& countries) {
  auto six = six_lines({p.name_1, p.name_2, p.address_1, p.address_2, p.city, p.province, p.postal_code, p.country},
                       countries);
  // The sixth line is filled only when no line was closed up. At home the postal code then joins
  // the city line, as in "Ottawa,  ON  K1A 0B1"; abroad the lines below the second name move up
  // over it, so the country keeps a place at the cost of that name.
  if (!blank(six[5])) {
    if (clipped(p.province) != kAbroad) {
      six[4] = line_of(clipped(six[4]) + "  " + six[5]);
    } else {
      for (std::size_t i = 1; i < 5; ++i) six[i] = six[i + 1];
    }
  }
  PayerLines lines;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = clipped(six[i]);
  return lines;
}

std::string SlipStamp(const std::string& data_type, bool french) {
  // The data type is compared as a number: " 2" and "2" are both amended.
  const std::size_t first = data_type.find_first_not_of(' ');
  // Blanks are stripped at both ends before parsing. A blank data type, or a number other than 2
  // and 3, ends in an empty stamp.
  const std::optional<Decimal> kind =
      first == std::string::npos ? std::nullopt : Decimal::parse(clipped(data_type.substr(first)));
  if (kind && *kind == Decimal::from_int(2)) return french ? ansi("MODIFIÉ") : "AMENDED";
  if (kind && *kind == Decimal::from_int(3)) return french ? ansi("ANNULÉ") : "CANCELLED";
  return {};
}

// A name counts as long only if something other than blanks stands after character 41: 30 letters
// padded to 50 do not, 42 letters do. The size test comes first because substr throws when its
// start lies past the end.
bool NeedsSmallNameFont(const std::string& name_1) { return name_1.size() > 41 && !blank(name_1.substr(41)); }

SlipContent BuildSlip(const SlipPayer& payer, const SlipRecipient& recipient, const CountryNames& countries) {
  SlipContent slip;
  slip.year = payer.year;
  slip.box_07 = recipient.box_07;
  slip.box_14 = recipient.box_14;
  slip.box_15 = recipient.box_15;
  slip.box_17 = recipient.box_17;
  slip.box_20 = recipient.box_20;
  slip.box_21 = recipient.box_21;
  slip.box_22 = recipient.box_22;
  slip.box_23 = recipient.box_23;
  slip.sin = recipient.sin;
  slip.other = TakeOtherInformation(recipient);
  slip.recipient = RecipientBlock(recipient, countries);
  slip.payer = PayerBlock(payer, countries);
  // The recipient's language decides the stamp, even though the data type comes from the payer.
  slip.stamp = SlipStamp(payer.data_type, recipient.french);
  slip.french = recipient.french;
  slip.small_name_font = NeedsSmallNameFont(recipient.name_1);
  return slip;
}

}  // namespace brenvik::printing::slips
