#pragma once
// The element tree of the XML return over the positions of the 432-byte
// interim records (counted from 1): each leaf with its level, whether the
// agency requires it, and the characters it takes. The writer walks these
// tables; the line record's width is proven against them at compile time.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "filing/xml_text.h"

namespace brenvik::filing::xml {

struct Leaf {
  std::string_view name;
  bool mandatory;
  std::uint16_t first;  // position in the interim record, from 1
  std::uint16_t count;
};

inline constexpr bool M = true;
inline constexpr bool O = false;

// ---- 915: the transmitter ----
inline constexpr std::array kT619{
    Leaf{"rpt_tcd", M, 4, 1},  Leaf{"trnmtr_nbr", M, 5, 8}, Leaf{"trnmtr_tcd", M, 13, 1},
    Leaf{"summ_cnt", M, 14, 6}, Leaf{"lang_cd", M, 215, 1},
};
inline constexpr std::array kTransmitterName{Leaf{"l1_nm", M, 20, 30}, Leaf{"l2_nm", O, 50, 30}};
inline constexpr std::array kTransmitterAddress{
    Leaf{"addr_l1_txt", O, 80, 30}, Leaf{"addr_l2_txt", O, 110, 30}, Leaf{"cty_nm", O, 140, 28},
    Leaf{"prov_cd", O, 168, 2},     Leaf{"cntry_cd", O, 170, 3},     Leaf{"pstl_cd", O, 173, 10},
};
inline constexpr Leaf kTransmitterContactName{"cntc_nm", M, 183, 22};
inline constexpr std::uint16_t kTransmitterPhone = 205;  // ten digits
inline constexpr Leaf kTransmitterEmail{"cntc_email_area", M, 216, 60};

// ---- 190: a slip ----
inline constexpr std::array kRecipientName{Leaf{"snm", M, 4, 20}, Leaf{"gvn_nm", O, 24, 12}};
inline constexpr Leaf kRecipientInitial{"init", O, 36, 1};
inline constexpr std::array kRecipientAddress{
    Leaf{"addr_l1_txt", O, 37, 30}, Leaf{"addr_l2_txt", O, 67, 30}, Leaf{"cty_nm", O, 97, 28},
    Leaf{"prov_cd", O, 125, 2},     Leaf{"cntry_cd", O, 127, 3},    Leaf{"pstl_cd", O, 130, 10},
};
inline constexpr std::array kSlipBeforeBn{Leaf{"sin", M, 140, 9}, Leaf{"rcpnt_nbr", O, 149, 20}};
inline constexpr Leaf kSlipBn{"bn", M, 169, 15};
inline constexpr std::array kSlipAfterBn{Leaf{"rpt_tcd", M, 184, 1}, Leaf{"rpay_rt", O, 185, 3},
                                         Leaf{"amd_rcd", O, 260, 2}};
// T4E_AMT: boxes 14, 15, 17, 20, 21, 22, 23.
inline constexpr std::array kSlipAmounts{
    Leaf{"ben_pay_amt", O, 188, 9},   Leaf{"regu_oth_ben_amt", O, 197, 9}, Leaf{"empt_supt_amt", O, 215, 9},
    Leaf{"tx_tuit_amt", O, 328, 9},   Leaf{"non_tx_tuit_amt", O, 337, 9},  Leaf{"itx_ddct_amt", O, 242, 9},
    Leaf{"qc_itx_ddct_amt", O, 251, 9},
};
// OTH_INFO: the amount of the note pair of each box.
struct OtherBox {
  int box;
  std::string_view name;
};
inline constexpr std::array kOtherInformation{
    OtherBox{18, "tx_xmpt_ben_amt"}, OtherBox{24, "nr_tx_ddct_amt"},  OtherBox{26, "opay_rpay_amt"},
    OtherBox{27, "rev_itx_ddct_amt"}, OtherBox{30, "rpay_amt"},       OtherBox{33, "pay_con_rev_amt"},
    OtherBox{35, "qmpb_amt"},         OtherBox{36, "ppip_ben_pay_amt"},
};
inline constexpr std::uint16_t kFirstNoteCode = 262;  // then its amount, 9 digits
inline constexpr std::uint16_t kNoteStride = 11;
inline constexpr int kNotePairs = 6;

// ---- 391: a summary ----
inline constexpr std::array kPayerName{Leaf{"l1_nm", M, 19, 30}, Leaf{"l2_nm", O, 49, 30}, Leaf{"l3_nm", O, 79, 30}};
inline constexpr std::array kPayerAddress{
    Leaf{"addr_l1_txt", O, 109, 30}, Leaf{"addr_l2_txt", O, 139, 30}, Leaf{"cty_nm", O, 169, 28},
    Leaf{"prov_cd", O, 197, 2},      Leaf{"cntry_cd", O, 199, 3},     Leaf{"pstl_cd", O, 202, 10},
};
inline constexpr Leaf kPayerContactName{"cntc_nm", M, 212, 22};
inline constexpr std::uint16_t kPayerPhone = 234;  // ten digits
inline constexpr std::array kSummaryCounts{Leaf{"tx_yr", M, 244, 4}, Leaf{"slp_cnt", M, 248, 7}};
inline constexpr Leaf kSummaryBn{"bn", M, 4, 15};
// T4E_TAMT: totals of boxes 14, 15, 17, 22, 23, 20, 21, 24.
inline constexpr std::array kSummaryAmounts{
    Leaf{"tot_ben_amt", O, 256, 13},      Leaf{"tot_regu_oth_amt", O, 269, 13}, Leaf{"tot_empt_supt_amt", O, 295, 13},
    Leaf{"tot_itx_amt", O, 334, 13},      Leaf{"tot_qc_itx_amt", O, 347, 13},   Leaf{"tot_tx_tuit_amt", O, 321, 13},
    Leaf{"non_tx_tuit_tamt", O, 412, 13}, Leaf{"tot_nr_tx_ddct_amt", O, 360, 13},
};

// The longest line the tree can give; leaves of one level in one table.
template <std::size_t N>
constexpr std::size_t longest(int level, const std::array<Leaf, N>& leaves) {
  std::size_t most = 0;
  for (const Leaf& l : leaves) most = std::max(most, longest_leaf_line(level, l.name, l.count));
  return most;
}
constexpr std::size_t longest(int level, const Leaf& l) { return longest_leaf_line(level, l.name, l.count); }

inline constexpr std::size_t kLongestLine = std::max({
    longest(2, kT619), longest(3, kTransmitterName), longest(3, kTransmitterAddress),
    longest(3, kTransmitterContactName), longest(3, kTransmitterEmail), longest(5, kRecipientName),
    longest(5, kRecipientInitial), longest(5, kRecipientAddress), longest(4, kSlipBeforeBn), longest(4, kSlipBn),
    longest(4, kSlipAfterBn), longest(5, kSlipAmounts), longest(5, kPayerName), longest(5, kPayerAddress),
    longest(5, kPayerContactName), longest(4, kSummaryCounts), longest(4, kSummaryBn), longest(5, kSummaryAmounts),
    // The prolog's root line, the phone lines and the submission reference.
    std::size_t{80}, longest_leaf_line(5, "cntc_phn_nbr", 8), longest_leaf_line(2, "sbmt_ref_id", 8),
});

}  // namespace brenvik::filing::xml
