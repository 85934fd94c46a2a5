/*
 * Builds a complete filing scenario in table files before a test body runs, then lets the test
 * change it, run the filing and read the results. The constructor inserts payers before their
 * recipients, since a recipient stores its payer's number, and adds the tags last. A test steers a
 * run by the return type it passes and by editing records or the current user beforehand. The
 * readers then take the interim return and the summary from the work folder and the XML return
 * from the data folder.
 */
#pragma once
// A small office over real table files: the transmitter, one operator, two
// payers (O'Brien & Co original, Northern Lights amended), their recipients
// with boxes in every area of the slip, and both payers tagged for internet
// filing. Helpers read the files a run leaves.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dictionary/program_globals.h"
#include "filing/internet_filing.h"
#include "records/job_codes.h"
#include "runtime/decimal.h"
#include "support/dictionary_fixture.h"

namespace brenvik::filing::testing {

using dictionary::RecordType;
using dictionary::RecordView;
using runtime::Decimal;

// The amount is text such as "1234.50". It must parse as a Decimal, because add_recipient
// dereferences the parse result directly.
struct Box {
  const char* field;
  const char* amount;
};

// Filled by position in the constructor's brace lists, so a new member belongs at the end, or
// every list below shifts. Members left off a list keep their defaults.
struct Recipient {
  std::string surname, given, initial, addr1, city, prov, pcode, country_code;
  std::int32_t pdl_country = 4;
  // Held as a number, so leading zeros are lost: 46454286 is expected in the return as 046454286,
  // and 0 as nine zeros.
  std::int64_t sin = 0;
  std::string user_id;
  int rate = 0;
  std::vector<Box> boxes;
  // Stored in PRINT_T4E. The recipient added with false must not appear in the return, its slip
  // count or its totals.
  bool print = true;
};

// A progress that records every call and answers Cancel at call `cancel_at`
// (counted from 1; 0 never).
class ScriptedProgress final : public FilingProgress {
 public:
  explicit ScriptedProgress(int cancel_at = 0) : cancel_at_(cancel_at) {}
  bool Advance(std::uint64_t done, std::uint64_t total) override {
    calls.emplace_back(done, total);
    // The call is recorded first, so the size already counts it. With cancel_at 3, calls 1 and 2
    // return true, and call 3 and any later one return false.
    return cancel_at_ == 0 || static_cast<int>(calls.size()) < cancel_at_;
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;

 private:
  int cancel_at_;
};

class SmallOffice : public dictionary::testing::DictionaryTest {
 public:
  // A failed ASSERT in a void helper leaves only that helper. The constructor carries on with the
  // next step, so the first reported failure is the one to read.
  SmallOffice() {
    // The shipped Lookup tables the build wrote.
    platform::set_program_dir(BRENVIK_BIN_DIR);
    // This is the default user of tag(). A test that stores another number gets an operator
    // without tags.
    dictionary::globals().user.store(1);
    add_transmitter();
    add_operator();
    // The account comes out in two parts: 1234567820001 is expected as 123456782RP0001. The phone
    // 2505550100 likewise splits into 250 and 555-0100.
    obrien = add_payer("O'Brien & Co", "Fisheries <West>", "OBRIEN", "1", 1234567820001, false, "Pat O'Brien",
                       2505550100);
    // The contact is left empty because operator_contact is true. The amended return is expected
    // to name the operator from add_operator instead.
    northern = add_payer("Northern Lights Ltd", "", "NORTH", "2", 9876543240002, true, "", 0);
    add_recipient(obrien, {"Tremblay", "Marie", "J", "5 Oak St", "Victoria", "BC", "V8V 2B2", "CAN", 4, 123456782,
                           "E001", 30,
                           {{"T4E_14_TOTALBENEFITSPAID", "1234.50"}, {"T4E_15_REGULARBENEFITS", "1000.00"},
                            {"T4E_17_EMPLOYMENTBENEFITS", "234.50"}, {"T4E_22_INCOMETAX", "185.18"},
                            {"T4E_20_TUITIONTAXABLE", "100.00"}, {"T4E_21_TUITIONNONTAXABLE", "50.00"},
                            {"T4E_18_TAXEXEMPTBENEFITS", "10.00"}, {"T4E_24_NONRESIDENTTAX", "5.00"},
                            {"T4E_26_OVERPAYMENTREPAID", "26.00"}, {"T4E_27_REVERSAL_INCOMETAX", "27.00"},
                            {"T4E_30_TOTALREPAYMENT", "30.00"}, {"T4E_33_CONSOLIDATEDREVENUE", "33.00"},
                            {"T4E_36_QUEPARENTAL", "36.00"}}});
    // Covers values the return must change or omit: the initial "." gives no init element, "US"
    // becomes USA, and rate 0 gives no rpay_rt.
    add_recipient(obrien, {"Nguyen", "An", ".", "1 Pike Pl", "Seattle", "WA", "98101", "US", 1, 46454286, "E002", 0,
                           {{"T4E_14_TOTALBENEFITSPAID", "500.00"}, {"T4E_23_INCOMETAXQUE", "20.00"},
                            {"T4E_36_QUEPARENTAL", "12.34"}}});
    // No boxes at all, yet this recipient still counts as one of the payer's three slips, without
    // T4E_AMT or OTH_INFO. The user id "000000" gives no rcpnt_nbr.
    add_recipient(obrien, {"Zero", "Zed", "", "", "", "BC", "", "CAN", 4, 0, "000000", 0, {}});
    add_recipient(obrien, {"Hidden", "Not", "", "", "", "BC", "", "CAN", 4, 111111118, "E004", 0,
                           {{"T4E_14_TOTALBENEFITSPAID", "99.00"}}, false});
    // The bytes F4 and E9 are accented letters in Windows-1252. The city literal is split because
    // a hex escape takes every hex digit that follows, and the "a" of "al" would be read as part
    // of it.
    add_recipient(northern, {"C\xF4t\xE9", "Luc", "", "9 Rue Peel", "Montr\xE9" "al", "QC", "H3A 1T1", "CAN", 4,
                             130692544, "N001", 0,
                             {{"T4E_14_TOTALBENEFITSPAID", "800.00"}, {"T4E_22_INCOMETAX", "80.00"},
                              {"T4E_24_NONRESIDENTTAX", "8.00"}}});
    add_recipient(northern, {"Black", "Jo", "", "", "", "BC", "", "CAN", 4, 193456787, "N002", 0,
                             {{"T4E_15_REGULARBENEFITS", "300.00"}, {"T4E_21_TUITIONNONTAXABLE", "75.00"},
                              {"T4E_33_CONSOLIDATEDREVENUE", "10.00"}}});
    tag(obrien, "O'Brien & Co");
    tag(northern, "Northern Lights Ltd");
  }

