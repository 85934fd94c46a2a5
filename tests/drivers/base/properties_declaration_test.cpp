// The property answers for the program's Payer and Employee declarations,
// asked through the runtime's file statements of a driver built on the base
// library, and checked against the dictionary's own declaration tables.

#include <gtest/gtest.h>

#include <string>

#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "drivers/base/property_driver.h"
#include "runtime/file_statements.h"

namespace brenvik::drivers {
namespace {

using dictionary::RecordType;
using runtime::TypeCode;

struct Declared {
  explicit Declared(RecordType type)
      : instance(dictionary::make_file_instance(type)), file(driver, instance->control_block()) {}
  std::string get(int property, std::int32_t index = 0) {
    return runtime::file_get_property(instance->control_block(), std::to_string(property), index);
  }
  std::string key(std::size_t k, int property, std::int32_t index = 0) {
    return runtime::file_get_property_key(instance->control_block(), instance->keys()[k], std::to_string(property),
                                          index);
  }
  testing::PropertyDriver driver;
  std::unique_ptr<dictionary::FileInstance> instance;
  testing::DriverFile file;
};

// The element size the declaration gives, and the size property's answer for it.
std::string expected_size(const dictionary::FieldDecl& f) {
  if (f.type == TypeCode::Decimal) return std::to_string(2 * f.length - 1);
  return std::to_string(f.size());
}

struct FileCase {
  RecordType type;
  int property;
  std::int32_t index;
  std::string expected;
};

TEST(DeclarationProperties, FileAnswers) {
  const std::vector<FileCase> cases = {
      // Record length, counts of fields, BLOBs and MEMOs.
      {RecordType::Payer, 29455, 0, "549"},
      {RecordType::Employee, 29455, 0, "335"},
      {RecordType::Payer, 29458, 0, "36"},
      {RecordType::Employee, 29458, 0, "38"},
      {RecordType::Payer, 29456, 0, "0"},
      {RecordType::Payer, 29457, 0, "0"},
      // Attributes: both are THREAD and CREATE files without ENCRYPT, OEM or RECLAIM.
      {RecordType::Payer, 31893, 0, "1"},
      {RecordType::Payer, 31942, 0, "1"},
      {RecordType::Employee, 29459, 0, "0"},
      {RecordType::Employee, 29464, 0, "0"},
      {RecordType::Employee, 29465, 0, "0"},
      // The driver.
      {RecordType::Payer, 29453, 0, "BRISQUET"},
      {RecordType::Payer, 29454, 0, "1"},
      {RecordType::Payer, 29530, 0, ".bqt"},
      {RecordType::Payer, 29512, 24, "1"},   // NEXT is handled
      {RecordType::Payer, 29512, 13, "0"},   // EMPTY is not
      {RecordType::Payer, 29513, 18, "1"},   // STRING is stored
      {RecordType::Payer, 29513, 11, "0"},   // PDECIMAL is not
      // State of a fresh file.
      {RecordType::Employee, 29440, 0, ""},  // record order
      {RecordType::Employee, 29529, 0, ""},  // no duplicate
      {RecordType::Employee, 29444, 0, "0"},
      {RecordType::Employee, 29445, 0, "0"},
      {RecordType::Employee, 29446, 0, "0"},
      {RecordType::Employee, 29447, 0, "0"},
      {RecordType::Employee, 29522, 0, "0"},
      {RecordType::Employee, 29443, 0, ""},  // not tracing
      {RecordType::Employee, 29510, 0, ""},
      {RecordType::Employee, 29463, 0, ""},  // no table picked
      {RecordType::Employee, 29460, 0, ""},  // no driver string declared
      // Addresses are never given out: only the record length is real.
      {RecordType::Payer, 29515, 0, "0:549:0"},
      {RecordType::Employee, 29515, 0, "0:335:0"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.property) + " index " + std::to_string(c.index));
    Declared d(c.type);
    EXPECT_EQ(d.get(c.property, c.index), c.expected);
    EXPECT_TRUE(d.driver.own_calls.empty());
  }
}

TEST(DeclarationProperties, FeatureBit22FollowsTheRegistrationRecord) {
  Declared d(RecordType::Payer);
  const bool bit = ((kTableDriverDescription.feature_bits >> 22) & 1) != 0;
  EXPECT_EQ(d.get(29508), bit ? "1" : "0");
}

TEST(DeclarationProperties, FileNameIsTheOneTheFileIsOpenedUnder) {
  Declared d(RecordType::Employee);
  d.instance->set_file_name("/data/ACME.EMP");
  EXPECT_EQ(d.get(29462), "/data/ACME.EMP");
}

// Every field of both declarations: label, type, size, places, GROUP
// entries, elements, OVER, external name and picture.
TEST(DeclarationProperties, EveryFieldAnswersAsDeclared) {
  for (RecordType type : {RecordType::Payer, RecordType::Employee}) {
    const dictionary::RecordTypeDecl& decl = dictionary::record_type(type);
    SCOPED_TRACE(std::string(decl.name));
    Declared d(type);
    const auto& fields = decl.layout->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const dictionary::FieldDecl& f = fields[i];
      const auto n = static_cast<std::int32_t>(i + 1);
      SCOPED_TRACE(std::string(f.name));
      EXPECT_EQ(d.get(29463, n), std::string(decl.prefix) + ":" + std::string(f.name));
      EXPECT_EQ(d.get(31745, n), runtime::type_name(static_cast<std::uint8_t>(f.type)));
      EXPECT_EQ(d.get(31929, n), expected_size(f));
      EXPECT_EQ(d.get(29474, n), f.type == TypeCode::Decimal ? std::to_string(f.places) : "");
      EXPECT_EQ(d.get(29458, n), f.type == TypeCode::Group ? std::to_string(f.members) : "1");
      EXPECT_EQ(d.get(29475, n), "0");
      EXPECT_EQ(d.get(29476, n), "0");
      EXPECT_EQ(d.get(29462, n), "");
      EXPECT_EQ(d.get(29523, n), std::string(f.picture));
    }
    // Beyond the last field nothing is answered, and nothing goes to the driver.
    const auto beyond = static_cast<std::int32_t>(fields.size() + 1);
    EXPECT_EQ(d.get(29463, beyond), "");
    EXPECT_EQ(d.get(31745, beyond), "");
    EXPECT_TRUE(d.driver.own_calls.empty());
  }
}

