// Sound table files, hand-assembled, give no problem, through the library and
// through the command.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "bqtcheck/page_image.h"
#include "command_runner.h"
#include "table_fixture.h"

namespace brenvik::bqtcheck {
namespace {

using fixture::Bytes;

// The file is held as a function, so it is laid out only when a test asks for it, and each test
// gets its own copy.
struct SoundCase {
  const char* name;
  std::function<Bytes()> build;
};

// Joins the problems into the text a user would see, so that comparing with an empty string prints
// every unexpected problem when a test fails.
std::string lines(const std::vector<Problem>& problems) {
  std::string text;
  for (const Problem& p : problems) text += format_problem("file", p) + "\n";
  return text;
}

const std::vector<SoundCase>& sound_cases() {
  static const std::vector<SoundCase> cases = {
      {"empty new file", [] { return Bytes{}; }},
      {"header without pages", [] { return fixture::build(fixture::TableSpec{}); }},
      {"one leaf with the LowEntry", [] { return fixture::build(fixture::one_leaf()); }},
      {"two levels over two size classes", [] { return fixture::build(fixture::two_levels()); }},
      {"packed page", [] { return fixture::build(fixture::packed_leaf()); }},
      {"pending journal", [] { return fixture::one_leaf_with_journal(); }},
      {"journal bytes left after the end of data",
       [] {
         // The leaf file is 512 + 256 = 768 bytes and its header puts the end of data at 768, so
         // the 1024 bytes of 0x55 lie wholly beyond what the header claims.
         Bytes file = fixture::build(fixture::one_leaf());
         file.resize(file.size() + 1024, 0x55);
         return file;
       }},
  };
  return cases;
}

TEST(SoundFiles, GiveNoProblem) {
  for (const SoundCase& c : sound_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(check_table_bytes(c.build())), "");
  }
}

TEST(SoundFiles, CommandExitsZeroSilently) {
  testing::TempDir dir;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < sound_cases().size(); ++i) {
    // The index keeps the file names distinct, since all the files must exist together for the
    // single run below.
    paths.push_back(dir.file("sound" + std::to_string(i) + ".bqt"));
    fixture::write_file(paths.back(), sound_cases()[i].build());
    EXPECT_EQ(lines(check_table_file(paths.back())), "") << sound_cases()[i].name;
  }
  // One run takes every path, so this also covers several files on one command line; a problem in
  // any of them would show in the output.
  const fixture::CommandResult result = fixture::run_bqtcheck(paths);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

// The checker's own encoder reproduces the hand-made images byte for byte, so
// the two agree on the format independently of each other.
TEST(SoundFiles, HandMadePagesAreTheCanonicalEncoding) {
  struct PageCase {
    const char* name;
    fixture::PageSpec spec;
  };
  const std::vector<PageCase> cases = {
      {"leaf", fixture::leaf_a()},
      {"interior", fixture::two_levels_root()},
      {"two-block leaf", fixture::two_levels_leaf_right()},
      {"packed leaf", fixture::packed_leaf_page()},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes image = fixture::page_image(3, c.spec);
    const PageCheck check = check_page_image(image, fixture::block_offset(3));
    // ASSERT rather than EXPECT, because the encoder call below dereferences the page.
    ASSERT_TRUE(check.page.has_value());
    EXPECT_TRUE(check.faults.empty());
    // Only the offset, level and entries go in, so the encoder must work out the lengths,
    // estimate, child list, packing and 0xB0 tail again. Block 3 puts the page at offset 3 * 256 +
    // 512 = 1280.
    EXPECT_EQ(encode_page_image(fixture::block_offset(3), check.page->level, check.page->entries), image);
  }
}

}  // namespace
}  // namespace brenvik::bqtcheck
