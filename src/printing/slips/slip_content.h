#pragma once
// What one printed T4E slip holds, built from a payer and one of its
// recipients: the amounts of the numbered boxes, the "Other information"
// pairs, the two name-and-address blocks and the amendment stamp.
//
// Texts are Windows-1252 bytes as the records hold them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/decimal.h"

namespace brenvik::dictionary {
class RecordView;
}

namespace brenvik::printing::slips {

using runtime::Decimal;

// The recipient's fields a slip shows.
struct SlipRecipient {
  std::string name_1, name_2, address_1, address_2, city, province, postal_code;
  std::int64_t country = 0;  // a Lookup entry (LOO:AUTOINC), for province "ZZ"
  std::int64_t sin = 0;
  bool french = false;
  std::int64_t box_07 = 0;  // repayment rate
  Decimal box_14, box_15, box_17, box_20, box_21, box_22, box_23;
  Decimal box_18, box_24, box_26, box_27, box_30, box_33, box_36;
};

// The payer's fields a slip shows.
struct SlipPayer {
  std::int64_t id = 0;
  std::string year;
  std::string name_1, name_2, address_1, address_2, city, province, postal_code;
  std::int64_t country = 0;
  std::string data_type;  // "1" original, "2" amended, "3" cancelled
};

SlipRecipient ReadSlipRecipient(const dictionary::RecordView& employee);
SlipPayer ReadSlipPayer(const dictionary::RecordView& payer);

// The description of a Lookup entry; "" when there is none.
using CountryNames = std::function<std::string(std::int64_t entry)>;

// The boxes of the "Other information" area, in the order they are offered.
inline constexpr std::array<int, 7> kOtherInformationBoxes{18, 24, 26, 27, 30, 33, 36};
inline constexpr int kOtherInformationPairs = 6;

struct OtherInformation {
  std::array<int, kOtherInformationPairs> box{};  // 0: the pair is empty
  std::array<Decimal, kOtherInformationPairs> amount{};
  int count = 0;
};

// Each box above zero takes the next pair, while fewer than six are taken:
// pairs 1 to 3 are the left column, 4 to 6 the right one.
OtherInformation TakeOtherInformation(const SlipRecipient& recipient);

inline constexpr std::size_t kBlockLineLength = 50;
using RecipientLines = std::array<std::string, 6>;
using PayerLines = std::array<std::string, 5>;

// Six lines: the two name lines, the two address lines, the city line and
// the postal code (or, outside Canada and the United States, the city with
// the postal code and the country), blank lines closed up from below.
// Each printed line is its first 45 characters.
RecipientLines RecipientBlock(const SlipRecipient& recipient, const CountryNames& countries);
// The payer's six lines folded to five: in Canada and the United States the
// postal code joins the city line; abroad the second line gives way.
PayerLines PayerBlock(const SlipPayer& payer, const CountryNames& countries);

// "AMENDED" / "MODIFIÉ" for data type 2, "CANCELLED" / "ANNULÉ" for 3, in
// the recipient's language; blank otherwise.
std::string SlipStamp(const std::string& data_type, bool french);

// The recipient name's last four positions are in use: the block's first line
// prints a size smaller so that it stays clear of the payer's block.
bool NeedsSmallNameFont(const std::string& name_1);

struct SlipContent {
  std::string year;
  std::int64_t box_07 = 0;
  Decimal box_14, box_15, box_17, box_20, box_21, box_22, box_23;
  std::int64_t sin = 0;
  OtherInformation other;
  RecipientLines recipient;
  PayerLines payer;
  std::string stamp;
  bool french = false;
  bool small_name_font = false;
};

SlipContent BuildSlip(const SlipPayer& payer, const SlipRecipient& recipient, const CountryNames& countries);

}  // namespace brenvik::printing::slips
