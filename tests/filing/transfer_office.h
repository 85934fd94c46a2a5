/*
 * Test data goes through the same record layer the program uses: a dictionary file is opened, a
 * record primed, its fields set by name, and the record inserted. The number add_payer returns is
 * what add_recipient stores to tie a recipient to its payer, so payers come first. Both writers
 * and both readers open and close the file themselves, and they work on whatever files the two
 * globals name at that moment. Pointing those globals elsewhere, as in_folder does for one call,
 * is therefore how a test reaches another folder. The readers copy records into plain structs that
 * stay valid after the file is closed.
 */
#pragma once
// Real payer and employee files for the transfers and imports: helpers
// that add payers and recipients to the files a pair of globals names,
// read back every payer and recipient of a folder, and write the import
// files in the start directory.

#include <fstream>
#include <map>

#include "dictionary/program_globals.h"
#include "filing/filing_progress.h"
#include "runtime/decimal.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "support/dictionary_fixture.h"

namespace brenvik::filing::transfers::testing {

using dictionary::RecordType;
using dictionary::RecordView;
using runtime::Decimal;

// Answers Cancel at call `cancel_at` (from 1; 0 never).
class CancelAt final : public FilingProgress {
 public:
  explicit CancelAt(int cancel_at) : cancel_at_(cancel_at) {}
  // With cancel_at 0 the test short-circuits and nothing is counted. With 3, the first two calls
  // give 1 < 3 and 2 < 3 and go on, the third gives 3 < 3 and cancels, and later calls cancel too.
  bool Advance(std::uint64_t, std::uint64_t) override { return cancel_at_ == 0 || ++calls_ < cancel_at_; }

 private:
  int cancel_at_;
  int calls_ = 0;
};

// Amounts are kept as text, so a test compares them exactly as the decimal prints them.
struct StoredRecipient {
  std::int64_t number = 0, payer = 0, sin = 0, print = 0, pdl_prov = 0, pdl_country = 0;
  std::string surname, given, name, addr1, city, prov, pcode, country;
  std::map<std::string, std::string> boxes;  // every box, "0.00" when empty
};

// payers() fills this by position, so the order of the members here must match the order of the
// values there.
struct StoredPayer {
  std::int64_t number = 0, on_file = 0, slips = 0;
  std::string name, year, summary_type, filing_method, data_type, remittance;
};

class TransferOffice : public dictionary::testing::DictionaryTest {
 public:
  TransferOffice() {
    platform::set_program_dir(BRENVIK_BIN_DIR);
    // A nonzero user counts as an operator being present; the copy refuses to start while it is 0.
    dictionary::globals().user.store(1);
  }

  // Points the payer and employee globals at `folder` for the length of `f`.
  template <typename F>
  void in_folder(const std::string& folder, F f) {
    dictionary::ProgramGlobals& g = dictionary::globals();
    // Both names are copied before they are changed, so they can be put back after the call. A
    // failing ASSERT inside `f` returns from `f` alone, and the names are still restored.
    const std::string parent = g.file_parent.get(), child = g.file_child.get();
    g.file_parent.set(folder + "/T4EP150.BQT");
    g.file_child.set(folder + "/T4EC150.BQT");
    f();
    g.file_parent.set(parent);
    g.file_child.set(child);
  }

  // Inserts one payer and returns its number. `remittance` must be text that parses as a decimal,
  // such as 120.00, because the parse result is dereferenced directly.
  std::int32_t add_payer(const std::string& name, const std::string& year, const char* remittance = "0") {
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    EXPECT_EQ(p.Open(), 0);
    EXPECT_EQ(p.PrimeRecord(), 0);
    const RecordView f = p.Fields();
    f.set_text("SLIPNAME_01", name);
    f.set_text("YEAR", year);
    f.set_text("SUMMARYTYPE", "1");
    f.set_text("FILINGMETHOD", "1");
    f.set_text("DATAORGAMCXL", "2");
    f.set_decimal("REMITTANCE_T4", *Decimal::parse(remittance));
    // Both counts say 7 although the payer has no recipients yet, so a count that was copied can
    // be told from one that was worked out again.
    f.set_integer("NUMBERONFILE", 7);
    f.set_integer("NUMBERSLIPST4E", 7);
    // The number is already in the primed record, so it is read before Insert and while the file
    // is still open.
    const auto number = static_cast<std::int32_t>(f.integer("AUTOINC"));
    EXPECT_EQ(p.Insert(), 0);
    p.Close();
    return number;
  }