// A few answers written out, so a fault shared by the declaration table and
// the reading of it still shows.
TEST(DeclarationProperties, FieldSpotChecks) {
  struct Case {
    RecordType type;
    int property;
    std::int32_t field;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {RecordType::Employee, 31745, 3, "STRING"},
      {RecordType::Employee, 31929, 3, "6"},
      {RecordType::Employee, 31745, 4, "GROUP"},
      {RecordType::Employee, 29458, 4, "12"},
      {RecordType::Employee, 29463, 22, "EMP:T4E_14_TOTALBENEFITSPAID"},
      {RecordType::Employee, 31929, 22, "9"},  // DECIMAL(9,2) in 5 bytes
      {RecordType::Employee, 29474, 22, "2"},
      {RecordType::Employee, 31745, 21, "BYTE"},
      {RecordType::Employee, 29474, 1, ""},    // a LONG has no places
      {RecordType::Payer, 31745, 19, "DECIMAL"},
      {RecordType::Payer, 31929, 19, "13"},  // BUSNUMPD7A: 7 bytes
      {RecordType::Payer, 29474, 19, "0"},
      {RecordType::Payer, 31929, 17, "255"},  // the MEMO string field
      {RecordType::Payer, 31745, 16, "SHORT"},
      {RecordType::Payer, 31929, 16, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.property) + " field " + std::to_string(c.field));
    Declared d(c.type);
    EXPECT_EQ(d.get(c.property, c.field), c.expected);
  }
}

