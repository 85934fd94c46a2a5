// Writes the seed corpus of fuzz_text_lines: a few well-formed text files and
// the edge cases of line reading (empty, no final line end, other line ends,
// TABs, Ctrl-Z inside, at the start and at the end of lines, quotes, a line
// longer than the records and the default buffer).
// Usage: fuzz_text_seeds DIR (DIR must exist).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Seed {
  const char* name;
  std::string bytes;
};

int run(const std::filesystem::path& dir) {
  using namespace std::string_literals;
  const std::string long_line(700, 'L');
  const std::vector<Seed> seeds{
      {"empty.txt", ""},
      {"lines.txt", "one\r\ntwo\r\n\r\nthree\r\n"},
      {"no-final-line-end.txt", "one\r\nlast"},
      {"lf.txt", "one\ntwo\n\nthree\n"},
      {"cr.txt", "one\rtwo\r\rthree\r"},
      {"cr-cr-lf.txt", "a\r\r\nb\r\r\r\nc\r\n"},
      {"tabs.txt", "ab\tc\r\n\t\tx\r\n1234567\t8\r\n"},
      {"ctrl-z-at-end.txt", "one\r\ntwo\r\n\x1a"},
      {"ctrl-z-inside.txt", "ab\x1a" "cd\r\n\x1a\r\nz\r\n"s},
      {"quotes.txt", "\"a\",\"b, c\"\r\n\"\"\"\"\r\n"},
      {"long-line.txt", long_line + "\r\nnext\r\n" + long_line},
      {"xml.txt", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Submission>\r\n  <T4E>\r\n"
                  "    <sin>046454286</sin>\r\n  </T4E>\r\n</Submission>\r\n"},
      {"nul-and-high.txt", "a\0b\r\n\xe9t\xe9\r\n\xff\r\n"s},
  };
  for (const Seed& seed : seeds) {
    std::ofstream out(dir / seed.name, std::ios::binary | std::ios::trunc);
    out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "fuzz_text_seeds: could not write %s\n", (dir / seed.name).c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: fuzz_text_seeds DIR\n");
    return 2;
  }
  return run(argv[1]);
}
