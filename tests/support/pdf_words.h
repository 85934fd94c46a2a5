#pragma once
// The words of a PDF read back the way an outsider would, with poppler's
// `pdftotext -bbox`: each word's box in thousandths of an inch from the
// page's top-left corner, a vector of words a page.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace brenvik::testing {

struct PdfWord {
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string text;
};

inline std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `scratch` is a folder for pdftotext's output.
inline std::vector<std::vector<PdfWord>> pdf_pages_words(const std::string& pdf, const std::string& scratch) {
  const std::string out = scratch + "/words.html";
  const std::string command = "pdftotext -bbox '" + pdf + "' '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const auto attribute = [](const std::string& line, const std::string& name) {
    const std::size_t at = line.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(line.substr(at + name.size() + 2)) * 1000.0 / 72.0;
  };
  std::vector<std::vector<PdfWord>> pages;
  // Lines of the form <word xMin="…" yMin="…" xMax="…" yMax="…">text</word>.
  std::istringstream lines(read_whole_file(out));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    const std::size_t open = line.find("<word ");
    if (open == std::string::npos || pages.empty()) continue;
    const std::size_t text = line.find('>', open) + 1;
    const std::size_t close = line.find("</word>", text);
    pages.back().push_back(PdfWord{attribute(line, "xMin"), attribute(line, "yMin"), attribute(line, "xMax"),
                                   attribute(line, "yMax"), line.substr(text, close - text)});
  }
  return pages;
}

// Every page's words, in page order.
inline std::vector<PdfWord> pdf_all_words(const std::string& pdf, const std::string& scratch) {
  std::vector<PdfWord> out;
  for (const std::vector<PdfWord>& page : pdf_pages_words(pdf, scratch)) out.insert(out.end(), page.begin(), page.end());
  return out;
}

}  // namespace brenvik::testing
