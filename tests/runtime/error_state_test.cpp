/*
 * Pins the runtime's error codes to their texts and checks how an ErrorState keeps one error
 * together with its detail and file. The text tests compare the lookup functions and the full
 * table with a list written out by hand. The fixture tests report a failure through three setters
 * on one ErrorState and then overwrite, clear or restore it. The order of the setters matters:
 * set_error starts a new error and empties what the other two filled.
 */
#include "runtime/error_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/error_texts.h"

namespace brenvik::runtime {
namespace {

// One row of the hand-written list below. The rows must stay in ascending order of code, because
// the tests match them by index with both the plain numbers and the library's table.
struct CodeText {
  int code;
  const char* text;
};

// The runtime's codes and texts, written out independently of the table.
const std::vector<CodeText> kExpected = {
    {kFileNotFound, "File Not Found"},
    {kAccessDenied, "Access Denied"},
    {kInsufficientMemory, "Insufficient Memory"},
    {kFileAlreadyLocked, "File Is Already Locked"},
    {kRecordNotAvailable, "Record Not Available"},
    {kRecordNotFound, "Record Not Found"},
    {kInvalidDataFile, "Invalid Data File"},
    {kFileNotOpen, "File Not Open"},
    {kInvalidKeyFile, "Invalid Key File"},
    {kCreatesDuplicateKey, "Creates Duplicate Key"},
    {kRecordAlreadyHeld, "Record Is Already Held"},
    {kInvalidFilename, "Invalid Filename"},
    {kKeyFileMustBeRebuilt, "Key File Must Be Rebuilt"},
    {kInvalidRecordDeclaration, "Invalid Record Declaration"},
    {kFileAlreadyOpen, "File Already Open"},
    {kNoCreateAttribute, "No Create Attribute"},
    {kLogoutAlreadyActive, "LOGOUT Already Active"},
    {kExclusiveAccessRequired, "Exclusive Access Required"},
    {kInvalidFieldTypeDescriptor, "Invalid Field Type Descriptor"},
    {kInvalidIndexString, "Invalid Index String"},
    {kInvalidNumberOfParameters, "Invalid Number Of Parameters"},
    {kUnsupportedFileDriverFunction, "Unsupported File Driver Function"},
    {kRecordChangedByAnotherStation, "Record Changed By Another Station"},
    {kFileSystemError, "File System Error"},
    {kLogoutNotActive, "LOGOUT Not Active"},
    {kBuildInProgress, "BUILD In Progress"},
    {kDiskFull, "Disk Full"},
};

TEST(ErrorTexts, EveryCodeHasItsTextAndTheTableHoldsNoOthers) {
  // The list above uses the constants by name, so only these plain numbers notice a renumbered
  // one: the sixth row, kRecordNotFound, must be 35.
  const std::vector<int> numbers = {2,  5,  8,  32, 33, 35, 36, 37, 38, 40, 43, 45, 46,
                                    47, 52, 54, 56, 63, 75, 76, 78, 80, 89, 90, 91, 92, 112};
  ASSERT_EQ(kExpected.size(), numbers.size());
  for (std::size_t i = 0; i < kExpected.size(); ++i) {
    const CodeText& c = kExpected[i];
    EXPECT_EQ(c.code, numbers[i]) << c.text;
    EXPECT_TRUE(is_known_error_code(c.code)) << c.code;
    EXPECT_EQ(error_text_for(c.code), c.text) << c.code;

    ErrorState state;
    state.set_error(c.code);
    EXPECT_EQ(state.error_code(), c.code);
    EXPECT_EQ(state.error_text(), c.text);
  }
  // The loop above proves that no expected code is missing. Equal size and equal rows in the same
  // order prove that the table has no extra code, and that it is sorted by code as well.
  const auto table = known_error_texts();
  ASSERT_EQ(table.size(), kExpected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].code, kExpected[i].code);
    EXPECT_EQ(table[i].text, kExpected[i].text);
  }
}