  // Inserts one recipient under the payer with that number. The surname also serves as the full
  // name, and `box15` goes into both the regular benefits and the total, so the two agree.
  std::int32_t add_recipient(std::int32_t payer, const std::string& surname, bool print, const char* box15 = "0") {
    dictionary::DictionaryFile& e = file(RecordType::Employee);
    EXPECT_EQ(e.Open(), 0);
    EXPECT_EQ(e.PrimeRecord(), 0);
    const RecordView f = e.Fields();
    f.set_integer("PAYERAUTOINC", payer);
    f.set_text("SURNAME_1", surname);
    f.set_text("NAME_01", surname);
    // Held as an integer, the number loses its leading zero: 046454286 is stored as 46454286.
    f.set_integer("SIN_1", 46454286);
    f.set_integer("T4E_07_REPAYMENTRATE", 30);
    f.set_decimal("T4E_15_REGULARBENEFITS", *Decimal::parse(box15));
    f.set_decimal("T4E_14_TOTALBENEFITSPAID", *Decimal::parse(box15));
    f.set_integer("PRINT_T4E", print ? 1 : 0);
    const auto number = static_cast<std::int32_t>(f.integer("AUTOINC"));
    EXPECT_EQ(e.Insert(), 0);
    e.Close();
    return number;
  }

  // Every payer and recipient of the files the globals name now.
  std::vector<StoredPayer> payers() {
    std::vector<StoredPayer> out;
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    // A file that does not open reads as an empty list, so an empty result can mean no records or
    // no file.
    if (p.Open() != 0) return out;
    // Reading along this key gives the records a fixed order, which tests rely on when they index
    // the result.
    runtime::file_set_key(p.File(), p.Key("KEYAUTOINC"));
    const RecordView f = p.Fields();
    // One view serves the whole loop, since it shows whichever record TryNext has just brought in.
    // The first nonzero code ends the loop.
    while (p.TryNext() == 0)
      out.push_back({f.integer("AUTOINC"), f.integer("NUMBERONFILE"), f.integer("NUMBERSLIPST4E"), f.text("SLIPNAME_01"),
                     f.text("YEAR"), f.text("SUMMARYTYPE"), f.text("FILINGMETHOD"), f.text("DATAORGAMCXL"),
                     f.decimal("REMITTANCE_T4").to_string()});
    p.Close();
    return out;
  }
  // Walks the employee file the way payers() walks the payer file, but assigns by member name, so
  // the order of the struct does not matter here.
  std::vector<StoredRecipient> recipients() {
    std::vector<StoredRecipient> out;
    dictionary::DictionaryFile& e = file(RecordType::Employee);
    if (e.Open() != 0) return out;
    runtime::file_set_key(e.File(), e.Key("KEYAUTOINC"));
    const RecordView f = e.Fields();
    while (e.TryNext() == 0) {
      StoredRecipient r;
      r.number = f.integer("AUTOINC");
      r.payer = f.integer("PAYERAUTOINC");
      r.sin = f.integer("SIN_1");
      r.print = f.integer("PRINT_T4E");
      r.pdl_prov = f.integer("PDL_PROV");
      r.pdl_country = f.integer("PDL_COUNTRY");
      r.surname = f.text("SURNAME_1");
      r.given = f.text("GIVEN_1");
      r.name = f.text("NAME_01");
      r.addr1 = f.text("ADDR_01");
      r.city = f.text("CITY");
      r.prov = f.text("PROV");
      r.pcode = f.text("PCODE");
      r.country = f.text("COUNTRY_CODE");
      // The map is keyed by field name and holds these five amounts plus the rate below. Looking
      // up another field with [] gives an empty string.
      for (const char* b : {"T4E_14_TOTALBENEFITSPAID", "T4E_15_REGULARBENEFITS", "T4E_17_EMPLOYMENTBENEFITS",
                            "T4E_20_TUITIONTAXABLE", "T4E_22_INCOMETAX"})
        r.boxes[b] = f.decimal(b).to_string();
      // The rate is an integer field, so it is kept as "30" and not "30.00".
      r.boxes["T4E_07_REPAYMENTRATE"] = std::to_string(f.integer("T4E_07_REPAYMENTRATE"));
      out.push_back(r);
    }
    e.Close();
    return out;
  }

  void write_file(const std::string& name, const std::string& text) {
    // Binary mode keeps the "\r\n" that special_line ends with from being translated on platforms
    // that rewrite line ends.
    std::ofstream out(work.file(name), std::ios::binary);
    out << text;
  }

  // One line of the fixed-column file.
  static std::string special_line(const std::string& name, const std::string& addr, const std::string& city,
                                  const std::string& prov, const std::string& pcode, const std::string& sin,
                                  const std::string& box17, const std::string& box22) {
    // The columns lie end to end, and the last one starts at 136 and is 15 wide, which gives 136 +
    // 15 = 151.
    std::string line(151, ' ');
    // Cuts the value to the column's width and overwrites the same number of blanks, so the line
    // keeps its length. Right-aligned, the seven characters of 1234.50 in the column at 121 start
    // at 121 + 15 - 7 = 129 and end at 135.
    auto put = [&line](std::size_t at, std::size_t width, const std::string& v, bool right = false) {
      const std::string s = v.substr(0, width);
      line.replace(right ? at + width - s.size() : at, s.size(), s);
    };
    put(0, 30, name);
    put(30, 38, addr);
    put(68, 20, city);
    put(88, 6, prov);
    put(94, 12, pcode);
    put(106, 15, sin);
    put(121, 15, box17, true);
    put(136, 15, box22, true);
    return line + "\r\n";
  }
};

}  // namespace brenvik::filing::transfers::testing