// Every key of both declarations: label, components (field numbers and
// direction), flags and kind.
TEST(DeclarationProperties, EveryKeyAnswersAsDeclared) {
  using dictionary::KeyDecl;
  for (RecordType type : {RecordType::Payer, RecordType::Employee}) {
    const dictionary::RecordTypeDecl& decl = dictionary::record_type(type);
    SCOPED_TRACE(std::string(decl.name));
    Declared d(type);
    ASSERT_EQ(d.instance->keys().size(), decl.layout->keys.size());
    for (std::size_t k = 0; k < decl.layout->keys.size(); ++k) {
      const KeyDecl& key = decl.layout->keys[k];
      SCOPED_TRACE(std::string(key.name));
      const auto flag = [&](std::uint32_t bit) { return (key.flags & bit) != 0 ? "1" : "0"; };
      EXPECT_EQ(d.key(k, 29463), key.label(decl.prefix));
      EXPECT_EQ(d.key(k, 29462), "");
      EXPECT_EQ(d.key(k, 29466), std::to_string(key.component_count));
      EXPECT_EQ(d.key(k, 29467), flag(runtime::kKeyDup));
      EXPECT_EQ(d.key(k, 29468), flag(runtime::kKeyOpt));
      EXPECT_EQ(d.key(k, 29469), flag(runtime::kKeyNoCase));
      EXPECT_EQ(d.key(k, 29470), flag(runtime::kKeyPrimary));
      EXPECT_EQ(d.key(k, 31745), "KEY");
      EXPECT_EQ(d.key(k, 29478), "0");  // no address of the file control block
      for (std::uint8_t c = 0; c < key.component_count; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(d.key(k, 29471, c + 1), std::to_string(key.components[c]));
        EXPECT_EQ(d.key(k, 29472, c + 1), "1");
      }
      // Components outside the key answer nothing.
      EXPECT_EQ(d.key(k, 29471, key.component_count + 1), "");
      EXPECT_EQ(d.key(k, 29471, 0), "");
      EXPECT_EQ(d.key(k, 29472, key.component_count + 1), "");
      // The field property 31851 names key n by its number.
      EXPECT_EQ(d.get(31851, static_cast<std::int32_t>(k + 1)), std::to_string(k + 1));
    }
    EXPECT_EQ(d.get(31851, static_cast<std::int32_t>(decl.layout->keys.size() + 1)), "");
    EXPECT_TRUE(d.driver.own_calls.empty());
  }
}

TEST(DeclarationProperties, EmployeeKeyNameComponentsWrittenOut) {
  Declared d(RecordType::Employee);
  EXPECT_EQ(d.key(0, 29463), "EMP:KEYNAME");
  EXPECT_EQ(d.key(0, 29466), "3");
  EXPECT_EQ(d.key(0, 29471, 1), "1");  // PAYERAUTOINC
  EXPECT_EQ(d.key(0, 29471, 2), "8");  // NAME_01
  EXPECT_EQ(d.key(0, 29471, 3), "2");  // AUTOINC
  EXPECT_EQ(d.key(2, 29470), "1");     // KEYAUTOINC is the primary key
  EXPECT_EQ(d.key(3, 29467), "1");     // KEYPAYER allows duplicates
}

// SETPROPERTYkey sets nothing and answers 0.
TEST(DeclarationProperties, KeySetChangesNothing) {
  Declared d(RecordType::Employee);
  EXPECT_EQ(runtime::file_set_property_key(d.instance->control_block(), d.instance->keys()[0], "29463", "OTHER"), 0);
  EXPECT_EQ(d.driver.last_error, 0);
  EXPECT_EQ(d.key(0, 29463), "EMP:KEYNAME");
}

}  // namespace
}  // namespace brenvik::drivers