  // ---- the data ----
  template <typename F>
  void edit(RecordType type, const char* key, std::int64_t number, F change) {
    dictionary::DictionaryFile& f = file(type);
    ASSERT_EQ(f.Open(), 0);
    // The key is called KEYAUTOINC but its field AUTOINC; any other key is taken to share its
    // field's name. The field must be set before the fetch, which looks the record up by it.
    f.Fields().set_integer(key == std::string("KEYAUTOINC") ? "AUTOINC" : key, number);
    ASSERT_EQ(f.TryFetch(f.Key(key)), 0);
    change(f.Fields());
    ASSERT_EQ(f.Update(), 0);
    f.Close();
  }
  void edit_transmitter(const std::function<void(const RecordView&)>& change) {
    // Relies on the one transmitter added by the constructor having number 1.
    edit(RecordType::Transmitter, "KEYAUTOINC", 1, change);
  }
  void edit_payer(std::int32_t payer, const std::function<void(const RecordView&)>& change) {
    edit(RecordType::Payer, "KEYAUTOINC", payer, change);
  }
  void edit_recipient(std::int32_t number, const std::function<void(const RecordView&)>& change) {
    edit(RecordType::Employee, "KEYAUTOINC", number, change);
  }

  void add_transmitter() {
    dictionary::DictionaryFile& t = file(RecordType::Transmitter);
    ASSERT_EQ(t.Open(), 0);
    ASSERT_EQ(t.PrimeRecord(), 0);
    const RecordView f = t.Fields();
    f.set_text("NAME01", "Brenvik Payroll Services");
    f.set_text("ADDR01", "200 Granville St");
    f.set_text("CITY", "Vancouver");
    f.set_integer("PDL_PROV", 183);
    f.set_integer("PDL_COUNTRY", 4);
    f.set_text("POSTCODE", "V6C 1S4");
    f.set_text("TECHNAME", "Dana Smith");
    // Ten digits do not fit in 32 bits, so phones and accounts go in as Decimal rather than
    // through set_integer.
    f.set_decimal("TECHPHONE", Decimal::from_int(6045550123));
    f.set_text("TECHEMAIL", "dana@brenvik.example");
    f.set_integer("FEDMMNUMBER", 123456);
    ASSERT_EQ(t.Insert(), 0);
    t.Close();
  }