TEST(ErrorTexts, NoErrorIsEmptyAndUnknownCodesAreNamedByNumber) {
  EXPECT_EQ(error_text_for(kNoError), "");
  EXPECT_FALSE(is_known_error_code(kNoError));
  // 34 falls in the gap between 33 and 35, and 93 comes just after 92, so a lookup that settled
  // for the nearest code would fail. A negative number keeps its sign in the text.
  const std::vector<std::pair<int, std::string>> unknown = {
      {1, "Unknown Error (1)"}, {34, "Unknown Error (34)"}, {93, "Unknown Error (93)"},
      {-1, "Unknown Error (-1)"}, {100000, "Unknown Error (100000)"}};
  for (const auto& [code, text] : unknown) {
    EXPECT_FALSE(is_known_error_code(code)) << code;
    EXPECT_EQ(error_text_for(code), text);
  }
}

class ErrorStateTest : public ::testing::Test {
 protected:
  // A failure as a driver reports it: code, then detail, then file.
  void fail_on_file(int code) {
    // Has to come first: set_error drops the detail and file of the error before, so calling it
    // last would leave only the code.
    state.set_error(code);
    state.set_file_error("23", "disk full");
    state.set_error_file(&file_block, "T4EP150.BQT");
  }

  ErrorState state;
  // Only the address matters, as the identity of the file; the value is never read.
  int file_block = 0;  // stands in for a file control block
};

TEST_F(ErrorStateTest, StartsWithNoError) {
  EXPECT_EQ(state, ErrorState{});
  EXPECT_EQ(state.error_code(), 0);
  EXPECT_EQ(state.error_text(), "");
  EXPECT_EQ(state.file_error_code(), "");
  EXPECT_EQ(state.file_error_text(), "");
  EXPECT_EQ(state.error_file(), ErrorFile{});
}

TEST_F(ErrorStateTest, KeepsTheDetailAndFileOfTheCurrentError) {
  fail_on_file(kFileSystemError);
  EXPECT_EQ(state.error_code(), kFileSystemError);
  EXPECT_EQ(state.error_text(), "File System Error");
  EXPECT_EQ(state.file_error_code(), "23");
  EXPECT_EQ(state.file_error_text(), "disk full");
  EXPECT_EQ(state.error_file().id, &file_block);
  EXPECT_EQ(state.error_file().name, "T4EP150.BQT");
}

TEST_F(ErrorStateTest, ANewErrorDropsTheDetailAndFileOfTheOneBefore) {
  fail_on_file(kFileSystemError);
  state.set_error(kRecordNotFound);
  EXPECT_EQ(state.error_code(), kRecordNotFound);
  EXPECT_EQ(state.error_text(), "Record Not Found");
  EXPECT_EQ(state.file_error_code(), "");
  EXPECT_EQ(state.file_error_text(), "");
  EXPECT_EQ(state.error_file().id, nullptr);
  EXPECT_EQ(state.error_file().name, "");
}

TEST_F(ErrorStateTest, ClearErrorResetsEverything) {
  fail_on_file(kAccessDenied);
  state.clear_error();
  EXPECT_EQ(state, ErrorState{});
}

TEST_F(ErrorStateTest, RestoreBringsBackTheSavedErrorWhole) {
  fail_on_file(kCreatesDuplicateKey);
  const ErrorState saved = state.save();

  // Code, detail and file all change between save and restore: set_error empties the detail and
  // the next line names another file. A restore that forgot one of them would show in the checks
  // below.
  state.set_error(kFileNotOpen);
  state.set_error_file(nullptr, "OTHER");
  state.restore(saved);

  EXPECT_EQ(state.error_code(), kCreatesDuplicateKey);
  EXPECT_EQ(state.error_text(), "Creates Duplicate Key");
  EXPECT_EQ(state.file_error_text(), "disk full");
  EXPECT_EQ(state.error_file().id, &file_block);
  EXPECT_EQ(state, saved);

  state.clear_error();  // the saved copy is a value, not a view
  EXPECT_EQ(saved.error_code(), kCreatesDuplicateKey);
}

}  // namespace
}  // namespace brenvik::runtime
