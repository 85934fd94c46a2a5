// The XML return of a small office line by line, read back by a real XML
// parser with its totals recomputed from the slips; the empty return; the
// file's mode.

#include <map>
#include <set>

#include "filing/xml_return.h"
#include "small_office.h"

namespace brenvik::filing::testing {
namespace {

// Splits at LF and drops it, matching xml_lines(), which strips CR LF. The newline that ends the
// text adds no empty last line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

const std::string kOriginalReturn = R"(<?xml version="1.0" encoding="Windows-1252"?>
<Submission xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
xsi:noNamespaceSchemaLocation="layout-topologie.xsd">
   <T619>
      <sbmt_ref_id>48213377</sbmt_ref_id>
      <rpt_tcd>O</rpt_tcd>
      <trnmtr_nbr>MM123456</trnmtr_nbr>
      <trnmtr_tcd>1</trnmtr_tcd>
      <summ_cnt>000001</summ_cnt>
      <lang_cd>E</lang_cd>
      <TRNMTR_NM>
         <l1_nm>Brenvik Payroll Services</l1_nm>
      </TRNMTR_NM>
      <TRNMTR_ADDR>
         <addr_l1_txt>200 Granville St</addr_l1_txt>
         <cty_nm>Vancouver</cty_nm>
         <prov_cd>BC</prov_cd>
         <cntry_cd>CAN</cntry_cd>
         <pstl_cd>V6C1S4</pstl_cd>
      </TRNMTR_ADDR>
      <CNTC>
         <cntc_nm>Dana Smith</cntc_nm>
         <cntc_area_cd>604</cntc_area_cd>
         <cntc_phn_nbr>555-0123</cntc_phn_nbr>
         <cntc_email_area>dana@brenvik.example</cntc_email_area>
      </CNTC>
   </T619>
   <Return>
      <T4E>
         <T4ESlip>
            <RCPNT_NM>
               <snm>Tremblay</snm>
               <gvn_nm>Marie</gvn_nm>
               <init>J</init>
            </RCPNT_NM>
            <RCPNT_ADDR>
               <addr_l1_txt>5 Oak St</addr_l1_txt>
               <cty_nm>Victoria</cty_nm>
               <prov_cd>BC</prov_cd>
               <cntry_cd>CAN</cntry_cd>
               <pstl_cd>V8V2B2</pstl_cd>
            </RCPNT_ADDR>
            <sin>123456782</sin>
            <rcpnt_nbr>E001</rcpnt_nbr>
            <bn>123456782RP0001</bn>
            <rpt_tcd>O</rpt_tcd>
            <rpay_rt>030</rpay_rt>
            <T4E_AMT>
               <ben_pay_amt>1234.50</ben_pay_amt>
               <regu_oth_ben_amt>1000.00</regu_oth_ben_amt>
               <empt_supt_amt>234.50</empt_supt_amt>
               <tx_tuit_amt>100.00</tx_tuit_amt>
               <non_tx_tuit_amt>50.00</non_tx_tuit_amt>
               <itx_ddct_amt>185.18</itx_ddct_amt>
            </T4E_AMT>
            <OTH_INFO>
               <tx_xmpt_ben_amt>10.00</tx_xmpt_ben_amt>
               <nr_tx_ddct_amt>5.00</nr_tx_ddct_amt>
               <opay_rpay_amt>26.00</opay_rpay_amt>
               <rev_itx_ddct_amt>27.00</rev_itx_ddct_amt>
               <rpay_amt>30.00</rpay_amt>
               <pay_con_rev_amt>33.00</pay_con_rev_amt>
            </OTH_INFO>
         </T4ESlip>
         <T4ESlip>
            <RCPNT_NM>
               <snm>Nguyen</snm>
               <gvn_nm>An</gvn_nm>
            </RCPNT_NM>
            <RCPNT_ADDR>
               <addr_l1_txt>1 Pike Pl</addr_l1_txt>
               <cty_nm>Seattle</cty_nm>
               <prov_cd>WA</prov_cd>
               <cntry_cd>USA</cntry_cd>
               <pstl_cd>98101</pstl_cd>
            </RCPNT_ADDR>
            <sin>046454286</sin>
            <rcpnt_nbr>E002</rcpnt_nbr>
            <bn>123456782RP0001</bn>
            <rpt_tcd>O</rpt_tcd>
            <T4E_AMT>
               <ben_pay_amt>500.00</ben_pay_amt>
               <qc_itx_ddct_amt>20.00</qc_itx_ddct_amt>
            </T4E_AMT>
            <OTH_INFO>
               <ppip_ben_pay_amt>12.34</ppip_ben_pay_amt>
            </OTH_INFO>
         </T4ESlip>
         <T4ESlip>
            <RCPNT_NM>
               <snm>Zero</snm>
               <gvn_nm>Zed</gvn_nm>
            </RCPNT_NM>
            <RCPNT_ADDR>
               <prov_cd>BC</prov_cd>
               <cntry_cd>CAN</cntry_cd>
            </RCPNT_ADDR>
            <sin>000000000</sin>
            <bn>123456782RP0001</bn>
            <rpt_tcd>O</rpt_tcd>
         </T4ESlip>
         <T4ESummary>
            <PAYR_NM>
               <l1_nm>O&apos;Brien &amp; Co</l1_nm>
               <l2_nm>Fisheries &lt;West&gt;</l2_nm>
            </PAYR_NM>
            <PAYR_ADDR>
               <addr_l1_txt>12 Harbour Rd</addr_l1_txt>
               <cty_nm>Victoria</cty_nm>
               <prov_cd>BC</prov_cd>
               <cntry_cd>CAN</cntry_cd>
               <pstl_cd>V8W1A1</pstl_cd>
            </PAYR_ADDR>
            <CNTC>
               <cntc_nm>Pat O&apos;Brien</cntc_nm>
               <cntc_area_cd>250</cntc_area_cd>
               <cntc_phn_nbr>555-0100</cntc_phn_nbr>
            </CNTC>
            <tx_yr>2015</tx_yr>
            <slp_cnt>0000003</slp_cnt>
            <bn>123456782RP0001</bn>
            <rpt_tcd>O</rpt_tcd>
            <T4E_TAMT>
               <tot_ben_amt>1734.50</tot_ben_amt>
               <tot_regu_oth_amt>1000.00</tot_regu_oth_amt>
               <tot_empt_supt_amt>234.50</tot_empt_supt_amt>
               <tot_itx_amt>185.18</tot_itx_amt>
               <tot_qc_itx_amt>20.00</tot_qc_itx_amt>
               <tot_tx_tuit_amt>100.00</tot_tx_tuit_amt>
               <non_tx_tuit_tamt>50.00</non_tx_tuit_tamt>
               <tot_nr_tx_ddct_amt>5.00</tot_nr_tx_ddct_amt>
            </T4E_TAMT>
         </T4ESummary>
      </T4E>
   </Return>
</Submission>
)";

// Element name and text of a leaf line, or empty.
std::pair<std::string, std::string> leaf_of(const std::string& line) {
  const std::size_t open = line.find('<');
  // Searching from npos finds nothing and gives npos again, so the three searches can run before
  // the one check below.
  const std::size_t close = line.find('>', open);
  const std::size_t end = line.find("</", close);
  // A line with only a start tag or only an end tag has no "</" after its first ">", so it gives
  // an empty pair.
  if (open == std::string::npos || close == std::string::npos || end == std::string::npos) return {};
  // For "   <init>J</init>" the positions are 3, 8 and 10, which gives "init" and "J".
  return {line.substr(open + 1, close - open - 1), line.substr(close + 1, end - close - 1)};
}

// Every summary's totals and slip count against the sums of its slips.
void expect_totals_match_slips(const std::vector<std::string>& lines) {
  // Maps each slip amount to the summary total it feeds. Amounts not listed here, such as
  // pay_con_rev_amt, have no total in the summary and are not added up.
  const std::map<std::string, std::string> total_of = {
      {"ben_pay_amt", "tot_ben_amt"},         {"regu_oth_ben_amt", "tot_regu_oth_amt"},
      {"empt_supt_amt", "tot_empt_supt_amt"}, {"itx_ddct_amt", "tot_itx_amt"},
      {"qc_itx_ddct_amt", "tot_qc_itx_amt"},  {"tx_tuit_amt", "tot_tx_tuit_amt"},
      {"non_tx_tuit_amt", "non_tx_tuit_tamt"}, {"nr_tx_ddct_amt", "tot_nr_tx_ddct_amt"}};
  std::map<std::string, Decimal> sums, totals;
  int slips = 0, summaries = 0;
  bool in_summary = false;
  for (const std::string& line : lines) {
    // Slips are counted at their start tags and compared with slp_cnt when the summary gives it.
    if (line.find("<T4ESlip>") != std::string::npos) ++slips;
    if (line.find("<T4ESummary>") != std::string::npos) in_summary = true;
    const auto [name, text] = leaf_of(line);
    // The first use of a name creates its entry with a default Decimal, and each slip's amount is
    // then added to it.
    if (!in_summary && total_of.count(name)) sums[total_of.at(name)] = sums[total_of.at(name)] + *Decimal::parse(text);
    // rfind with position 0 is a test for the prefix.
    if (in_summary && name.rfind("tot_", 0) == 0) totals[name] = *Decimal::parse(text);
    // The one total without the tot_ prefix, so it needs a line of its own.
    if (in_summary && name == "non_tx_tuit_tamt") totals[name] = *Decimal::parse(text);
    if (in_summary && name == "slp_cnt") {
      // The count is padded with zeros; stoi reads "0000003" as 3 in base ten.
      EXPECT_EQ(std::stoi(text), slips);
    }
    if (line.find("</T4ESummary>") != std::string::npos) {
      ++summaries;
      // Compared both ways: this loop catches a sum whose total is missing or wrong, the next one
      // a total that no slip accounts for. Each loop indexes the other map, so an entry it creates
      // there does not disturb its own iteration.
      for (const auto& [total, sum] : sums) EXPECT_EQ(totals[total], sum) << total;
      for (const auto& [total, value] : totals) EXPECT_EQ(sums[total], value) << total;
      // Reset after each summary, so that in a return with several payers each one is checked
      // against its own slips.
      sums.clear();
      totals.clear();
      slips = 0;
      in_summary = false;
    }
  }
  // Without a summary none of the comparisons above would run, and the check would pass on
  // nothing.
  EXPECT_GT(summaries, 0);
}

class XmlReturnTest : public SmallOffice {};

TEST_F(XmlReturnTest, TheOriginalReturnLineByLine) {
  const FilingRunOutcome out = run("1");
  ASSERT_TRUE(out.result.ok()) << out.result.reason;
  // Both payers are tagged, but only obrien has return type "1".
  EXPECT_EQ(out.payers, 1u);
  EXPECT_EQ(out.slips, 3u);
  const std::vector<std::string> lines = xml_lines();
  const std::vector<std::string> expected = split_lines(kOriginalReturn);
  // Must stop the test on a mismatch, because the loop below indexes both lists.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // The reported size counts the CR LF pairs, so it is compared with the raw file and not with the
  // lines.
  EXPECT_EQ(out.xml_bytes, bytes_of(xml_path()).size());
  EXPECT_EQ(xmllint(xml_path()), 0);
  expect_totals_match_slips(lines);
}

TEST_F(XmlReturnTest, TheAmendedReturnCarriesItsTypeTheOperatorsContactAndWindows1252Text) {
  const FilingRunOutcome out = run("2");
  ASSERT_TRUE(out.result.ok()) << out.result.reason;
  const std::vector<std::string> lines = xml_lines();
  // Compares whole lines, indentation included. That is how the T619 type code, six spaces in, is
  // told from those of the slips and the summary, twelve spaces in.
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("      <rpt_tcd>A</rpt_tcd>"));
  EXPECT_TRUE(has("            <rpt_tcd>A</rpt_tcd>"));  // slips and the summary
  EXPECT_TRUE(has("               <snm>C\xF4t\xE9</snm>"));
  EXPECT_TRUE(has("               <cty_nm>Montr\xE9" "al</cty_nm>"));
  // The payer northern has no contact of its own; name and phone come from the operator's record.
  EXPECT_TRUE(has("               <cntc_nm>Lee Wong</cntc_nm>"));
  EXPECT_TRUE(has("               <cntc_phn_nbr>555-0199</cntc_phn_nbr>"));
  // Only one slip has this amount, so the total equals its 8.00.
  EXPECT_TRUE(has("               <tot_nr_tx_ddct_amt>8.00</tot_nr_tx_ddct_amt>"));
  EXPECT_TRUE(has("               <pay_con_rev_amt>10.00</pay_con_rev_amt>"));
  EXPECT_EQ(xmllint(xml_path()), 0);
  // The parser decoded the Windows-1252 bytes as the letters they are.
  const std::string decoded = xmllint_utf8(xml_path());
  // The same name in UTF-8, where F4 becomes C3 B4 and E9 becomes C3 A9. A file with a wrong
  // encoding declaration could still parse but would fail here.
  EXPECT_NE(decoded.find("<snm>C\xC3\xB4t\xC3\xA9</snm>"), std::string::npos) << decoded;
  expect_totals_match_slips(lines);
}

