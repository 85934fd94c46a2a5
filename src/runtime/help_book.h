#pragma once
// The help pages shipped beside the program, one folder a language
// (help/en, help/fr): each page an HTML file with its <title>, and
// contents.txt naming the pages of the table of contents in order. The
// viewer shows pages from here; the book gives it the contents, an index of
// the titles and a search over the pages' words.

#include <optional>
#include <string>
#include <vector>

namespace brenvik::runtime {

struct HelpPage {
  std::string name;   // "Overview.htm"
  std::string title;  // UTF-8, as the page holds it
  std::string text;   // the words of the page without its markup, lower case
};

class HelpBook {
 public:
  // Reads the folder of the language (`program_dir` + "help/en/" or "fr/").
  // A missing folder or page gives a book without it, never an error.
  static HelpBook Load(const std::string& program_dir, bool french);

  const std::string& folder() const { return folder_; }
  // The file of a page, nullopt when the book has no such page.
  std::optional<std::string> PagePath(const std::string& name) const;
  // The pages of the contents, in order (names the book does not hold are left out).
  std::vector<const HelpPage*> Contents() const;
  // Every page, by title.
  std::vector<const HelpPage*> Index() const;
  // The pages that hold every word of `query` (letter case ignored), by title.
  std::vector<const HelpPage*> Search(const std::string& query) const;

 private:
  std::string folder_;
  std::vector<HelpPage> pages_;
  std::vector<std::string> contents_;
};

}  // namespace brenvik::runtime
