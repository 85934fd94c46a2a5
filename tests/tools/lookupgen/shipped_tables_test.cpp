// The Lookup tables the build leaves beside the program, read back through
// the table driver: the entry numbers the program relies on, the codes of the
// coded topics, the two languages alike but for their descriptions, and both
// files sound to the independent checker.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "lookup_reader.h"
#include "platform/codepage.h"

namespace brenvik::lookupgen::testing {
namespace {

const std::string kBinDir = BRENVIK_BIN_DIR;

class ShippedTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : {"English.BQT", "French.BQT"}) {
      LookupReader reader(kBinDir + name);
      ASSERT_EQ(reader.open_error(), 0) << name;
      rows_[name] = reader.all(LookupReader::kByNumber);
    }
  }
  static const std::vector<Row>& english() { return rows_["English.BQT"]; }
  static const std::vector<Row>& french() { return rows_["French.BQT"]; }
  static std::vector<Row> topic(const std::vector<Row>& rows, std::int32_t t) {
    std::vector<Row> out;
    for (const Row& r : rows)
      if (r.topic == t) out.push_back(r);
    return out;
  }
  static std::set<std::string> codes(const std::vector<Row>& rows, std::int32_t t) {
    std::set<std::string> out;
    for (const Row& r : topic(rows, t)) out.insert(r.code);
    return out;
  }
  static inline std::map<std::string, std::vector<Row>> rows_;
};

TEST_F(ShippedTables, TheNumbersTheProgramReliesOn) {
  for (const char* name : {"English.BQT", "French.BQT"}) {
    SCOPED_TRACE(name);
    LookupReader reader(kBinDir + name);
    struct Fixed {
      std::int32_t number;
      std::int32_t topic;
      const char* code;
    };
    for (const Fixed& f : {Fixed{1, 1, "USA"}, Fixed{4, 1, "CAN"}, Fixed{183, 4, "BC"}, Fixed{190, 4, "QC"}}) {
      SCOPED_TRACE(f.number);
      const auto row = reader.by_number(f.number);
      ASSERT_TRUE(row.has_value());
      EXPECT_EQ(row->topic, f.topic);
      EXPECT_EQ(row->code, f.code);
      // And the way back, by topic and code, finds the same entry.
      const auto back = reader.by_code(f.topic, f.code);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(back->number, f.number);
    }
    EXPECT_TRUE(reader.by_code(4, "ZZ").has_value()) << "a foreign address needs ZZ in topic 4";
    EXPECT_TRUE(reader.by_code(4, "zz").has_value()) << "codes are looked up without regard to case";
    EXPECT_FALSE(reader.by_code(2, "ZZ").has_value());
    EXPECT_FALSE(reader.by_code(3, "ZZ").has_value());
  }
}

// The reconciliation report names its fourteen items by entry number, one
// per box; codes are the box numbers.
TEST_F(ShippedTables, ReconciliationItemsAre500To513InBoxOrder) {
  const std::vector<std::string> boxes = {"14", "15", "17", "18", "20", "21", "22",
                                          "23", "24", "26", "27", "30", "33", "36"};
  const std::vector<Row> items = topic(english(), 27);
  ASSERT_EQ(items.size(), boxes.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].number, static_cast<std::int32_t>(500 + i));
    EXPECT_EQ(items[i].code, boxes[i]);
    EXPECT_NE(items[i].desc.find(boxes[i]), std::string::npos) << items[i].desc;
  }
}

// In a coded topic the k-th entry in code order is the k-th choice of its
// drop list; its code is k and its English description names that choice.
TEST_F(ShippedTables, CodedTopicsGiveTheKthChoiceAsTheKthEntry) {
  const std::map<std::int32_t, std::vector<std::string>> meanings = {
      {7, {"English", "French"}},
      {9, {"Original", "Additional", "Amended"}},
      {10, {"Paper", "Magnetic", "Done"}},
      {14, {"Original", "Amended", "Cancelled"}},
      {15, {"Own returns", "Returns for others", "Own returns, purchased software", "Software vendor"}},
      {16, {"Filing for yourself", "Filing for other filers", "For yourself and other filers"}},
      {17, {"Revenu Qu\xE9" "bec forms", "Facsimiles from a third party", "Facsimiles of the transmitter",
            "Any combination of these"}},
  };
  for (const auto& [t, choices] : meanings) {
    SCOPED_TRACE(t);
    LookupReader reader(kBinDir + "English.BQT");
    std::vector<Row> in_code_order;
    for (const Row& r : reader.all(LookupReader::kByCode))
      if (r.topic == t) in_code_order.push_back(r);
    ASSERT_EQ(in_code_order.size(), choices.size());
    std::string list;  // as a drop list is filled: descriptions joined by "|"
    for (std::size_t k = 0; k < choices.size(); ++k) {
      EXPECT_EQ(in_code_order[k].code, std::to_string(k + 1));
      EXPECT_EQ(in_code_order[k].desc, choices[k]);
      list += (k == 0 ? "" : "|") + in_code_order[k].desc;
    }
    EXPECT_LE(list.size(), 255u) << "a drop list's text holds 255 characters";
  }
}