TEST_F(XmlReturnTest, BothPayersInOneReturnGiveTwoReturnBlocks) {
  // Moves the second payer into the original return, so that one run files both.
  edit_payer(northern, [](const RecordView& f) { f.set_text("DATAORGAMCXL", "1"); });
  const FilingRunOutcome out = run("1");
  ASSERT_TRUE(out.result.ok()) << out.result.reason;
  const std::vector<std::string> lines = xml_lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "   <Return>"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "   </Return>"), 2);
  // The T619 comes once however many payers follow, and its count must be 2 here.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "      <summ_cnt>000002</summ_cnt>"), 1);
  EXPECT_EQ(xmllint(xml_path()), 0);
  expect_totals_match_slips(lines);
}

TEST_F(XmlReturnTest, AnInterimReturnOfTheTransmitterAloneGivesPrologT619AndTheEndTag) {
  dictionary::globals().user.store(2);  // an operator without tags: nothing accepted
  NoProgress none;
  // Called directly because the whole run leaves no XML return in this case, as the next test
  // shows. Even with nothing to file, this step leaves an interim return that the next call can
  // convert.
  EXPECT_EQ(RevCanMakeFile(InterimRequest::from_globals(), none).status, FilingStatus::nothing_to_file);
  const XmlOutcome out = RevCanMakeT4EXML(xml_request(), none);
  ASSERT_TRUE(out.result.ok()) << out.result.reason;
  const std::vector<std::string> lines = xml_lines();
  std::vector<std::string> expected = split_lines(kOriginalReturn);
  expected.resize(27);  // up to the T619 end tag
  expected[8] = "      <summ_cnt>000000</summ_cnt>";
  expected.push_back("</Submission>");
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(xmllint(xml_path()), 0);
}