  void add_operator() {
    dictionary::DictionaryFile& u = file(RecordType::Users);
    ASSERT_EQ(u.Open(), 0);
    ASSERT_EQ(u.PrimeRecord(), 0);
    const RecordView f = u.Fields();
    f.set_text("USERNAME", "Lee");
    f.set_text("CONTACTGIVENNAME", "Lee");
    f.set_text("CONTACTSURNAME", "Wong");
    f.set_decimal("CONTACTPHONE", Decimal::from_int(6045550199));
    ASSERT_EQ(u.Insert(), 0);
    u.Close();
  }

  std::int32_t add_payer(const std::string& name, const std::string& name2, const std::string& id,
                         const std::string& type, std::int64_t account, bool operator_contact,
                         const std::string& contact, std::int64_t phone) {
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    EXPECT_EQ(p.Open(), 0);
    EXPECT_EQ(p.PrimeRecord(), 0);
    const RecordView f = p.Fields();
    f.set_text("SLIPNAME_01", name);
    f.set_text("SLIPNAME_02", name2);
    // Both payers share this address. Province and country are not set here, although the expected
    // summary shows BC and CAN.
    f.set_text("SLIPADDR_01", "12 Harbour Rd");
    f.set_text("SLIPCITY", "Victoria");
    f.set_text("SLIPPCODE", "V8W 1A1");
    f.set_text("USER_ID", id);
    // Decides which return the payer belongs to. Both payers are tagged, but run("1") files only
    // the one whose type is "1".
    f.set_text("DATAORGAMCXL", type);
    f.set_decimal("BUSNUMPD7A", Decimal::from_int(account));
    f.set_integer("CONTACTDEFAULT", operator_contact ? 1 : 0);
    f.set_text("CONTACTNAME", contact);
    f.set_decimal("CONTACTPHONE", Decimal::from_int(phone));
    // The number is already in the record after PrimeRecord, so it is read before Insert and
    // handed to recipients and tags. The helper returns a value, which rules out ASSERT, hence the
    // EXPECT checks.
    const std::int32_t number = static_cast<std::int32_t>(f.integer("AUTOINC"));
    EXPECT_EQ(p.Insert(), 0);
    p.Close();
    return number;
  }

  std::int32_t add_recipient(std::int32_t payer, const Recipient& r) {
    dictionary::DictionaryFile& e = file(RecordType::Employee);
    EXPECT_EQ(e.Open(), 0);
    EXPECT_EQ(e.PrimeRecord(), 0);
    const RecordView f = e.Fields();
    f.set_integer("PAYERAUTOINC", payer);
    f.set_text("SURNAME_1", r.surname);
    f.set_text("GIVEN_1", r.given);
    f.set_text("INITIAL_1", r.initial);
    f.set_text("NAME_01", r.surname + " " + r.given);
    f.set_text("ADDR_01", r.addr1);
    f.set_text("CITY", r.city);
    f.set_text("PROV", r.prov);
    f.set_text("PCODE", r.pcode);
    f.set_text("COUNTRY_CODE", r.country_code);
    f.set_integer("PDL_COUNTRY", r.pdl_country);
    f.set_integer("SIN_1", r.sin);
    f.set_text("USER_ID", r.user_id);
    f.set_integer("T4E_07_REPAYMENTRATE", r.rate);
    f.set_integer("PRINT_T4E", r.print ? 1 : 0);
    // A misspelt field name makes set_decimal return false, and the failure then prints that name.
    for (const Box& b : r.boxes) EXPECT_TRUE(f.set_decimal(b.field, *Decimal::parse(b.amount))) << b.field;
    const std::int32_t number = static_cast<std::int32_t>(f.integer("AUTOINC"));
    EXPECT_EQ(e.Insert(), 0);
    e.Close();
    recipients.push_back(number);
    return number;
  }