// The country rule: a code of topic 2 means Canada, one of topic 3 the
// United States; topic 4 holds exactly both and ZZ.
TEST_F(ShippedTables, ProvincesAndStatesMakeUpTopic4) {
  const std::set<std::string> provinces = codes(english(), 2);
  const std::set<std::string> states = codes(english(), 3);
  EXPECT_EQ(provinces, (std::set<std::string>{"AB", "BC", "MB", "NB", "NL", "NS", "NT", "NU", "ON", "PE", "QC",
                                               "SK", "YT"}));
  EXPECT_EQ(states.size(), 51u);  // fifty states and the District of Columbia
  EXPECT_TRUE(states.count("NY") == 1 && states.count("DC") == 1);
  std::set<std::string> both = provinces;
  for (const std::string& s : states) EXPECT_TRUE(both.insert(s).second) << s << " is in topics 2 and 3";
  both.insert("ZZ");
  EXPECT_EQ(codes(english(), 4), both);
}

TEST_F(ShippedTables, CountriesCarryThreeLetterCodes) {
  const std::vector<Row> countries = topic(english(), 1);
  EXPECT_GE(countries.size(), 240u);
  for (const Row& r : countries) {
    EXPECT_EQ(r.code.size(), 3u) << r.number;
    EXPECT_TRUE(std::all_of(r.code.begin(), r.code.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << r.code;
  }
  for (const char* code : {"GBR", "FRA", "DEU", "MEX", "JPN"}) EXPECT_EQ(codes(english(), 1).count(code), 1u) << code;
}

TEST_F(ShippedTables, BothLanguagesHoldTheSameEntriesAndDifferOnlyInDescriptions) {
  ASSERT_EQ(english().size(), french().size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < english().size(); ++i) {
    const Row& e = english()[i];
    const Row& f = french()[i];
    SCOPED_TRACE(e.number);
    ASSERT_EQ(std::tie(e.number, e.topic, e.code), std::tie(f.number, f.topic, f.code));
    EXPECT_EQ(e.image.substr(0, 12), f.image.substr(0, 12));
    if (e.desc != f.desc) ++differing;
  }
  EXPECT_GT(differing, english().size() / 4);
  LookupReader fr(kBinDir + "French.BQT");
  ASSERT_TRUE(fr.by_number(1).has_value());
  EXPECT_EQ(platform::cp1252_to_utf8(fr.by_number(1)->desc), "\xC3\x89tats-Unis");  // "États-Unis"
  LookupReader en(kBinDir + "English.BQT");
  EXPECT_EQ(en.by_number(1)->desc, "United States");
}

// Each key orders every record: no entry is left out of a key (the keys
// are optional, so an empty code or description would drop out unseen).
TEST_F(ShippedTables, EveryEntryIsInEveryKey) {
  for (const char* name : {"English.BQT", "French.BQT"}) {
    SCOPED_TRACE(name);
    LookupReader reader(kBinDir + name);
    const std::size_t n = rows_[name].size();
    EXPECT_EQ(reader.all(LookupReader::kByCode).size(), n);
    const std::vector<Row> by_desc = reader.all(LookupReader::kByDesc);
    EXPECT_EQ(by_desc.size(), n);
    EXPECT_TRUE(std::is_sorted(by_desc.begin(), by_desc.end(),
                               [](const Row& a, const Row& b) { return a.topic < b.topic; }));
  }
}

TEST_F(ShippedTables, TheCheckerFindsBothFilesSound) {
  for (const char* name : {"English.BQT", "French.BQT"}) {
    const std::string path = kBinDir + name;
    for (const bqtcheck::Problem& problem : bqtcheck::check_table_file(path))
      ADD_FAILURE() << bqtcheck::format_problem(path, problem);
  }
}

}  // namespace
}  // namespace brenvik::lookupgen::testing