TEST_F(XmlReturnTest, ARunWithNothingToFileSaysSoAndLeavesNoXmlReturn) {
  // Planted so the test shows that a run with nothing to file removes an old return and does not
  // merely skip writing one.
  std::ofstream(xml_path()) << "an earlier return of this name";
  dictionary::globals().user.store(2);
  NoProgress none;
  const FilingRunOutcome out =
      RunInternetFiling(InterimRequest::from_globals(), xml_request(), none);
  EXPECT_EQ(out.result.status, FilingStatus::nothing_to_file);
  EXPECT_FALSE(exists(xml_path()));
}

TEST_F(XmlReturnTest, TheReturnAndTheInterimReturnAreTheOwnersAloneWhateverTheUmask) {
  // With a umask of 0 no permission bits are taken away, so 0600 can only come from the code that
  // creates the files. The umask belongs to the whole process and is put back before the first
  // ASSERT can leave the test.
  const mode_t old = ::umask(0);
  const FilingRunOutcome out = run("1");
  ::umask(old);
  ASSERT_TRUE(out.result.ok()) << out.result.reason;
  EXPECT_EQ(mode_of(interim_path()), 0600);
  EXPECT_EQ(mode_of(xml_path()), 0600);
  EXPECT_EQ(mode_of(summary_path()), 0600);
}