  void tag(std::int32_t payer, const std::string& name, std::int32_t user = 1) {
    dictionary::DictionaryFile& t = file(RecordType::TagFile_);
    ASSERT_EQ(t.Open(), 0);
    // Starts from a cleared record, not a primed one, so what identifies the tag (user, job,
    // payer) is set by hand below.
    t.Instance().clear_record();
    const RecordView f = t.Fields();
    f.set_integer("USR", user);
    f.set_integer("TBL", records::job::kInternetFile);
    f.set_integer("PTR", payer);
    f.set_integer("PAYERAUTOINC", payer);
    f.set_text("SUMNAME", name);
    ASSERT_EQ(t.Insert(), 0);
    t.Close();
  }

  // ---- a run ----
  InterimRequest request(const std::string& type = "1") {
    InterimRequest r = InterimRequest::from_globals();
    r.return_type = type;
    return r;
  }
  // The second value must match the sbmt_ref_id in the expected return.
  XmlRequest xml_request() { return {data.file(kXmlName), "48213377"}; }
  FilingRunOutcome run(const std::string& type = "1", FilingProgress* progress = nullptr) {
    NoProgress none;
    // The run takes a reference, so a null pointer is replaced by a local progress that outlives
    // the call.
    return RunInternetFiling(request(type), xml_request(), progress ? *progress : none);
  }

  // ---- what a run leaves ----
  std::string interim_path() const { return work.file(kInterimReturnName); }
  std::string summary_path() const { return work.file(kSummaryWorkName); }
  std::string xml_path() const { return data.file(kXmlName); }
  // A file that cannot be opened gives an empty string, just like an empty file; exists() tells
  // them apart.
  static std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<std::string> records_of(const std::string& path, std::size_t length) {
    const std::string all = bytes_of(path);
    std::vector<std::string> out;
    // Only whole records are returned, and length must not be 0. For 25 bytes and length 10 the
    // result is two records, and the check below fails on the remaining 5 bytes.
    for (std::size_t at = 0; at + length <= all.size(); at += length) out.push_back(all.substr(at, length));
    EXPECT_EQ(all.size() % length, 0u) << path;
    return out;
  }
  // The XML return's lines; every one must end with CR LF.
  std::vector<std::string> xml_lines() const {
    const std::string all = bytes_of(xml_path());
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < all.size()) {
      const std::size_t end = all.find("\r\n", at);
      if (end == std::string::npos) {
        ADD_FAILURE() << "a line without CR LF at byte " << at;
        break;
      }
      out.push_back(all.substr(at, end - at));
      // Steps over both CR and LF. A final CR LF ends the loop without adding an empty last line,
      // and a missing file gives no lines and no failure.
      at = end + 2;
    }
    return out;
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
  static int mode_of(const std::string& path) {
    struct stat st {};
    // No real mode is -1, so a missing file fails a comparison with 0600.
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
  }
  // A real XML parser's verdict over the file, read in the encoding it
  // declares (this libxml2 has no option to force one).
  static int xmllint(const std::string& path) {
    const std::string command = "xmllint --noout '" + path + "'";
    // Zero means xmllint ran and accepted the file. Anything else may also mean the tool could not
    // be started.
    return std::system(command.c_str());
  }
  // The document as the parser re-encodes it in UTF-8: what it decoded.
  static std::string xmllint_utf8(const std::string& path) {
    const std::string command = "xmllint --encode UTF-8 '" + path + "'";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      // Reads until the pipe is drained. If popen fails, the result is empty.
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
      ::pclose(p);
    }
    return out;
  }

  static constexpr const char* kXmlName = "T4E-2015-ORG-001-48213377.xml";
  std::int32_t obrien = 0;
  std::int32_t northern = 0;
  // After the constructor, indexes 0 to 3 are the recipients of obrien and 4 and 5 those of
  // northern.
  std::vector<std::int32_t> recipients;  // in the order added
};

}  // namespace brenvik::filing::testing
