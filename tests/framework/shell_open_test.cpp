// ShellOpen hands only web and mail addresses to the desktop, whole, and
// says so when it refuses or the desktop fails.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/error_reporter.h"
#include "framework/shell_open.h"
#include "platform/shell_open.h"
#include "support/temp_dir.h"

namespace brenvik::framework {
namespace {

// Stands in for the desktop: it records each target and returns a result the test can set, where 0
// means success.
class FakeOpener : public platform::ShellOpener {
 public:
  int open(const std::string& target) override {
    opened.push_back(target);
    return answer;
  }
  std::vector<std::string> opened;
  int answer = 0;
};

class ShellOpenTest : public ::testing::Test {
 protected:
  ShellOpenTest() {
    error_reporter().SetMessageBox([this](runtime::MessageBoxRequest r) {
      boxes.push_back(r.title + "|" + r.text);
      return r.default_button;
    });
  }
  // Both hooks are global and would outlive the test. The message handler captures this fixture,
  // and the opener may point to a fake local to the test body, so both are reset here.
  ~ShellOpenTest() override {
    error_reporter().SetMessageBox(nullptr);
    platform::set_shell_opener(nullptr);
  }
  std::vector<std::string> boxes;
};

TEST_F(ShellOpenTest, OnlyWebAndMailAddressesReachTheDesktopWithoutTrailingBlanks) {
  FakeOpener fake;
  platform::set_shell_opener(&fake);
  struct Case {
    std::string text;
    bool opened;
  };
  const std::vector<Case> cases = {
      {"https://www.canada.ca/en/revenue-agency.html   ", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"mailto:office@example.org", true},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"https://example.org/" + std::string(236, 'a'), false},  // 256 characters: refused, never cut
      {"https://example.org/" + std::string(235, 'a') + "   ", true},  // 255 once the blanks go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    fake.opened.clear();
    boxes.clear();
    EXPECT_EQ(ShellOpen(c.text), c.opened);
    if (c.opened) {
      std::string expected = c.text;
      while (!expected.empty() && expected.back() == ' ') expected.pop_back();
      EXPECT_EQ(fake.opened, std::vector<std::string>{expected});
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_TRUE(fake.opened.empty());
      // A refusal is shown to the user exactly once, for an empty text too.
      EXPECT_EQ(boxes.size(), 1u);
    }
  }
}

TEST_F(ShellOpenTest, AFailingDesktopIsReported) {
  FakeOpener fake;
  // A nonzero answer from the opener makes ShellOpen return false, and the message must carry both
  // the code and the address.
  fake.answer = 3;
  platform::set_shell_opener(&fake);
  EXPECT_FALSE(ShellOpen("https://example.org"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("error 3"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("https://example.org"), std::string::npos) << boxes[0];
}

TEST_F(ShellOpenTest, TheRealOpenerIsNeverStartedForARefusedText) {
  // No fake: a refused text must be stopped before any program starts.
  EXPECT_FALSE(ShellOpen("file:///etc/passwd"));
  // An address further on in the text does not count; the text has to begin with the scheme.
  EXPECT_FALSE(ShellOpen("xdg-open https://example.org"));
  EXPECT_EQ(boxes.size(), 2u);
}

// The three refusals each fail one condition: a path that is not absolute, a file that does not
// exist, and a folder. The page created afterwards meets them all and reaches the opener as a
// plain path, without a file: prefix.
TEST_F(ShellOpenTest, FilesMustExistAndBeNamedInFull) {
  FakeOpener fake;
  platform::set_shell_opener(&fake);
  EXPECT_FALSE(ShellOpenFile("relative/page.htm"));
  EXPECT_FALSE(ShellOpenFile("/no/such/page.htm"));
  EXPECT_FALSE(ShellOpenFile("/tmp"));  // not a regular file
  EXPECT_TRUE(fake.opened.empty());
  testing::TempDir dir;
  const std::string page = dir.file("page.htm");
  std::ofstream(page) << "<p>help</p>";
  EXPECT_TRUE(ShellOpenFile(page));
  EXPECT_EQ(fake.opened, std::vector<std::string>{page});
}

}  // namespace
}  // namespace brenvik::framework
