// A path from the system as the program's text: its UTF-8 letters in
// Windows-1252, once.

#include <gtest/gtest.h>

#include "platform/path_text.h"

namespace brenvik::platform {
namespace {

TEST(PathText, SystemPathsBecomeTextForDisplayAndPrint) {
  struct Case {
    const char* system;
    const char* text;
  };
  const Case cases[] = {
      {"/home/office/Brenvik/", "/home/office/Brenvik/"},
      {"/tmp/\xC3\xBC path/\xC3\x89" "b\xC3\xA8ne/", "/tmp/\xFC path/\xC9" "b\xE8ne/"},
      // A letter the chart lacks: shown as '?', the rest kept.
      {"/data/\xC5\x81ukasz/", "/data/?ukasz/"},
      // A name that is not UTF-8 is taken to be in the chart already.
      {"/data/\xE9t\xE9/", "/data/\xE9t\xE9/"},
  };
  for (const Case& c : cases) EXPECT_EQ(path_text(c.system), c.text) << c.system;
}

}  // namespace
}  // namespace brenvik::platform