TEST_F(XmlReturnTest, AReturnOfManyBlocksReadsAsItsLines) {
  // With the payer's three printed recipients these make 153 slips. Changing 150 also means
  // changing the 153 and 155 below: 200 more would give 203 and 205.
  for (int i = 0; i < 150; ++i)
    add_recipient(obrien, {"Many" + std::to_string(i), "O'Neil", "M", "1 Rue \"A\"", "Victoria", "BC", "V8V 2B2",
                           "CAN", 4, 123456782, "M" + std::to_string(i), 10,
                           {{"T4E_14_TOTALBENEFITSPAID", "100.01"}, {"T4E_18_TAXEXEMPTBENEFITS", "1.00"}}});
  ScriptedProgress progress;
  const FilingRunOutcome out = run("1", &progress);
  ASSERT_TRUE(out.result.ok()) << out.result.reason;
  EXPECT_EQ(out.slips, 153u);
  // More than 98304 bytes, so the text cannot fit in a single block and lines have to cross from
  // one block to the next.
  EXPECT_GT(bytes_of(xml_path()).size(), 3u * 32768u);  // several blocks of lines
  const std::vector<std::string> lines = xml_lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "         <T4ESlip>"), 153);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "               <gvn_nm>O&apos;Neil</gvn_nm>"), 150);
  for (const std::string& line : lines) {
    // The lines were split at CR LF, so a CR still inside one would be a stray.
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
  }
  EXPECT_EQ(lines.back(), "</Submission>");
  EXPECT_EQ(xmllint(xml_path()), 0);
  expect_totals_match_slips(lines);
  // The conversion reported its progress along the way, not only at its ends.
  std::set<std::uint64_t> xml_steps;
  for (const auto& [done, total] : progress.calls)
    if (total == 155) xml_steps.insert(done);  // the interim return's 155 records
  // Three or more different values mean at least one step besides the start and the end.
  EXPECT_GT(xml_steps.size(), 2u);
}

TEST_F(XmlReturnTest, ProgressGoesFromZeroToTheWhole) {
  ScriptedProgress progress;
  ASSERT_TRUE(run("1", &progress).result.ok());
  // front() and back() below need at least one call.
  ASSERT_FALSE(progress.calls.empty());
  EXPECT_EQ(progress.calls.front().first, 0u);
  // The last call must report completion, whatever total its stage uses.
  EXPECT_EQ(progress.calls.back().first, progress.calls.back().second);
  // No call may report more done than its total, which would read as over 100 percent.
  for (const auto& [done, total] : progress.calls) EXPECT_LE(done, total);
  EXPECT_EQ(percent_text(percent_done(0, 5)), "0% Completed");
  EXPECT_EQ(percent_done(5, 5), 100);
}

}  // namespace
}  // namespace brenvik::filing::testing
