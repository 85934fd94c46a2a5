// A run of thousands of slips driven by brvscript to a PDF, as an office of
// that size runs it: every page is there at the end. Built only without
// sanitizers (the Release step of the checks runs it): under them the run
// alone takes minutes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/brvscript_process.h"
#include "support/generated_office.h"
#include "support/pdf_words.h"

namespace brenvik::testing {
namespace {

// The page count pdfinfo reads from the file, -1 when it cannot.
long pdf_page_count(const std::string& pdf, const std::string& scratch) {
  const std::string out = scratch + "/info.txt";
  if (std::system(("pdfinfo '" + pdf + "' > '" + out + "'").c_str()) != 0) return -1;
  const std::string info = read_whole_file(out);
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atol(info.c_str() + at + 6);
}

class SlipRunVolume : public ::testing::Test, protected BrvscriptProcess {};

TEST_F(SlipRunVolume, FiveThousandSlipsDrivenByScriptEndWithAllTheirPages) {
  constexpr int kPayers = 10;
  constexpr int kPerPayer = 500;
  ASSERT_TRUE(generate_office(work.path(), BRENVIK_BIN_DIR, {kPayers, kPerPayer}));
  const std::string out = run(
      "menu Forms/T4E/Slips - Select Payers\n"
      "press Tag All\n"
      "press Continue\n"
      "check Employee on\n"
      "preview print\n"
      "press Continue\n"
      "wait\n");
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
  EXPECT_NE(out.find("preview \"Forms Preview\" 5000 pages: printed"), std::string::npos) << out;
  EXPECT_NE(out.find("print \"FormT4ESlip2upPlain\" 5000 pages on "), std::string::npos) << out;
  const std::string pdf = pdfs.path() + "/FormT4ESlip2upPlain-1.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << out;
  EXPECT_EQ(pdf_page_count(pdf, scratch.path()), kPayers * kPerPayer);
  // The first recipient on the first page, the last on the last.
  const std::string first_and_last = scratch.path() + "/ends.txt";
  ASSERT_EQ(std::system(("pdftotext -f 1 -l 1 '" + pdf + "' '" + first_and_last + "'").c_str()), 0);
  EXPECT_NE(read_whole_file(first_and_last).find("Surname000000"), std::string::npos);
  ASSERT_EQ(std::system(("pdftotext -f 5000 -l 5000 '" + pdf + "' '" + first_and_last + "'").c_str()), 0);
  EXPECT_NE(read_whole_file(first_and_last).find("Surname004999"), std::string::npos);
}

}  // namespace
}  // namespace brenvik::testing
