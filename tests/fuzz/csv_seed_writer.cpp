// Writes the seed corpus of fuzz_csv_reader: a few well-formed files in the
// Wickgate import's nine columns and the edge cases of record reading (empty,
// no final line end, LF and CR alone, blank lines, quotes with commas, line
// breaks and doubled quotes in them, an unclosed quote, text after a quote,
// Ctrl-Z, bytes no text holds, too few and too many columns, a field and a
// line longer than any column and the default buffer).
// Usage: fuzz_csv_seeds DIR (DIR must exist).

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
  const std::string row = "046454286,Tremblay,Marie,12 rue Principale,Montreal,QC,H2X 1Y4,1234.56,0.00";
  const std::string quoted_row = "\"046454286\",\"O\"\"Neil, Jr\",\"Sean\",\"Apt 4\r\n99 Bay St\",\"Toronto\","
                                 "\"ON\",\"M5J 2N8\",\"10\",\"\"";
  const std::vector<Seed> seeds{
      {"empty.csv", ""},
      {"rows.csv", row + "\r\n" + row + "\r\n"},
      {"no-final-line-end.csv", row + "\r\n" + row},
      {"lf.csv", row + "\n" + row + "\n"},
      {"cr-only.csv", row + "\r" + row + "\r"},
      {"blank-lines.csv", "\r\n" + row + "\r\n\r\n\n" + row + "\r\n\r\n"},
      {"quoted.csv", quoted_row + "\r\n" + row + "\r\n"},
      {"unclosed-quote.csv", row + "\r\n\"046454286,Tremblay\r\n"},
      {"text-after-quote.csv", "\"04645\"4286,a,b,c,d,e,f,g,h\r\n" + row + "\r\n"},
      {"ctrl-z.csv", row + "\r\n\x1a"},
      {"bad-bytes.csv", "0464\x81" "54286,a\0b,c,d,e,f,g,h,i\r\n"s + row + "\r\n"},
      {"columns.csv", "1,2,3\r\n1,2,3,4,5,6,7,8,9,10\r\n,,,,,,,,\r\n"},
      {"long-field.csv", std::string(300, 'S') + ",b,c,d,e,f,g,h,i\r\n" + row + "," + std::string(700, 'x') + "\r\n"},
      {"narrow.csv", "a,,abc\r\nab,,\r\n\"\",\"\",\"\"\r\n"},
  };
  for (const Seed& seed : seeds) {
    std::ofstream out(dir / seed.name, std::ios::binary | std::ios::trunc);
    out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "fuzz_csv_seeds: could not write %s\n", (dir / seed.name).c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: fuzz_csv_seeds DIR\n");
    return 2;
  }
  return run(argv[1]);
}
