/*
 * Loads the help pages of one language into memory and answers lookups by name, contents order,
 * title order and search words. Load does all the reading of page text; the lookups work on what
 * it kept. Contents, Index and Search return pointers into the book's own pages, so the results
 * must not be used after the book is gone.
 */
#include "runtime/help_book.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace brenvik::runtime {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a missing contents.txt gives an empty
// contents list.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// ASCII letters to lower case; the bytes of other UTF-8 letters compare as they stand.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The character references a page's text may hold, as the viewer shows them.
std::string decoded(std::string text) {
  static const std::pair<const char*, const char*> kReferences[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&#39;", "'"}, {"&nbsp;", " "},
      {"&amp;", "&"}};  // last, so that "&amp;lt;" stays "&lt;"
  for (const auto& [reference, character] : kReferences) {
    const std::string from = reference;
    // The search resumes after the character just put in, so "&amp;amp;" becomes "&amp;" and is
    // not decoded twice.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
      text.replace(at, from.size(), character);
    }
  }
  return text;
}

// Offsets found in the lowered copy fit the original because lowering keeps every byte in place.
// For "<TITLE>Print</TITLE>", open is 0 and close 12, so 5 bytes are taken from offset 7.
std::string title_of(const std::string& html) {
  const std::string lower = lowered(html);
  const std::size_t open = lower.find("<title>");
  const std::size_t close = lower.find("</title>");
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return decoded(html.substr(open + 7, close - open - 7));
}

// The page's text: markup dropped, entities left as words.
std::string words_of(const std::string& html) {
  std::string text;
  bool in_tag = false;
  for (char c : html) {
    if (c == '<') in_tag = true;
    else if (c == '>') {
      in_tag = false;
      // The space keeps words in neighbouring cells apart: "<td>Open</td><td>File</td>" must not
      // read as "openfile".
      text += ' ';
    } else if (!in_tag) {
      text += c;
    }
  }
  // Decoded only after the tags are gone, or a written "&lt;b&gt;" would be dropped as markup.
  return lowered(decoded(text));
}

}  // namespace

HelpBook HelpBook::Load(const std::string& program_dir, bool french) {
  HelpBook book;
  // program_dir must end with a separator, since "help/" is appended directly.
  book.folder_ = program_dir + "help/" + (french ? "fr/" : "en/");
  std::error_code error;
  for (fs::directory_iterator it(book.folder_, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error) || it->path().extension() != ".htm") continue;
    const std::string html = read_all(it->path());
    book.pages_.push_back({it->path().filename().string(), title_of(html), words_of(html)});
  }
  // Directory order is unspecified; sorting makes the page order repeatable.
  std::sort(book.pages_.begin(), book.pages_.end(),
            [](const HelpPage& a, const HelpPage& b) { return a.name < b.name; });
  std::istringstream contents(read_all(book.folder_ + "contents.txt"));
  // The file is read as binary, so CRLF line ends leave a '\r' to strip.
  for (std::string line; std::getline(contents, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line.front() != '#') book.contents_.push_back(line);
  }
  return book;
}

std::optional<std::string> HelpBook::PagePath(const std::string& name) const {
  for (const HelpPage& page : pages_) {
    if (page.name == name) return folder_ + page.name;
  }
  return std::nullopt;
}

// Follows the order of contents.txt; a name without a loaded page is skipped.
std::vector<const HelpPage*> HelpBook::Contents() const {
  std::vector<const HelpPage*> out;
  for (const std::string& name : contents_) {
    for (const HelpPage& page : pages_) {
      if (page.name == name) out.push_back(&page);
    }
  }
  return out;
}

// Titles compare byte by byte, so capitals sort before small letters and untitled pages come
// first.
std::vector<const HelpPage*> HelpBook::Index() const {
  std::vector<const HelpPage*> out;
  for (const HelpPage& page : pages_) out.push_back(&page);
  std::sort(out.begin(), out.end(), [](const HelpPage* a, const HelpPage* b) { return a->title < b->title; });
  return out;
}

std::vector<const HelpPage*> HelpBook::Search(const std::string& query) const {
  std::vector<std::string> words;
  std::istringstream in(lowered(query));
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<const HelpPage*> out;
  // Without this, all_of over no words would be true and a blank query would match every page.
  if (words.empty()) return out;
  for (const HelpPage* page : Index()) {
    // Every word must occur, in any order and also inside longer words: "print" finds "printer".
    if (std::all_of(words.begin(), words.end(),
                    [&](const std::string& w) { return page->text.find(w) != std::string::npos; })) {
      out.push_back(page);
    }
  }
  return out;
}

}  // namespace brenvik::runtime
